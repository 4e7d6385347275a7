// RunQtApplication in a process of its own (one QApplication per process): the body runs with the
// Qt back end installed and can show a form; afterwards the slot is empty again.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/forms/qt/qt_backend.h"
#include "test_forms.h"

TEST(RunQtApplication, RunsTheBodyWithTheQtBackEnd) {
  static char name[] = "forms_qt_app_test";
  char* argv[] = {name, nullptr};
  int argc = 1;
  bool shown = false;
  int rc = forms::RunQtApplication(argc, argv, [&] {
    EXPECT_TRUE(forms::HasBackend());
    forms_test::LambdaForm form("Form1", [](forms_test::LambdaForm& f) {
      f.SetCaption("MOULD");
      f.Resize(2220, 1440);
      f.AddControl("Command1", forms::ControlKind::CommandButton).Move(0, 0, 1095, 735);
    });
    form.onActivate = [&] {
      shown = true;
      form.Hide();
    };
    QTimer::singleShot(5000, [&] { form.Hide(); });  // never hang
    form.ShowModal();
    return 7;
  });
  EXPECT_EQ(rc, 7);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(forms::HasBackend());
}
