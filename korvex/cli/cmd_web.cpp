// `korvex web`: the mould-base configurator as a web service, run by the web module
// (korvex/web/web_command.cpp), so that the other commands start without HTTP and TLS.
#include "korvex/cli/command.h"
#include "korvex/cli/command_module.h"

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "[--listen ADDR:PORT] [--workers N] [--cache DIR] [--queue N] [--time-limit S] "
    "[--memory-limit MB]  serve the mould-base configurator";

int Web(const Args& args) {
  return RunCommandModule("web", KORVEX_WEB_MODULE, args);
}

}  // namespace

KORVEX_COMMAND(web_, "web", kUsage, Web);

}  // namespace korvex::cli
