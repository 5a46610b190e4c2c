#include "tools/simulator/MarketRun.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string>
#include <system_error>

#include "app/Scenes.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/Utils.h"
#include "market/Building.h"
#include "market/Seller.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "presentation/MainCamera.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SaveData.h"
#include "state/SaveFiles.h"
#include "state/SaveFormatError.h"
#include "state/SaveStorage.h"
#include "state/SharedState.h"
#include "state/VisitorPersister.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

constexpr int FramesPerSecond = 30;
constexpr float Frame = 1.0f / static_cast<float>(FramesPerSecond);
// The boat may take long to come back (a slow boat, many workshops); the warm-up ends at the latest
// this long after its minimum.
constexpr std::int64_t MaxExtraWarmupSeconds = 600;
// The market clock starts this long after the save was made, so that every manager phase and mega
// boost running in the save is over and the market is measured on its own.
constexpr std::int64_t StartAfterSaveSeconds = std::int64_t{24} * 3600;

// A data directory of its own for one run, removed with everything in it at the end.
class TemporaryDataDirectory {
 public:
  TemporaryDataDirectory() {
    static std::atomic<int> counter{0};
    _path = fs::temp_directory_path() /
            ("bazaar-sim-market-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::remove_all(_path, ec);
    if (!fs::create_directories(_path, ec))
      throw MarketRunError("cannot create the run's data directory " + _path.string() + ": " + ec.message());
  }
  ~TemporaryDataDirectory() {
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  TemporaryDataDirectory(const TemporaryDataDirectory&) = delete;
  TemporaryDataDirectory& operator=(const TemporaryDataDirectory&) = delete;
  const fs::path& path() const { return _path; }

 private:
  fs::path _path;
};

std::string ReadSaveFile(const fs::path& path) {
  try {
    return engine::ReadRegularFile(path, engine::MaxDataFileBytes);
  } catch (const engine::StorageError& e) {
    throw MarketRunError(e.what());
  }
}

// Runs the game's load step on the run's copy strictly: an unreadable file, a failed migration or a
// record beyond the game's limits is reported here, instead of being set aside by the scene's load
// (which would then measure a fresh market). Nothing is written.
GameData ProbeSaves(const fs::path& dir, const fs::path& shownGameFile) {
  engine::Storage storage(dir);
  EngineSaveStorage files(storage);
  GameData probe = GameData::Fresh();
  VisitorPersister visitors;
  try {
    const LoadReport report =
        SaveFiles(files).Load(probe, visitors, UnreadableSave::fail, engine::FileTime());
    if (!report.loadedGame) throw SaveFormatError("the game file was not loaded");
  } catch (const std::exception& e) {
    throw MarketRunError(shownGameFile.string() + ": not a readable save: " + e.what());
  }
  return probe;
}

// Cash the market has earned so far: the balance, the coins and what workshops hold for a coin.
PseudoCash MoneyInMarket(const GameData& data) {
  PseudoCash money = data.balance();
  for (const BuildingData& b : data.buildingSlots())
    money = money + b.coinAmount + b.balance;
  return money;
}

int WorkshopCount(const GameData& data) {
  int n = 0;
  for (const BuildingData& b : data.buildingSlots())
    if (b.type != BuildingType::none) ++n;
  return n;
}

// The installed services of one run, removed again when it ends.
struct RunInstances {
  explicit RunInstances(const fs::path& dir) : storage(dir) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<engine::Settings>::Install(&settings);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
  }
  ~RunInstances() { engine::InstanceRegistry::ResetAll(); }
  RunInstances(const RunInstances&) = delete;
  RunInstances& operator=(const RunInstances&) = delete;

  engine::Storage storage;
  engine::Settings settings;
  SharedState shared;
  engine::Input input;
  engine::AudioMixer mixer;  // silent: nothing plays it
};

// Samples the workshops once per frame.
class WorkshopSampler {
 public:
  explicit WorkshopSampler(const GlobalState& root, int workshops) : _root(root) {
    _traces.resize(static_cast<std::size_t>(workshops));
    _hands.assign(static_cast<std::size_t>(workshops), -1);
    for (int s = 0; s < workshops; ++s) {
      WorkshopTrace& t = _traces[static_cast<std::size_t>(s)];
      t.slot = s;
      if (const Building* b = At(s)) t.shelfCapacity = b->buildingData().upgradeLevels.shelfCapacity;
      if (const Building* b = At(s))
        t.modelServeRate =
            1.0f / Balancing::Seller::CompleteCycleDurationPerVisitor(b->buildingData().upgradeLevels, s);
    }
    Sample(false);
  }

  // `count` false only reads the starting state of the sellers' hands.
  void Sample(bool count = true) {
    for (std::size_t s = 0; s < _traces.size(); ++s) {
      const Building* b = At(static_cast<int>(s));
      if (!b || !b->seller) continue;
      const Seller& seller = *b->seller;
      // A seller's hands lose an item only by a sale, and it does one thing per frame.
      const int hands = seller.currentCapacity();
      WorkshopTrace& t = _traces[s];
      if (count) {
        if (_hands[s] >= 0 && hands < _hands[s]) t.sales += _hands[s] - hands;
        switch (seller.state()) {
          case Seller::State::service:
            ++t.serviceFrames;
            break;
          case Seller::State::outOfStock:
            ++t.outOfStockFrames;
            break;
          case Seller::State::idle:
            ++t.idleFrames;
            break;
          default:
            ++t.restockFrames;
            break;
        }
        const int queue = b->currentQueueSize();
        t.queueSum += queue;
        t.maxQueue = std::max(t.maxQueue, queue);
        const int shelf = b->currentCapacity();
        t.shelfSum += shelf;
        if (shelf <= 0) ++t.emptyShelfFrames;
      }
      _hands[s] = hands;
    }
  }

  std::vector<WorkshopTrace> traces() const { return _traces; }

 private:
  const Building* At(int slot) const {
    return dynamic_cast<const Building*>(_root.BuildingSlotToBuilding(slot));
  }

  const GlobalState& _root;
  std::vector<WorkshopTrace> _traces;
  std::vector<int> _hands;
};

}  // namespace

MarketMeasurement MeasureMarket(const MarketStage& stage, const MarketRunSettings& settings) {
  ReadSaveFile(stage.gameData);  // a regular, readable file of bounded size
  TemporaryDataDirectory dir;
  std::error_code ec;
  if (!fs::copy_file(stage.gameData, dir.path() / "gameData2.pso", ec))
    throw MarketRunError("cannot copy " + stage.gameData.string() + ": " + ec.message());
  if (stage.visitorData) {
    ReadSaveFile(*stage.visitorData);  // a regular, readable file of bounded size
    if (!fs::copy_file(*stage.visitorData, dir.path() / "visitorData2.pso", ec))
      throw MarketRunError("cannot copy " + stage.visitorData->string() + ": " + ec.message());
  }

  const GameData saved = ProbeSaves(dir.path(), stage.gameData);

  MarketMeasurement m;
  m.stage = stage.name;
  m.variant = stage.variant;
  {
    RunInstances run(dir.path());
    run.settings.Set("forceVariant", stage.variant);  // a forced variant touches no file
    Utils::SeedSharedRandom(settings.seed);
    engine::FakeWallClock wall;
    if (saved.saveTime != engine::FileTime() &&
        saved.saveTime.AddSeconds(StartAfterSaveSeconds) > wall.UtcNow())
      wall.Set(saved.saveTime.AddSeconds(StartAfterSaveSeconds));
    engine::World world(wall);
    world.SetTargetFrameRate(0);
    world.screen().SetSize(540, 960);
    app::SceneOptions options;
    options.tutorial = false;  // no story and no scripted taps: the market plays on its own
    app::RegisterScenes(world, options);
    world.LoadScene(app::StartScenePath);

    auto step = [&] {
      wall.AdvanceSeconds(Frame);
      world.Step(Frame);
    };
    for (int i = 0; i < 300 && !MainCamera::Instance(); ++i)
      step();
    // The run drives the scene from outside: it finds the root and the save component in it.
    GlobalState* root = world.FindObjectOfType<GlobalState>();
    const SaveData* saveData = world.FindObjectOfType<SaveData>();
    if (!root || !root->gameData() || !saveData) {
      world.Shutdown();
      throw MarketRunError("the market scene did not load");
    }
    const LoadReport& load = saveData->lastLoad();
    if (!load.loadedGame || !load.problems.empty()) {
      std::string why = load.problems.empty() ? "the game file was not loaded" : load.problems.front();
      world.Shutdown();
      throw MarketRunError(stage.gameData.string() + ": the game refused the save: " + why);
    }
    GameData& data = *root->gameData();
    m.workshopCount = WorkshopCount(data);
    m.supplierLevel = data.supplierUpgradeLevel();

    // Warm-up: long enough for visitors to reach the later workshops and for the boat to finish a
    // round, so that the window starts with the boat at the pier, as it does after every round.
    const std::int64_t minWarm = settings.warmupSeconds * FramesPerSecond;
    const std::int64_t maxWarm = minWarm + MaxExtraWarmupSeconds * FramesPerSecond;
    std::int64_t warm = 0;
    SupplierState boat = data.supplierState;
    while (warm < maxWarm) {
      step();
      ++warm;
      const bool arrived = data.supplierState == SupplierState::pier && boat != SupplierState::pier;
      boat = data.supplierState;
      if (warm >= minWarm && arrived) break;
    }
    m.warmupSeconds = static_cast<double>(warm) / FramesPerSecond;

    // The estimate the game would store for this market now, as it does after every purchase.
    root->UpdateIdleBalance();
    m.estimatePerSecond = data.idleBalance();
    m.idlePaysPerSecond = m.estimatePerSecond / 10;
    m.supplierRatio = Balancing::General::supplierRatio();

    const PseudoCash before = MoneyInMarket(data);
    const std::int32_t visitorsBefore = data.numberOfVisitors();
    WorkshopSampler sampler(*root, m.workshopCount);
    m.frames = std::llround(settings.minutes * 60.0 * FramesPerSecond);
    std::int64_t visitorSum = 0, visitorSamples = 0;
    for (std::int64_t f = 0; f < m.frames; ++f) {
      step();
      sampler.Sample();
      if (data.supplierState == SupplierState::pier && boat != SupplierState::pier) ++m.boatRounds;
      boat = data.supplierState;
      if (f % FramesPerSecond == 0 && root->visitorAnchor) {
        visitorSum += static_cast<std::int64_t>(root->visitorAnchor->children().size());
        ++visitorSamples;
      }
    }
    m.earned = MoneyInMarket(data) - before;
    m.seconds = static_cast<double>(m.frames) / FramesPerSecond;
    if (m.frames > 0) m.realPerSecond = m.earned * FramesPerSecond / m.frames;
    if (m.estimatePerSecond > PseudoCash::Zero && m.frames > 0) {
      // In millionths, exactly, then as a double: the amounts may be far beyond a double's precision.
      const PseudoCash micro = m.earned * FramesPerSecond * 1000000 / (m.estimatePerSecond * m.frames);
      m.ratio = std::stod(micro.ToString()) / 1e6;
    }
    m.visitorsLeft = data.numberOfVisitors() - visitorsBefore;
    m.meanVisitorsInMarket =
        visitorSamples ? static_cast<double>(visitorSum) / static_cast<double>(visitorSamples) : 0.0;
    m.workshops = sampler.traces();
    m.boatCapacity = root->SupplierParameters().totalCapacity;
    double serveRates = 0.0;
    for (const WorkshopTrace& t : m.workshops)
      serveRates += t.modelServeRate;
    if (serveRates > 0.0 && std::isfinite(m.supplierRatio) && m.supplierRatio > 0.0f)
      m.modelBoatRoundSeconds = m.boatCapacity / (static_cast<double>(m.supplierRatio) * serveRates);
    world.Shutdown();
  }
  return m;
}

}  // namespace sim
