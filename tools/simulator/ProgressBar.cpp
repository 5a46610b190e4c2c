/*
 * Draws one line of progress on a terminal, overwriting it with a carriage return each time. The
 * caller passes the simulated tick to Update and may then run on to NextUpdateTick before calling
 * again.
 */
#include "tools/simulator/ProgressBar.h"

#include <cstdio>
#include <limits>

namespace sim {

ProgressBar::ProgressBar(std::ostream& out, std::int64_t total, int workshopGoal, bool enabled)
    : _out(out), _total(total > 0 ? total : 1), _workshopGoal(workshopGoal), _enabled(enabled) {
  // A disabled bar never asks the caller to stop for it, and Finish stays silent because nothing
  // was drawn.
  if (!_enabled) _nextTick = std::numeric_limits<std::int64_t>::max();
}

ProgressBar::~ProgressBar() {
  Finish();
}

void ProgressBar::Update(std::int64_t tick, int workshops) {
  if (!_enabled) return;
  const int step = static_cast<int>(tick * Steps / _total);
  // The extra tick makes up for the truncated division: with a total of 300, step 1 begins at tick
  // 2, while 300 / 200 alone gives 1.
  _nextTick = (static_cast<std::int64_t>(step) + 1) * _total / Steps + 1;
  if (step == _lastStep && workshops == _lastWorkshops) return;
  _lastStep = step;
  _lastWorkshops = workshops;
  constexpr int width = 40;
  const int filled = step * width / Steps;
  std::string goal;
  if (_workshopGoal > 0) goal.append(1, '/').append(std::to_string(_workshopGoal));
  char line[200];
  std::snprintf(line, sizeof line, "\r[%s%s] %5.1f%%  tick %lld/%lld  workshops %d%s",
                std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
                step * 100.0 / Steps, static_cast<long long>(tick), static_cast<long long>(_total), workshops,
                goal.c_str());
  _out << line << std::flush;
  _drawn = true;
}

void ProgressBar::Finish() {
  if (!_drawn) return;
  _out << "\r\033[K" << std::flush;
  _drawn = false;
}

}  // namespace sim
