// What the fence costs on a good file: the Northwind sample of the shared fixtures (3 MB, nine
// tables) opened and every table read whole, three ways. In process: the Jet library directly,
// as the back end read before it had a child. First open: the back end's bounded child reading
// the file and handing it back (the file's time is moved each iteration so that the rows kept
// from the last one are not used). Kept rows: a further open in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/dao/dao.h"
#include "platform/dao/jet_library.h"

namespace fs = std::filesystem;

namespace {

const std::string kNwind = std::string(FENDREL_SHARED_DIR) + "/fixtures/jet/nwind.mdb";

// A private copy whose time may be changed.
const fs::path& Copy() {
  static const fs::path copy = [] {
    const fs::path p = fs::temp_directory_path() / "jet_bench_nwind.mdb";
    fs::copy_file(kNwind, p, fs::copy_options::overwrite_existing);
    return p;
  }();
  return copy;
}

std::size_t ReadEveryTable(dao::Database& db) {
  std::size_t rows = 0;
  for (const std::string& table : db.TableNames())
    rows += static_cast<std::size_t>(db.OpenRecordset(table)->RecordCount());
  return rows;
}

bool HaveFixture(benchmark::State& state) {
  if (fs::exists(kNwind)) return true;
  state.SkipWithError(("no Jet fixture at " + kNwind).c_str());
  return false;
}

void BM_InProcess(benchmark::State& state) {
  if (!HaveFixture(state)) return;
  for (auto _ : state) {
    auto jet = dao::OpenJetLibraryFile(Copy().string());
    std::size_t rows = 0;
    for (const std::string& table : jet->Tables()) rows += jet->ReadTable(table).rows.size();
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_InProcess)->Unit(benchmark::kMillisecond);

void BM_FirstOpen(benchmark::State& state) {
  if (!HaveFixture(state)) return;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::last_write_time(Copy(), fs::file_time_type::clock::now() + std::chrono::seconds(++step));
    state.ResumeTiming();
    auto db = dao::OpenDatabaseFile(Copy().string());
    benchmark::DoNotOptimize(ReadEveryTable(*db));
  }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond);

void BM_KeptRows(benchmark::State& state) {
  if (!HaveFixture(state)) return;
  dao::OpenDatabaseFile(Copy().string());
  for (auto _ : state) {
    auto db = dao::OpenDatabaseFile(Copy().string());
    benchmark::DoNotOptimize(ReadEveryTable(*db));
  }
}
BENCHMARK(BM_KeptRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
