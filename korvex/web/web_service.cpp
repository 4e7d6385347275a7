// The routes of the web service: the page, the catalogue and its pictures, build requests, a
// build's status and its files.
#include "korvex/web/web_service.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "korvex/web/build_request.h"
#include "korvex/web/catalogue.h"
#include "korvex/web/content_hash.h"

namespace korvex::web {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Reads the whole file into memory, byte for byte.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What decides a build's files besides the request: the program, the plug-in and its data. A
// build id covers them, so a changed catalogue or program never serves an old mould.
std::string EngineFingerprint(const fs::path& program, const fs::path& plugin) {
  // The order of the additions is part of the result: changing it gives every build a new id.
  Sha256 hash;
  hash.AddFile(program).AddFile(plugin).AddFile(plugin.parent_path() / "Messages.txt");
  std::vector<fs::path> data;
  for (const auto& entry : fs::recursive_directory_iterator(plugin.parent_path() / "DB"))
    if (entry.is_regular_file()) data.push_back(entry.path());
  // Directory iteration has no fixed order; without sorting, the same files could give different
  // fingerprints at each start or replica.
  std::sort(data.begin(), data.end());
  // The name is hashed along with the bytes, so renaming a data file changes the fingerprint too.
  // The folder's path is left out.
  for (const fs::path& file : data) hash.Add(file.filename().string()).AddFile(file);
  return hash.Hex();
}

struct PageFile {
  std::string content, type;
};

void SendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(2) + "\n", "application/json");
}

// The body of every refusal has this one form, an object with the reason under "error".
void SendError(httplib::Response& res, int status, const std::string& reason) {
  SendJson(res, status, {{"error", reason}});
}

}  // namespace

// Members are initialised in the order they are declared, and the order matters: the catalogue and
// the fingerprint need options, catalogueJson needs the catalogue, and the queue is given the
// cache. They are destroyed in reverse, so the queue goes before the cache it was given.
struct WebService::State {
  ServiceOptions options;
  Catalogue catalogue;
  std::string catalogueJson;
  std::map<std::string, std::string> pictures;  // file name -> bytes
  std::map<std::string, PageFile> page;         // URL path -> file
  std::string fingerprint;
  BuildCache cache;
  BuildQueue queue;
  httplib::Server server;
  int port = 0;

  explicit State(ServiceOptions o)
      : options(std::move(o)),
        catalogue(Catalogue::Load(options.pluginLibrary.parent_path())),
        catalogueJson(catalogue.ToJson().dump() + "\n"),
        fingerprint(EngineFingerprint(options.workers.program, options.pluginLibrary)),
        cache(options.cache),
        queue(cache, options.workers) {
    // Pictures and page files are read once, at the start. A missing one stops the service from
    // starting, and a later change on disk shows only after a restart.
    for (const auto& [name, file] : catalogue.Pictures()) pictures[name] = ReadFile(file);
    struct {
      const char *path, *file, *type;
    } const files[] = {{"/", "index.html", "text/html; charset=utf-8"},
                       {"/app.js", "app.js", "text/javascript; charset=utf-8"},
                       {"/app.css", "app.css", "text/css; charset=utf-8"}};
    for (const auto& f : files)
      page[f.path] = PageFile{ReadFile(options.pageFolder / f.file), f.type};
  }

  // The same request gets another id as soon as the program, the plug-in or its data changes,
  // because the fingerprint is hashed before it.
  std::string BuildId(const std::string& normalised) const {
    return Sha256().Add(fingerprint).Add("\n").Add(normalised).Hex();
  }

  // The status of a build as GET /api/builds/{id} gives it; nullopt for an id nobody asked for.
  std::optional<json> Status(const std::string& id) {
    // The places are asked in order: this replica's queue, the stored result, then the stored
    // request. The queue comes first so that a build being repeated shows as queued or running and
    // not as its earlier failure.
    json status = {{"id", id}};
    const std::string url = "/api/builds/" + id;
    if (const auto queued = queue.Find(id)) {
      status["state"] = queued->running ? "running" : "queued";
      if (!queued->running) status["ahead"] = queued->ahead;
      status["seconds"] = queued->seconds;
      status["expectedSeconds"] = queue.ExpectedSeconds();
      return status;
    }
    // A failed build also lists whatever files it left that may be served, next to its message.
    if (const auto result = cache.Result(id)) {
      status["state"] = result->done ? "done" : "failed";
      status["seconds"] = result->seconds;
      if (!result->done) status["message"] = result->message;
      json files = json::array();
      for (const BuildFile& f : ServedFiles(cache.BuildFolder(id)))
        files.push_back({{"name", f.name}, {"bytes", f.bytes}, {"url", url + "/" + f.name}});
      status["files"] = files;
      return status;
    }
    // Asked for at another replica, or here before a restart: building elsewhere while its lock
    // is held, otherwise this replica takes it on.
    const auto request = cache.Request(id);
    if (!request) return std::nullopt;
    // A lock that cannot be had means another process is on this build, so it is reported as
    // running without a place or elapsed time.
    if (!FileLock::Try(cache.LockFile(id))) {
      status["state"] = "running";
      status["expectedSeconds"] = queue.ExpectedSeconds();
      return status;
    }
    try {
      const BuildRequest r = ParseBuildRequest(*request, catalogue);
      // A request stored under another fingerprint now hashes to a different id. Building it would
      // put a new mould under an old id, so the id counts as unknown.
      if (BuildId(NormalisedJson(r)) != id) return std::nullopt;
      // Nothing is queued when the queue is full; the client is told "queued", and a later status
      // request comes through here and tries again.
      if (queue.Add(id, AnswersScript(r), NormalisedJson(r)) == BuildQueue::Added::Full) {
        status["state"] = "queued";  // taken on when a worker here is free
        return status;
      }
    } catch (const RequestError&) {
      // The stored request names a choice the present catalogue does not offer.
      return std::nullopt;
    }
    // Asks again now that the queue has the build, so that the answer carries its place and times.
    return Status(id);
  }

  // Equal requests in different wording share one normal form and so one id: they meet in the same
  // build instead of starting a second. A finished build is answered at once from the cache.
  void PostBuild(const httplib::Request& req, httplib::Response& res) {
    BuildRequest request;
    try {
      request = ParseBuildRequest(req.body, catalogue);
    } catch (const RequestError& e) {
      return SendError(res, 400, e.what());
    }
    const std::string normalised = NormalisedJson(request);
    const std::string id = BuildId(normalised);
    // Only a successful result is reused; posting a request whose build failed gives it another
    // try.
    if (const auto result = cache.Result(id); !result || !result->done) {
      // The request is stored before it is queued, so that Status() can find it where the queue
      // does not hold the build. One already in the queue has been stored before.
      if (!queue.Find(id)) cache.SaveRequest(id, normalised);
      if (queue.Add(id, AnswersScript(request), normalised) == BuildQueue::Added::Full) {
        const int after = queue.RetryAfterSeconds();
        res.set_header("Retry-After", std::to_string(after));
        return SendError(
            res, 503,
            "The service is busy with other builds; try again in " + std::to_string(after) + " s.");
      }
    }
    const auto status = Status(id);
    if (!status) return SendError(res, 500, "the build was lost; send the request again");
    res.set_header("Location", "/api/builds/" + id);
    // 200 means the files are ready; any other state is answered with 202, and the client follows
    // the Location header.
    SendJson(res, (*status)["state"] == "done" ? 200 : 202, *status);
  }

  void GetFile(const std::string& id, const std::string& name, httplib::Response& res) {
    if (!cache.Result(id)) return SendError(res, 404, "build " + id + " has no files (yet)");
    // The name from the URL is only compared with the names on the served list and never joined to
    // a path.
    for (const BuildFile& f : ServedFiles(cache.BuildFolder(id))) {
      if (f.name != name) continue;
      res.set_header("Cache-Control", "public, max-age=31536000, immutable");
      // A served name may contain folders; the download is offered under the last part only,
      // "a/b.dxf" as "b.dxf".
      res.set_header("Content-Disposition",
                     "attachment; filename=\"" + fs::path(f.name).filename().string() + "\"");
      res.set_content(ReadFile(f.path), MediaType(f.name).c_str());
      return;
    }
    SendError(res, 404, "build " + id.substr(0, 12) + "... has no file of that name");
  }

  // The handlers keep this pointer, so the State must not move while the server lives; WebService
  // holds it by unique_ptr for its whole life.
  void Routes() {
    // The library's own limit of 1048576 bytes is wider than the check on the declared length
    // below, which refuses anything above 16384.
    server.set_payload_max_length(1 << 20);
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    // An oversized request is refused before its body is read.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      // Without the header the text is empty and the request goes on to its route.
      const std::string length = req.get_header_value("Content-Length");
      std::size_t bytes = 0;
      const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), bytes);
      (void)end;
      // A length that is no number or too large for size_t is refused like one above the limit;
      // exactly 16384 still passes.
      if (!length.empty() && (ec != std::errc() || bytes > kMaxRequestBytes)) {
        // The body stays unread, so the connection cannot be used again: its bytes would be taken
        // for the next request.
        res.set_header("Connection", "close");
        SendError(res, 400,
                  "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library calls this for every error status, also for those set by SendError(); a body
    // already there is kept, and only bare errors get a text.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      SendError(res, res.status,
                res.status == 404 ? "no such page"
                : res.status == 413
                    ? "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes"
                    : "the request was not understood");
    });
    // The cause goes to the service's own error output, while the client gets a general sentence
    // without paths or details.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
          std::string what = "unknown error";
          try {
            std::rethrow_exception(e);
          } catch (const std::exception& ex) {
            what = ex.what();
          } catch (...) {
          }
          std::fprintf(stderr, "korvex web: %s\n", what.c_str());
          SendError(res, 500, "the service failed on this request");
        });

    // The handlers point into the page map, whose entries stay in place and are not changed after
    // construction. The pointer is taken because C++17 does not let a lambda capture a structured
    // binding.
    for (const auto& [path, file] : page) {
      const PageFile* f = &file;
      server.Get(path, [f](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data: blob:; style-src 'self'");
        res.set_content(f->content, f->type.c_str());
      });
    }
    server.Get("/api/catalogue", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(catalogueJson, "application/json");
    });
    server.Get(R"(/api/pictures/([A-Za-z0-9_]{1,40}\.bmp))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 auto it = pictures.find(req.matches[1].str());
                 if (it == pictures.end()) return SendError(res, 404, "no such picture");
                 // One day only, since the URL stays the same when the plug-in's picture changes.
                 res.set_header("Cache-Control", "public, max-age=86400");
                 res.set_content(it->second, "image/bmp");
               });
    server.Post("/api/builds", [this](const httplib::Request& req, httplib::Response& res) {
      PostBuild(req, res);
    });
    server.Get(R"(/api/builds/([0-9a-f]{64}))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 const auto status = Status(req.matches[1].str());
                 if (!status) return SendError(res, 404, "no build with this id");
                 SendJson(res, 200, *status);
               });
    // The name may contain slashes, so files in subfolders of a build can be asked for.
    server.Get(R"(/api/builds/([0-9a-f]{64})/(.+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 GetFile(req.matches[1].str(), req.matches[2].str(), res);
               });
  }
};

// Routes are set and the port is bound here, before Run(), so a port in use is reported as an
// exception and Port() already gives the real number. Port 0 lets the system choose a free one.
WebService::WebService(ServiceOptions options)
    : state_(std::make_unique<State>(std::move(options))) {
  state_->Routes();
  const ServiceOptions& o = state_->options;
  if (o.port == 0) {
    state_->port = state_->server.bind_to_any_port(o.host);
    if (state_->port <= 0) throw std::runtime_error("cannot listen on " + o.host);
  } else {
    if (!state_->server.bind_to_port(o.host, o.port))
      throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
    state_->port = o.port;
  }
}

WebService::~WebService() = default;

int WebService::Port() const {
  return state_->port;
}

void WebService::Run() {
  // Blocks until Stop() is called or listening fails; the constructor has already bound the port.
  state_->server.listen_after_bind();
}

// Meant to be called from another thread, as Run() holds its own until the server ends.
void WebService::Stop() {
  state_->server.stop();
}

}  // namespace korvex::web
