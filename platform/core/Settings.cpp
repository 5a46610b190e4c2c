/*
 * Holds run settings as strings: LoadFile fills the map from a flat JSON object, SetFromAssignment
 * lays command-line values over it, and Validate checks the result against the declared rules, so
 * it belongs after all three. Change checks one value, stores it, tries to save it and then raises
 * the event. Saving reads the file afresh, alters a single key and swaps the result in by rename,
 * so a failed write leaves the old file in place.
 */
#include "platform/core/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Storage.h"

namespace engine {

namespace {

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values)
    text += (text.empty() ? "" : ", ") + v;
  return text;
}

// Writes `bytes` to a temporary file beside `target` with the target's permissions (the file may
// hold the telemetry secret and be owner-only), syncs it and renames it over the target.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
  // Used for a file that does not exist yet; otherwise the mask keeps the permission bits and
  // drops the file type.
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  std::filesystem::path temp = target;
  temp += ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL refuses a path that already exists, so the bytes go into a newly created file, never
  // through a link or into a leftover.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw SettingsError("cannot create '" + temp.string() + "': " + std::strerror(errno));
  ::fchmod(fd, mode);  // the umask narrowed the open's mode
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A signal may interrupt the write before any byte is taken, so it is tried again. Short
    // writes are covered by advancing `p`.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  // Kept because close may overwrite errno before the message is built.
  const int saved = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = ok ? errno : saved;
    ::unlink(temp.c_str());
    throw SettingsError("cannot write '" + target.string() + "': " + std::strerror(error));
  }
  // Syncing the folder makes the rename itself durable. It is best effort: the new content is
  // already in place, and a bare file name has an empty parent, which fails to open and skips this
  // step.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The position of a parse error, without the parser's own message: it quotes the text it last read,
// which may be a secret such as the telemetry key.
std::string ParseErrorPosition(const std::string& text, std::size_t byte) {
  const std::size_t end = std::min<std::size_t>(byte == 0 ? 0 : byte - 1, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// The channel lives on the heap, so a reference from onChanged() stays valid when the Settings
// object is moved.
Settings::Settings() : _onChanged(std::make_unique<Channel<const std::string&>>()) {}

Settings Settings::LoadFile(const std::filesystem::path& file) {
  Settings s;
  s._file = file;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link goes on to the read instead of
  // passing for a missing file. `_file` is already set, so Change can create a missing one.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return s;  // all defaults
  std::string text;
  try {
    text = ReadRegularFile(file, MaxDataFileBytes);
  } catch (const StorageError& e) {
    throw SettingsError(std::string("settings file: ") + e.what());
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw SettingsError("settings file '" + file.string() + "' is not valid JSON (" +
                        ParseErrorPosition(text, e.byte) + ")");
  }
  if (!j.is_object()) throw SettingsError("settings file '" + file.string() + "' must hold a JSON object");
  // Numbers and booleans are kept as their JSON text, so true becomes "true", the word DeclareBool
  // accepts. Nulls, arrays and nested objects are refused.
  for (auto& [key, value] : j.items()) {
    if (value.is_string())
      s._values[key] = value.get<std::string>();
    else if (value.is_boolean() || value.is_number())
      s._values[key] = value.dump();
    else
      throw SettingsError("setting '" + key + "' in '" + file.string() +
                          "' must be a string, number or boolean");
  }
  return s;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

std::string Settings::GetOr(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto v = Get(key);
  if (!v) return fallback;
  // A present value outside these three words reads as false, whatever the fallback: "on" gives
  // false.
  return *v == "true" || *v == "1" || *v == "yes";
}

void Settings::SetFromAssignment(std::string_view assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw SettingsError("expected KEY=VALUE, got '" + std::string(assignment) + "'");
  // Splits at the first '=', so "a=b=c" sets a to "b=c", and "a=" sets an empty value.
  std::string key(assignment.substr(0, eq));
  _fromCommandLine.insert(key);
  Set(std::move(key), std::string(assignment.substr(eq + 1)));
}

void Settings::DeclareChoice(std::string key, std::vector<std::string> allowed) {
  _rules[std::move(key)] = Rule{std::move(allowed), false};
}

void Settings::DeclareBool(std::string key) {
  // The flag makes WriteBack store a JSON boolean instead of a string.
  _rules[std::move(key)] = Rule{{"true", "false"}, true};
}

std::string Settings::Problem(std::string_view key, std::string_view value) const {
  const auto rule = _rules.find(key);
  if (rule == _rules.end()) return {};
  const auto& allowed = rule->second.allowed;
  if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return {};
  return "setting '" + std::string(key) + "' cannot be '" + std::string(value) +
         "' (allowed: " + Joined(allowed) + ")";
}

void Settings::Validate() const {
  for (const auto& [key, value] : _values) {
    const std::string problem = Problem(key, value);
    if (problem.empty()) continue;
    // Blames the command line for keys recorded by SetFromAssignment, even when the file holds
    // them too.
    if (_fromCommandLine.count(key) > 0 || _file.empty()) throw SettingsError("--set: " + problem);
    throw SettingsError(problem + " in '" + _file.string() + "'");
  }
}

std::string Settings::Change(const std::string& key, const std::string& value) {
  if (const std::string problem = Problem(key, value); !problem.empty()) throw SettingsError(problem);
  _values[key] = value;
  std::string failure;
  // A failed save is returned, not thrown, so the new value stays in the map and listeners are
  // still told.
  if (!_file.empty()) {
    try {
      WriteBack(key, value);
    } catch (const SettingsError& e) {
      failure = e.what();
    }
  }
  _onChanged->Raise(key);
  return failure;
}

void Settings::WriteBack(const std::string& key, const std::string& value) const {
  // Read again: the user may have edited the file while the game ran, and their keys stay.
  namespace fs = std::filesystem;
  fs::path target = _file;
  std::error_code ec;
  // A linked settings file (kept with the user's other dotfiles) stays a link: its target is replaced.
  if (fs::symlink_status(target, ec).type() == fs::file_type::symlink) {
    // Renaming over the link's own path would replace the link. canonical needs an existing
    // target, so a dangling link is reported as an error.
    target = fs::canonical(target, ec);
    if (ec) throw SettingsError("settings file '" + _file.string() + "': " + ec.message());
  }
  // The ordered type keeps the file's key order, where plain json would sort it. With no file yet,
  // the document starts empty and gets just this key.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  if (fs::exists(fs::symlink_status(target, ec))) {
    std::string text;
    try {
      text = ReadRegularFile(target, MaxDataFileBytes);
    } catch (const StorageError& e) {
      throw SettingsError(std::string("settings file not written back: ") + e.what());
    }
    try {
      doc = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
      throw SettingsError("settings file '" + _file.string() + "' is no longer valid JSON (" +
                          ParseErrorPosition(text, e.byte) + "); it was left as it is");
    }
    if (!doc.is_object())
      throw SettingsError("settings file '" + _file.string() +
                          "' no longer holds a JSON object; it was left as it is");
  }
  // Only `key` is touched, so --set values of other keys stay out of the file. Without a boolean
  // rule the value is saved as a string: 5 comes back as "5", which LoadFile reads the same way.
  const auto rule = _rules.find(key);
  if (rule != _rules.end() && rule->second.boolean)
    doc[key] = value == "true";
  else
    doc[key] = value;
  ReplaceFile(target, doc.dump(2) + "\n");
}

}  // namespace engine
