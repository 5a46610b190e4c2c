/*
 * Prints balancing formulas as CSV so that they can be read or plotted outside the game. RunTable
 * looks up the first argument in Tables, lets that entry declare its options, parses the remaining
 * arguments and calls the entry's print function. The print functions check their options before
 * they write the header, so a rejected option leaves the output empty. Their errors travel as
 * CommandLineError to RunTable, which turns them into a message and the usage exit code.
 */
#include "tools/simulator/TableCommand.h"

#include <optional>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "economy/Lookup.h"
#include "platform/core/CommandLine.h"
#include "tools/simulator/Command.h"
#include "tools/simulator/Csv.h"
#include "tools/simulator/RunOptions.h"

namespace sim {

namespace {

using namespace Balancing;

// Highest level a table may reach; the game stops at 500, tuning may look further.
constexpr long long MaxTableLevel = 5000;

// Both ends are included, so equal ends give a single row. The defaults are repeated in the help
// texts of AddRange and must change together with them.
struct LevelRange {
  int from = 1;
  int to = 500;
};

// An end that is not given keeps its default, and the order is checked after both are known. So
// --from 600 alone is refused, because the last level is still 500, while --from 600 --to 700
// passes.
LevelRange ReadRange(const engine::CommandLine& cl) {
  LevelRange range;
  if (auto v = cl.GetInt("from", 1, MaxTableLevel)) range.from = static_cast<int>(*v);
  if (auto v = cl.GetInt("to", 1, MaxTableLevel)) range.to = static_cast<int>(*v);
  if (range.from > range.to) {
    throw engine::CommandLineError("--from " + std::to_string(range.from) + " is above --to " +
                                   std::to_string(range.to));
  }
  return range;
}

// Declares the two options that ReadRange reads, so a table that calls ReadRange must call this in
// its configure step.
engine::CommandLine& AddRange(engine::CommandLine& cl) {
  return cl.Option("from", "L1", "first level (default 1)").Option("to", "L2", "last level (default 500)");
}

void WorkshopTable(const engine::CommandLine& cl, std::ostream& out) {
  const auto slotValue = cl.GetInt("slot", 0, Lookup::SlotCount - 1);
  // Tests whether the option was given, not its value, so slot 0 is accepted.
  if (!slotValue) throw engine::CommandLineError("--slot S is required (0 to 14)");
  const int slot = static_cast<int>(*slotValue);
  const LevelRange range = ReadRange(cl);
  // Checked like the run command's variant: a misspelt segment must not silently price as Base.
  const VariantFlags flags = ParseSimulatorVariant(cl.Get("variant").value_or(DefaultSimulatorVariant()));
  // The names here, the fields in the loop and the column list in Tables must keep the same order;
  // nothing but position links a value to its heading.
  WriteRow(out,
           {"level", "unit_price", "unit_price_mega", "unit_price_cost", "service_time", "service_time_cost",
            "reload_time_cost", "capacity_cost", "shelf_capacity_cost", "upgrade_cost",
            "service_sales_revenue", "split_walk", "split_deliver", "split_service", "cycle_duration"});
  for (int level = range.from; level <= range.to; ++level) {
    // The split columns and the cycle duration treat `level` as a combined level, divided here
    // among walking, delivering and serving.
    const Seller::UpgradeLevels split = Seller::SplitUpgradeLevel(level, slot);
    // Argument order varies: UpgradeCosts and ServiceSalesRevenue take the slot first, the others
    // the level. Both are ints, so a swapped pair would compile and print wrong figures. The
    // variant flags go to the two unit price columns only.
    WriteRow(out,
             {Field(level), Field(Seller::UnitPrice(level, slot, false, flags)),
              Field(Seller::UnitPrice(level, slot, true, flags)), Field(Seller::UnitPriceCost(level, slot)),
              Field(Seller::ServiceTime(level, slot)), Field(Seller::ServiceTimeCost(level, slot)),
              Field(Seller::ReloadTimeCost(level, slot)), Field(Seller::CapacityCost(level, slot)),
              Field(Building::ShelfCapacityCost(level, slot)), Field(Seller::UpgradeCosts(slot, level)),
              Field(Building::ServiceSalesRevenue(slot, level, false)), Field(split.walkSpeedLevel),
              Field(split.deliverSpeedLevel), Field(split.serviceSpeedLevel),
              Field(Seller::CompleteCycleDuration(split, slot))});
  }
}

void SupplierTable(const engine::CommandLine& cl, std::ostream& out) {
  const LevelRange range = ReadRange(cl);
  WriteRow(out, {"level", "split_drive", "split_load", "split_unload", "storage_size", "drive_speed",
                 "load_duration", "unload_duration", "total_capacity", "upgrade_cost", "upgrade_next",
                 "upgrade_progress"});
  for (int level = range.from; level <= range.to; ++level) {
    const Supplier::UpgradeLevels split = Supplier::SplitUpgradeLevel(level);
    // Computed from the split already at hand, so the split columns and the parameters in a row
    // describe the same levels.
    const Supplier::Parameters p = Supplier::ComputeParameters(split);
    const int next = Supplier::UpgradeNext(level);
    // A negative `next` means that no further upgrade step follows. It is printed as it is, but
    // the progress is left empty and UpgradeProgress is not called.
    WriteRow(out,
             {Field(level), Field(split.driveSpeedLevel), Field(split.loadSpeedLevel),
              Field(split.unloadSpeedLevel), Field(p.storageSize), Field(p.driveSpeed), Field(p.loadDuration),
              Field(p.unloadDuration), Field(p.totalCapacity), Field(Supplier::UpgradeCosts(level)),
              Field(next), next < 0 ? std::string() : Field(Supplier::UpgradeProgress(level))});
  }
}

void SlotsTable(const engine::CommandLine&, std::ostream& out) {
  WriteRow(out, {"slot", "build_cost", "cost_base", "revenue_base", "max_walk", "max_deliver", "max_service",
                 "blocker_cost", "blocker_minutes", "blocker_video_minutes"});
  for (int slot = 0; slot < Lookup::SlotCount; ++slot) {
    const Seller::MaxLevels max = Seller::LevelMax(slot);
    // Null where no session blocker follows the slot. The three blocker columns are then written
    // as empty strings, which keeps every row at ten columns.
    const General::SessionBlocker* blocker = General::SessionBlockAfter(slot);
    WriteRow(out, {Field(slot), Field(Building::BuildCosts(slot)), Field(Building::CostBase(slot)),
                   Field(Building::RevenueBase(slot)), Field(max.walkSpeed), Field(max.deliverSpeed),
                   Field(max.serviceSpeed), blocker ? Field(blocker->buildCost) : std::string(),
                   blocker ? Field(blocker->duration) : std::string(),
                   blocker ? Field(blocker->videoBonus) : std::string()});
  }
}

// Each series moves on by one price per Next call, so the rows have to be produced in order from 0
// without skipping. The row for 0 bought holds the first price of each series; a count of 3 gives
// rows 0, 1 and 2.
void ManagersTable(const engine::CommandLine& cl, std::ostream& out) {
  const int count = static_cast<int>(cl.GetInt("count", 1, 10000).value_or(20));
  WriteRow(out, {"bought", "market_cost", "pier_cost"});
  MarketManager::CostSeries market;
  PierManager::CostSeries pier;
  for (int bought = 0; bought < count; ++bought) {
    WriteRow(out, {Field(bought), Field(market.Next()), Field(pier.Next())});
  }
}

// One table as the command line sees it. `configure` declares the options before parsing and
// `print` reads them afterwards; both are plain function pointers, so the lambdas below cannot
// capture anything.
struct Table {
  const char* name;
  const char* summary;
  const char* columns;
  void (*configure)(engine::CommandLine&);
  void (*print)(const engine::CommandLine&, std::ostream&);
};

// The order here is the order in the help. A new table also has to be added to the names listed in
// RunTable's two error messages, which are written out by hand.
const Table Tables[] = {
    {"workshop", "one slot's workshop and seller formulas per level",
     "level,unit_price,unit_price_mega,unit_price_cost,service_time,service_time_cost,reload_time_cost,"
     "capacity_cost,shelf_capacity_cost,upgrade_cost,service_sales_revenue,split_walk,split_deliver,"
     "split_service,cycle_duration",
     [](engine::CommandLine& cl) {
       cl.Option("slot", "S", "workshop slot, 0 to 14 (required)");
       AddRange(cl);
       cl.Option(
           "variant", "V",
           "balancing variant for the unit prices, e.g. Base (default " + DefaultSimulatorVariant() + ")");
     },
     &WorkshopTable},
    {"supplier", "the supplier boat's formulas per combined level",
     "level,split_drive,split_load,split_unload,storage_size,drive_speed,load_duration,unload_duration,"
     "total_capacity,upgrade_cost,upgrade_next,upgrade_progress (empty from level 100 on)",
     [](engine::CommandLine& cl) { AddRange(cl); }, &SupplierTable},
    {"slots", "per-slot base values and the session blockers after them",
     "slot,build_cost,cost_base,revenue_base,max_walk,max_deliver,max_service,blocker_cost,blocker_minutes,"
     "blocker_video_minutes (blocker columns empty where no blocker follows)",
     [](engine::CommandLine&) {}, &SlotsTable},
    {"managers", "manager prices by number of managers bought", "bought,market_cost,pier_cost",
     [](engine::CommandLine& cl) {
       cl.Option("count", "N", "rows for 0 to N-1 managers bought (default 20)");
     },
     &ManagersTable},
};

void PrintTablesHelp(std::ostream& out) {
  out << "Usage: bazaar-sim table NAME [options]\n\nPrints a balancing table as CSV with a header row "
         "(money as plain digits, floats as %.9g). Tables:\n";
  // Pads the names to ten characters: "workshop" gets two spaces and "slots" five. A name may not
  // be longer than ten, because the subtraction is unsigned and would wrap to a huge count.
  for (const Table& t : Tables)
    out << "  " << t.name << std::string(10 - std::string(t.name).size(), ' ') << t.summary << "\n";
  out << "\nRun 'bazaar-sim table NAME --help' for a table's options and columns.\n";
}

}  // namespace

// Expects the arguments after the word "table", with the table name first. Requested help goes to
// `out` and counts as success; usage errors go to `err`, so they never mix with the CSV.
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "bazaar-sim table: expected a table name: workshop, supplier, slots or managers (see --help)\n";
    return ExitUsage;
  }
  // Only a leading --help lists the tables. After a table name it is left to that table's own
  // parser.
  if (args[0] == "--help") {
    PrintTablesHelp(out);
    return ExitOk;
  }
  for (const Table& t : Tables) {
    if (args[0] != t.name) continue;
    engine::CommandLine cl(std::string("bazaar-sim table ") + t.name,
                           std::string(t.summary) + ".\nColumns: " + t.columns);
    t.configure(cl);
    try {
      // Drops the table name, which leaves an empty list when no options follow.
      cl.Parse(std::vector<std::string>(args.begin() + 1, args.end()));
      // Asked before printing, so that "workshop --help" works without the required --slot, which
      // only WorkshopTable checks.
      if (cl.helpRequested()) {
        out << cl.Help();
        return ExitOk;
      }
      // Inside the try block because the print functions throw CommandLineError too, for instance
      // for a reversed level range.
      t.print(cl, out);
      return ExitOk;
    } catch (const engine::CommandLineError& e) {
      err << "bazaar-sim table " << t.name << ": " << e.what() << "\n";
      return ExitUsage;
    }
  }
  err << "bazaar-sim table: unknown table '" << args[0]
      << "'; tables are workshop, supplier, slots and managers\n";
  return ExitUsage;
}

}  // namespace sim
