/*
 * Runs a sibling executable in place of this process through execv, so the code after that call is
 * reached only on failure.
 */
#include "platform/core/ProgramHandOff.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/core/InstallPaths.h"

namespace engine {

std::string HandOffToSibling(const std::string& program, const std::vector<std::string>& args) {
  const std::filesystem::path folder = InstallPaths::ExecutableDirectory();
  if (folder.empty()) return "cannot find the folder of the running program";
  std::string path = (folder / program).string();
  std::vector<std::string> copies(args);
  std::vector<char*> argv{path.data()};
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // execv discards unflushed stream buffers along with the old process image, so pending output is
  // written first.
  std::cout.flush();
  std::cerr.flush();
  ::execv(path.c_str(), argv.data());
  return "cannot start " + path + ": " + std::strerror(errno);
}

}  // namespace engine
