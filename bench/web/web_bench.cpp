// Throughput and latency of `korvex web`, as a timed command: for 1, 2 and 4 workers a fresh
// service on its own cache builds the same set of distinct moulds (every one a real build), and
// the builds per second are printed; then the latency of a request that is already built (POST of
// the same body: normalising, hashing, answering from the cache) and of a status read.
//
// web_bench [--builds N] [--cached N]   (the plug-in must be registered for the user)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/automation/temp_folder.h"
#include "tests/web/web_service_fixture.h"

namespace {

using namespace korvex::test;
using Clock = std::chrono::steady_clock;

// Distinct requests: mould types by sizes of the middle of the catalogue.
std::vector<std::string> Requests(int count) {
  const char* sizes[] = {"196_246", "246_246", "246_296", "296_296",
                         "296_346", "346_346", "346_396", "396_396"};
  std::vector<std::string> bodies;
  for (int i = 0; i < count; ++i)
    bodies.push_back(
        json{{"type", 1 + i % 3}, {"size", sizes[(i / 3) % 8]}, {"position", {{"x", i / 24}}}}
            .dump());
  return bodies;
}

double BuildsPerSecond(int workers, const std::vector<std::string>& bodies) {
  TempFolder folder;
  WebService service(folder.Path() / "cache",
                     {"--workers", std::to_string(workers), "--queue", "1000"});
  const auto start = Clock::now();
  std::vector<std::string> ids;
  for (const std::string& body : bodies) {
    const auto [code, status] = service.Post(body);
    if (code != 202) throw std::runtime_error("refused: " + status.dump());
    ids.push_back(status["id"]);
  }
  for (const std::string& id : ids)
    if (service.Finished(id)["state"] != "done")
      throw std::runtime_error("build " + id + " failed");
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return static_cast<double>(bodies.size()) / seconds;
}

struct Latency {
  double median, p95;  // ms
};

template <class Call>
Latency Measure(int count, Call call) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    call();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
  int builds = 24, cached = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--builds") builds = std::stoi(argv[i + 1]);
    if (a == "--cached") cached = std::stoi(argv[i + 1]);
  }
  const std::vector<std::string> bodies = Requests(builds);
  std::printf("| workers | builds | builds per second |\n|---|---|---|\n");
  for (int workers : {1, 2, 4})
    std::printf("| %d | %d | %.2f |\n", workers, builds, BuildsPerSecond(workers, bodies));

  TempFolder folder;
  WebService service(folder.Path() / "cache");
  const auto [code, status] = service.Post(bodies[0]);
  const std::string id = status["id"];
  service.Finished(id);
  auto client = service.Client();  // one kept-alive connection, as a browser or balancer has
  const Latency post = Measure(cached, [&] {
    auto res = client.Post("/api/builds", bodies[0], "application/json");
    if (!res || res->status != 200) throw std::runtime_error("cached POST not answered with 200");
  });
  const Latency get = Measure(cached, [&] {
    auto res = client.Get("/api/builds/" + id);
    if (!res || res->status != 200) throw std::runtime_error("status not answered");
  });
  std::printf("\n| cached request (%d times) | median | 95th percentile |\n|---|---|---|\n",
              cached);
  std::printf("| POST /api/builds, already built | %.2f ms | %.2f ms |\n", post.median, post.p95);
  std::printf("| GET /api/builds/{id} | %.2f ms | %.2f ms |\n", get.median, get.p95);
  (void)code;
  return 0;
}
