// Argument checks and name matching of by-name calls.
#include "korvex/host/dispatch.h"

#include <cctype>
#include <cmath>

namespace korvex::dispatch {

// Matches member names and turns the loosely typed arguments of a by-name call into C++ values,
// throwing cad::DispatchError where one does not fit. A host class's Call picks the member with
// NameIs, checks the count with ExpectArgs, then reads each position with the getter for its type.
// The positional getters go through Arg, which checks the bounds before the type is looked at.
bool NameIs(std::string_view name, std::string_view member) {
  if (name.size() != member.size()) return false;
  // Equal sizes keep member[i] in range. The casts are needed because std::tolower is undefined
  // for a negative char.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(member[i])))
      return false;
  return true;
}

void ExpectArgs(const std::vector<cad::Variant>& args, std::size_t count, std::string_view member) {
  if (args.size() != count)
    throw cad::DispatchError(std::string(member) + " takes " + std::to_string(count) +
                             " arguments, not " + std::to_string(args.size()));
}

namespace {
const cad::Variant& Arg(const std::vector<cad::Variant>& args, std::size_t i,
                        std::string_view member) {
  // Positions count from 0 in code and from 1 in messages: i = 2 with two arguments reports
  // argument 3 as missing.
  if (i >= args.size())
    throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                             " is missing");
  return args[i];
}
}  // namespace

double Number(const cad::Variant& value, std::string_view member) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  throw cad::DispatchError(std::string(member) + ": expected a number");
}

double Number(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member) {
  if (const double* d = std::get_if<double>(&Arg(args, i, member))) return *d;
  throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                           " must be a number");
}

int Integer(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member) {
  const double d = Number(args, i, member);
  // The negated test also refuses NaN, which fails both comparisons. It must come before the cast,
  // which is undefined for a value int cannot hold, such as 2147483648.
  if (!(d >= -2147483648.0 && d <= 2147483647.0))
    throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                             " is not a whole number in range");
  return static_cast<int>(d);
}

std::string Text(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member) {
  if (const std::string* s = std::get_if<std::string>(&Arg(args, i, member))) return *s;
  throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                           " must be a text");
}

cad::ObjectPtr Object(const std::vector<cad::Variant>& args, std::size_t i,
                      std::string_view member) {
  const cad::ObjectPtr* o = std::get_if<cad::ObjectPtr>(&Arg(args, i, member));
  // A null pointer is refused like a wrong type, so callers need no null test of their own.
  if (!o || !*o)
    throw cad::DispatchError(std::string(member) + ": argument " + std::to_string(i + 1) +
                             " must be an object");
  return *o;
}

void NoMember(std::string_view className, std::string_view name) {
  throw cad::DispatchError(std::string(className) + " has no member \"" + std::string(name) + "\"");
}

}  // namespace korvex::dispatch
