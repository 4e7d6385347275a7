// Layout of Form1 (twips) and its four click handlers.
#include "demo/form1.h"

#include <exception>

#include "demo/mould_moves.h"
#include "platform/forms/model/backend.h"

namespace parvane {

Form1::Form1() : forms::Form("Form1") {}

void Form1::Design() {
  SetCaption("MOULD");
  Resize(2220, 1440);  // the system's default position
  struct Button {
    const char* name;
    const MoveRow* row;
    int left, top;
  };
  static constexpr Button kButtons[] = {{"Command1", &kOpen, 0, 0},
                                        {"Command2", &kClose, 1080, 0},
                                        {"Command3", &kUp, 0, 720},
                                        {"Command4", &kDown, 1080, 720}};
  for (const Button& b : kButtons) {
    forms::Control& button = AddControl(b.name, forms::ControlKind::CommandButton);
    button.SetText(std::string(b.row->caption));
    button.Move(b.left, b.top, 1095, 735);
    button.onClick = [this, row = b.row] { Run(*row); };
  }
}

void Form1::Run(const MoveRow& row) {
  std::string failure;
  try {
    MoveInjectionHalf(row);
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The program stays usable: the next click creates everything afresh and tries again.
  if (onClickFailed)
    onClickFailed(failure);
  else
    forms::MessageBox(std::string(row.caption) + ": " + failure, forms::MessageButtons::Ok,
                      "MOULD");
}

}  // namespace parvane
