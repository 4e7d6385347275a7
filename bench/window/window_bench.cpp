// The korvex program timed as a user runs it, each run a process of its own (wall time and peak
// resident memory from the kernel): `korvex --help` (the start: loading the program and its
// libraries), a headless `korvex build --no-picture`, the same answers built in the window
// (`korvex --script transcript.txt --save F`: its build time, the frames it drew, and the ratio
// to the headless build of the same repetition), and opening the built drawing in the window to
// its first full frame. The figures in "timings:" lines are the program's own (--timings).
//
// Run pinned and repeated, under Xvfb where there is no display, with the plug-in registered
// (on one line): xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" taskset -c 0,1
// out/build/bin/window_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
  std::string out;
  double wallMs = 0, peakMiB = 0;
};

// Runs the program with `args`, its standard output captured; throws when it fails.
Ran Run(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<char*> argv{const_cast<char*>(KORVEX_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KORVEX_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  Ran ran;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) ran.out.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ran.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ran.peakMiB = usage.ru_maxrss / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("korvex " + (args.empty() ? std::string() : args[0]) + " failed:\n" +
                             ran.out);
  return ran;
}

// The number after `name` in the output's "timings:" line.
double Timing(const std::string& out, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("timings:.*\\b" + name + " ([0-9.]+)")))
    throw std::runtime_error("no " + name + " in:\n" + out);
  return std::stod(m[1]);
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("korvex-window-bench-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

const std::vector<std::string> kHeadless = {"build",   "--type",       "1",         "--size",
                                            "296_346", "--no-picture", "--timings", "--out"};

Ran Headless() {
  std::vector<std::string> args = kHeadless;
  args.push_back((Folder() / "mould").string());
  return Run(args);
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

void Start(benchmark::State& state) {
  Ran ran;
  for (auto _ : state) {
    ran = Run({"--help"});
    state.SetIterationTime(ran.wallMs / 1e3);
  }
  state.counters["peak_MiB"] = ran.peakMiB;
}

void HeadlessBuild(benchmark::State& state) {
  Ran ran;
  for (auto _ : state) {
    ran = Headless();
    state.SetIterationTime(ran.wallMs / 1e3);
  }
  state.counters["build_ms"] = Timing(ran.out, "build");
  state.counters["export_ms"] = Timing(ran.out, "export");
  state.counters["peak_MiB"] = ran.peakMiB;
}

void WindowBuild(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  double headlessMs = 0, windowMs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    headlessMs = Timing(Headless().out, "build");
    state.ResumeTiming();
    const Ran ran = Run({"--script", (Folder() / "mould" / "transcript.txt").string(), "--save",
                         (Folder() / "window.kxd").string(), "--no-serve", "--timings"});
    state.SetIterationTime(ran.wallMs / 1e3);
    windowMs = Timing(ran.out, "build");
    frames = Timing(ran.out, "frames");
  }
  state.counters["build_ms"] = windowMs;
  state.counters["frames"] = frames;
  state.counters["headless_build_ms"] = headlessMs;
  state.counters["ratio"] = windowMs / headlessMs;
}

void OpenDrawing(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  if (!fs::exists(Folder() / "mould" / "drawing.kxd")) Headless();
  double openMs = 0;
  for (auto _ : state) {
    const Ran ran = Run({"--open", (Folder() / "mould" / "drawing.kxd").string(), "--timings",
                         "--screenshot", (Folder() / "open.png").string(), "--no-serve"});
    state.SetIterationTime(ran.wallMs / 1e3);
    openMs = Timing(ran.out, "open");
  }
  state.counters["first_full_frame_ms"] = openMs;
}

BENCHMARK(Start)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HeadlessBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
