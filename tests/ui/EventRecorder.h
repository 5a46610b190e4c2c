/*
 * Acts as the telemetry sink for exactly its own lifetime and flattens each event it receives into
 * one text line, so a test can compare whole lines or count them by event name.
 */
#pragma once
// Records the telemetry calls of a test as "Name key=value key=value" lines.

#include <string>
#include <variant>
#include <vector>

#include "state/Tracking.h"
#include "state/TrackingEvent.h"

class EventRecorder : public TrackingSink {
 public:
  EventRecorder() { Tracking::InstallSink(this); }
  ~EventRecorder() override { Tracking::UninstallSink(this); }

  void OnEvent(const TrackingEvent& event) override {
    std::string line(event.name);
    for (const TrackingParameter& p : event.parameters) {
      line += " " + p.key + "=";
      std::visit(
          [&](const auto& v) {
            // The bool branch must stand before the numeric fallback, since std::to_string(true)
            // would give "1".
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
              line += v;
            else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>)
              line += v ? "true" : "false";
            else
              line += std::to_string(v);
          },
          p.value);
    }
    lines.push_back(line);
  }
  // The recorded lines whose event name is `name`.
  std::vector<std::string> Named(const std::string& name) const {
    std::vector<std::string> out;
    // The added space keeps "Bonus" from matching "BonusCash amount=5"; the equality catches an
    // event without parameters.
    for (const std::string& l : lines)
      if (l.rfind(name + " ", 0) == 0 || l == name) out.push_back(l);
    return out;
  }
  std::vector<std::string> lines;
};
