/*
 * Collects a run's purchases while it goes on and draws cash and idle rate as one PNG picture at
 * the end. Begin has to come first, since it stores the starting values and clears what an earlier
 * run left. OnPurchase then adds one step per purchase, and Save rebuilds both curves from those
 * steps and the runner's final tick. Nothing is recorded between purchases: Save lets cash rise
 * there at the idle rate of the latest step.
 */
#include "tools/simulator/RunChart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/chart/Chart.h"
#include "tools/simulator/SimulationFormat.h"

namespace sim {

namespace {

using engine::chart::Color;
using engine::chart::Point;

// Amounts that are not small go through GMP and lose their low digits, which a picture does not
// need.
double ToDouble(const PseudoCash& cash) {
  return cash.IsSmall() ? static_cast<double>(cash.ToInt64Unchecked()) : cash.ToMpz().get_d();
}

constexpr int ChartWidth = 1600;
constexpr int ChartHeight = 900;
constexpr double PlotWidthPixels = ChartWidth - 150;
constexpr Color CashColor{31, 119, 180, 255};
constexpr Color IdleColor{230, 120, 20, 255};
constexpr Color WorkshopColor{44, 140, 60, 255};
constexpr Color WaitColor{214, 39, 40, 48};

std::vector<engine::chart::Tick> TimeTicks(double total) {
  constexpr std::int64_t H = 3600;
  constexpr std::int64_t D = 86400;
  static constexpr std::array<std::int64_t, 22> steps = {
      1,     5,      10, 30,    60,    300,    600,    1800,   H,      2 * H,   3 * H,
      6 * H, 12 * H, D,  2 * D, 7 * D, 14 * D, 30 * D, 60 * D, 90 * D, 180 * D, 365 * D};
  std::int64_t step = steps.back();
  // Takes the first step that cuts the axis into at most ten parts: 7200 s gives 12 parts of 600
  // s, so 1800 s is used. Beyond ten steps of 365 days that last step stays and the ticks grow in
  // number.
  for (std::int64_t s : steps) {
    if (total / static_cast<double>(s) <= 10) {
      step = s;
      break;
    }
  }
  std::vector<engine::chart::Tick> ticks;
  for (std::int64_t t = 0; static_cast<double>(t) <= total; t += step)
    ticks.push_back({static_cast<double>(t), ShortDuration(t)});
  return ticks;
}

}  // namespace

std::string MagnitudeLabel(int decade) {
  if (decade < 0) return std::string("1e").append(std::to_string(decade));
  const int unit = decade / 3;
  std::string lead(1, '1');
  lead.append(static_cast<std::size_t>(decade % 3), '0');
  static const char* const named[] = {"", "K", "M", "B", "T"};
  if (unit <= 4) return lead + named[unit];
  std::string suffix;
  // Letter pairs count on from aa at 10^15, one per three decades: decade 16 gives 10aa, and
  // decade 93 is unit 31, which gives 1ba.
  suffix += static_cast<char>('a' + (unit - 5) / 26);
  suffix += static_cast<char>('a' + (unit - 5) % 26);
  return lead + suffix;
}

// Drops the parts too fine to matter: minutes go once there is a day, seconds once there is an
// hour. So 3661 becomes "1h 1m" and 90061 becomes "1d 1h".
std::string ShortDuration(std::int64_t seconds) {
  const std::int64_t d = seconds / 86400;
  const std::int64_t h = seconds / 3600 % 24;
  const std::int64_t m = seconds / 60 % 60;
  const std::int64_t s = seconds % 60;
  std::string out;
  auto part = [&](std::int64_t v, const char* unit) {
    if (!out.empty()) out += ' ';
    out += std::to_string(v) + unit;
  };
  if (d > 0) part(d, "d");
  if (h > 0) part(h, "h");
  if (m > 0 && d == 0) part(m, "m");
  if (s > 0 && d == 0 && h == 0) part(s, "s");
  return out.empty() ? "0" : out;
}

void RunChart::Begin(const SimulationRunner& runner) {
  _startCash = ToDouble(runner.cash());
  _startIdle = ToDouble(runner.idleCash());
  _lastPurchaseTick = runner.ticks();
  _workshops.clear();
  _steps.clear();
  // Below every real wait, so that even a first purchase with a wait of 0 sets _longestWaitEnd,
  // which is not reset here.
  _longestWait = -1;
}

void RunChart::OnPurchase(const SimulationRunner::Purchase& p) {
  // Adding the price back gives the cash just before the purchase, the top of the drop in the
  // curve.
  _steps.push_back(
      {p.tick, ToDouble(p.cashAfter + p.price), ToDouble(p.cashAfter), ToDouble(p.idleCashAfter)});
  if (p.type == SimulationRunner::newBuilding) _workshops.emplace_back(p.tick, p.slot + 1);
  // Strictly greater, so the earliest of several equally long waits is the one marked.
  if (p.ticksSinceLast > _longestWait) {
    _longestWait = p.ticksSinceLast;
    _longestWaitEnd = p.tick;
  }
  _lastPurchaseTick = p.tick;
}

void RunChart::Save(const std::string& path, const SimulationRunner& runner,
                    const std::string& variant) const {
  const std::int32_t end = runner.ticks();
  const double total = std::max(1, end);
  double secondsPerPixel = total / PlotWidthPixels;

  // Must match the test and length of the axis cut further down, or the curve would be sampled for
  // the wrong scale. With the last purchase at 1000 of 100000 s, 1250 s are shown, so a pixel is
  // about 0.86 s, not 69.
  if (!_steps.empty() && _lastPurchaseTick < total / 5)
    secondsPerPixel = std::max(10.0, std::ceil(_lastPurchaseTick * 1.25)) / PlotWidthPixels;
  // Cash drops at every purchase: a thin line, under the idle rate's thick one.
  engine::chart::Series cash{"cash", CashColor, 1, {}};
  engine::chart::Series idle{"idle rate (per second)", IdleColor, 3, {}};
  // Between purchases the cash grows by the idle rate every second: sample that rise finely enough
  // for its curve on the logarithmic axis.
  auto rise = [&](std::int32_t from, std::int32_t to, double startCash, double rate) {
    const double width = (to - from) / secondsPerPixel;
    // About one point per three pixels, and at least one, so that every leg reaches its end.
    const int samples = std::clamp(static_cast<int>(width / 3), 1, 60);
    for (int i = 1; i <= samples; ++i) {
      // Squaring packs the points towards the start, where steady growth bends most on a
      // logarithmic axis: four samples fall at 1/16, 1/4, 9/16 and 1 of the leg.
      const double t = from + (to - from) * std::pow(static_cast<double>(i) / samples, 2.0);
      cash.points.push_back({t, startCash + rate * (t - from)});
    }
  };
  cash.points.push_back({0, _startCash});
  idle.points.push_back({0, _startIdle});
  std::int32_t from = 0;
  double startCash = _startCash;
  double rate = _startIdle;
  for (const Step& s : _steps) {
    // Several purchases may share a tick; no time passes between them, so there is no rise to
    // draw.
    if (s.tick > from) rise(from, s.tick, startCash, rate);
    cash.points.push_back({static_cast<double>(s.tick), s.cashBefore});
    cash.points.push_back({static_cast<double>(s.tick), s.cashAfter});
    // Two points on the same tick, old rate then new, draw a vertical stair instead of a slope.
    idle.points.push_back({static_cast<double>(s.tick), rate});
    idle.points.push_back({static_cast<double>(s.tick), s.idleAfter});
    from = s.tick;
    startCash = s.cashAfter;
    rate = s.idleAfter;
  }
  if (end > from) rise(from, end, startCash, rate);
  idle.points.push_back({total, rate});

  double low = INFINITY;
  double high = 0;
  for (const auto* series : {&cash, &idle}) {
    for (const Point& p : series->points) {
      // Zero and negative values have no logarithm and must not set the range; if nothing positive
      // remains, the axis runs from 1 to 10.
      if (p.y > 0) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
      }
    }
  }
  if (!(high > 0)) {
    low = 1;
    high = 10;
  }
  const int lowDecade = static_cast<int>(std::floor(std::log10(low)));
  // Keeps at least one decade of height: a flat 1000 has floor and ceiling 3 and gets the axis
  // 10^3 to 10^4.
  const int highDecade = std::max(lowDecade + 1, static_cast<int>(std::ceil(std::log10(high))));

  // A run that stalls early would squeeze everything into the first pixels: the time axis then ends
  // a quarter past the last purchase, and the subtitle says so.
  double shown = total;
  std::string cut;
  if (!_steps.empty() && _lastPurchaseTick < total / 5) {
    shown = std::max(10.0, std::ceil(_lastPurchaseTick * 1.25));
    cut = "  |  no purchase after " + SimulationFormat::Duration(_lastPurchaseTick) + ": time axis cut at " +
          SimulationFormat::Duration(static_cast<std::int64_t>(shown));
  }

  engine::chart::Chart chart;
  chart.width = ChartWidth;
  chart.height = ChartHeight;
  chart.title = "Balancing run: cash and idle rate over simulated time";
  chart.x = {"simulated time", 0, shown, false, TimeTicks(shown)};
  chart.y = {"money, logarithmic (K 10^3, M 10^6, B 10^9, T 10^12, aa 10^15, ab 10^18, ...)",
             std::pow(10.0, lowDecade),
             std::pow(10.0, highDecade),
             true,
             {}};
  const int decades = highDecade - lowDecade;
  const int every = decades <= 16 ? 1 : decades <= 48 ? 3 : 6;
  for (int d = lowDecade; d <= highDecade; ++d) {
    // Tall ranges label only decades divisible by 3 or 6, which are the ones where a new unit
    // begins, such as 1K and 1M.
    if (d % every == 0) chart.y.ticks.push_back({std::pow(10.0, d), MagnitudeLabel(d)});
  }

  // The longest wait may still be running at the end of the run.
  std::int32_t wait = _longestWait;
  std::int32_t waitEnd = _longestWaitEnd;
  // Without any purchase this compares with -1 and always holds, so waitEnd is set before it is
  // used.
  if (end - _lastPurchaseTick > wait) {
    wait = end - _lastPurchaseTick;
    waitEnd = end;
  }
  if (wait > 0) {
    chart.bands.push_back({static_cast<double>(waitEnd - wait), static_cast<double>(waitEnd),
                           "longest wait between purchases: " + SimulationFormat::Duration(wait) +
                               (waitEnd == end && end > _lastPurchaseTick ? " (to the end of the run)" : ""),
                           WaitColor});
  }
  for (const auto& [tick, number] : _workshops)
    chart.markers.push_back({static_cast<double>(tick), std::to_string(number), WorkshopColor});
  if (!_workshops.empty()) chart.markerLegend = "workshop built (its number)";
  // The moves empty both series, so the value range has to be read from them before this point.
  chart.series = {std::move(cash), std::move(idle)};
  const auto counted = [](long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  chart.subtitle = "variant " + variant + "  |  " + counted(runner.purchaseCount(), "purchase", "purchases") +
                   "  |  " + counted(runner.workshopCount(), "workshop", "workshops") + "  |  ended at " +
                   SimulationFormat::Duration(end) + " (tick " + std::to_string(end) + ")" + cut;
  engine::chart::SavePng(chart, path);
}

}  // namespace sim
