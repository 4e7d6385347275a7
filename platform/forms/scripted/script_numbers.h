// Numbers in answers scripts and transcripts are written with "." whatever the locale, so that a
// transcript replays the same answers in any locale; the dialogs show and read them with the
// user's decimal separator (from the environment, as the plug-ins read it). Only a plain decimal
// (optional sign, digits, at most one separator) counts as a number; every other text passes
// through unchanged.
#pragma once

#include <string>

namespace forms::script {

// The user's decimal separator: that of the environment's locale, "." when it names none.
char UserDecimalPoint();

// A number as the dialog shows it ("10,5" in a comma locale) into script form ("10.5").
std::string NumberForScript(const std::string& text, char userPoint = UserDecimalPoint());
// A number in script form ("10.5") as the dialog shows it ("10,5" in a comma locale).
std::string NumberForDialog(const std::string& text, char userPoint = UserDecimalPoint());

}  // namespace forms::script
