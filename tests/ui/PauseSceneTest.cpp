// The app in the background, as a headless run gets there (SIGUSR1, then SIGUSR2 to come back): the
// real market scene in the real frame loop stands still while paused, the loop sleeps on the signal
// instead of stepping, and coming back offers the idle cash of the paused time.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "PanelsFixture.h"
#include "platform/core/FrameLoop.h"
#include "ui/DialogRouter.h"
#include "ui/IdleModal.h"

namespace {

struct Snapshot {
  PseudoCash balance;
  std::int32_t visitors = 0;
  float runtime = 0.0f;
  std::int64_t frame = 0;
  double gameTime = 0.0;
};

// What the probe saw; kept by the test, as the loop's end removes the probe with the world.
struct PauseRecord {
  int updates = 0;
  int updatesWhilePaused = 0;
  Snapshot atPause, atResume;
  std::chrono::steady_clock::duration paused{};
  bool dialogShown = false;
  PseudoCash offered, rate;
  std::int64_t offeredSeconds = 0;
  std::thread waker;
};

// Sends the app to the background at frame `pauseAt` and brings it back from another thread after
// `pauseSeconds` of real time, with the wall clock moved on by `awaySeconds` as the pause lasted.
class PauseProbe final : public engine::Component {
 public:
  int pauseAt = 0;
  double pauseSeconds = 0.0;
  double awaySeconds = 0.0;
  engine::FakeWallClock* wall = nullptr;
  PauseRecord* record = nullptr;

  void Update() override {
    ++record->updates;
    if (_paused) ++record->updatesWhilePaused;
    if (record->updates == pauseAt) ::kill(::getpid(), SIGUSR1);  // seen at the next poll, before a frame
    if (_resumed && ++_afterResume == 30) world().RequestQuit();
  }
  void OnApplicationPause(bool paused) override {
    if (paused) {
      _paused = true;
      _since = std::chrono::steady_clock::now();
      record->atPause = Take();
      record->waker = std::thread([wall = wall, seconds = pauseSeconds, away = awaySeconds] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        wall->AdvanceSeconds(away);  // the game thread sleeps in its wait meanwhile
        ::kill(::getpid(), SIGUSR2);
      });
      return;
    }
    _paused = false;
    _resumed = true;
    record->paused = std::chrono::steady_clock::now() - _since;
    // After the root's resume (the root was created before this probe), before any frame.
    record->atResume = Take();
    const GlobalState& root = *GlobalState::Instance();
    const IdleModal& dialog = *world().FindObjectOfType<DialogRouter>()->idleModal;
    record->dialogShown = dialog.isShown();
    record->offered = dialog.payout().amount();
    record->offeredSeconds = dialog.payout().wholeSeconds();
    record->rate = root.gameData()->idleBalance();
  }

 private:
  Snapshot Take() const {
    const GameData& d = *GlobalState::Instance()->gameData();
    return {d.balance(), d.numberOfVisitors(), static_cast<float>(d.runtime), clock().frameCount(),
            clock().time().seconds};
  }
  bool _paused = false;
  bool _resumed = false;
  int _afterResume = 0;
  std::chrono::steady_clock::time_point _since;
};

class PauseSceneTest : public PanelsFixture {};

TEST_F(PauseSceneTest, TheBackgroundStandsStillSleepsAndOffersTheIdleCashOfThePause) {
  storage.Write("currentVariant", "Base");  // sales go to the balance at once
  Start();
  data().SetTutorialState(TutorialState::finished);
  Build(0, BuildingType::magicLamp, 25);
  Build(1, BuildingType::oneRing, 10);
  // A busy market: visitors come and go, the sellers sell.
  ASSERT_TRUE(world.RunUntil(20000, kFrame, [this] { return data().numberOfVisitors() >= 3; }));

  PauseRecord r;
  auto& probe = world.CreateObject("PauseProbe").AddComponent<PauseProbe>();
  probe.pauseAt = 60;
  probe.pauseSeconds = 3.0;
  probe.awaySeconds = 600.0;
  probe.wall = &wall;
  probe.record = &r;
  engine::FixedFrameTimer timer(kFrame);
  engine::HeadlessHost host;
  engine::FrameLoop loop(world, timer, host);
  loop.Run(5000);  // ends with the world's shutdown
  if (r.waker.joinable()) r.waker.join();

  ASSERT_EQ(r.updates, 60 + 30) << "the probe's frames: up to the pause, then up to the quit";
  EXPECT_EQ(r.updatesWhilePaused, 0);
  EXPECT_GE(r.paused, std::chrono::seconds(3));
  // The loop slept on the signal: a wake-up for SIGUSR2 (at most one stray besides), not one per pass.
  EXPECT_GE(loop.backgroundWakeups(), 1);
  EXPECT_LE(loop.backgroundWakeups(), 2);
  // Nothing moved while paused: no frame, no game time, no sale, no visitor, no play time.
  EXPECT_EQ(r.atResume.frame, r.atPause.frame);
  EXPECT_EQ(r.atResume.gameTime, r.atPause.gameTime);
  EXPECT_EQ(r.atResume.visitors, r.atPause.visitors);
  EXPECT_EQ(r.atResume.runtime, r.atPause.runtime);
  EXPECT_EQ(r.atResume.balance, r.atPause.balance);
  // Coming back offers the paused time's idle cash, once, for exactly that time.
  EXPECT_TRUE(r.dialogShown);
  EXPECT_GT(r.offered, PseudoCash::Zero);
  EXPECT_EQ(r.offered, (600 * r.rate) / 10);
  EXPECT_EQ(r.offeredSeconds, 600);
}

}  // namespace
