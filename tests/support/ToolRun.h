#pragma once
// Helpers shared by the tools' tests: reading files, running `bazaar-sim` in process, and comparing
// output with golden files. On a mismatch the actual output is written beside the test binary as
// NAME.actual; BAZAAR_UPDATE_GOLDEN=1 rewrites the golden files instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/simulator/Command.h"

namespace testsupport {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SimRun {
  int code;
  std::string out;
  std::string err;
};

// `views`: the graphical outputs for `run --chart`/`--window` (the calculator's tests leave them out).
inline SimRun RunSim(const std::vector<std::string>& args, const sim::RunViews& views = {}) {
  std::ostringstream out, err;
  const int code = sim::Dispatch(args, out, err, views);
  return {code, out.str(), err.str()};
}

// Compares `actual` with the golden file `golden` (or rewrites it when asked to).
inline void ExpectGolden(const std::filesystem::path& golden, const std::string& actual) {
  if (std::getenv("BAZAAR_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  if (actual != ReadFile(golden)) {
    const std::filesystem::path out =
        std::filesystem::current_path() / (golden.filename().string() + ".actual");
    std::ofstream(out, std::ios::binary) << actual;
    ADD_FAILURE() << golden.filename() << " differs from its golden file; actual output written to " << out;
  }
}

}  // namespace testsupport
