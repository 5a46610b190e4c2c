/*
 * Measures how much the market really earns in one or more saves and prints it beside the idle
 * estimate. The options are first turned into a list of stages, each with a game file, a variant
 * and perhaps a visitor file; a mistake there ends the command before anything is played. The
 * stages are then measured one by one and each row is printed as soon as it is known. Failures
 * travel as MarketRunError, which RunMarket turns into a message and status 1.
 */
#include "tools/simulator/MarketCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "economy/VariantDecider.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "tools/simulator/Command.h"
#include "tools/simulator/MarketOptions.h"
#include "tools/simulator/MarketRun.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

constexpr int ExitFailure = 1;
constexpr const char* GameFile = "gameData2.pso";
constexpr const char* VisitorFile = "visitorData2.pso";

std::string NewPlayerVariant() {
  return VariantDecider::ShippedAvailableVariants().front();
}

// The variant of a data directory: the option, else its own variant file, else the new-player one.
std::string VariantOf(const fs::path& dir, const MarketOptions& o) {
  if (o.variant) return *o.variant;
  const fs::path file = dir / VariantDecider::CurrentVariantFile;
  std::error_code ec;
  // Only a missing file leads to the new-player variant. One that exists but cannot be read, or
  // holds an invalid variant, stops the command, because a silent substitute would measure the
  // stage under other rules.
  if (!fs::exists(file, ec)) return NewPlayerVariant();
  std::string text;
  try {
    text = engine::ReadRegularFile(file, 4096);
  } catch (const engine::StorageError& e) {
    throw MarketRunError(e.what());
  }
  text = TrimmedVariant(text);
  if (const std::string problem = VariantTextProblem(text); !problem.empty())
    throw MarketRunError(file.string() + ": variant '" + engine::Log::Escaped(text) + "': " + problem);
  return text;
}

MarketStage StageOfDirectory(const fs::path& dir, const MarketOptions& o, std::string name) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    throw MarketRunError(dir.string() +
                         (fs::exists(dir, ec) ? ": is not a directory" : ": no such directory"));
  MarketStage stage;
  stage.name = std::move(name);
  stage.gameData = dir / GameFile;
  if (!fs::exists(fs::symlink_status(stage.gameData, ec)))
    throw MarketRunError(dir.string() + ": holds no " + GameFile + ", so there is no market to play");
  // The visitor file is optional: without it the path stays empty. The game file above is
  // required.
  if (fs::exists(fs::symlink_status(dir / VisitorFile, ec))) stage.visitorData = dir / VisitorFile;
  stage.variant = VariantOf(dir, o);
  return stage;
}

// Every subfolder of `dir` holding a game file, in name order.
std::vector<fs::path> StageDirectories(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    throw MarketRunError(dir.string() +
                         (fs::exists(dir, ec) ? ": is not a directory" : ": no such directory"));
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.is_directory(ec) && fs::exists(e.path() / GameFile, ec)) found.push_back(e.path());
  if (ec) throw MarketRunError(dir.string() + ": cannot be listed: " + ec.message());
  // A directory is listed in no particular order, so sorting keeps the table the same between
  // runs. The order is by characters: `stage10` comes before `stage2`.
  std::sort(found.begin(), found.end());
  if (found.empty()) throw MarketRunError(dir.string() + ": no subfolder holds a " + GameFile);
  return found;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Adds a space even to text that fills its column, so columns never run together; text that is too
// long is kept whole and shifts the rest of its row. Pad("abc", 5, true) gives two spaces, `abc`
// and one space.
std::string Pad(std::string text, std::size_t width, bool right = false) {
  if (text.size() >= width) return text + " ";
  const std::string fill(width - text.size(), ' ');
  return (right ? fill + text : text + fill) + " ";
}

void PrintHeader(std::ostream& out, const MarketRunSettings& s) {
  // Whole minutes are shown without decimals, others with two: 5 prints as `5` and 2.5 as `2.50`.
  out << "Real market against the idle estimate: "
      << Fixed(s.minutes, s.minutes == static_cast<int>(s.minutes) ? 0 : 2)
      << " simulated minutes measured per stage after a warm-up of at least " << s.warmupSeconds
      << " s that ends with the boat back at the pier; seed " << s.seed << ".\n"
      << "estimate/s is the running rate the game stores as its idle estimate; idle cash pays a tenth of it "
         "(idle/s).\n"
      << Pad("stage", 24) << Pad("shops", 5, true) << Pad("boat", 4, true) << Pad("estimate/s", 11, true)
      << Pad("real/s", 11, true) << Pad("real/est", 8, true) << Pad("idle/s", 10, true) << "variant\n";
}

// The widths repeat those in PrintHeader and must change together with them. A stage without a
// ratio shows `-`.
void PrintRow(std::ostream& out, const MarketMeasurement& m) {
  out << Pad(m.stage, 24) << Pad(std::to_string(m.workshopCount), 5, true)
      << Pad(std::to_string(m.supplierLevel), 4, true)
      << Pad(m.estimatePerSecond.ToPseudoCashString(), 11, true)
      << Pad(m.realPerSecond.ToPseudoCashString(), 11, true)
      << Pad(m.ratio ? Fixed(*m.ratio, 2) : "-", 8, true)
      << Pad(m.idlePaysPerSecond.ToPseudoCashString(), 10, true) << m.variant << "\n";
}

void PrintDetail(std::ostream& out, const MarketMeasurement& m) {
  // At least 1, so a measurement without frames does not divide by zero.
  const double frames = static_cast<double>(std::max<std::int64_t>(m.frames, 1));
  // Share of the measured frames as a whole percentage: 30 of 120 frames gives `25%`.
  auto share = [&](std::int64_t f) { return Fixed(100.0 * static_cast<double>(f) / frames, 0) + "%"; };
  // The boat's round is the measured time divided by completed rounds: 600 seconds with 4 rounds
  // prints `150.0 s`. With no completed round there is nothing to divide by, so words stand in its
  // place.
  out << "    warm-up " << Fixed(m.warmupSeconds, 1) << " s; visitors out "
      << Fixed(static_cast<double>(m.visitorsLeft) / m.seconds, 3) << "/s, "
      << Fixed(m.meanVisitorsInMarket, 1) << " in the market on average; boat round "
      << (m.boatRounds ? Fixed(m.seconds / m.boatRounds, 1) + " s" : std::string("not completed"))
      << " (the estimate's "
      << (m.modelBoatRoundSeconds ? Fixed(*m.modelBoatRoundSeconds, 1) + " s" : std::string("-")) << "), "
      << m.boatCapacity << " items; supplier ratio " << Fixed(m.supplierRatio, 3) << "\n"
      << "    slot  sales/s  model/s  serving  restock  no stock  idle  queue mean/max  shelf mean/empty  "
         "shelf/round\n";
  // The last column is the rate at which one full shelf per boat round would sell, to be held
  // against sales/s: a capacity of 30 with 4 rounds in 60 seconds gives 30 * 4 / 60 = `2.000`.
  // Queue and shelf means are sums over the frames divided by their number.
  for (const WorkshopTrace& t : m.workshops) {
    out << "    " << Pad(std::to_string(t.slot), 4, true)
        << Pad(Fixed(static_cast<double>(t.sales) / m.seconds, 3), 8, true)
        << Pad(Fixed(t.modelServeRate, 3), 8, true) << Pad(share(t.serviceFrames), 8, true)
        << Pad(share(t.restockFrames), 8, true) << Pad(share(t.outOfStockFrames), 9, true)
        << Pad(share(t.idleFrames), 5, true)
        << Pad(Fixed(static_cast<double>(t.queueSum) / frames, 1) + "/" + std::to_string(t.maxQueue), 15,
               true)
        << Pad(Fixed(static_cast<double>(t.shelfSum) / frames, 1) + "/" + share(t.emptyShelfFrames), 16, true)
        << (m.boatRounds ? Fixed(t.shelfCapacity * m.boatRounds / m.seconds, 3) : std::string("-")) << "\n";
  }
}

}  // namespace

int RunMarket(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  MarketOptions o;
  try {
    o = ParseMarketOptions(args);
  } catch (const engine::CommandLineError& e) {
    err << "bazaar-sim market: " << e.what() << " (see bazaar-sim market --help)\n";
    return ExitUsage;
  }
  if (o.help) {
    out << MarketHelp();
    return ExitOk;
  }
  MarketRunSettings settings;
  settings.minutes = o.minutes;
  settings.warmupSeconds = o.warmupSeconds;
  settings.seed = o.seed;

  std::vector<MarketStage> stages;
  try {
    // A save file takes precedence over a data directory, and the stages folder is used when
    // neither is given.
    if (!o.savePath.empty()) {
      MarketStage stage;
      stage.gameData = o.savePath;
      stage.name = fs::path(o.savePath).filename().string();
      // A single file is taken without regard to its folder: no variant file beside it is read and
      // no visitor file is attached.
      stage.variant = o.variant.value_or(NewPlayerVariant());
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(stage.gameData, ec)))
        throw MarketRunError(o.savePath + ": no such file");
      stages.push_back(std::move(stage));
    } else if (!o.dataDir.empty()) {
      fs::path dir = fs::path(o.dataDir).lexically_normal();
      if (dir.filename().empty()) dir = dir.parent_path();  // "saves/" names the folder "saves"
      // The normalised path serves only for the name; the stage is opened by the path as given.
      // For `/` no last part remains even after parent_path, so the option's own text becomes the
      // name.
      stages.push_back(
          StageOfDirectory(o.dataDir, o, dir.filename().empty() ? o.dataDir : dir.filename().string()));
    } else {
      // One unusable stage here stops the whole command, unlike a failure while measuring below.
      for (const fs::path& dir : StageDirectories(o.stagesDir))
        stages.push_back(StageOfDirectory(dir, o, dir.filename().string()));
    }
  } catch (const MarketRunError& e) {
    err << "bazaar-sim market: " << e.what() << "\n";
    return ExitFailure;
  }

  // The game's own information lines would drown the table; warnings and errors still show.
  engine::Log::SetMinimumLevel(engine::Log::Level::Warning);
  int status = ExitOk;
  bool header = false;  // printed with the first row: a run that measured nothing prints no table
  for (const MarketStage& stage : stages) {
    try {
      // May throw for this stage alone: the failure is reported, the remaining stages are still
      // measured, and the final status stays 1 even if they succeed.
      const MarketMeasurement m = MeasureMarket(stage, settings);
      if (!header) PrintHeader(out, settings);
      header = true;
      PrintRow(out, m);
      if (o.detail) PrintDetail(out, m);
      // Shows each row while the next stage is still being played.
      out.flush();
    } catch (const MarketRunError& e) {
      err << "bazaar-sim market: stage " << stage.name << ": " << e.what() << "\n";
      status = ExitFailure;
    }
  }
  return status;
}

}  // namespace sim
