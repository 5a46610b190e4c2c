// bazaar-l10n: the translators' tool for the game's text tables.

#include <iostream>

#include "platform/core/CommandLine.h"
#include "tools/l10n/L10nCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return engine::FinishStandardOutput("bazaar-l10n", RunL10n(args, std::cout, std::cerr));
}
