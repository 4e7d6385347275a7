// The Qt back end under the offscreen platform: the test chain clicked through with QTest, Enter
// and Esc with a default button changed at run time, the title bar's close button, LostFocus,
// model changes reaching a shown window, and message box answers.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "platform/forms/qt/qt_backend.h"
#include "qt_driver.h"
#include "test_forms.h"

namespace {

using forms_test::Chain;
using forms_test::Driver;

// Converts a width in twips, 1440 to the inch, to pixels at the DPI of the screen the widget is
// on. The result is rounded to the nearest pixel: at 96 DPI, 1000 twips is 66.67 and gives 67,
// where truncating would give 66 and miss an exact geometry check.
int Px(QWidget* w, int twips) {
  return static_cast<int>(std::lround(twips * w->screen()->logicalDotsPerInchX() / 1440.0));
}
// Heights go through the vertical DPI, which a screen may report differently from the horizontal
// one.
int Py(QWidget* w, int twips) {
  return static_cast<int>(std::lround(twips * w->screen()->logicalDotsPerInchY() / 1440.0));
}

// Matches a whole log line, not a part of one. The steps use it as their ready condition, so that
// an action waits until the events of the previous one have arrived.
bool Logged(const Chain& chain, const std::string& event) {
  return std::find(chain.log.begin(), chain.log.end(), event) != chain.log.end();
}

// Drops the lines that begin with "activate "; rfind with position 0 can match only at the start
// of the line. The order of the remaining lines is kept, so the expected logs need not say when or
// how often a window became active.
std::vector<std::string> WithoutActivate(const std::vector<std::string>& log) {
  std::vector<std::string> kept;
  for (const auto& line : log)
    if (line.rfind("activate ", 0) != 0) kept.push_back(line);
  return kept;
}

// Clicks the middle of a row counted from 0. The click goes to the viewport, because
// visualItemRect gives its rectangle in viewport coordinates and the viewport is what takes the
// mouse events. The list and the row must exist.
void ClickRow(QWidget* window, const char* list, int row) {
  auto* l = window->findChild<QListWidget*>(list);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

class QtForms : public ::testing::Test {
 protected:
  // Runs once for each suite that uses this fixture, the two parameterized ones included, while a
  // process may hold one QApplication; the qApp check makes later suites share the first. argc and
  // argv are static because QApplication keeps references to them for as long as it lives.
  static void SetUpTestSuite() {
    if (qApp == nullptr) {
      static int argc = 1;
      static char name[] = "forms_qt_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override { forms::InstallQtBackend(); }
  // Empties the back end slot, then destroys the objects waiting in deleteLater. No event loop
  // runs between tests to do that, and a leftover window would still be among the top-level
  // widgets that the next test's driver searches by name.
  void TearDown() override {
    forms::SetBackend(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The driver's abort hides both forms, which lets their modal displays return when a step times
  // out. The chain is held by reference, so it must be declared before the driver and outlive it.
  // The driver is built directly in the caller's variable: its timer callback holds its own
  // address, so it could not be moved afterwards.
  Driver MakeDriver(Chain& chain) {
    return Driver([&chain] {
      chain.mould.Hide();
      chain.choice.Hide();
    });
  }
};

// The steps are queued first because ShowModal blocks until the chain has ended; the driver's
// timer then runs them in order from inside the modal loops. Picking Image2 leads to the size
// dialog, whose OK asks for a confirmation, and the log at the end proves the order of the events.
TEST_F(QtForms, TwoDialogChainIsClickedThrough) {
  QTemporaryDir dir;
  QString bmp = dir.filePath("type1.bmp");
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(bmp, "BMP"));

  Chain chain;
  chain.choice.Control("Image1").SetPicture(bmp.toStdString());
  Driver driver = MakeDriver(chain);
  driver.Then("FrmChoice", [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Mould type");
    EXPECT_EQ(w->pos(), QPoint(Px(w, 1000), Py(w, 1000)));
    EXPECT_EQ(w->frameGeometry().size(), QSize(Px(w, 5200), Py(w, 3090)));  // an outer size
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* picture = w->findChild<QLabel*>("Image1");
    EXPECT_EQ(picture->geometry(), QRect(Px(w, 200), Py(w, 150), Px(w, 2250), Py(w, 2250)));
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(w->findChild<QPushButton*>("CmdExit")->text(), "Exit");
    QTest::mouseClick(w->findChild<QLabel*>("Image2"), Qt::LeftButton);
  });
  driver.Then("FrmMould", [&](QWidget* w) {
    // The chooser must be out of sight while the size dialog is up, although its own ShowModal has
    // not returned yet.
    EXPECT_EQ(forms_test::ShownWindow("FrmChoice"), nullptr);
    EXPECT_EQ(w->size(), QSize(Px(w, 4440), Py(w, 3240)));  // a client size
    auto* list = w->findChild<QListWidget*>("List1");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 1);
    auto* text = w->findChild<QLineEdit*>("Text1");
    EXPECT_EQ(text->text(), "0");
    QTest::mouseClick(text, Qt::LeftButton);
    // The box already holds "0"; with it selected, the typed digits replace it and the logged text
    // is exactly "100".
    text->selectAll();
    QTest::keyClicks(text, "100");
    ClickRow(w, "List1", 2);  // focus leaves the text box for the list
  });
  // Both dialogs' windows may already be up when this step comes to the front of the queue, so the
  // window's name alone is not enough. The condition at the end holds it back until the row click
  // has logged "preview C" and the form's activation has been reported.
  driver.Then(
      "FrmMould",
      [&](QWidget* w) {
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);  // Activate kept it on top
        // These changes go to the form's model while its window is shown, and the widgets must
        // follow at once: the list grows from 3 entries to 4, one button disappears and another
        // changes its text.
        chain.mould.Control("List1").AddItem("D");
        chain.mould.Control("CmdPrec").SetVisible(false);
        chain.mould.Control("CmdOk").SetText("Build");
        EXPECT_EQ(w->findChild<QListWidget*>("List1")->count(), 4);
        EXPECT_FALSE(w->findChild<QPushButton*>("CmdPrec")->isVisible());
        EXPECT_EQ(w->findChild<QPushButton*>("CmdOk")->text(), "Build");
        // Return in the list presses the default button, CmdOk, which opens the message box. This
        // call therefore does not return until the box is answered; the driver keeps polling in
        // the nested loop and runs the next step there.
        QTest::keyClick(w->findChild<QListWidget*>("List1"), Qt::Key_Return);
      },
      [&] { return Logged(chain, "preview C") && Logged(chain, "activate FrmMould"); });
  driver.Then("QMessageBox", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(box->text(), "Build it?");
    EXPECT_EQ(box->windowTitle(), "Mould");
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    QTest::keyClick(box, Qt::Key_Return);
  });

  chain.choice.ShowModal();
  EXPECT_TRUE(driver.Done());
  // "text 100" stands before "preview C": the text box reports its loss of focus before the list
  // reports the new row. "build" is there because Return chose Yes.
  EXPECT_EQ(WithoutActivate(chain.log),
            (std::vector<std::string>{"pick 2", "load FrmMould", "preview B", "text 100",
                                      "preview C", "ok", "build", "mould closed"}));
  EXPECT_FALSE(chain.mould.Loaded());
  EXPECT_FALSE(chain.choice.Visible());
}

TEST_F(QtForms, EnterFollowsTheDefaultButtonChangedAtRunTime) {
  Chain chain;
  Driver driver = MakeDriver(chain);
  driver.Then("FrmChoice", [&](QWidget* w) {
    QTest::mouseClick(w->findChild<QLabel*>("Image1"), Qt::LeftButton);
  });
  driver.Then("FrmMould", [&](QWidget* w) {
    // CmdOpt changes the dialog while it is shown: it gets a new size, and CmdOk stops being the
    // default button. The next step waits for "options" before it checks either.
    QTest::mouseClick(w->findChild<QPushButton*>("CmdOpt"), Qt::LeftButton);
  });
  driver.Then(
      "FrmMould",
      [&](QWidget* w) {
        EXPECT_EQ(w->frameGeometry().size(), QSize(Px(w, 7650), Py(w, 3600)));  // outer now
        EXPECT_FALSE(w->findChild<QPushButton*>("CmdOk")->isDefault());
        auto* text = w->findChild<QLineEdit*>("Text1");
        // The keys must go to the text box, since a focused button would take Return for itself.
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Return);  // no default button: nothing happens
        QTest::keyClick(text, Qt::Key_Escape);  // no cancel button either
        // A marker between the two halves of the step. Return or Esc having any logged effect
        // would put a line between "options" and this one, and the comparison at the end would
        // fail.
        chain.log.push_back("default back");
        chain.mould.SetDefaultButton("CmdOk");
        EXPECT_TRUE(w->findChild<QPushButton*>("CmdOk")->isDefault());
        QTest::keyClick(text, Qt::Key_Enter);
      },
      [&] { return Logged(chain, "options"); });
  // Esc answers No in a box with Yes and No, so the expected log goes from "ok" to "mould closed"
  // without "build".
  driver.Then("QMessageBox", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });

  chain.choice.ShowModal();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(WithoutActivate(chain.log),
            (std::vector<std::string>{"pick 1", "load FrmMould", "preview B", "options",
                                      "default back", "ok", "mould closed"}));
}

// One way of ending a display: the name becomes part of the test's name, the steps are queued
// before the chooser is shown, and the log is what must remain once the activation lines are
// removed.
struct CloseCase {
  const char* name;
  std::function<void(Driver&, Chain&)> steps;
  std::vector<std::string> log;
};

class QtFormsClose : public QtForms, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(QtFormsClose, EndsTheDisplay) {
  Chain chain;
  Driver driver = MakeDriver(chain);
  GetParam().steps(driver, chain);
  chain.choice.ShowModal();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(WithoutActivate(chain.log), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Qt, QtFormsClose,
    ::testing::Values(
        CloseCase{"EscPressesTheCancelButton",
                  [](Driver& d, Chain&) {
                    d.Then("FrmChoice", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
                  },
                  {"exit"}},
        CloseCase{"TitleBarCloseActsAsEsc",
                  [](Driver& d, Chain&) { d.Then("FrmChoice", [](QWidget* w) { w->close(); }); },
                  {"exit"}},
        CloseCase{"TitleBarCloseUnloadsAFormWithoutCancelButton",
                  [](Driver& d, Chain&) {
                    d.Then("FrmChoice", [](QWidget* w) {
                      QTest::mouseClick(w->findChild<QLabel*>("Image1"), Qt::LeftButton);
                    });
                    // This form has no cancel button for the close to press, so neither "back" nor
                    // "ok" is logged, only the end of the display.
                    d.Then("FrmMould", [](QWidget* w) { w->close(); });
                  },
                  {"pick 1", "load FrmMould", "preview B", "mould closed"}},
        CloseCase{"EnterOnAFocusedButtonPressesIt",
                  [](Driver& d, Chain&) {
                    d.Then("FrmChoice", [](QWidget* w) {
                      QTest::mouseClick(w->findChild<QLabel*>("Image2"), Qt::LeftButton);
                    });
                    d.Then("FrmMould", [](QWidget* w) {
                      // With the focus on CmdPrec, Return must press that button and not the
                      // default CmdOk, so the log shows "back" instead of "ok". The chooser then
                      // comes up again and needs a step of its own.
                      auto* back = w->findChild<QPushButton*>("CmdPrec");
                      back->setFocus();
                      QTest::keyClick(back, Qt::Key_Return);
                    });
                    d.Then("FrmChoice", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
                  },
                  {"pick 2", "load FrmMould", "preview B", "back", "exit", "mould closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Closed from its title bar, a form without a cancel button is unloaded: shown again it starts
// from its design, not with the entries its last showing added.
TEST_F(QtForms, ADialogClosedFromItsTitleBarComesBackFreshlyLoaded) {
  Chain chain;
  Driver driver = MakeDriver(chain);
  std::vector<int> entries;
  // Notes how many entries the list has on each showing before closing it. Entries left over from
  // the first showing would make the second count larger than 3.
  const auto countAndClose = [&entries](QWidget* w) {
    entries.push_back(w->findChild<QListWidget*>("List1")->count());
    w->close();
  };
  for (const char* image : {"Image1", "Image2"}) {
    // The image name is captured by value because the step runs during ShowModal, long after the
    // loop variable is gone. All four steps are queued here and serve both showings of the
    // chooser.
    driver.Then("FrmChoice", [image](QWidget* w) {
      QTest::mouseClick(w->findChild<QLabel*>(image), Qt::LeftButton);
    });
    driver.Then("FrmMould", countAndClose);
  }
  chain.choice.ShowModal();
  EXPECT_FALSE(chain.mould.Loaded());
  chain.choice.ShowModal();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(entries, (std::vector<int>{3, 3}));
  EXPECT_EQ(WithoutActivate(chain.log),
            (std::vector<std::string>{"pick 1", "load FrmMould", "preview B", "mould closed",
                                      "pick 2", "load FrmMould", "preview B", "mould closed"}));
}

struct BoxCase {
  const char* name;
  forms::MessageButtons buttons;
  // True makes No the default button of a Yes/No box; false leaves it at Yes.
  bool defaultIsSecond;
  std::function<void(QMessageBox*)> answer;
  int result;
};

class QtFormsMessageBox : public QtForms, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(QtFormsMessageBox, GivesTheAnswer) {
  const BoxCase& c = GetParam();
  Chain chain;
  Driver driver = MakeDriver(chain);
  driver.Then("QMessageBox", [&](QWidget* w) { c.answer(qobject_cast<QMessageBox*>(w)); });
  // Blocks in the box's own modal loop until the queued step answers it. The chain is never shown
  // here; it only gives the driver something to hide on abort.
  EXPECT_EQ(forms::MessageBox("Sure?", c.buttons, "", c.defaultIsSecond), c.result);
  EXPECT_TRUE(driver.Done());
}

INSTANTIATE_TEST_SUITE_P(
    Qt, QtFormsMessageBox,
    ::testing::Values(
        BoxCase{"OkByEnter", forms::MessageButtons::Ok, false,
                [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, forms::kResultOk},
        BoxCase{"YesIsTheDefault", forms::MessageButtons::YesNo, false,
                [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, forms::kResultYes},
        BoxCase{"NoAsTheDefault", forms::MessageButtons::YesNo, true,
                [](QMessageBox* b) {
                  EXPECT_EQ(b->defaultButton(), b->button(QMessageBox::No));
                  QTest::keyClick(b, Qt::Key_Return);
                },
                forms::kResultNo},
        BoxCase{
            "YesClickedOverADefaultNo", forms::MessageButtons::YesNo, true,
            [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Yes), Qt::LeftButton); },
            forms::kResultYes}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A handler that throws inside a nested modal display (as the plug-in's database errors do) must
// not cross Qt's event dispatch: every display ends and the error reaches the outermost caller.
TEST_F(QtForms, HandlerErrorUnwindsEveryDisplayToTheCaller) {
  Chain chain;
  Driver driver = MakeDriver(chain);
  driver.Then("FrmChoice", [&](QWidget* w) {
    QTest::mouseClick(w->findChild<QLabel*>("Image1"), Qt::LeftButton);
  });
  driver.Then("FrmMould", [&](QWidget* w) {
    // Replaces the chain's own click handler just before the click, so the error starts two
    // displays deep, in the size dialog opened from the chooser.
    chain.mould.Control("CmdOk").onClick = [] { throw std::runtime_error("table Z31 is missing"); };
    QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
  });

  try {
    chain.choice.ShowModal();
    ADD_FAILURE() << "the handler's error did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "table Z31 is missing");
  }
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(forms_test::ShownWindow("FrmMould"), nullptr);
}

// An entry longer than its narrow combo box shows from its start, as the plate dialog's
// descriptions must ("Mould plate, ejec…" rather than "…ould plate, ejection side").
TEST_F(QtForms, ANarrowComboShowsTheStartOfItsEntry) {
  forms_test::LambdaForm form("FrmNarrow", [](forms_test::LambdaForm& f) {
    f.Move(0, 0, 4000, 1500);
    f.AddControl("List1", forms::ControlKind::ListBox).Move(2000, 100, 1000, 1000);  // takes focus
    auto& combo = f.AddControl("Combo1", forms::ControlKind::ComboBox);
    // At 96 DPI, 1200 twips is 80 pixels, too narrow for the 39 characters of the entry added on
    // load.
    combo.Move(100, 100, 1200, 315);
    auto& ok = f.AddControl("CmdOk", forms::ControlKind::CommandButton);
    ok.Move(100, 600, 1000, 400);
    ok.onClick = [&f] { f.Hide(); };
    f.SetDefaultButton("CmdOk");
  });
  form.onLoad = [&form] {
    auto& combo = form.Control("Combo1");
    combo.AddItem("Mould plate, ejection side of the mould");
    combo.SetListIndex(0);
  };
  Driver driver([&form] { form.Hide(); });
  driver.Then("FrmNarrow", [&](QWidget* w) {
    auto* combo = w->findChild<QComboBox*>("Combo1");
    // A combo box has a line edit only when it is editable. A failed ASSERT leaves just this
    // lambda, so OK would not be clicked; the driver's timeout then hides the form and ShowModal
    // still returns.
    ASSERT_NE(combo->lineEdit(), nullptr);
    // A line edit scrolls to keep its cursor in view, so a cursor left at the end would show the
    // tail of the entry.
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
  });
  form.ShowModal();
  EXPECT_TRUE(driver.Done());
}
