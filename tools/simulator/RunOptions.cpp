/*
 * Turns the arguments of the run command into checked RunOptions and builds its help text. One
 * command-line description serves both parsing and help, and the value ranges are enforced while
 * the values are read. Violations end in a CommandLineError, so returned options other than a help
 * request have passed these checks and carry parsed variant flags.
 */
#include "tools/simulator/RunOptions.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "economy/VariantDecider.h"
#include "platform/core/CommandLine.h"

namespace sim {

namespace {

// Tick counts are kept within 32 bits, as SimulationRunner::Advance narrows its idle ticks to
// std::int32_t.
constexpr long long TickMax = std::numeric_limits<std::int32_t>::max();

engine::CommandLine MakeCommandLine() {
  engine::CommandLine cl(
      "bazaar-sim run",
      "Plays the balancing simulator: one workshop to start, the idle estimate earned once "
      "per simulated second (three per frame), upgrades bought greedily by gain per price.");
  cl.Option("frames", "N", "stop after N frames (three simulated seconds each)")
      .Option("ticks", "N", "stop after N simulated seconds")
      .Option("until-workshops", "K",
              "stop at the end of the frame in which the K-th workshop is built (1-15)")
      .Option("max-ticks", "N", "stop after N simulated seconds at the latest (default 31536000, one year)")
      .Option("variant", "V", "balancing variant (default " + DefaultSimulatorVariant() + ")")
      .Option("every", "T",
              "print the display elements every T simulated seconds (default: the final state only)")
      .Option("csv", "FILE",
              "write one row per purchase: tick,frame,type,slot,price,cash_after,idle_cash,supplier_level,"
              "supplier_ratio,ticks_since_last (slot -1 for the supplier)")
      .Option("chart", "FILE.png",
              "draw cash and idle rate over simulated time, with workshops and the longest wait")
      .Flag("window", "show the simulator in a window, uncapped up to 300 frames per second");
  return cl;
}

}  // namespace

// Example: --frames 100 and --ticks 250 give min(31536000, 250, 300) = 250.
std::int64_t RunOptions::TickLimit() const {
  std::int64_t limit = maxTicks;
  if (ticks) limit = std::min(limit, *ticks);
  if (frames) limit = std::min(limit, *frames * 3);
  return limit;
}

std::string RunHelp() {
  return MakeCommandLine().Help();
}

std::string DefaultSimulatorVariant() {
  return VariantDecider::ShippedAvailableVariants().front();
}

// The checks run before ParseVariant so that a bad text is reported, and parsing starts from
// default VariantFlags.
VariantFlags ParseSimulatorVariant(const std::string& variant) {
  if (variant.empty()) throw engine::CommandLineError("--variant must not be empty");
  if (const std::string problem = VariantTextProblem(variant); !problem.empty())
    throw engine::CommandLineError("--variant '" + variant + "': " + problem);
  return ParseVariant(variant, VariantFlags{}).flags;
}

RunOptions ParseRunOptions(const std::vector<std::string>& args) {
  engine::CommandLine cl = MakeCommandLine();
  cl.Parse(args);
  RunOptions o;
  // Help returns before the value checks, leaving the other fields at their defaults.
  if (cl.helpRequested()) {
    o.help = true;
    return o;
  }
  // Dividing by 3 keeps TickLimit in range: 715827882 frames make 2147483646 ticks, one below
  // TickMax.
  if (auto v = cl.GetInt("frames", 0, TickMax / 3)) o.frames = *v;
  if (auto v = cl.GetInt("ticks", 0, TickMax)) o.ticks = *v;
  if (auto v = cl.GetInt("until-workshops", 1, 15)) o.untilWorkshops = static_cast<int>(*v);
  if (auto v = cl.GetInt("max-ticks", 0, TickMax)) o.maxTicks = *v;
  if (auto v = cl.GetInt("every", 1, TickMax)) o.every = *v;
  if (auto v = cl.Get("variant")) o.variant = *v;
  // Runs for the default variant too, so `flags` matches `variant` even without the option.
  o.flags = ParseSimulatorVariant(o.variant);
  if (auto v = cl.Get("csv")) {
    if (v->empty()) throw engine::CommandLineError("--csv needs a file name");
    o.csvPath = *v;
  }
  if (auto v = cl.Get("chart")) {
    const std::string& p = *v;
    // The size test refuses a bare ".png", and mixed case such as ".Png" fails both comparisons.
    const bool png =
        p.size() > 4 && (p.compare(p.size() - 4, 4, ".png") == 0 || p.compare(p.size() - 4, 4, ".PNG") == 0);
    if (!png) throw engine::CommandLineError("--chart needs a file name ending in .png, got '" + p + "'");
    o.chartPath = p;
  }
  // The CSV name may end in .png too, so the paths can collide. weakly_canonical also accepts
  // files that do not exist yet, where canonical would throw.
  if (!o.csvPath.empty() && !o.chartPath.empty() &&
      std::filesystem::weakly_canonical(o.csvPath) == std::filesystem::weakly_canonical(o.chartPath))
    throw engine::CommandLineError("--csv and --chart name the same file '" + o.chartPath +
                                   "'; one would overwrite the other");
  o.window = cl.Has("window");
  if (o.window && o.every)
    throw engine::CommandLineError("--every prints text and cannot be used with --window");
  return o;
}

}  // namespace sim
