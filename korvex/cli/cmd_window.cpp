// `korvex window [options]`, also `korvex` alone or `korvex --open FILE ...`: the host's window
// (see korvex/app/window_options.h for the options), run by the window module. A build without Qt
// keeps the command so that it can say why there is no window.
#include <cstdio>

#include "korvex/cli/command.h"
#include "platform/forms/display.h"

#ifdef KORVEX_WITH_WINDOW
#include "korvex/cli/command_module.h"
#endif

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "[--open FILE] [--script ANSWERS [--plugin CLASS] [--menu N] [--edit-run N] [--save FILE]] "
    "[--screenshot PNG] [--screenshot-dialog FORM[:N] PNG] [--size WxH] [--no-serve] "
    "[--socket PATH] [--timings]  the host's window (the default command)";

int Window(const Args& args) {
#ifdef KORVEX_WITH_WINDOW
  if (!forms::DisplayAvailable()) {
    std::fprintf(stderr,
                 "korvex: no display to open the window on (DISPLAY is not set); the commands "
                 "of korvex --help run without one\n");
    return forms::kNoDisplayStatus;
  }
  return RunCommandModule("window", KORVEX_WINDOW_MODULE, args);
#else
  (void)args;
  std::fprintf(stderr,
               "korvex: built without a window (FENDREL_HEADLESS); see korvex --help for the "
               "commands of the command line\n");
  return forms::kNoDisplayStatus;
#endif
}

}  // namespace

KORVEX_COMMAND(window, "window", kUsage, Window);

}  // namespace korvex::cli
