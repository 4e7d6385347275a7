// Class1, the plug-in's public class ("Fendrel.Class1"): the entries the host calls by name, in
// the order of its interface _Class1, and the outcome of the last command for batch runs.
#pragma once

#include <memory>
#include <string>

#include "cad/object.h"
#include "fendrel/core/command_state.h"

namespace fendrel {

inline constexpr const char* kClassName = "Fendrel.Class1";

class Class1 : public cad::Object {
 public:
  Class1();
  ~Class1() override;

  // _Class1, in interface order.
  void PulisciLeVariabili();
  void InitPiastre();
  std::int16_t KxExtStartUp(std::string& MenuFile, std::string Reserved);
  std::int16_t KxExtMenuExec(std::int32_t& MenuID);
  void Readmess();

  // "completed", "cancelled" or "failed: <why>" for the last menu command; "" before the first.
  const std::string& CommandOutcome() const { return outcome_; }
  // Why each part was left out of the last command's mould; empty when none was.
  const std::vector<std::string>& SkippedParts() const { return skipped_; }

  std::string_view ClassName() const override { return kClassName; }
  cad::Variant GetProperty(std::string_view name) override;
  cad::Variant Invoke(std::string_view name, std::vector<cad::Variant>& args) override;

  // Class1 objects alive in this process (the library may be unloaded at 0).
  static int Alive();

  CommandState& State() { return *state_; }

 private:
  void Fail(const std::string& why);

  std::shared_ptr<CommandState> state_;
  std::string outcome_;
  std::vector<std::string> skipped_;
};

}  // namespace fendrel
