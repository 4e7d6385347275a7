// Parvane: the four-button program that opens and closes the mould in the running Korvex host.
//   parvane                      the window; closing it ends the program
//   parvane --click OPEN|CLOSE|UP|DOWN
//                                presses that button once when the window is up, then exits:
//                                status 0 when the move went through, 1 (reason on stderr) if not;
//                                needs no display (the window is not drawn)
//   parvane --help | --version
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/form1.h"
#include "platform/com/proxy/install.h"
#include "platform/forms/display.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage = "usage: parvane [--click OPEN|CLOSE|UP|DOWN] [--help] [--version]\n";

// The window and its four buttons; with `click`, that button is pressed once the window is up and
// the program ends.
int RunForm(const std::string& click) {
  parvane::Form1 form;
  int status = 0;
  if (!click.empty()) {
    // A script cannot answer a message box: the reason goes to stderr and the exit status.
    form.onClickFailed = [&status](const std::string& message) {
      std::fprintf(stderr, "parvane: %s\n", message.c_str());
      status = 1;
    };
    bool clicked = false;
    form.onActivate = [&form, &click, &clicked] {
      if (clicked) return;
      clicked = true;
      for (const auto& control : form.Controls())
        if (control->Text() == click) control->Click();
      form.Unload();
    };
  }
  form.ShowModal();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string click;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("parvane %s\n", fendrel_version::kVersion);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--click") == 0) {
    click = argv[2];
    if (click != "OPEN" && click != "CLOSE" && click != "UP" && click != "DOWN") {
      std::fprintf(stderr, "parvane: --click takes OPEN, CLOSE, UP or DOWN, not \"%s\"\n",
                   click.c_str());
      return 2;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }

  com::proxy::InstallClientClasses();
  if (!click.empty()) {
    // One press needs no window on screen: the form runs without a toolkit.
    forms::SetBackend(forms::ScriptedBackend::FromText("", "parvane --click"));
    const int status = RunForm(click);
    forms::SetBackend(nullptr);
    return status;
  }
  if (!forms::DisplayAvailable()) {
    std::fprintf(stderr,
                 "parvane: no display to open the window on (DISPLAY is not set); parvane "
                 "--click works without one\n");
    return forms::kNoDisplayStatus;
  }
  return forms::RunQtApplication(argc, argv, [&click] { return RunForm(click); });
}
