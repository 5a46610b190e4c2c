/*
 * Turns the text of a locale file into stored lists and messages with line numbers, and writes
 * such lists back as JSON. Parse reads the text twice: ParseJson builds the document, then a SAX
 * pass drives an iterator and a recorder that share one line counter, because the built document
 * does not keep the place of its values. Structural errors stop the reading through Failure, while
 * repeated keys and unknown names only become findings. ReadFile checks the path, then hands the
 * file's text to Parse.
 */
#include "localization/LocaleFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonParse.h"
#include "platform/core/Storage.h"

namespace {

using nlohmann::json;

// Iterates over the text and keeps the line of the character read last, so that a SAX pass knows
// the line of each event: the parser reports a token once it has read its last character, or, for a
// number, the one character after it (which may be the line break that ends the number's line).
class LineCountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator(const char* begin, const char* position, int* line)
      : _begin(begin), _position(position), _line(line) {}
  reference operator*() const { return *_position; }
  // Called once the character at _position has been read: a line break read before it starts its line.
  LineCountingIterator& operator++() {
    // Looks at the character before the one just read, so a line break still counts to the line it
    // ends. In "1\n2" the counter stays 1 while the break is read and becomes 2 with the "2".
    if (_position != _begin && _position[-1] == '\n') ++*_line;
    ++_position;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return _position == other._position; }

 private:
  const char* _begin;
  const char* _position;
  // Shared by all copies of the iterator and by the recorder, so it must outlive the pass.
  int* _line;
};

// Records the line of every top-level field and of every item directly inside a top-level list.
class LineRecorder : public nlohmann::json_sax<json> {
 public:
  explicit LineRecorder(const int* line) : _line(line) {}

  std::map<std::string, int> fieldLines;               // first line of each top-level field
  std::map<std::string, int> repeatedFields;           // a field named twice -> line of the repeat
  std::map<std::string, std::vector<int>> entryLines;  // top-level field -> line of each item in it

  bool null() override { return Item(); }
  bool boolean(bool) override { return Item(); }
  bool number_integer(number_integer_t) override { return Item(); }
  bool number_unsigned(number_unsigned_t) override { return Item(); }
  bool number_float(number_float_t, const string_t&) override { return Item(); }
  bool string(string_t&) override { return Item(); }
  bool binary(binary_t&) override { return Item(); }
  bool start_object(std::size_t) override {
    // Must come before the depth grows: an object in a top-level list starts at depth 2, which is
    // the depth Item looks for.
    Item();
    ++_depth;
    return true;
  }
  bool key(string_t& name) override {
    if (_depth == 1) {
      _field = name;
      // emplace never overwrites, so fieldLines keeps the first line of a name and repeatedFields
      // the line of its first repeat.
      if (!fieldLines.emplace(name, *_line).second) repeatedFields.emplace(name, *_line);
    }
    return true;
  }
  bool end_object() override {
    --_depth;
    return true;
  }
  bool start_array(std::size_t) override {
    Item();
    // Only a list that is itself the value of a top-level field sets the flag. A "defaultArgs"
    // list opens at depth 3 and closes back to 3, so it leaves the flag alone.
    if (_depth == 1) _inArray = true;
    ++_depth;
    return true;
  }
  bool end_array() override {
    --_depth;
    if (_depth == 1) _inArray = false;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Item() {
    // Depth 1 is inside the root object and depth 2 inside a field's value; the flag tells a list
    // from a nested object, whose members are not items.
    if (_depth == 2 && _inArray) entryLines[_field].push_back(*_line);
    return true;
  }

  const int* _line;
  int _depth = 0;
  bool _inArray = false;
  std::string _field;
};

LocaleFile::ReadResult Failure(int line, std::string message) {
  LocaleFile::ReadResult result;
  result.errorLine = line;
  result.error = line > 0 ? "line " + std::to_string(line) + ": " + message : message;
  return result;
}

int LineAt(const std::vector<int>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : 0;
}

}  // namespace

namespace LocaleFile {

int LineOfOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

ReadResult Parse(std::string_view text) {
  json root;
  try {
    root = engine::ParseJson(text, "the locale file");
  } catch (const engine::JsonError& error) {
    // Byte 0 means the error has no position. It is handled first because 0 - 1 would wrap to a
    // huge offset and be reported as the last line.
    if (error.byte() == 0) return Failure(0, "the locale file " + error.detail());
    // `byte` counts from 1 and points at the character where reading stopped.
    return Failure(LineOfOffset(text, error.byte() - 1), "not valid JSON: " + error.detail());
  }
  if (!root.is_object()) return Failure(1, "a locale file holds one JSON object");

  int line = 1;
  LineRecorder lines(&line);
  json::sax_parse(LineCountingIterator(text.data(), text.data(), &line),
                  LineCountingIterator(text.data(), text.data() + text.size(), &line), &lines);
  // The document holds one value per name, and the recorder would append the lines of both lists
  // under that name, so item indexes and lines would no longer match. With several repeated names,
  // the alphabetically first is reported.
  if (!lines.repeatedFields.empty()) {
    const auto& [name, at] = *lines.repeatedFields.begin();
    return Failure(at, "field \"" + name + "\" appears twice");
  }

  ReadResult result;
  // Sized up front so that the index s is valid for scopes the file leaves out; their line lists
  // stay empty.
  result.entryLines.resize(LocalizationData::kScopeCount);
  std::map<std::string, bool, std::less<>> known;
  for (std::size_t s = 0; s < LocalizationData::kScopeCount; ++s) {
    const LocalizationData::ScopeField& field = LocalizationData::ScopeFields()[s];
    const std::string fieldName(field.fieldName);
    // Marked before the null check, so a known field set to null is skipped without being reported
    // as unknown below.
    known[fieldName] = true;
    auto it = root.find(fieldName);
    if (it == root.end() || it->is_null()) continue;
    int fieldLine = lines.fieldLines[fieldName];
    if (!it->is_array()) return Failure(fieldLine, "\"" + fieldName + "\" must be a list of entries");
    const std::vector<int>& itemLines = lines.entryLines[fieldName];
    LocalizationData::EntryList& list = result.data.*field.entries;
    // Made anew for each scope: the same key may appear in two scopes without being a duplicate.
    std::map<std::string, int> firstLine;  // key -> line of its kept entry
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& item = (*it)[i];
      std::string where = "entry " + std::to_string(i + 1) + " of \"" + fieldName + "\"";
      int itemLine = LineAt(itemLines, i);
      if (!item.is_object()) return Failure(itemLine, where + " is not an object");
      TranslationEntry entry;
      auto key = item.find("Key");
      auto value = item.find("Value");
      if (key == item.end() || !key->is_string())
        return Failure(itemLine, where + ": \"Key\" must be a text");
      if (value == item.end() || !value->is_string())
        return Failure(itemLine, where + ": \"Value\" must be a text");
      entry.Key = key->get<std::string>();
      entry.Value = value->get<std::string>();
      auto args = item.find("defaultArgs");
      // A null "defaultArgs" counts as absent and leaves the entry with no default arguments.
      if (args != item.end() && !args->is_null()) {
        if (!args->is_array()) return Failure(itemLine, where + ": \"defaultArgs\" must be a list of texts");
        for (const json& arg : *args) {
          if (!arg.is_string()) return Failure(itemLine, where + ": \"defaultArgs\" must be a list of texts");
          entry.defaultArgs.push_back(arg.get<std::string>());
        }
      }
      for (const auto& member : item.items()) {
        const std::string& name = member.key();
        if (name != "Key" && name != "Value" && name != "defaultArgs") {
          std::string message = where;
          message.append(" has the unknown field \"").append(name).append("\"; it is ignored");
          result.findings.push_back({itemLine, std::move(message)});
        }
      }
      auto [first, inserted] = firstLine.emplace(entry.Key, itemLine);
      if (!inserted) {
        result.findings.push_back({itemLine, "duplicate key " + std::string(field.name) + "." + entry.Key +
                                                 " (first at line " + std::to_string(first->second) +
                                                 "); the first entry is kept"});
        continue;
      }
      list.push_back(std::move(entry));
      // Pushed together with the entry, and only for kept ones, so entryLines[s][n] is the line of
      // the n-th entry in the scope's list.
      result.entryLines[s].push_back(itemLine);
    }
  }
  // Unknown fields come after the findings of all scopes and in name order, so findings are not
  // sorted by line.
  for (const auto& member : root.items()) {
    const std::string& name = member.key();
    if (!known.count(name)) {
      result.findings.push_back({lines.fieldLines[name], "unknown field \"" + name + "\"; it is ignored"});
    }
  }
  result.ok = true;
  return result;
}

ReadResult ReadFile(const std::filesystem::path& path) {
  // Passing an error code keeps these checks from throwing; its value is not read.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return Failure(0, "is a directory, not a locale file");
  // Only a regular file of bounded size: /dev/zero would grow without end, a FIFO would block.
  constexpr std::size_t MaxLocaleFileBytes = 16u << 20;
  // symlink_status does not follow a link, so a link whose target is gone passes this check and is
  // left to ReadRegularFile.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
    return Failure(0, "cannot open the file");
  try {
    return Parse(engine::ReadRegularFile(path, MaxLocaleFileBytes));
  } catch (const engine::StorageError& e) {
    return Failure(0, e.what());
  }
}

std::string Serialize(const LocalizationData& data) {
  // The ordered variant keeps insertion order, so fields come out in table order and each entry as
  // Key, Value, defaultArgs; plain json would sort the names. Empty lists are written too, as [].
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  for (const LocalizationData::ScopeField& field : LocalizationData::ScopeFields()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TranslationEntry& entry : data.*field.entries) {
      list.push_back({{"Key", entry.Key}, {"Value", entry.Value}, {"defaultArgs", entry.defaultArgs}});
    }
    root[std::string(field.fieldName)] = std::move(list);
  }
  // dump throws when a text is not valid UTF-8.
  return root.dump(2) + "\n";
}

}  // namespace LocaleFile
