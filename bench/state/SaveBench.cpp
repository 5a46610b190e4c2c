// Saving and loading a large game: 15 workshops, 300 visitors, 30 managers, 200 statistics entries.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "platform/core/Storage.h"
#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "state/SaveJson.h"
#include "state/SaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Every field is computed from the loop index, so each run measures the same data. The values vary
// from entry to entry instead of repeating one constant, and the constructor fills both records
// completely.
struct LargeGame {
  GameData game = GameData::Fresh();
  VisitorPersister visitors;

  LargeGame() {
    // Too many digits for a 64-bit integer, so the benchmarks cover the long form of the cash
    // type; the workshop balances below do the same with 22 digits and more.
    game.SetBalance(PseudoCash(std::string_view("31384283767210000000000000123456789")));
    game.runtime = 987654.3f;
    std::vector<BuildingData> slots;
    for (int i = 0; i < 15; ++i) {
      BuildingData b(i, static_cast<BuildingType>(i + 1), 250 + i, {40 + i, 12, 38, 77 + i, 9}, i % 4, i % 3);
      b.balance = PseudoCash(std::string_view("1234567890123456789012")) * (i + 1);
      b.deliveringAmount = 98765 * i;
      b.currentCapacity = i;
      slots.push_back(b);
    }
    // A sixteenth slot with index 15 and type none, so an empty slot is saved and loaded beside
    // the 15 built ones.
    slots.emplace_back(15, BuildingType::none, 0, BuildingLevel{}, 0, 0);
    game.SetBuildingSlots(std::move(slots));
    for (int i = 0; i < 25; ++i) {
      MarketManagerData m;
      // Runs from -1 to 14 and then wraps: i = 0 gives -1, i = 15 gives 14, i = 16 gives -1 again.
      // The list thus mixes real slot indexes with -1, which is no index.
      m._assignedSlot = i % 16 - 1;
      m.activeUntil = engine::FileTime(134'000'000'000'000'000 + i);
      m.cooldownUntil = engine::FileTime(134'000'000'600'000'000 + i);
      m.specIndex = i % 15;
      game.marketManagers.push_back(m);
    }
    for (int i = 0; i < 5; ++i) {
      PierManagerData p;
      p._assigned = i == 0;
      p.specIndex = i;
      game.pierManagers.push_back(p);
    }
    // Times fall as i grows, so the entries stand in descending time order, each with its own
    // time.
    for (int i = 0; i < 200; ++i)
      game.statsEntries.push_back({"W.Built", "Slot " + std::to_string(i % 15),
                                   engine::FileTime(134'000'000'000'000'000 - i), 90 + i, 250, 40});
    for (int i = 0; i < 300; ++i) {
      const auto f = static_cast<float>(i);
      visitors.Add(VisitorData(static_cast<VisitorState>(i % 7), i % 15,
                               {-100.5f + 0.37f * f, -3.25f * f, 0.01f}, i % 9, 0.0137f * f,
                               {-95.0f, -5.0f * static_cast<float>(i % 15), 0.0f}, i % 2 == 0,
                               static_cast<WalkingDirection>(i % 5), i % 12, i % 30 == 0));
    }
  }
};

// Built on the first call and then shared by all benchmarks in the process. It is const because a
// change made by one benchmark would alter what the next one measures.
const LargeGame& Game() {
  static const LargeGame g;
  return g;
}

// The path depends only on the process id, so two instances must not be alive at once: the second
// would delete the first one's files. Declare it before whatever uses the directory, so that it is
// destroyed last.
class TempDir {
 public:
  TempDir() : path(fs::temp_directory_path() / ("bazaar-save-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

void BM_WriteJson(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string game = SaveJson::Write(Game().game);
    const std::string visitors = SaveJson::Write(Game().visitors);
    bytes = game.size() + visitors.size();
    benchmark::DoNotOptimize(game.data());
    benchmark::DoNotOptimize(visitors.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteJson);

void BM_ReadJson(benchmark::State& state) {
  // Wrapped once before the loop, so only unwrapping and parsing are timed.
  const std::string game = SaveContainer::Wrap(SaveJson::Write(Game().game));
  const std::string visitors = SaveContainer::Wrap(SaveJson::Write(Game().visitors));
  for (auto _ : state) {
    // Fresh targets on each pass, so no pass overwrites a record that an earlier one filled;
    // building them is part of the measured time.
    GameData g = GameData::Fresh();
    VisitorPersister v;
    SaveJson::Overwrite(SaveContainer::Unwrap(game), g);
    g.Recover();
    SaveJson::Overwrite(SaveContainer::Unwrap(visitors), v);
    benchmark::DoNotOptimize(g.buildingSlots().data());
  }
  // Counts the wrapped sizes, whereas BM_WriteJson counts the bare JSON.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (game.size() + visitors.size())));
}
BENCHMARK(BM_ReadJson);

// Both files to disk as the game saves them: backup copy, atomic write with fsync, rename.
void BM_SaveToDisk(benchmark::State& state) {
  TempDir dir;
  engine::Storage storage(dir.path);
  EngineSaveStorage disk(storage);
  SaveFiles files(disk);
  for (auto _ : state) {
    files.WriteGameData(Game().game);
    files.WriteVisitors(Game().visitors);
  }
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMillisecond);

// The game thread's part of a periodic save: both records serialized and handed to the save writer,
// which writes them (backup, atomic write, fsync) on its own thread. "of_frame" is the share of one
// frame at 30 frames per second; the writer's disk time (BM_SaveToDisk) is not on the game thread.
void BM_PeriodicSaveOnGameThread(benchmark::State& state) {
  TempDir dir;
  engine::Storage storage(dir.path);
  EngineSaveStorage disk(storage);
  SaveFiles files(disk);
  // Declared last, so it is destroyed first, while the files object it was given still exists.
  SaveWriter writer(files);
  for (auto _ : state) {
    SaveSnapshot snapshot;
    snapshot.gameDataJson = SaveJson::Write(Game().game);
    snapshot.visitorsJson = SaveJson::Write(Game().visitors);
    writer.Post(std::move(snapshot));
  }
  // Also needed before lastFailures() is read, so that the result covers the posted saves.
  writer.Wait();  // outside the timed loop
  if (!writer.lastFailures().empty()) state.SkipWithError("the writer failed");
  // The inverted rate is seconds * 30 / iterations. With 1000 passes in one second: 1000 / 30 =
  // 33.3 per second, inverted 0.03, so a 1 ms save takes 3% of a frame.
  state.counters["of_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PeriodicSaveOnGameThread)->Unit(benchmark::kMicrosecond);

// The load step on both files: read, container, JSON, Recover, migrations.
void BM_LoadFromDisk(benchmark::State& state) {
  TempDir dir;
  engine::Storage storage(dir.path);
  EngineSaveStorage disk(storage);
  SaveFiles files(disk);
  files.WriteGameData(Game().game);
  files.WriteVisitors(Game().visitors);
  for (auto _ : state) {
    GameData g = GameData::Fresh();
    VisitorPersister v;
    const LoadReport r = files.Load(g, v, UnreadableSave::fail, engine::FileTime());
    // Keeps a failed load from passing as a fast one. The 300 must match the number of visitors
    // LargeGame adds.
    if (!r.loadedGame || v.visitors().size() != 300) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
