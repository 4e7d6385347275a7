// Whole moulds built with `korvex build` as a user builds them, for the tests that read what the
// command wrote: a private registry with this build's plug-in, the default catalogue, and the
// MOULD texts of the dump's solids.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/common/drawing_dump.h"

namespace korvex::test {

inline constexpr const char* kMouldSize = "296_346";

// A folder of its own with a private registry; `env` goes before every command.
class MouldRun {
 public:
  explicit MouldRun(const std::string& name)
      : work_(std::filesystem::temp_directory_path() /
              ("korvex-mould-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_);
    env = "XDG_CONFIG_HOME=" + Quoted(work_ / "config") + " KORVEX_CATALOGUE= ";
    Run("register " + Quoted(FENDREL_LIBRARY));
  }
  ~MouldRun() { std::filesystem::remove_all(work_); }
  MouldRun(const MouldRun&) = delete;
  MouldRun& operator=(const MouldRun&) = delete;

  int Run(const std::string& args) const {
    return std::system(
        (env + Quoted(KORVEX_PROGRAM) + " " + args + " >>" + Quoted(work_ / "log.txt") + " 2>&1")
            .c_str());
  }
  // Builds a mould of `type` into `out`; the command's exit status.
  int TryBuild(int type, const std::filesystem::path& out) const {
    return Run("build --type " + std::to_string(type) + " --size " + kMouldSize +
               " --no-picture --out " + Quoted(out));
  }
  // Builds a mould of `type` into `folder` (under the run's own) and returns that folder.
  std::filesystem::path Build(int type, const std::string& folder = "out") const {
    const std::filesystem::path out = work_ / folder;
    EXPECT_EQ(TryBuild(type, out), 0) << "see " << work_ / "log.txt";
    return out;
  }
  const std::filesystem::path& Work() const { return work_; }
  std::string env;

 private:
  std::filesystem::path work_;
};

}  // namespace korvex::test
