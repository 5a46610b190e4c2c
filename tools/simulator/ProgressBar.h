#pragma once
// A one-line progress bar for long runs, redrawn in place on a terminal. It is driven by simulated
// progress only (no clock), so it never changes what a run computes or prints.

#include <cstdint>
#include <ostream>
#include <string>

namespace sim {

class ProgressBar {
 public:
  // `total` simulated seconds make 100 %; `workshopGoal` (0 for none) is shown beside the workshop
  // count; `enabled` false makes every call do nothing.
  ProgressBar(std::ostream& out, std::int64_t total, int workshopGoal, bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // The next tick at which the bar changes (the caller may run up to there in one step).
  std::int64_t NextUpdateTick() const { return _nextTick; }
  void Update(std::int64_t tick, int workshops);
  // Clears the line.
  void Finish();

  static constexpr int Steps = 200;

 private:
  std::ostream& _out;
  std::int64_t _total;
  int _workshopGoal;
  bool _enabled;
  bool _drawn = false;
  std::int64_t _nextTick = 0;
  int _lastWorkshops = -1;
  int _lastStep = -1;
};

}  // namespace sim
