#pragma once
// The options of `bazaar-sim run`, parsed and checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/VariantFlags.h"

namespace sim {

// The variant the calculator and the simulator use unless told otherwise: the one a new installation
// gets (the first of the variants handed out), so that a designer sees what players play.
std::string DefaultSimulatorVariant();

struct RunOptions {
  // One simulated year: every run ends by then unless told otherwise.
  static constexpr std::int64_t DefaultMaxTicks = 31536000;

  std::optional<std::int64_t> frames;
  std::optional<std::int64_t> ticks;
  std::optional<int> untilWorkshops;
  std::int64_t maxTicks = DefaultMaxTicks;
  std::string variant = DefaultSimulatorVariant();
  VariantFlags flags;
  std::optional<std::int64_t> every;  // print the displays every this many simulated seconds
  std::string csvPath;
  std::string chartPath;
  bool window = false;
  bool help = false;

  // The tick at which the run stops at the latest: the smallest of --max-ticks, --ticks and three
  // ticks per --frames.
  std::int64_t TickLimit() const;
};

// Throws engine::CommandLineError with a message for the user.
RunOptions ParseRunOptions(const std::vector<std::string>& args);

// The help text of the command.
std::string RunHelp();

// The flags of a variant text ("Base/DoublePrice/..."). Unlike the game, which ignores what it does
// not know, the tool rejects unknown segments (a typo would silently simulate another variant).
// Throws engine::CommandLineError.
VariantFlags ParseSimulatorVariant(const std::string& variant);

}  // namespace sim
