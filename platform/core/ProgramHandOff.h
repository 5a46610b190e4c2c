#pragma once
// Replaces the running process by another program of the same install (the executable of that name in
// the folder of the running one), with the given arguments, keeping the standard streams, environment
// and exit status. A tool starts light this way and hands the few commands that need the display stack
// to a sibling that links it.

#include <string>
#include <vector>

namespace engine {

// Does not return when the program started; otherwise returns why it could not be started.
std::string HandOffToSibling(const std::string& program, const std::vector<std::string>& args);

}  // namespace engine
