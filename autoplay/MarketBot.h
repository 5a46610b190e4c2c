#pragma once
// The market bot (`bazaar --headless --autoplay market`): plays a market whose tutorial is over the way
// a player does, only through taps on what the screen shows. It collects the coins, opens a workshop's
// panel by its seller sign and buys the upgrade that adds the most idle income per cash (by the
// economy's own estimate), upgrades the boat in the supplier panel, builds workshops from the
// construction site and buys the bridges, waiting out their construction (and watching the video that
// shortens it). Every `pauseEveryMinutes` of play it leaves like a player closing the app: the pause
// saves, the bot checks that both save files load and hold the game's record, the wall clock moves on
// by the time away, and on return it collects the idle cash dialog. Once per simulated hour it prints a
// progress line (time, balance, workshops, bridges, idle rate, memory, telemetry queue).
//
// It fails (non-zero exit, one line why) when a save does not load after a pause, when it is stuck
// (the same step keeps failing, the best offer stays affordable but is never bought, or the market
// earns nothing), and when the data directory's tutorial is not finished.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Autoplayer.h"
#include "economy/PseudoCash.h"
#include "platform/core/Handle.h"
#include "platform/core/Vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class GlobalState;
class IdleModal;
class ModalDialog;
class TrackedButton;

namespace autoplay {

class MarketBot final : public Autoplayer {
 public:
  struct Settings {
    double pauseEveryMinutes =
        15.0;  // minutes of play between two pauses (a third of a shorter run); 0: never
    // Minutes away of the pauses, in turn: under five minutes the idle cash is simply added, from five
    // on it comes with the dialog.
    std::vector<double> awayMinutes{3.0, 12.0, 45.0};
    double coinEverySeconds = 20.0;    // seconds of play between two rounds of coin collecting
    double reportEveryMinutes = 60.0;  // minutes of play between two progress lines; 0: none
    double stuckMinutes = 10.0;        // an affordable best offer unbought, or no income, this long
    int maxFailedPlansInARow = 12;     // plans that failed one after the other before the bot gives up
    bool watchBridgeVideos = true;     // tap the video that shortens a bridge's construction
  };

  // What the bot did, for its summary and for tests.
  struct Counts {
    int upgrades = 0;  // workshop attributes and seller levels
    int supplierUpgrades = 0;
    int workshopsBuilt = 0;
    int bridgesStarted = 0;
    int bridgeVideos = 0;
    int coinsCollected = 0;
    int pauses = 0;
    int savesChecked = 0;
    int idleDialogs = 0;
    int storyTaps = 0;
    int dialogsClosed = 0;  // dialogs the bot did not open itself (feedback, hints)
    int failedSteps = 0;
  };

  MarketBot(const AutoplayOptions& options, Settings settings);
  explicit MarketBot(const AutoplayOptions& options) : MarketBot(options, Settings{}) {}

  void BeforeFrame(engine::World& world, TapDriver& taps) override;
  void TimeUp(engine::World& world) override;
  bool over() const override { return _over; }
  int exitStatus() const override { return _failure.empty() ? 0 : 1; }
  std::string Summary() const override;

  const Counts& counts() const { return _counts; }
  const std::string& failure() const { return _failure; }
  // The progress lines printed so far (also written to standard output).
  const std::vector<std::string>& reports() const { return _reports; }

 private:
  enum class StepResult { done, wait, failed };
  GlobalState* Root() const;
  struct Step {
    std::string what;  // for the failure line ("tap the seller sign of workshop 3")
    std::function<StepResult(engine::World&, TapDriver&)> run;
    int maxFrames = 90;
    int frames = 0;
    bool timeoutIsDone = false;  // a plain wait: running out of frames is its end, not a failure
  };
  struct Choice;

  void Fail(const std::string& why);
  // Something was bought or collected: the stuck checks start again.
  void Progressed();
  bool Started(engine::World& world);
  void RunPlan(engine::World& world, TapDriver& taps);
  void Decide(engine::World& world, TapDriver& taps);
  void Pause(engine::World& world);
  void Report(engine::World& world);
  void CheckProgress(engine::World& world);

  // Plans: each pushes its steps to the back of the plan.
  void PlanCloseDialog(ModalDialog& dialog);
  void PlanIdleCollect(IdleModal& dialog);
  // Every coin that holds cash, in slot order; false when there is none.
  bool PlanCoins(engine::World& world);
  void PlanPurchase(engine::World& world, const Choice& choice);
  void PlanBridgeVideo(int slot);

  // Steps.
  Step Reach(std::string what, std::function<engine::GameObject*()> target);
  Step TapObject(std::string what, std::function<engine::GameObject*()> target);
  Step TapButton(std::string what, std::function<TrackedButton*()> button);
  Step Await(std::string what, std::function<bool()> done, int maxFrames = 90);
  Step Wait(int frames);

  // Everything on offer now, with the estimate's income and supply ratio of today's market.
  std::vector<Choice> Offers(engine::World& world, PseudoCash& income, float& supplierRatio) const;
  std::optional<Choice> BestChoice(engine::World& world) const;
  PseudoCash CoinsTotal(engine::World& world) const;
  double PlayedSeconds(const engine::World& world) const;

  AutoplayOptions _options;
  Settings _settings;
  Counts _counts;
  engine::Handle<GlobalState> _root;  // the market scene's root, found once it runs
  std::deque<Step> _plan;
  std::string _failure;
  std::string _lastFailedStep;
  std::string _why;  // what the failing step saw
  std::vector<std::string> _reports;
  bool _over = false;
  bool _started = false;
  int _failedPlansInARow = 0;
  bool _scrollAsked = false;
  std::optional<engine::Vector2> _reachPoint;  // where the last Reach found its object tappable
  double _nextPauseAt = 0.0;
  double _nextCoinsAt = 0.0;
  double _nextReportAt = 0.0;
  double _awaySeconds = 0.0;
  std::size_t _awayIndex = 0;
  int _idleDialogsWithVideo = 0;
  // Stuck checks, in seconds of play.
  double _affordableSince = -1.0;  // the best offer has been affordable since then
  double _lastEarnedAt = 0.0;
  PseudoCash _lastWorth;  // balance and coins when the bot last saw them grow
  std::int64_t _frames = 0;
  std::chrono::steady_clock::time_point _wallStart;
};

}  // namespace autoplay
