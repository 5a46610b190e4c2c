// bazaar-sim-views: bazaar-sim with its graphical outputs (--chart, --window) and the market command,
// which bazaar-sim hands those commands to.

#include <iostream>
#include <string>
#include <vector>

#include "platform/core/CommandLine.h"
#include "tools/simulator/Command.h"
#include "tools/simulator/GraphicalViews.h"
#include "tools/simulator/MarketCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  sim::RunViews views = sim::GraphicalRunViews();
  views.runMarket = &sim::RunMarket;
  return engine::FinishStandardOutput("bazaar-sim", sim::Dispatch(args, std::cout, std::cerr, views));
}
