// `korvex serve [--drawing FILE] [--socket PATH]`: the host without a window. It opens the drawing
// (or starts an empty one), serves it to the user's other programs on the automation socket and
// runs until SIGINT or SIGTERM, when it closes every connection and removes the socket.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "korvex/cli/command.h"
#include "korvex/cli/plugin_calls.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/io/outputs.h"
#include "korvex/runs/edit_run.h"
#include "korvex/server/automation_server.h"

namespace korvex::cli {
namespace {

int Serve(const Args& args) {
  std::filesystem::path drawing, socket;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--drawing" || a == "--socket") && i + 1 < args.size()) {
      (a == "--drawing" ? drawing : socket) = args[++i];
    } else {
      return UsageError("serve", "unexpected argument \"" + a + "\"");
    }
  }
  std::shared_ptr<Document> doc = drawing.empty() ? Document::Create() : Document::Load(drawing);
  InstallHostClasses(doc);

  // Block the stop signals before the server exists, so they arrive only through the signalfd.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  const int signals = ::signalfd(-1, &stop, SFD_CLOEXEC);

  server::ServerOptions options;
  options.socketPath = socket;
  options.host.dump = [doc] { return DumpJson(*doc); };
  options.host.save = [doc](const std::string& path) { doc->Save(path); };
  options.host.runs = [doc] { return runs::RunsToJson(*doc); };
  // A plug-in is loaded only when a client edits a run that it made.
  auto plugins = std::make_shared<std::map<std::string, cad::ObjectPtr>>();
  options.host.editRun = [doc, plugins](const server::Json& params) {
    return runs::EditRunFromJson(*doc, params, [&](const std::string& progId) {
      cad::ObjectPtr& object = (*plugins)[progId];
      if (!object) object = StartPlugin(progId, std::string());
      return object;
    });
  };
  auto automation = server::AutomationServer::Start(std::move(options));
  std::printf("korvex serve: serving %s at %s\n",
              drawing.empty() ? "a new drawing" : drawing.c_str(),
              automation->SocketPath().c_str());
  std::fflush(stdout);

  for (;;) {
    pollfd fds[2] = {{automation->fd(), POLLIN, 0}, {signals, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("korvex serve: poll");
      return 1;
    }
    if (fds[1].revents & POLLIN) break;
    if (fds[0].revents & POLLIN) automation->ProcessEvents();
  }
  automation.reset();
  ::close(signals);
  return 0;
}

}  // namespace

KORVEX_COMMAND(serve, "serve",
               "[--drawing FILE] [--socket PATH]  serve a drawing to automation clients, no window",
               Serve);

}  // namespace korvex::cli
