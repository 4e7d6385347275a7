// Class1: start-up, the menu entry with the one boundary where a command's errors end, and the
// by-name dispatch the host drives it through.
#include "fendrel/shell/class1.h"

#include <atomic>
#include <cmath>
#include <exception>

#include "fendrel/catalogue/catalogue.h"
#include "fendrel/command/frm_choice.h"
#include "fendrel/command/frm_mould.h"
#include "fendrel/command/mould_command.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/shell/command_reset.h"
#include "fendrel/shell/messages_in_use.h"
#include "platform/com/server.h"
#include "platform/forms/model/backend.h"

namespace fendrel {
namespace {

std::atomic<int> gAlive{0};

// The one command state of the loaded plug-in, shared by every Class1 alive.
std::shared_ptr<CommandState> SharedState() {
  static std::weak_ptr<CommandState> shared;
  auto state = shared.lock();
  if (!state) {
    state = std::make_shared<CommandState>();
    state->PluginFolder = com::ModuleFolderOf(reinterpret_cast<const void*>(&SharedState));
    shared = state;
  }
  return state;
}

}  // namespace

Class1::Class1() : state_(SharedState()) {
  ++gAlive;
}
Class1::~Class1() {
  --gAlive;
}
int Class1::Alive() {
  return gAlive.load();
}

void Class1::PulisciLeVariabili() {
  fendrel::PulisciLeVariabili(*state_);
}
void Class1::InitPiastre() {
  fendrel::InitPiastre(*state_);
}
void Class1::Readmess() {
  fendrel::Readmess(*state_);
}

std::int16_t Class1::KxExtStartUp(std::string& MenuFile, std::string Reserved) {
  (void)MenuFile;
  (void)Reserved;
  try {
    Readmess();
    CheckMessagesInUse(*state_);
  } catch (const MessageFileError& e) {
    throw cad::DispatchError(std::string("Fendrel cannot start: ") + e.what());
  }
  return 1;
}

std::int16_t Class1::KxExtMenuExec(std::int32_t& MenuID) {
  CommandState& s = *state_;
  skipped_.clear();
  try {
    if (MenuID == 1) {
      InitPiastre();
      RunMouldCommand(s);
      outcome_ = s.BuildCompleted ? "completed" : "cancelled";
      skipped_ = s.SkippedParts;
      // A cancelled command leaves the drawing as it found it.
      if (!s.BuildCompleted) DeleteSizePreview(s);
    } else {
      outcome_ = "failed: bad menu choice " + std::to_string(MenuID);
      forms::MessageBox("Bad menu choice!");
    }
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  PulisciLeVariabili();
  return 1;
}

// Databases, files and numbers that let the command down end here: the dialogs close, the
// catalogue is let go and the user is told what is wrong. What was built stays in the drawing.
void Class1::Fail(const std::string& why) {
  CommandState& s = *state_;
  outcome_ = "failed: " + why;
  UnloadAllDialogs(s);
  CloseCatalogueQuietly(s);
  try {
    forms::Beep();
    forms::MessageBox(Msg(s, msg::kCommandFailed) + "\n" + why);
  } catch (const std::exception&) {
    // The outcome still tells a batch run what happened.
  }
}

cad::Variant Class1::GetProperty(std::string_view name) {
  if (name == "CommandOutcome") return outcome_;
  if (name == "SkippedParts") {
    std::string lines;
    for (const std::string& why : skipped_) lines += why + "\n";
    return lines;
  }
  return cad::Object::GetProperty(name);
}

cad::Variant Class1::Invoke(std::string_view name, std::vector<cad::Variant>& args) {
  auto text = [&](std::size_t i) -> std::string {
    if (i >= args.size()) return {};
    if (const auto* t = std::get_if<std::string>(&args[i])) return *t;
    throw cad::DispatchError(std::string(name) + ": argument " + std::to_string(i + 1) +
                             " must be a text");
  };
  if (name == "PulisciLeVariabili") {
    PulisciLeVariabili();
    return {};
  }
  if (name == "InitPiastre") {
    InitPiastre();
    return {};
  }
  if (name == "KxExtStartUp") {
    std::string menuFile = text(0);
    return static_cast<double>(KxExtStartUp(menuFile, text(1)));
  }
  if (name == "KxExtMenuExec") {
    if (args.empty()) throw cad::DispatchError("KxExtMenuExec: the menu number is missing");
    const double id = cad::AsDouble(args[0]);
    if (!(std::abs(id) < 2147483648.0) || id != std::trunc(id))
      throw cad::DispatchError("KxExtMenuExec: the menu number must be a whole number");
    std::int32_t menu = static_cast<std::int32_t>(id);
    const auto result = KxExtMenuExec(menu);
    args[0] = static_cast<double>(menu);
    return static_cast<double>(result);
  }
  if (name == "Readmess") {
    Readmess();
    return {};
  }
  return cad::Object::Invoke(name, args);
}

}  // namespace fendrel
