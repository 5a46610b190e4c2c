#pragma once
// One telemetry event as the game hands it to the telemetry: a name and its parameters in order.
// The value kinds are those the event store writes as JSON: 32- and 64-bit integers, 32-bit floats,
// booleans and texts (anything else is passed as its text form).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using TrackingValue = std::variant<std::int32_t, std::int64_t, float, bool, std::string>;

struct TrackingParameter {
  std::string key;
  TrackingValue value;
};

// Parameters in the order they are written.
using TrackingParameters = std::vector<TrackingParameter>;

struct TrackingEvent {
  std::string_view name;
  const TrackingParameters& parameters;
  // False for the events that only the game's own event store receives ("Clicked", "screenshot").
  bool toAnalytics = true;
};

// Where the calls of `Tracking` go: the telemetry's fan-out, or a recording twin in tests. Called on
// the game thread only.
class TrackingSink {
 public:
  virtual ~TrackingSink() = default;
  virtual void OnEvent(const TrackingEvent& event) = 0;
  // One screenshot now, if the recorder is idle (a visitor got stuck).
  virtual void RequestScreenshot() {}
  // Dense screenshot recording on or off (an upgrade left untaken, a tutorial step not done).
  virtual void RecordScreenshots(bool /*active*/) {}
};
