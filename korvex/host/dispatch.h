// By-name access to the host's objects: member names match without regard to case (the plug-in's
// callers are case-blind), arguments are checked with a message naming the member, and a method
// name that is not found falls back to a property of that name when no argument is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/object.h"

namespace korvex::dispatch {

bool NameIs(std::string_view name, std::string_view member);

void ExpectArgs(const std::vector<cad::Variant>& args, std::size_t count, std::string_view member);
double Number(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member);
std::string Text(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member);
cad::ObjectPtr Object(const std::vector<cad::Variant>& args, std::size_t i,
                      std::string_view member);
double Number(const cad::Variant& value, std::string_view member);
// A whole number in the range of int (a 16-bit index where `member` takes one).
int Integer(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member);

template <class T>
T& ObjectAs(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member) {
  auto typed = std::dynamic_pointer_cast<T>(Object(args, i, member));
  if (!typed)
    throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                             " is an object of the wrong class");
  return *typed;
}

[[noreturn]] void NoMember(std::string_view className, std::string_view name);

// Base of every host class: Invoke goes to Call, then to a property of that name.
template <class Interface>
class Dispatched : public Interface {
 public:
  cad::Variant Invoke(std::string_view name, std::vector<cad::Variant>& args) override {
    if (std::optional<cad::Variant> result = Call(name, args)) return *result;
    if (args.empty()) return this->GetProperty(name);
    NoMember(this->ClassName(), name);
  }

 protected:
  // The methods of the class; nullopt when there is none of that name.
  virtual std::optional<cad::Variant> Call(std::string_view name,
                                           std::vector<cad::Variant>& args) = 0;
};

}  // namespace korvex::dispatch
