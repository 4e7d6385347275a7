// Parsing the window's options (see window_options.h).
#include "korvex/app/window_options.h"

#include <charconv>

namespace korvex::app {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves last before end and is refused, as are a leading space or plus sign. It may already
// have stored 12 in value by then, so a caller must not use value after false.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [last, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && last == end;
}

}  // namespace

// Reads the arguments from left to right, a repeated option replacing the earlier value, and
// returns at the first problem. The options may then be half filled, so the caller must drop them
// unless the result is "".
std::string ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& o) {
  bool menuGiven = false, pluginGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--no-serve") {
      o.serve = false;
      continue;
    }
    if (a == "--timings") {
      o.timings = true;
      continue;
    }
    if (a == "--screenshot-dialog") {
      // This option takes two values, so it checks the count itself, ahead of the one-value test
      // further down.
      if (i + 2 >= args.size()) return "--screenshot-dialog needs FORM[:N] and PNG";
      std::string form = args[++i];
      o.dialogScreenshot = args[++i];
      // "FrmSpess:2" gives occurrence 2 and is cut to "FrmSpess"; without a colon the occurrence
      // stays as it was.
      if (const auto colon = form.find(':'); colon != std::string::npos) {
        if (!ParseInt(form.substr(colon + 1), o.dialogOccurrence) || o.dialogOccurrence < 1)
          return "in --screenshot-dialog " + form + ", N must be a whole number from 1";
        form.resize(colon);
      }
      // Tested after the cut, because ":2" becomes empty only then.
      if (form.empty()) return "--screenshot-dialog needs the name of a form, e.g. FrmSpess";
      o.dialogForm = form;
      continue;
    }
    if (a.rfind("--", 0) != 0) return "unexpected argument \"" + a + "\"";
    if (!hasValue) return a + " needs a value";
    const std::string& v = args[++i];
    if (a == "--open") {
      o.open = v;
    } else if (a == "--edit-run") {
      if (!ParseInt(v, o.editRun) || o.editRun < 1) return "--edit-run needs a run number from 1";
    } else if (a == "--script") {
      o.script = v;
    } else if (a == "--plugin") {
      o.plugin = v;
      pluginGiven = true;
    } else if (a == "--menu") {
      if (!ParseInt(v, o.menu)) return "--menu needs a whole number, not \"" + v + "\"";
      menuGiven = true;
    } else if (a == "--save") {
      o.save = v;
    } else if (a == "--screenshot") {
      o.screenshot = v;
    } else if (a == "--size") {
      // Split at the first x: "1200x860" gives 1200 and 860, while "1200x860x2" fails because
      // "860x2" is no number.
      const auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 200 || o.height < 150 ||
          o.width > 8192 || o.height > 8192)
        return "--size needs WIDTHxHEIGHT in pixels, e.g. 1200x860";
    } else if (a == "--socket") {
      o.socket = v;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  // Checked after the loop so that the options may come in any order. The menu and the plug-in
  // have defaults, so only the two flags can tell whether the user gave them.
  if (o.script.empty() && (menuGiven || pluginGiven || !o.dialogForm.empty() || !o.save.empty()))
    return "--menu, --plugin, --save and --screenshot-dialog need --script ANSWERS";
  if (o.script.empty() && o.editRun > 0) return "--edit-run needs --script ANSWERS";
  return "";
}

}  // namespace korvex::app
