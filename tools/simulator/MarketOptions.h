#pragma once
// The options of `bazaar-sim market`, parsed and checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct MarketOptions {
  // Exactly one source: a game file, a data directory, or a folder of stages (one data directory each).
  std::string savePath;
  std::string dataDir;
  std::string stagesDir;
  // The variant to play; without it a data directory's own "currentVariant", else the new-player one.
  std::optional<std::string> variant;
  double minutes = 10.0;            // measured simulated time, after the warm-up
  std::int64_t warmupSeconds = 60;  // at least this long, then until the boat is back at the pier
  std::int32_t seed = 1;            // the shared random source (visitors, jokers, looks)
  bool detail = false;              // a line per workshop under each stage
  bool help = false;
};

// Throws engine::CommandLineError with a message for the user.
MarketOptions ParseMarketOptions(const std::vector<std::string>& args);

std::string MarketHelp();

}  // namespace sim
