#pragma once
// bazaar-sim's commands. Each command is one function over its arguments (the words after the
// command name) that prints to `out`, reports errors to `err` and returns the process exit code.

#include <ostream>
#include <string>
#include <vector>

#include "tools/simulator/RunViews.h"

namespace sim {

// `views` are the graphical outputs, used only by `run --chart` and `run --window`.
using CommandFunction = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                const RunViews& views);

struct Command {
  const char* name;
  const char* summary;
  CommandFunction run;
};

// Every command, in the order the help lists them.
const std::vector<Command>& Commands();

// Runs `args` (without the program name): the first word picks the command. Without `views`
// (the calculator alone) `run --chart` and `run --window` report that they are not available.
int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const RunViews& views = {});

// Whether `args` ask for what only the views provide: `market`, or a `run` with --chart or --window
// (arguments that do not parse need nothing: the calculator reports the error itself).
bool NeedsViews(const std::vector<std::string>& args);

// Exit codes.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 2;

}  // namespace sim
