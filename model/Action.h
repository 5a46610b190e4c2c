#pragma once
// Every change a player, the tutorial, the bot or a test can make to the market, as a value. The
// model answers each with a query (price, allowed or why not) and performs it with execute; a run's
// actions can be written one JSON line each and read back to play the run again.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace model {

// The kinds of action, in the order of the variant below (the JSON names are in Action.cpp).
enum class ActionKind : std::int32_t {
  upgrade = 0,
  build = 1,
  startBridge = 2,
  shortenBridge = 3,
  buyManager = 4,
  assignManager = 5,
  unassignManager = 6,
  activateManager = 7,
  collectCoin = 8,
  collectIdleCash = 9,
  startMegaBoost = 10,
  upgradeBoat = 11,
  pushPackage = 12,
};

// A workshop's upgrades: its seller level (all figures at once, bought x1, x10 or up to what the
// balance covers) or one figure of the advanced variant.
enum class UpgradeKind : std::int32_t {
  sellerLevel = 0,
  unitPrice = 1,
  serviceTime = 2,
  sellerCapacity = 3,
  reloadTime = 4,
  shelfCapacity = 5,
};

// The boat's upgrades: its combined level, or one figure of the advanced variant.
enum class BoatUpgradeKind : std::int32_t {
  combined = 0,
  capacity = 1,
  loadSpeed = 2,
  unloadSpeed = 3,
  travelSpeed = 4,
};

// Where a manager works.
enum class ManagerPlace : std::int32_t { market = 0, pier = 1 };

// How many levels an upgrade buys: a count, or as many as the balance covers (`max`).
struct UpgradeCount {
  static constexpr std::int32_t max = 0;
  // The most levels one action names: the query sums every level's price, whose digits grow with the
  // level, so a count far past any level a kind reaches in play would keep it busy for hours.
  static constexpr std::int32_t mostLevels = 1000;
  std::int32_t levels = 1;  // 1, 10, ..., or `max`
  bool isMax() const { return levels == max; }
  friend bool operator==(const UpgradeCount&, const UpgradeCount&) = default;
};

struct Upgrade {
  std::int32_t slot = 0;
  UpgradeKind kind = UpgradeKind::sellerLevel;
  UpgradeCount count;
  friend bool operator==(const Upgrade&, const Upgrade&) = default;
};
// A new workshop in `slot` (the next free one), of the type the layout gives it.
struct Build {
  std::int32_t slot = 0;
  friend bool operator==(const Build&, const Build&) = default;
};
// Pays for the bridge in front of `slot` and starts its construction wait.
struct StartBridge {
  std::int32_t slot = 0;
  friend bool operator==(const StartBridge&, const StartBridge&) = default;
};
// The reward of a watched video: the running construction wait of `slot`'s bridge is shortened.
struct ShortenBridge {
  std::int32_t slot = 0;
  friend bool operator==(const ShortenBridge&, const ShortenBridge&) = default;
};
struct BuyManager {
  ManagerPlace place = ManagerPlace::market;
  friend bool operator==(const BuyManager&, const BuyManager&) = default;
};
// Owned manager `manager` (an index into the record's list of that place) to a workshop's slot
// (ignored for the pier).
struct AssignManager {
  ManagerPlace place = ManagerPlace::market;
  std::int32_t manager = 0;
  std::int32_t slot = -1;
  friend bool operator==(const AssignManager&, const AssignManager&) = default;
};
struct UnassignManager {
  ManagerPlace place = ManagerPlace::market;
  std::int32_t manager = 0;
  friend bool operator==(const UnassignManager&, const UnassignManager&) = default;
};
struct ActivateManager {
  ManagerPlace place = ManagerPlace::market;
  std::int32_t manager = 0;
  friend bool operator==(const ActivateManager&, const ActivateManager&) = default;
};
// Banks the cash gathered in `slot`'s coin.
struct CollectCoin {
  std::int32_t slot = 0;
  friend bool operator==(const CollectCoin&, const CollectCoin&) = default;
};
// Pays the idle cash that the idle dialog offers, once or doubled by a video.
struct CollectIdleCash {
  bool doubled = false;
  friend bool operator==(const CollectIdleCash&, const CollectIdleCash&) = default;
};
struct StartMegaBoost {
  friend bool operator==(const StartMegaBoost&, const StartMegaBoost&) = default;
};
struct UpgradeBoat {
  BoatUpgradeKind kind = BoatUpgradeKind::combined;
  UpgradeCount count;
  friend bool operator==(const UpgradeBoat&, const UpgradeBoat&) = default;
};
// The tap on a workshop's package: the goods the boat left there go onto its shelves.
struct PushPackage {
  std::int32_t slot = 0;
  friend bool operator==(const PushPackage&, const PushPackage&) = default;
};

// In the order of ActionKind.
using Action =
    std::variant<Upgrade, Build, StartBridge, ShortenBridge, BuyManager, AssignManager, UnassignManager,
                 ActivateManager, CollectCoin, CollectIdleCash, StartMegaBoost, UpgradeBoat, PushPackage>;

inline ActionKind KindOf(const Action& action) {
  return static_cast<ActionKind>(action.index());
}
// The kind's name in the JSON line ("upgrade", "buyManager", ...).
std::string_view KindName(ActionKind kind);
std::optional<ActionKind> KindNamed(std::string_view name);

// An action at the game clock's frame it was made in.
struct TimedAction {
  std::int64_t frame = 0;
  Action action;
  friend bool operator==(const TimedAction&, const TimedAction&) = default;
};

// A line that does not hold an action. The message names the line ("actions.jsonl line 3") and
// what is wrong, never more of the text than the field's name.
class ActionFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line of JSON, without a line break: {"frame":120,"action":"upgrade","slot":0,...}.
std::string ToJsonLine(const TimedAction& timed);
// Reads one line back. `where` names the line in the error ("actions.jsonl line 3").
TimedAction ParseJsonLine(std::string_view line, std::string_view where);

}  // namespace model
