// Form1, Parvane's only window: caption "MOULD", four buttons in a two-by-two grid, each running
// one move of the injection half. Closing it ends the program.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/model/form.h"

namespace parvane {

struct MoveRow;

class Form1 : public forms::Form {
 public:
  Form1();

  // Called with the reason when a click could not be carried out (no host, a host's refusal).
  // Empty: a message box.
  std::function<void(const std::string& message)> onClickFailed;

 protected:
  void Design() override;

 private:
  void Run(const MoveRow& row);
};

}  // namespace parvane
