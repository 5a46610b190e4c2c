#pragma once
// bazaar-l10n: lists, looks up and checks locale tables for translators.

#include <ostream>
#include <string>
#include <vector>

// Runs the tool with its arguments (without the program name). Returns the exit status:
// 0 success, 1 a problem in a locale file, 2 wrong arguments.
int RunL10n(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
