/*
 * Keeps run settings as text in one map from key to string: a JSON file fills it, assignments
 * overwrite entries, and readers interpret the text on request. Rules declared per key are
 * consulted by Validate for what is already in the map and by Change before a new value goes in,
 * so they must be declared before either call. Change updates memory first, then splices the value
 * into the file's current text and swaps the file by rename, and raises the change channel last,
 * whether or not the save worked.
 */
#include "platform/core/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/JsonParse.h"
#include "platform/core/Storage.h"

namespace engine {

namespace {

// A settings file holds a few dozen short values; anything near this size is not one.
constexpr std::size_t MaxSettingsFileBytes = 1u << 20;

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values)
    text += (text.empty() ? "" : ", ") + v;
  return text;
}

// Writes `bytes` to a temporary file beside `target` with the target's permissions (the file may
// hold the telemetry secret and be owner-only), syncs it and renames it over the target.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
  // A new file gets 0644; an existing one lends its permission bits, masked to drop the file type
  // that st_mode also carries.
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  std::filesystem::path temp = target;
  temp += ".tmp";
  ::unlink(temp.c_str());
  // With O_EXCL the open succeeds only if it creates the file, so nothing already at that name is
  // written through.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw SettingsError("cannot create '" + temp.string() + "': " + std::strerror(errno));
  ::fchmod(fd, mode);  // the umask narrowed the open's mode
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  // write may take only part of the buffer, so the loop advances by what was taken. An interrupted
  // call is repeated, and a return of zero counts as failure instead of looping forever.
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  // close may change errno, so the write or sync error is kept here; a failed rename is read from
  // errno directly.
  const int saved = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = ok ? errno : saved;
    ::unlink(temp.c_str());
    throw SettingsError("cannot write '" + target.string() + "': " + std::strerror(error));
  }
  // Syncing the folder makes the rename itself durable. It is best effort, since the new content
  // is already in place.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// One member of a JSON object as it is written in the file: the key's text with its quotes and the
// value's text.
struct WrittenMember {
  std::string key;  // decoded
  // Views into the text given to MembersAsWritten, valid only while that string lives unchanged.
  std::string_view keyText, valueText;
};

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
    ++i;
  return i;
}

// `i` is at the opening quote; returns the index after the closing one.
std::size_t SkipString(std::string_view text, std::size_t i) {
  // A backslash skips the character after it, so an escaped quote does not end the string: for
  // "a\"b" starting at 0 the result is 6.
  for (++i; i < text.size() && text[i] != '"'; ++i)
    if (text[i] == '\\') ++i;
  return i + 1;
}

// Returns the index just after the value at `i`. Braces and brackets share one depth counter,
// which is enough because the parser has already matched them; strings are jumped over so that a
// brace inside one is not counted. For {"a":[1]} the depth goes 1, 2, 1, 0 and the result is 9.
std::size_t SkipValue(std::string_view text, std::size_t i) {
  if (text[i] == '"') return SkipString(text, i);
  if (text[i] == '{' || text[i] == '[') {
    int depth = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        i = SkipString(text, i);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return i + 1;
      ++i;
    }
    return i;
  }
  while (i < text.size() && std::string_view(",}] \t\r\n").find(text[i]) == std::string_view::npos)
    ++i;
  return i;
}

// The members of the object `text`, which the JSON parser has already accepted, as written.
std::vector<WrittenMember> MembersAsWritten(std::string_view text) {
  std::vector<WrittenMember> members;
  std::size_t i = SkipBlanks(text, 0) + 1;  // past '{'
  while (true) {
    i = SkipBlanks(text, i);
    if (i >= text.size() || text[i] == '}') break;
    const std::size_t keyEnd = SkipString(text, i);
    WrittenMember m;
    m.keyText = text.substr(i, keyEnd - i);
    // Parsing the quoted key decodes its escapes, so a key written with an escape still matches
    // the plain key WriteBack looks for.
    m.key = nlohmann::json::parse(m.keyText).get<std::string>();
    i = SkipBlanks(text, SkipBlanks(text, keyEnd) + 1);  // past ':'
    const std::size_t valueEnd = SkipValue(text, i);
    m.valueText = text.substr(i, valueEnd - i);
    members.push_back(std::move(m));
    i = SkipBlanks(text, valueEnd);
    if (i < text.size() && text[i] == ',') ++i;
  }
  return members;
}

}  // namespace

Settings::Settings() : _onChanged(std::make_unique<Channel<const std::string&>>()) {}

Settings Settings::LoadFile(const std::filesystem::path& file) {
  Settings s;
  s._file = file;
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and fails in the
  // read below instead of quietly giving defaults.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return s;  // all defaults
  std::string text;
  try {
    text = ReadRegularFile(file, MaxSettingsFileBytes);
  } catch (const StorageError& e) {
    throw SettingsError(std::string("settings file: ") + e.what());
  }
  nlohmann::json j;
  try {
    j = ParseJson(text, "settings file '" + file.string() + "'");
  } catch (const JsonError& e) {
    throw SettingsError(e.what());
  }
  if (!j.is_object()) throw SettingsError("settings file '" + file.string() + "' must hold a JSON object");
  for (auto& [key, value] : j.items()) {
    // Strings are stored without quotes, numbers and booleans as their JSON text: true becomes
    // "true" and 5 becomes "5".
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
  // A present value with any other spelling gives false, not `fallback`, which serves only an
  // absent key.
  return *v == "true" || *v == "1" || *v == "yes";
}

void Settings::SetFromAssignment(std::string_view assignment) {
  const auto eq = assignment.find('=');
  // Only the first '=' splits: a=b=c sets a to "b=c", and a= sets it to the empty text.
  if (eq == std::string_view::npos || eq == 0)
    throw SettingsError("expected KEY=VALUE, got '" + std::string(assignment) + "'");
  std::string key(assignment.substr(0, eq));
  _fromCommandLine.insert(key);
  Set(std::move(key), std::string(assignment.substr(eq + 1)));
}

void Settings::DeclareChoice(std::string key, std::vector<std::string> allowed) {
  _rules[std::move(key)] = Rule{std::move(allowed), false};
}

void Settings::DeclareBool(std::string key) {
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
    if (_fromCommandLine.count(key) > 0 || _file.empty()) throw SettingsError("--set: " + problem);
    throw SettingsError(problem + " in '" + _file.string() + "'");
  }
}

std::string Settings::Change(const std::string& key, const std::string& value) {
  if (const std::string problem = Problem(key, value); !problem.empty()) throw SettingsError(problem);
  _values[key] = value;
  std::string failure;
  // A failed save becomes the returned text, so the value in memory stands and listeners are still
  // told.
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

// Edits a single member in the text now on disk; other values in memory, such as those from --set,
// are not written.
void Settings::WriteBack(const std::string& key, const std::string& value) const {
  // Read again: the user may have edited the file while the game ran, and their keys stay.
  namespace fs = std::filesystem;
  fs::path target = _file;
  std::error_code ec;
  // A linked settings file (kept with the user's other dotfiles) stays a link: its target is replaced.
  if (fs::symlink_status(target, ec).type() == fs::file_type::symlink) {
    // canonical follows the whole chain of links, so the temporary file and the rename happen
    // beside the real file.
    target = fs::canonical(target, ec);
    if (ec) throw SettingsError("settings file '" + _file.string() + "': " + ec.message());
  }
  std::string text = "{}";
  if (fs::exists(fs::symlink_status(target, ec))) {
    try {
      text = ReadRegularFile(target, MaxSettingsFileBytes);
    } catch (const StorageError& e) {
      throw SettingsError(std::string("settings file not written back: ") + e.what());
    }
    try {
      // MembersAsWritten scans without validating, so the text must pass the parser first. The
      // JsonError thrown here goes to the handler just below.
      if (!ParseJson(text, "settings file '" + _file.string() + "'").is_object())
        throw JsonError("settings file '" + _file.string() + "' no longer holds a JSON object");
    } catch (const JsonError& e) {
      throw SettingsError(std::string(e.what()) + "; it was left as it is");
    }
  }
  // Only a key with a boolean rule is written as a bare literal. Other values become quoted
  // strings, even 5 as "5"; LoadFile reads either form to the same text.
  const auto rule = _rules.find(key);
  const std::string written = rule != _rules.end() && rule->second.boolean
                                  ? (value == "true" ? "true" : "false")
                                  : nlohmann::json(value).dump();
  // Every other member keeps the text the user wrote (a long number stays exact, an escape stays).
  std::string out = "{";
  bool found = false;
  // Members keep their order, and a key that appears twice gets the new value in both places.
  for (const WrittenMember& m : MembersAsWritten(text)) {
    out += out.size() > 1 ? ",\n  " : "\n  ";
    out.append(m.keyText).append(": ");
    if (m.key == key) {
      out += written;
      found = true;
    } else {
      out.append(m.valueText);
    }
  }
  if (!found) out += (out.size() > 1 ? ",\n  " : "\n  ") + nlohmann::json(key).dump() + ": " + written;
  ReplaceFile(target, out + "\n}\n");
}

}  // namespace engine
