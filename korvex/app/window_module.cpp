// The window module's entry (see korvex/cli/window_module.h): the window's options, then the
// window.
#include "korvex/cli/window_module.h"
#include "korvex/app/window_app.h"
#include "korvex/app/window_options.h"

extern "C" __attribute__((visibility("default"))) int KORVEX_WINDOW_ENTRY(
    const korvex::cli::Args& args) {
  korvex::app::WindowOptions options;
  if (const std::string problem = korvex::app::ParseWindowOptions(args, options); !problem.empty())
    return korvex::cli::UsageError("window", problem);
  return korvex::app::RunWindow(options);
}
