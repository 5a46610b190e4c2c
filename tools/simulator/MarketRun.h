#pragma once
// One stage of `bazaar-sim market`: the game's own market scene, loaded from a copy of a save and
// played headless on fake clocks, against the idle estimate of the same market.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/PseudoCash.h"

namespace sim {

// A save that cannot be played (missing, unreadable, refused by the game's load step).
class MarketRunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MarketStage {
  std::string name;                                  // shown in the table
  std::filesystem::path gameData;                    // gameData2.pso
  std::optional<std::filesystem::path> visitorData;  // visitorData2.pso, when the stage has one
  std::string variant;
};

struct MarketRunSettings {
  double minutes = 10.0;
  std::int64_t warmupSeconds = 60;
  std::int32_t seed = 1;
};

// What one workshop did while measured.
struct WorkshopTrace {
  int slot = 0;
  std::int64_t sales = 0;
  // Frames its seller spent serving, out of stock, on the way to the shelf and back (restocking),
  // and idle at the counter with nobody registered.
  std::int64_t serviceFrames = 0, outOfStockFrames = 0, restockFrames = 0, idleFrames = 0;
  std::int64_t queueSum = 0;  // queue length summed over the frames
  int maxQueue = 0;
  int shelfCapacity = 0;
  std::int64_t shelfSum = 0;          // items on the shelf, summed over the frames
  std::int64_t emptyShelfFrames = 0;  // frames with an empty shelf
  float modelServeRate = 0.0f;        // visitors per second its levels can serve in the estimate's model
};

struct MarketMeasurement {
  std::string stage;
  std::string variant;
  int workshopCount = 0;
  int supplierLevel = 0;
  double warmupSeconds = 0.0;
  std::int64_t frames = 0;  // measured frames of 1/30 s
  double seconds = 0.0;
  PseudoCash earned;             // balance, coins and workshop-held cash gained in the window
  PseudoCash realPerSecond;      // earned per second, truncated
  PseudoCash estimatePerSecond;  // the idle estimate (the running rate; idle cash pays a tenth)
  PseudoCash idlePaysPerSecond;  // what idle cash pays per second away: a tenth of the estimate
  std::optional<double> ratio;   // real ÷ estimate; none when the estimate is 0
  float supplierRatio = 0.0f;    // boat items per second against what the workshops could serve
  std::int64_t visitorsLeft = 0;
  double meanVisitorsInMarket = 0.0;
  int boatRounds = 0;  // arrivals back at the pier in the window
  int boatCapacity = 0;
  // The boat's round as the estimate models it, read back from its supplier ratio (the boat's items per
  // second against the workshops' serve rates); none without a workshop.
  std::optional<double> modelBoatRoundSeconds;
  std::vector<WorkshopTrace> workshops;
};

// Plays `stage` and measures it. The stage's files are copied into a temporary data directory that is
// removed afterwards; they are never written. Throws MarketRunError.
MarketMeasurement MeasureMarket(const MarketStage& stage, const MarketRunSettings& settings);

}  // namespace sim
