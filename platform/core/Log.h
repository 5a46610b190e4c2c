#pragma once
// Engine log: timestamped lines on standard error. Debug lines appear only when enabled.

#include <functional>
#include <string>
#include <string_view>

namespace engine::Log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void SetMinimumLevel(Level level);
// Texts that must never be shown (keys, the telemetry secret): every log line has them replaced by
// "***", and Redacted does the same for other outputs (the debug window, the clipboard).
void AddSecret(std::string_view secret);
void ClearSecrets();
std::string Redacted(std::string_view text);
Level MinimumLevel();
// Writes one line. Bytes that are not valid UTF-8, and control characters, are written as \xNN, so
// text quoted from a damaged file cannot garble the terminal or the log file.
void Write(Level level, std::string_view line);
// Receives every line Write prints (redacted, with its level), on the writing thread and under the
// log's lock: keep it short and thread-safe (the debug log window queues lines for its frame). An
// empty function removes it.
void SetLineListener(std::function<void(Level, std::string_view)> listener);
// The line as Write prints it.
std::string Escaped(std::string_view line);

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
