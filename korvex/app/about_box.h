// The window's Help > About box: what the program is, which part catalogue the plug-in reads
// (the folder the user chose and how, or the plug-in's own DB folder), and what that catalogue
// says it is, so that a designer sees when a bill of materials rests on demonstration data.
#pragma once

#include <QString>

class QWidget;

namespace korvex::app {

// The box's text (HTML), also for tests without a display.
QString AboutText();
void ShowAbout(QWidget* parent);

}  // namespace korvex::app
