// Work run in a fenced child: what a library reading a damaged file may do (loop, flood the error
// output, ask for all memory, crash) ends at the bound with the reason, and the parent goes on.
#include "platform/fence/fenced_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace fence {
namespace {

using namespace std::chrono_literals;

TEST(FencedChild, EveryWayAReaderGoesWrongEndsAtTheBoundWithItsReason) {
  FenceLimits limits;
  limits.time = 1500ms;
  limits.memoryBytes = std::size_t(1) << 30;
  limits.noiseBytes = 1 << 20;
  struct Case {
    const char* what;
    std::function<int()> work;
    const char* failure;  // part of Failure(); "" when the child exited
    int exitCode;
  };
  const Case cases[] = {
      {"loops for ever",
       [] {
         volatile bool forever = true;
         while (forever) {
         }
         return 0;
       },
       "did not finish within", -1},
      {"floods its warnings",
       [] {
         for (;;) std::fputs("warning: page 12 is damaged, trying again\n", stderr);
         return 0;
       },
       "MiB of warnings", -1},
      {"asks for more memory than the bound",
       [] {
         std::vector<char> all(std::size_t(8) << 30, 1);
         return all[12345];
       },
       "", 1},
      {"crashes", [] { return std::raise(SIGSEGV); }, "signal 11", -1},
      {"reports an error", []() -> int { throw std::runtime_error("file.mdb: damaged"); }, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FencedResult r = RunFenced(c.work, limits);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.Failure(limits).find(c.failure), std::string::npos) << r.Failure(limits);
    EXPECT_LE(r.noise.size(), std::size_t(64) << 10);
  }
  // The error a reader reports comes back as its result.
  const FencedResult error = RunFenced([]() -> int { throw std::runtime_error("damaged"); });
  EXPECT_EQ(error.result, "damaged\n");
}

TEST(FencedChild, AResultComesBackAndWarningsStayApart) {
  const FencedResult r = RunFenced([] {
    std::fputs("mdb: unknown page type\n", stderr);
    std::fputs("Z00   12 rows\n", stdout);
    return 0;
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.result, "Z00   12 rows\n");
  EXPECT_EQ(r.noise, "mdb: unknown page type\n");
  EXPECT_EQ(r.Failure({}), "");
}

}  // namespace
}  // namespace fence
