/*
 * Writes the lines of a recorded run as JSON and reads a whole log back. The line builders return
 * one dumped object without a newline, and the step of a frame point is written by its name in
 * StepNames, the table the parser searches the other way. ParseActionLog walks the text once: the
 * first line that is not blank must be the start line, and each later one becomes an entry whose
 * kind follows from the keys it has. LineReader wraps one parsed line and puts its position in
 * front of the errors it raises.
 */
#include "autoplay/ActionLog.h"

#include <array>
#include <limits>

#include <nlohmann/json.hpp>

namespace autoplay {

namespace {

using Step = engine::World::FrameStep;

// Compared on reading as well as written, so changing it makes logs recorded before unreadable.
constexpr std::string_view Magic = "riverside-bazaar";
// Compared for equality: raising it refuses older logs, not just newer ones.
constexpr int Version = 1;

// Indexed by the numeric value of Step, so the order here must follow the enum. The names are part
// of the file format.
constexpr std::array<std::string_view, 6> StepNames = {"between", "queue",    "start",
                                                       "update",  "routines", "lateUpdate"};

// A step beyond the table gives "?", which StepNamed does not find, so a line written with it is
// refused on reading.
std::string_view StepName(Step step) {
  const auto i = static_cast<std::size_t>(step);
  return i < StepNames.size() ? StepNames[i] : std::string_view("?");
}

std::optional<Step> StepNamed(std::string_view name) {
  for (std::size_t i = 0; i < StepNames.size(); ++i)
    if (StepNames[i] == name) return static_cast<Step>(i);
  return std::nullopt;
}

// Holds a reference to the parsed object, which must outlive the reader; what Field returns is
// valid only while that key stays in the object.
class LineReader {
 public:
  LineReader(const nlohmann::json& object, std::string where) : _object(object), _where(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& what) const { throw ActionLogError(_where + ": " + what); }

  const nlohmann::json& Field(const char* name) const {
    const auto it = _object.find(name);
    if (it == _object.end()) Fail(std::string("no \"") + name + "\"");
    return *it;
  }

  // Both bounds count as valid. The unsigned test comes before the conversion because
  // 9223372036854775808 fits an unsigned value but would turn negative as a signed one. A number
  // written as 1.0 is refused, being a float to the JSON library.
  std::int64_t Integer(const char* name, std::int64_t min, std::int64_t max) const {
    const nlohmann::json& v = Field(name);
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max)))
      Fail(std::string("\"") + name + "\" is not a whole number from " + std::to_string(min) + " to " +
           std::to_string(max));
    const std::int64_t n = v.get<std::int64_t>();
    if (n < min || n > max)
      Fail(std::string("\"") + name + "\" is not a whole number from " + std::to_string(min) + " to " +
           std::to_string(max));
    return n;
  }

  const std::string& where() const { return _where; }

 private:
  const nlohmann::json& _object;
  std::string _where;
};

constexpr std::int64_t MaxInt64 = std::numeric_limits<std::int64_t>::max();

}  // namespace

// Looks at the last entry alone, which is enough because ParseActionLog lets nothing follow an end
// entry.
std::optional<std::int64_t> ActionLog::endFrame() const {
  if (entries.empty() || entries.back().kind != ActionLogEntry::Kind::end) return std::nullopt;
  return entries.back().frame;
}

std::string StartLine(const ActionLogStart& start) {
  nlohmann::ordered_json j = {{"actions", Magic},
                              {"version", Version},
                              {"seed", start.seed},
                              {"wallClock", start.wallClock},
                              {"variant", start.variant}};
  return j.dump();
}

std::string ActionLine(std::int64_t frame, engine::World::FramePoint at, const model::Action& action) {
  // The model's own line, with the point in the frame added.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(model::ToJsonLine({frame, action}));
  // Appended behind the model's own fields; ParseActionLog takes it off again before the model
  // reads the line.
  j["at"] = nlohmann::ordered_json::array({StepName(at.step), at.order});
  return j.dump();
}

std::string AwayLine(std::int64_t frame, std::int64_t awayTicks) {
  return nlohmann::ordered_json{{"frame", frame}, {"away", awayTicks}}.dump();
}

std::string ModalLine(std::int64_t frame, engine::World::FramePoint at, bool open) {
  return nlohmann::ordered_json{
      {"frame", frame}, {"modal", open}, {"at", nlohmann::ordered_json::array({StepName(at.step), at.order})}}
      .dump();
}

std::string EndLine(std::int64_t frame) {
  return nlohmann::ordered_json{{"frame", frame}, {"end", true}}.dump();
}

// The order is named just for the three steps that run per component: {update, 1520} gives "update
// of component 1520", {queue, 3} gives "queue".
std::string PointText(engine::World::FramePoint at) {
  std::string text(StepName(at.step));
  if (at.step == Step::start || at.step == Step::update || at.step == Step::lateUpdate)
    text += " of component " + std::to_string(at.order);
  return text;
}

// Throws at the first bad line, so a caller gets a whole log or none. A log without an end line is
// accepted, and its endFrame() is then empty.
ActionLog ParseActionLog(std::string_view text, std::string_view name) {
  ActionLog log;
  std::size_t lineNumber = 0;
  bool started = false;
  std::int64_t lastFrame = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this lands one past the text's size and ends the loop.
    pos = end + 1;
    // Blank lines are counted too, so the number in an error matches what an editor shows.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::string where = std::string(name) + " line " + std::to_string(lineNumber);
    // With exceptions off, broken JSON comes back as a discarded value, and the error below can
    // name the line.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ActionLogError(where + ": not a JSON object");
    LineReader r(j, where);
    if (!started) {
      if (!j.contains("actions") || j["actions"] != Magic)
        r.Fail("not an action log of this game (its first line has no \"actions\": \"riverside-bazaar\")");
      if (r.Integer("version", 0, MaxInt64) != Version)
        r.Fail("version " + j["version"].dump() + " is not the version " + std::to_string(Version) +
               " this game reads");
      // The range makes the narrowing lossless.
      log.start.seed =
          static_cast<std::int32_t>(r.Integer("seed", 0, std::numeric_limits<std::int32_t>::max()));
      log.start.wallClock = r.Integer("wallClock", 0, MaxInt64);
      const nlohmann::json& variant = r.Field("variant");
      if (!variant.is_string()) r.Fail("\"variant\" is not a text");
      log.start.variant = variant.get<std::string>();
      started = true;
      continue;
    }
    // Blank lines were skipped above, so they may still follow the end line.
    if (log.endFrame()) r.Fail("a line after the end line");
    ActionLogEntry entry;
    entry.frame = r.Integer("frame", 0, MaxInt64);
    // Equal frames pass, since several things can happen in one frame: 812, 812, 6000 is in order,
    // 812, 811 is not.
    if (entry.frame < lastFrame)
      r.Fail("frame " + std::to_string(entry.frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = entry.frame;
    // The presence of the key decides, whatever its value. "end" is looked for before "away", and
    // both before "modal"; what has none of them is an action.
    if (j.contains("end")) {
      entry.kind = ActionLogEntry::Kind::end;
    } else if (j.contains("away")) {
      entry.kind = ActionLogEntry::Kind::away;
      entry.awayTicks = r.Integer("away", 0, MaxInt64);
    } else {
      const nlohmann::json& at = r.Field("at");
      const std::optional<Step> step = at.is_array() && at.size() == 2 && at[0].is_string()
                                           ? StepNamed(at[0].get<std::string>())
                                           : std::nullopt;
      // A step is found only in an array of two, so at[1] exists by the time it is read.
      if (!step || !at[1].is_number_unsigned())
        r.Fail(
            "\"at\" is not [step, component] (a step of between, queue, start, update, routines, "
            "lateUpdate)");
      entry.at = {*step, at[1].get<std::uint64_t>()};
      if (j.contains("modal")) {
        if (!j["modal"].is_boolean()) r.Fail("\"modal\" is not true or false");
        entry.kind = ActionLogEntry::Kind::modal;
        entry.modalOpen = j["modal"].get<bool>();
        log.entries.push_back(entry);
        continue;
      }
      // The reference `at` ends here; its values are already copied into the entry.
      j.erase("at");
      try {
        entry.action = model::ParseJsonLine(j.dump(), where).action;
      } catch (const model::ActionFormatError& e) {
        // Turned into the log's own error type, so callers have one type to catch for a bad line.
        throw ActionLogError(e.what());
      }
    }
    log.entries.push_back(entry);
  }
  // Also reached by a text of nothing but blank lines.
  if (!started) throw ActionLogError(std::string(name) + ": empty, no action log");
  return log;
}

}  // namespace autoplay
