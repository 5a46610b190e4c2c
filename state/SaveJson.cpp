/*
 * Turns the game record and the visitor list into compact JSON text, and reads such text back over
 * an existing record. The same key and field lists serve both directions: VisitFields hands each
 * pair to a callback, which in Writer appends text to `out` and in Reader looks the key up in the
 * parsed object. Both recurse through overloads of Value and Read chosen by the field's C++ type.
 * Reader tracks the path to the current value so that a SaveFormatError can name it. Incoming text
 * goes through Parse first, which limits nesting and turns parser errors into SaveFormatError.
 */
#include "state/SaveJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/core/NumberText.h"

#include "platform/core/JsonParse.h"

namespace SaveJson {

namespace {

using Json = nlohmann::json;

// Nesting deeper than this is refused before it is built (the records nest four levels).
constexpr int MaxDepth = 64;

// Field lists of the economy's value types, which do not carry their own.
template <class Self, class V>
void LevelFields(Self& l, V&& v) {
  BuildingLevel::Fields(l, std::forward<V>(v));
}

template <class Self, class V>
void VectorFields(Self& p, V&& v) {
  v("x", p.x);
  v("y", p.y);
  v("z", p.z);
}

template <class Self, class V>
void StatsFields(Self& s, V&& v) {
  v("type", s.type);
  v("name", s.name);
  v("timestamp", s.timestamp);
  v("deltaToLast", s.deltaToLast);
  v("lastSellerLevel", s.lastSellerLevel);
  v("supplierLevel", s.supplierLevel);
}

template <class Self, class V>
void BuildingFields(Self& b, V&& v) {
  // These strings are the keys in the save. Renaming one drops that field from existing saves
  // without an error, because the reader ignores unknown keys and leaves absent fields as they
  // were.
  v("slot", b.slot);
  v("type", b.type);
  v("upgradeLevel", b.upgradeLevel);
  v("upgradeLevels", b.upgradeLevels);
  v("sellerCharacterIndex", b.sellerCharacterIndex);
  v("gardenIndex", b.gardenIndex);
  v("balance", b.balance);
  v("deliveringAmount", b.deliveringAmount);
  v("currentCapacity", b.currentCapacity);
  v("coinAmount", b.coinAmount);
}

// Calls `Fields`-style visitation for any record type the save holds.
template <class T, class V>
void VisitFields(T& record, V&& v) {
  using Plain = std::remove_const_t<T>;
  // Types are compared without const, because the writer visits const records and the reader
  // mutable ones. A type with no branch here must have its own static Fields.
  if constexpr (std::is_same_v<Plain, BuildingLevel>)
    LevelFields(record, v);
  else if constexpr (std::is_same_v<Plain, engine::Vector3>)
    VectorFields(record, v);
  else if constexpr (std::is_same_v<Plain, StatsEntry>)
    StatsFields(record, v);
  else if constexpr (std::is_same_v<Plain, BuildingData>)
    BuildingFields(record, v);
  else
    Plain::Fields(record, v);
}

// ---- writing ----

class Writer {
 public:
  std::string out;

  void Value(float f) { out += FloatText(f); }
  void Value(std::int32_t i) { AppendInteger(i); }
  void Value(std::int64_t i) { AppendInteger(i); }
  void Value(engine::FileTime t) { AppendInteger(t.ticks); }
  void Value(const PlayTime& p) { Value(static_cast<float>(p)); }  // the saved float, made now
  void Value(bool b) { out += b ? "true" : "false"; }
  // Invalid UTF-8 is replaced with U+FFFD where the default handler would throw, so one bad string
  // cannot stop a save. The dump also adds the quotes and escapes.
  void Value(const std::string& s) { out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }
  void Value(const PseudoCash& c) {
    out += "{\"_valueString\":";
    Value(c.valueString());
    out += '}';
  }
  template <class E>
  requires std::is_enum_v<E>
  void Value(E e) { AppendInteger(static_cast<std::int32_t>(e)); }
  template <class T>
  void Value(const std::vector<T>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      Value(list[i]);
    }
    out += ']';
  }
  template <class T>
  void Value(const std::shared_ptr<T>& p) {
    // An entry is written as the object it points to, so the pointer must not be null.
    Value(*p);
  }
  template <class T>
  requires(std::is_class_v<T>) void Value(const T& record) {
    out += '{';
    bool first = true;
    // Keys are written without escaping, so the field lists may only use names that need none.
    VisitFields(record, [&](const char* key, const auto& field) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += key;
      out += "\":";
      Value(field);
    });
    out += '}';
  }

 private:
  template <class I>
  void AppendInteger(I i) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code needs no check.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
  }
};

// ---- reading ----

class Reader {
 public:
  [[noreturn]] void Fail(const std::string& expected, const Json& j) const {
    throw SaveFormatError("the value of '" + Path() + "' is " + std::string(j.type_name()) + ", expected " +
                          expected);
  }

  void Read(const Json& j, float& f) {
    if (!j.is_number()) Fail("a number", j);
    f = static_cast<float>(j.get<double>());
  }
  void Read(const Json& j, std::int32_t& i) {
    i = static_cast<std::int32_t>(Integer(j, INT32_MIN, INT32_MAX));
  }
  void Read(const Json& j, std::int64_t& i) { i = Integer(j, INT64_MIN, INT64_MAX); }
  void Read(const Json& j, engine::FileTime& t) { Read(j, t.ticks); }
  void Read(const Json& j, PlayTime& p) {
    float f = 0.0f;
    Read(j, f);
    p = f;
  }
  void Read(const Json& j, bool& b) {
    if (!j.is_boolean()) Fail("true or false", j);
    b = j.get<bool>();
  }
  void Read(const Json& j, std::string& s) {
    if (!j.is_string()) Fail("a string", j);
    s = j.get_ref<const std::string&>();
  }
  void Read(const Json& j, PseudoCash& c) {
    if (!j.is_object()) Fail("an object with \"_valueString\"", j);
    auto it = j.find("_valueString");
    // Without the key the amount keeps its value, as an absent field does in a record.
    if (it == j.end()) return;
    std::string text;
    Nested("_valueString", 0, [&] { Read(*it, text); });
    c = PseudoCash::FromSavedText(std::move(text));
  }
  template <class E>
  requires std::is_enum_v<E>
  void Read(const Json& j, E& e) { e = static_cast<E>(Integer(j, INT32_MIN, INT32_MAX)); }
  template <class T>
  void Read(const Json& j, std::vector<T>& list) {
    if (!j.is_array()) Fail("an array", j);
    // The list is built apart and moved in at the end, so a bad entry leaves the old list whole
    // and old entries never mix with new ones.
    std::vector<T> fresh;
    fresh.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      T item = MakeItem<T>();
      Nested(nullptr, i, [&] { Read(j[i], item); });
      fresh.push_back(std::move(item));
    }
    list = std::move(fresh);
  }
  template <class T>
  void Read(const Json& j, std::shared_ptr<T>& p) {
    Read(j, *p);
  }
  template <class T>
  requires(std::is_class_v<T>) void Read(const Json& j, T& record) {
    if (!j.is_object()) Fail("an object", j);
    VisitFields(record, [&](const char* key, auto& field) {
      // The search goes from field to key, so the order of keys in the file does not matter.
      auto it = j.find(key);
      if (it == j.end()) return;
      Nested(key, 0, [&] { Read(*it, field); });
    });
  }

 private:
  // One step of the way to the value being read: a key, or an index when the key is null.
  struct Step {
    const char* key;
    std::size_t index;
  };

  // "_buildingSlots[2].balance", built only for an error message.
  std::string Path() const {
    if (_path.empty()) return "(root)";
    std::string out;
    for (const Step& s : _path) {
      if (s.key) {
        if (!out.empty()) out += '.';
        out += s.key;
      } else {
        out += '[';
        out += std::to_string(s.index);
        out += ']';
      }
    }
    return out;
  }
  template <class T>
  static T MakeItem() {
    // Read writes through the pointer, so a visitor entry needs its object beforehand; a default
    // shared_ptr would be null.
    if constexpr (std::is_same_v<T, std::shared_ptr<VisitorData>>)
      return std::make_shared<VisitorData>();
    else
      return T{};
  }
  template <class F>
  void Nested(const char* key, std::size_t index, F&& f) {
    // The step must be in place while `f` runs, because Fail builds its message from the path.
    // When `f` throws, the step is not removed, so a Reader must not be used again after an error.
    _path.push_back({key, index});
    f();
    _path.pop_back();
  }
  std::int64_t Integer(const Json& j, std::int64_t min, std::int64_t max) {
    if (j.is_number_integer() && !j.is_number_unsigned()) {
      const auto v = j.get<std::int64_t>();
      if (v >= min && v <= max) return v;
    } else if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      // No test against `min` is needed, as this value is not negative and the callers' minimums
      // are. For a 32-bit field, 2147483648 is refused here and ends in the range error below.
      if (v <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(v);
    } else if (j.is_number_float()) {
      // A whole number written with a fraction or exponent ("3.0") is accepted.
      const double d = j.get<double>();
      // INT64_MAX rounds up to 2^63 as a double, which no longer fits, hence the strict upper
      // bound. 3.0 is returned as 3, while 3.5 fails the trunc test and gets the range error.
      if (std::trunc(d) == d && d >= static_cast<double>(min) && d < static_cast<double>(max))
        return static_cast<std::int64_t>(d);
    } else {
      Fail("an integer", j);
    }
    Fail("an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "]", j);
  }

  std::vector<Step> _path;
};

Json Parse(std::string_view json) {
  try {
    return engine::ParseJson(json, "the JSON", MaxDepth);
  } catch (const engine::JsonError& e) {
    // Byte 0 is taken as an error without a position, so its own text is passed on unchanged.
    if (e.byte() == 0) throw SaveFormatError(e.what());
    throw SaveFormatError("malformed JSON: " + e.detail() + " at byte " + std::to_string(e.byte()));
  }
}

template <class Record>
void OverwriteRecord(std::string_view json, Record& data) {
  const Json j = Parse(json);
  if (!j.is_object())
    throw SaveFormatError(std::string("the JSON root is ") + j.type_name() + ", not an object");
  Reader r;
  r.Read(j, data);
}

}  // namespace

std::string FloatText(float value) {
  if (std::isnan(value)) return "0";
  // JSON has no infinity, so it becomes the largest finite float, about 3.4e38, with its sign
  // kept.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  // "-0" is read as the integer 0 and would lose its sign.
  if (value == 0.0f && std::signbit(value)) return "-0.0";
  char buf[32];
  char* end = engine::ShortestToChars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string Write(const GameData& data) {
  Writer w;
  // A size estimate that saves reallocations, not a limit: 16 slots and 10 stats entries reserve
  // 1024 + 5120 + 1280 = 7424 bytes, and longer text still grows the string.
  w.out.reserve(1024 + data.buildingSlots().size() * 320 + data.statsEntries.size() * 128);
  w.Value(data);
  return std::move(w.out);
}

std::string Write(const VisitorPersister& data) {
  Writer w;
  w.out.reserve(64 + data.visitors().size() * 300);
  w.Value(data);
  return std::move(w.out);
}

void Overwrite(std::string_view json, GameData& data) {
  OverwriteRecord(json, data);
}
void Overwrite(std::string_view json, VisitorPersister& data) {
  OverwriteRecord(json, data);
}

bool IsObject(std::string_view json) {
  try {
    // Text nested deeper than MaxDepth also gives false, since Parse throws for it as well.
    return Parse(json).is_object();
  } catch (const SaveFormatError&) {
    return false;
  }
}

std::optional<SavedVersion> VersionOf(std::string_view json) {
  const Json j = Parse(json);
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find("_version");
  // A missing or non-numeric version is no error here; only text that cannot be parsed throws.
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return SavedVersion{it->dump(), it->get<double>()};
}

}  // namespace SaveJson
