/*
 * Turns each argument into a cash amount and prints the display forms once all of them have
 * parsed. One malformed amount therefore ends the command with the usage status and no partial
 * output.
 */
#include "tools/simulator/CashCommand.h"

#include "economy/PseudoCash.h"
#include "tools/simulator/Command.h"

namespace sim {

namespace {

const char* const Help =
    "Usage: bazaar-sim cash VALUE...\n\n"
    "Prints the display form of each cash amount (whole decimal numbers of any size), one per line.\n"
    "Negative amounts are accepted as they are (\"-5\"); \"--\" is ignored.\n";

}  // namespace

int RunCash(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<PseudoCash> values;
  for (const std::string& arg : args) {
    // Looked for in a pass of its own, so --help wins even after a malformed amount.
    if (arg == "--help") {
      out << Help;
      return ExitOk;
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--") continue;
    try {
      values.emplace_back(std::string_view(arg));
    } catch (const CashFormatError&) {
      err << "bazaar-sim cash: '" << arg << "' is not a whole number\n";
      return ExitUsage;
    }
  }
  // Reached with no arguments or with nothing but "--".
  if (values.empty()) {
    err << "bazaar-sim cash: expected at least one VALUE (see --help)\n";
    return ExitUsage;
  }
  for (const PseudoCash& v : values)
    out << v.ToPseudoCashString() << '\n';
  return ExitOk;
}

}  // namespace sim
