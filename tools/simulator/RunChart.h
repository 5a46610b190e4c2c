#pragma once
// Collects what a run's chart shows (cash and idle rate over simulated time, the workshops built,
// the longest wait between purchases) and draws it.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/simulator/RunViews.h"

namespace sim {

class RunChart final : public ChartRecorder {
 public:
  void Begin(const SimulationRunner& runner) override;
  void OnPurchase(const SimulationRunner::Purchase& p) override;
  // Throws engine::chart::ChartError (a std::runtime_error).
  void Save(const std::string& path, const SimulationRunner& runner,
            const std::string& variant) const override;

 private:
  struct Step {
    std::int32_t tick;
    double cashBefore;
    double cashAfter;
    double idleAfter;
  };
  double _startCash = 0;
  double _startIdle = 0;
  std::vector<Step> _steps;
  std::vector<std::pair<std::int32_t, int>> _workshops;  // tick, workshop number
  std::int32_t _lastPurchaseTick = 0;
  std::int32_t _longestWait = -1;
  std::int32_t _longestWaitEnd = 0;
};

// Decade labels in the game's magnitude suffixes: 1, 10, 100, 1K, ..., 1T, 1aa.
std::string MagnitudeLabel(int decade);
// A short duration for axis labels: "45m", "6h", "2d 6h".
std::string ShortDuration(std::int64_t seconds);

}  // namespace sim
