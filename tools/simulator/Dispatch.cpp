/*
 * Holds the calculator's command table and picks the entry that the first argument names. The help
 * text and Dispatch both walk that table, so a new entry appears in both. Dispatch passes on the
 * remaining words, the two streams and the views; NeedsViews answers beforehand whether the
 * arguments call for those views.
 */
#include "platform/core/CommandLine.h"
#include "tools/simulator/CashCommand.h"
#include "tools/simulator/Command.h"
#include "tools/simulator/RunCommand.h"
#include "tools/simulator/RunOptions.h"
#include "tools/simulator/TableCommand.h"

namespace sim {

const std::vector<Command>& Commands() {
  // Built on the first call and shared afterwards. The lambdas capture nothing, which lets them
  // convert to the plain function pointer in Command; those for `table` and `cash` drop the views.
  static const std::vector<Command> commands = {
      {"table", "print a balancing table as CSV (workshop, supplier, slots, managers)",
       [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e, const RunViews&) {
         return RunTable(a, o, e);
       }},
      {"cash", "print the display form of cash amounts",
       [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e, const RunViews&) {
         return RunCash(a, o, e);
       }},
      {"run", "play the balancing simulator headless (or in a window): text, CSV, chart", &RunSimulation},
      {"market", "play the real market from a save and compare its earnings with the idle estimate",
       [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e, const RunViews& views) {
         // Empty when the caller passed no views; this gives status 1, not the usage status 2.
         if (!views.runMarket) {
           e << "bazaar-sim market: not available in this build (it needs the game's market scene)\n";
           return 1;
         }
         return views.runMarket(a, o, e);
       }},
  };
  return commands;
}

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: bazaar-sim COMMAND [options]\n\n"
         "Balancing calculator of Riverside Bazaar. Commands:\n";
  // Pads names to 10 columns: `cash` gets 6 spaces. A name must not exceed 10 characters, because
  // the unsigned subtraction would wrap.
  for (const Command& c : Commands())
    out << "  " << c.name << std::string(10 - std::string(c.name).size(), ' ') << c.summary << "\n";
  out << "\nRun 'bazaar-sim COMMAND --help' for a command's options.\n";
}

}  // namespace

bool NeedsViews(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  if (args[0] == "market") return true;
  if (args[0] != "run") return false;
  try {
    const RunOptions o = ParseRunOptions(std::vector<std::string>(args.begin() + 1, args.end()));
    return !o.help && (o.window || !o.chartPath.empty());
  } catch (const engine::CommandLineError&) {
    return false;
  }
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const RunViews& views) {
  // Missing arguments are a usage error, so the help goes to `err`; requested help goes to `out`
  // with status 0.
  if (args.empty()) {
    PrintHelp(err);
    return ExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(out);
    return ExitOk;
  }
  for (const Command& c : Commands()) {
    if (args[0] == c.name)
      return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err, views);
  }
  err << "bazaar-sim: unknown command '" << args[0] << "' (see bazaar-sim --help)\n";
  return ExitUsage;
}

}  // namespace sim
