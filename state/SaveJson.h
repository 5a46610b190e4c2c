#pragma once
// The JSON form of the saved records: the saved fields in declaration order under their own names,
// compact. Ints, floats and 64-bit ints are numbers (floats in the shortest text that reads back to
// the same single-precision value), bools true/false, enums their integer values, vectors objects
// with "x", "y", "z", lists arrays, records nested objects, cash {"_valueString": "<digits>"}.
//
// Reading overwrites: each key present replaces its field, unknown keys are ignored and absent
// fields keep their values. List entries are new records filled from their objects.

#include <optional>
#include <string>
#include <string_view>

#include "state/GameData.h"
#include "state/SaveFormatError.h"
#include "state/VisitorPersister.h"

namespace SaveJson {

std::string Write(const GameData& data);
std::string Write(const VisitorPersister& data);

// Throws SaveFormatError (naming the offending key) for malformed JSON, a root that is not an
// object or a value of the wrong kind. The record may be partly overwritten then: read into a copy.
void Overwrite(std::string_view json, GameData& data);
void Overwrite(std::string_view json, VisitorPersister& data);

// Whether `json` is well-formed JSON whose root is an object.
bool IsObject(std::string_view json);

// The "_version" a record's JSON carries, when its root is an object holding a number there; the
// value as written, for messages ("72"), and as a number, for comparing. Throws SaveFormatError for
// malformed JSON.
struct SavedVersion {
  std::string text;
  double value = 0;
};
std::optional<SavedVersion> VersionOf(std::string_view json);

// Shortest text of a float that reads back to the same value ("0.1", "1e+20"); non-finite values,
// which JSON cannot hold, are written as 0 (NaN) or the largest finite float of their sign; a
// negative zero as "-0.0", as "-0" reads back as an integer without its sign.
std::string FloatText(float value);

}  // namespace SaveJson
