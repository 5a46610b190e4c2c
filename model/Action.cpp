/*
 * Converts timed actions to single JSON lines and back. Writing visits the variant and adds the
 * fields that its kind has; reading finds the kind by name, then has a Reader check and fetch the
 * same fields, so the two sides must be changed together. The enum values double as positions in
 * the name tables, while upgrade kinds get their names from the table in UpgradeKinds.h. Reading
 * is strict: a missing, unknown, mistyped or out-of-range field ends in an ActionFormatError that
 * starts with the line's name.
 */
#include "model/Action.h"

#include <array>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "model/UpgradeKinds.h"
#include "platform/core/JsonParse.h"

namespace model {

namespace {

// Indexed by ActionKind's value, so the order must follow the enum.
constexpr std::array<std::string_view, 13> KindNames = {
    "upgrade",        "build",           "startBridge",     "shortenBridge", "buyManager",
    "assignManager",  "unassignManager", "activateManager", "collectCoin",   "collectIdleCash",
    "startMegaBoost", "upgradeBoat",     "pushPackage",
};
// Checks the number of names only; two swapped names would still compile and be written for the
// wrong kinds.
static_assert(KindNames.size() == std::variant_size_v<Action>);

// Indexed by ManagerPlace's value: market is 0, pier is 1.
constexpr std::array<std::string_view, 2> PlaceNames = {"market", "pier"};

template <class Enum, std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, Enum value) {
  // A negative value becomes a huge index here, so it also ends as "?", a name that reading
  // refuses.
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

// An upgrade kind's name from the kinds' table ("?" for a value it does not have).
std::string_view KindName(const UpgradeKindRow* row) {
  return row ? row->actionName : std::string_view("?");
}

// The stored value 0 means max and is written as the word, so a bare 0 does not appear in a line.
nlohmann::json CountJson(UpgradeCount count) {
  if (count.isMax()) return "max";
  return count.levels;
}

// Reads the fields of one parsed line, naming the line in every error.
class Reader {
 public:
  // Holds a reference and a view, not copies, so the parsed object and the line's name must
  // outlive the reader.
  Reader(const nlohmann::json& object, std::string_view where) : _object(object), _where(where) {}

  // Being noreturn lets the methods below end in Fail without returning a value.
  [[noreturn]] void Fail(const std::string& what) const {
    throw ActionFormatError(std::string(_where) + ": " + what);
  }

  const nlohmann::json& Field(const char* name) const {
    const auto it = _object.find(name);
    if (it == _object.end()) Fail(std::string("no \"") + name + "\"");
    return *it;
  }

  // Reads a whole number within min and max, both included. A number written with a fraction, such
  // as 3.0, is stored as floating point and refused.
  std::int64_t Integer(const char* name, std::int64_t min, std::int64_t max) const {
    const nlohmann::json& v = Field(name);
    if (!v.is_number_integer()) Fail(std::string("\"") + name + "\" is not a whole number");
    std::int64_t n = 0;
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      // Checked before the cast: 9223372036854775808 fits the unsigned type but would turn
      // negative as a signed one.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        Fail(std::string("\"") + name + "\" is out of range");
      n = static_cast<std::int64_t>(u);
    } else {
      n = v.get<std::int64_t>();
    }
    if (n < min || n > max) Fail(std::string("\"") + name + "\" is out of range");
    return n;
  }

  // Also reads manager indices. -1 is let through because AssignManager uses it as its default
  // slot; whether the slot or manager exists is left to the model's query.
  std::int32_t Slot(const char* name = "slot") const {
    return static_cast<std::int32_t>(Integer(name, -1, std::numeric_limits<std::int32_t>::max()));
  }

  bool Boolean(const char* name) const {
    const nlohmann::json& v = Field(name);
    if (!v.is_boolean()) Fail(std::string("\"") + name + "\" is not true or false");
    return v.get<bool>();
  }

  // The position of the matching name becomes the enum value, so the names must be in the enum's
  // order.
  template <class Enum, std::size_t N>
  Enum Named(const char* name, const std::array<std::string_view, N>& names) const {
    const nlohmann::json& v = Field(name);
    if (v.is_string()) {
      const auto& text = v.get_ref<const std::string&>();
      for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<Enum>(i);
    }
    // Reached both for an unknown name and for a value that is not a string; the message lists the
    // names that would do.
    std::string allowed;
    for (std::string_view n : names)
      allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    Fail(std::string("\"") + name + "\" is not one of " + allowed);
  }

  // An upgrade kind by its name in the kinds' table.
  std::int32_t KindOfTarget(const char* name, UpgradeTarget target) const {
    // Only rows of the given target are searched, and the number returned is cast by the caller to
    // that target's own enum.
    const nlohmann::json& v = Field(name);
    if (v.is_string())
      if (const UpgradeKindRow* row = RowNamed(target, v.get_ref<const std::string&>()))
        return row->actionKind;
    Fail(std::string("\"") + name + "\" is not one of " + ActionNames(target));
  }

  // Accepts "max" or 1 to 1000. A written 0 is refused, although 0 is how max is stored, so max
  // has a single spelling.
  UpgradeCount Count() const {
    const nlohmann::json& v = Field("count");
    if (v.is_string() && v.get_ref<const std::string&>() == "max") return {UpgradeCount::max};
    if (v.is_number_integer())
      return {static_cast<std::int32_t>(Integer("count", 1, UpgradeCount::mostLevels))};
    Fail("\"count\" is not a number of levels or \"max\"");
  }

  // Refuses keys the kind does not have (a misspelt field would otherwise be read as its default).
  void OnlyKeys(std::initializer_list<const char*> keys) const {
    for (const auto& [key, value] : _object.items()) {
      // These two belong to every line, so callers list only the fields of their own kind.
      bool known = key == "frame" || key == "action";
      for (const char* k : keys)
        known = known || key == k;
      if (!known) Fail("unknown field \"" + key + "\"");
    }
  }

 private:
  const nlohmann::json& _object;
  std::string_view _where;
};

}  // namespace

std::string_view KindName(ActionKind kind) {
  return NameOf(KindNames, kind);
}

std::optional<ActionKind> KindNamed(std::string_view name) {
  for (std::size_t i = 0; i < KindNames.size(); ++i)
    if (KindNames[i] == name) return static_cast<ActionKind>(i);
  return std::nullopt;
}

// The ordered JSON type keeps the fields as they are added, so frame and action come first: a pier
// purchase at frame 120 gives {"frame":120,"action":"buyManager","place":"pier"}.
std::string ToJsonLine(const TimedAction& timed) {
  nlohmann::ordered_json j;
  j["frame"] = timed.frame;
  j["action"] = KindName(KindOf(timed.action));
  // StartMegaBoost matches no branch because it has no fields. A new action with fields needs a
  // branch here, or they would be left out without an error.
  std::visit(
      [&j](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, Upgrade>) {
          j["slot"] = a.slot;
          j["kind"] = KindName(RowOf(a.kind));
          j["count"] = CountJson(a.count);
        } else if constexpr (std::is_same_v<T, UpgradeBoat>) {
          j["kind"] = KindName(RowOf(a.kind));
          j["count"] = CountJson(a.count);
        } else if constexpr (std::is_same_v<T, Build> || std::is_same_v<T, StartBridge> ||
                             std::is_same_v<T, ShortenBridge> || std::is_same_v<T, CollectCoin> ||
                             std::is_same_v<T, PushPackage>) {
          j["slot"] = a.slot;
        } else if constexpr (std::is_same_v<T, BuyManager>) {
          j["place"] = NameOf(PlaceNames, a.place);
        } else if constexpr (std::is_same_v<T, AssignManager>) {
          j["place"] = NameOf(PlaceNames, a.place);
          j["manager"] = a.manager;
          j["slot"] = a.slot;
        } else if constexpr (std::is_same_v<T, UnassignManager> || std::is_same_v<T, ActivateManager>) {
          j["place"] = NameOf(PlaceNames, a.place);
          j["manager"] = a.manager;
        } else if constexpr (std::is_same_v<T, CollectIdleCash>) {
          j["doubled"] = a.doubled;
        }
      },
      timed.action);
  // Without an indent argument dump writes no line breaks, and breaks inside strings are escaped.
  return j.dump();
}

TimedAction ParseJsonLine(std::string_view line, std::string_view where) {
  nlohmann::json j;
  try {
    // Syntax errors are rethrown as ActionFormatError, so a caller has one type to catch for a bad
    // line.
    j = engine::ParseJson(line, where);
  } catch (const engine::JsonError& e) {
    throw ActionFormatError(e.what());
  }
  if (!j.is_object()) throw ActionFormatError(std::string(where) + ": not a JSON object");
  const Reader r(j, where);
  TimedAction timed;
  timed.frame = r.Integer("frame", 0, std::numeric_limits<std::int64_t>::max());
  const nlohmann::json& name = r.Field("action");
  // The type is checked first because get_ref throws the library's own exception on anything but a
  // string.
  const std::optional<ActionKind> kind =
      name.is_string() ? KindNamed(name.get_ref<const std::string&>()) : std::nullopt;
  if (!kind) r.Fail("\"action\" is not a known action");
  // Each case calls OnlyKeys before reading, so a misspelt "slto" is reported by that name and not
  // as a missing "slot". All listed fields are required.
  switch (*kind) {
    case ActionKind::upgrade:
      r.OnlyKeys({"slot", "kind", "count"});
      // Braces evaluate their values from left to right, so the first bad field in this order is
      // the one reported.
      timed.action = Upgrade{
          r.Slot(), static_cast<UpgradeKind>(r.KindOfTarget("kind", UpgradeTarget::workshop)), r.Count()};
      break;
    case ActionKind::build:
      r.OnlyKeys({"slot"});
      timed.action = Build{r.Slot()};
      break;
    case ActionKind::startBridge:
      r.OnlyKeys({"slot"});
      timed.action = StartBridge{r.Slot()};
      break;
    case ActionKind::shortenBridge:
      r.OnlyKeys({"slot"});
      timed.action = ShortenBridge{r.Slot()};
      break;
    case ActionKind::buyManager:
      r.OnlyKeys({"place"});
      timed.action = BuyManager{r.Named<ManagerPlace>("place", PlaceNames)};
      break;
    case ActionKind::assignManager:
      r.OnlyKeys({"place", "manager", "slot"});
      // The slot must be present for the pier too, although it is ignored there.
      timed.action = AssignManager{r.Named<ManagerPlace>("place", PlaceNames), r.Slot("manager"), r.Slot()};
      break;
    case ActionKind::unassignManager:
      r.OnlyKeys({"place", "manager"});
      timed.action = UnassignManager{r.Named<ManagerPlace>("place", PlaceNames), r.Slot("manager")};
      break;
    case ActionKind::activateManager:
      r.OnlyKeys({"place", "manager"});
      timed.action = ActivateManager{r.Named<ManagerPlace>("place", PlaceNames), r.Slot("manager")};
      break;
    case ActionKind::collectCoin:
      r.OnlyKeys({"slot"});
      timed.action = CollectCoin{r.Slot()};
      break;
    case ActionKind::collectIdleCash:
      r.OnlyKeys({"doubled"});
      timed.action = CollectIdleCash{r.Boolean("doubled")};
      break;
    case ActionKind::startMegaBoost:
      r.OnlyKeys({});
      timed.action = StartMegaBoost{};
      break;
    case ActionKind::upgradeBoat:
      r.OnlyKeys({"kind", "count"});
      timed.action =
          UpgradeBoat{static_cast<BoatUpgradeKind>(r.KindOfTarget("kind", UpgradeTarget::boat)), r.Count()};
      break;
    case ActionKind::pushPackage:
      r.OnlyKeys({"slot"});
      timed.action = PushPackage{r.Slot()};
      break;
  }
  return timed;
}

}  // namespace model
