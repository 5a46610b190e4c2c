#pragma once
// Event parameters as the text of one JSON object (RFC 8259), members in order: integers and
// floats as numbers (floats in their shortest form that reads back the same, with a point as the
// decimal separator whatever the locale),
// booleans as true/false, texts as strings.

#include <string>
#include <string_view>

#include "state/TrackingEvent.h"

namespace telemetry {

std::string ToJson(const TrackingParameters& parameters);
// Appends `text` as a JSON string literal (quotes included).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace telemetry
