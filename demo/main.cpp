// Parvane: the four-button program that opens and closes the mould in the running Korvex host.
//   parvane                      the window; closing it ends the program
//   parvane --click OPEN|CLOSE|UP|DOWN
//                                presses that button once when the window is up, then exits:
//                                status 0 when the move went through, 1 (reason on stderr) if not
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/form1.h"
#include "platform/com/proxy/install.h"
#include "platform/forms/qt/qt_backend.h"

int main(int argc, char** argv) {
  std::string click;
  if (argc == 3 && std::strcmp(argv[1], "--click") == 0) {
    click = argv[2];
    if (click != "OPEN" && click != "CLOSE" && click != "UP" && click != "DOWN") {
      std::fprintf(stderr, "parvane: --click takes OPEN, CLOSE, UP or DOWN, not \"%s\"\n",
                   click.c_str());
      return 2;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: parvane [--click OPEN|CLOSE|UP|DOWN]\n");
    return 2;
  }

  com::proxy::InstallClientClasses();
  return forms::RunQtApplication(argc, argv, [&click]() -> int {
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
  });
}
