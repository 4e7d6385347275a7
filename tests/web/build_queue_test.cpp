// A build's two children as the worker sees them, with a stand-in for the program: a small shell
// script that makes the mould and then its drawings the way the test asks (writes them, fails
// with a message, dies half-way, dawdles), so that every end of the drawings step can be had at
// will. What is checked is what the API shows of it: done or failed, the reason, the files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "korvex/web/build_queue.h"
#include "tests/automation/temp_folder.h"

namespace korvex::web {
namespace {

namespace fs = std::filesystem;

// run --answers FILE --out DIR, then drawings DRAWING --out DIR --format LIST; DRAWINGS says how
// the drawings step ends. The mould step takes MOULD_SECONDS.
constexpr const char* kProgram = R"(#!/bin/sh
if [ "$1" = run ]; then
  sleep "${MOULD_SECONDS:-0}"
  echo "dialogs" > "$5/transcript.txt"; echo glTF > "$5/mould.glb"; echo kxd > "$5/drawing.kxd"
  exit 0
fi
[ -f "$2" ] || { echo "korvex drawings: no drawing $2"; exit 1; }
mkdir -p "$4"
for format in $(echo "$6" | tr , ' '); do echo sheet > "$4/01-K20-1.$format"; done
case "$DRAWINGS" in
  fail) echo "korvex drawings: cannot draw $2: plate K20 has no faces"; exit 1 ;;
  quiet) exit 3 ;;
  die) kill -KILL $$ ;;
  slow) sleep 0.6 ;;
esac
echo "code" > "$4/holes.csv"; echo "{}" > "$4/holes.json"
)";

struct Built {
  StoredResult result;
  std::vector<std::string> files;
};

class BuildQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = folder.Path() / "korvex";
    std::ofstream(program) << kProgram;
    fs::permissions(program, fs::perms::owner_all);
  }

  Built Build(const std::vector<std::string>& environment, std::chrono::milliseconds time) {
    const BuildCache cache(folder.Path() / "cache");
    WorkerOptions options;
    options.workers = 1;
    options.program = program;
    options.limits.time = time;
    options.environment = environment;
    options.environment.push_back("PATH=/usr/bin:/bin");
    const std::string id = std::string(63, '0') + "0123456789abcdef"[builds++ % 16];
    {
      BuildQueue queue(cache, options);
      EXPECT_EQ(queue.Add(id, "answers", "{}"), BuildQueue::Added::Queued);
      for (int i = 0; i < 2000 && (queue.Find(id) || !cache.Result(id)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Built built;
    built.result = cache.Result(id).value();
    for (const BuildFile& f : ServedFiles(cache.BuildFolder(id))) built.files.push_back(f.name);
    for (const auto& entry : fs::directory_iterator(cache.Root() / "work"))
      EXPECT_FALSE(entry.is_directory()) << "an attempt left behind: " << entry.path();
    return built;
  }

  korvex::test::TempFolder folder;
  fs::path program;
  int builds = 0;
};

TEST_F(BuildQueueTest, TheDrawingsAreMadeFromTheSavedDrawingAndListedWithTheMould) {
  const Built built = Build({}, std::chrono::seconds(20));
  ASSERT_TRUE(built.result.done) << built.result.message;
  EXPECT_EQ(built.files,
            (std::vector<std::string>{"mould.glb", "holes.csv", "holes.json", "drawing.kxd",
                                      "transcript.txt", "request.json", "drawings/01-K20-1.dxf",
                                      "drawings/01-K20-1.pdf"}));
}

TEST_F(BuildQueueTest, AFailedDrawingsStepFailsTheWholeBuildWithTheReason) {
  const struct {
    const char* drawings;
    std::vector<std::string> environment;
    std::chrono::milliseconds time;
    std::string reason;
  } cases[] = {
      {"fails with a message",
       {"DRAWINGS=fail"},
       std::chrono::seconds(20),
       "The mould was built, but its plate drawings could not be made: cannot draw drawing.kxd: "
       "plate K20 has no faces"},
      {"fails silently",
       {"DRAWINGS=quiet"},
       std::chrono::seconds(20),
       "The mould was built, but its plate drawings could not be made (exit status 3)."},
      {"is killed half-way",
       {"DRAWINGS=die"},
       std::chrono::seconds(20),
       "stopped before it finished"},
      // 0.6 s for the mould and 0.6 s for the drawings: over the build's 1 s, though neither
      // step is on its own.
      {"runs past the build's time",
       {"DRAWINGS=slow", "MOULD_SECONDS=0.6"},
       std::chrono::seconds(1),
       "The build took longer than the 1 s this service allows"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("the drawings step ") + k.drawings);
    const Built built = Build(k.environment, k.time);
    EXPECT_FALSE(built.result.done);
    EXPECT_NE(built.result.message.find(k.reason), std::string::npos) << built.result.message;
    EXPECT_EQ(built.result.message.find(folder.Path().string()), std::string::npos)
        << "the service's folders mean nothing to the designer: " << built.result.message;
    EXPECT_EQ(built.files, (std::vector<std::string>{"transcript.txt", "request.json"}))
        << "a failed build lists no mould and no sheet";
  }
}

}  // namespace
}  // namespace korvex::web
