// The window module's entry (see korvex/cli/command_module.h): the window's options, then the
// window.
#include "korvex/app/window_app.h"
#include "korvex/app/window_options.h"
#include "korvex/cli/command_module.h"

KORVEX_MODULE_COMMAND(const korvex::cli::Args& args) {
  korvex::app::WindowOptions options;
  if (const std::string problem = korvex::app::ParseWindowOptions(args, options); !problem.empty())
    return korvex::cli::UsageError("window", problem);
  return korvex::app::RunWindow(options);
}
