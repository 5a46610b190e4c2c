/*
 * Declares the market command's options and turns the argument words into a checked MarketOptions.
 * Help and parsing build the same command line, so the help text cannot drift from what is
 * accepted. Wrong values raise CommandLineError, and options not given keep the defaults of
 * MarketOptions.
 */
#include "tools/simulator/MarketOptions.h"

#include <cmath>
#include <cstdlib>

#include "economy/VariantDecider.h"
#include "platform/core/CommandLine.h"

namespace sim {

namespace {

// A day of market time is far more than any estimate needs; beyond it a typo is more likely.
constexpr double MaxMinutes = 24.0 * 60.0;

// The defaults named in these texts are only descriptions; the values themselves come from
// MarketOptions and must be kept in step.
engine::CommandLine MakeCommandLine() {
  engine::CommandLine cl(
      "bazaar-sim market",
      "Plays the real market scene headless from a save (workshops, sellers, boat, visitors, coins; no\n"
      "tutorial, no taps), on fake clocks as fast as it can, and compares what it earns per second with\n"
      "the idle estimate of the same market. The save itself is never changed: the run plays a copy.");
  cl.Option("save", "FILE", "a game file (gameData2.pso) to play")
      .Option("data-dir", "DIR", "a data directory (gameData2.pso, visitorData2.pso, currentVariant)")
      .Option("stages", "DIR", "every subfolder of DIR holding a gameData2.pso, in name order: one row each")
      .Option("variant", "V",
              "balancing variant (default: the data directory's currentVariant, else " +
                  VariantDecider::ShippedAvailableVariants().front() + ")")
      .Option("minutes", "M", "simulated minutes measured after the warm-up (default 10; decimals allowed)")
      .Option("warmup", "S",
              "warm up at least S simulated seconds, then until the boat is back at the pier (default 60)")
      .Option("seed", "N", "seed of the game's random source (default 1): the same seed plays the same run")
      .Flag("detail", "print a line per workshop: sales, the time its seller spends on each task, its queue");
  return cl;
}

// Accepts plain decimals only: "2.5" passes, while "1e3", "0x10", "+5" and " 5" fail on their
// characters although strtod would read them.
double ParseMinutes(const std::string& text) {
  char* end = nullptr;
  const double m = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "1.2.3" stops early and "." reads nothing, so both are
  // refused. A number too large for a double becomes infinite and fails here too.
  const bool number = !text.empty() && end == text.c_str() + text.size() && std::isfinite(m);
  if (!number || text.find_first_not_of("0123456789.") != std::string::npos || m <= 0.0 || m > MaxMinutes)
    throw engine::CommandLineError("--minutes must be a number above 0 and at most 1440, got '" + text + "'");
  return m;
}

}  // namespace

std::string MarketHelp() {
  return MakeCommandLine().Help();
}

MarketOptions ParseMarketOptions(const std::vector<std::string>& args) {
  engine::CommandLine cl = MakeCommandLine();
  cl.Parse(args);
  MarketOptions o;
  // Returns before the source check, so --help works without a save.
  if (cl.helpRequested()) {
    o.help = true;
    return o;
  }
  int sources = 0;
  for (const char* name : {"save", "data-dir", "stages"}) {
    if (auto v = cl.Get(name)) {
      // An empty path is refused because an empty string later means that the option was not
      // given.
      if (v->empty()) throw engine::CommandLineError(std::string("--") + name + " needs a path");
      ++sources;
    }
  }
  // No source leaves nothing to play, and several would leave the choice open.
  if (sources != 1)
    throw engine::CommandLineError("give exactly one of --save FILE, --data-dir DIR and --stages DIR");
  o.savePath = cl.Get("save").value_or("");
  o.dataDir = cl.Get("data-dir").value_or("");
  o.stagesDir = cl.Get("stages").value_or("");
  if (auto v = cl.Get("variant")) {
    if (v->empty()) throw engine::CommandLineError("--variant must not be empty");
    // Checked here so that a bad variant is reported as a usage error before any file is touched.
    if (const std::string problem = VariantTextProblem(*v); !problem.empty())
      throw engine::CommandLineError("--variant '" + *v + "': " + problem);
    o.variant = *v;
  }
  if (auto v = cl.Get("minutes")) o.minutes = ParseMinutes(*v);
  if (auto v = cl.GetInt("warmup", 0, 3600)) o.warmupSeconds = *v;
  // The upper bound is the largest 32-bit signed value, which the cast relies on.
  if (auto v = cl.GetInt("seed", 0, 2147483647)) o.seed = static_cast<std::int32_t>(*v);
  o.detail = cl.Has("detail");
  return o;
}

}  // namespace sim
