#pragma once
// Engine log: timestamped lines on standard error. Debug lines appear only when enabled.

#include <string_view>

namespace engine::Log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void SetMinimumLevel(Level level);
Level MinimumLevel();
void Write(Level level, std::string_view line);

inline void Debug(std::string_view line) {
  Write(Level::Debug, line);
}
inline void Info(std::string_view line) {
  Write(Level::Info, line);
}
inline void Warning(std::string_view line) {
  Write(Level::Warning, line);
}
inline void Error(std::string_view line) {
  Write(Level::Error, line);
}

}  // namespace engine::Log
