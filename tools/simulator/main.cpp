// bazaar-sim: the balancing calculator and simulator of Riverside Bazaar.
//
// This program links no display or sound library, so the table, cash and text runs start at once. The
// commands that need them (`run --chart`, `run --window`, `market`) are handed, with the same
// arguments, to bazaar-sim-views beside it, which links the chart, the window and the game's scene.

#include <iostream>
#include <string>
#include <vector>

#include "platform/core/CommandLine.h"
#include "platform/core/ProgramHandOff.h"
#include "tools/simulator/Command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (sim::NeedsViews(args)) {
    const std::string error = engine::HandOffToSibling("bazaar-sim-views", args);
    std::cerr << "bazaar-sim: " << error << '\n';
    return 1;
  }
  return engine::FinishStandardOutput("bazaar-sim", sim::Dispatch(args, std::cout, std::cerr, {}));
}
