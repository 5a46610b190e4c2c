/*
 * Builds one of five reports from stored events and returns it as an aligned text table or as CSV.
 * The entry point picks a builder by kind; the builder gives the store a list of event names and a
 * callback that folds each event into local maps, so the store must have made all its callbacks by
 * the time ForEachEvent returns. The builder then turns the maps into rows of strings, headings
 * first, and one shared renderer escapes and lays them out. No event data is kept between calls,
 * so each report reads the store afresh. The maps are ordered, which fixes the order of rows and
 * columns.
 */
#include "tools/collector/Report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace collector {

namespace {

using nlohmann::json;
using Table = std::vector<std::vector<std::string>>;  // the first row holds the headings

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Rounds down rather than toward zero, so times before 1970 land on the right day: -1 ms divides
// to 0 with a negative remainder, giving day -1, while exactly -86,400,000 ms has no remainder and
// stays at -1.
std::int64_t Day(std::int64_t ms) {
  return ms / MillisecondsPerDay - (ms % MillisecondsPerDay < 0 ? 1 : 0);
}

// Counts years from 1 March, so a leap day falls at the end of a year, and works in 400-year eras
// of 146097 days. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// becomes 1970-01-01.
std::string DayText(std::int64_t day) {
  // Civil date from days since 1970 (Howard Hinnant's algorithm).
  const std::int64_t z = day + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year that began before them, so they need one
  // year more: for day 0, 369 + 1600 + 1 is 1970.
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  return text;
}

// A zero whole gives "-" instead of a division by zero; 1 of 8 gives "12.5%".
std::string Percent(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

std::string Number(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Parsing runs with exceptions off, so malformed text yields a discarded value. That, like an
// array or a bare number, becomes an empty object, and one bad event then reads as having no
// parameters instead of ending the report.
json Params(const CollectorStore::StoredEvent& e) {
  json p = json::parse(e.params, nullptr, false);
  return p.is_object() ? p : json::object();
}

// Keeps a missing or non-numeric value apart from a real 0, so callers can skip the event. A
// fractional number is cut toward zero: 3.9 becomes 3.
std::optional<std::int64_t> IntParam(const json& p, const char* key) {
  auto it = p.find(key);
  if (it == p.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
  return std::nullopt;
}

// A missing key and a value that is not a string both come back as empty text, so callers test for
// emptiness alone.
std::string TextParam(const json& p, const char* key) {
  auto it = p.find(key);
  return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A cash text ("1234", "1.5e12", with or without separators) as a number; 0 when unreadable.
double CashValue(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' || c == 'E' ||
        c == '+')
      digits += c;
  try {
    return digits.empty() ? 0.0 : std::stod(digits);
  } catch (const std::exception&) {
    // Reached when the kept characters form no number, such as a lone "-", or one too large for a
    // double, such as "1e999".
    return 0.0;
  }
}

// Cells are written as text; control characters would forge lines or colours on a terminal.
std::string Clean(const std::string& cell) {
  std::string out;
  for (const char c : cell) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

// CSV output leaves out the title, so its first line is the headings. Both forms pass cells
// through Clean before measuring or quoting them.
std::string Render(const std::string& title, const Table& table, bool csv) {
  std::string out;
  if (csv) {
    for (const auto& row : table) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out += ',';
        // Cleaning comes first, so a line break inside a cell is already the visible text \x0a and
        // cannot split the row; a comma or a quote still needs the quoting below.
        std::string cell = Clean(row[i]);
        if (cell.find_first_of(",\"") != std::string::npos ||
            (!cell.empty() && (cell[0] == '=' || cell[0] == '+'))) {
          std::string quoted = "\"";
          // A quote inside a quoted cell is doubled: a"b is written as "a""b".
          for (const char c : cell)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
          cell = quoted + "\"";
        }
        out += cell;
      }
      out += "\n";
    }
    return out;
  }
  std::vector<std::size_t> widths;
  for (const auto& row : table)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      // Measures the cleaned text because an escaped control character takes four characters
      // instead of one.
      widths[i] = std::max(widths[i], Clean(row[i]).size());
    }
  out += title + "\n";
  for (std::size_t r = 0; r < table.size(); ++r) {
    std::string line;
    for (std::size_t i = 0; i < table[r].size(); ++i) {
      const std::string cell = Clean(table[r][i]);
      // The width is the largest cleaned size in this column, so this unsigned subtraction cannot
      // wrap. Measuring and printing must keep using the same cleaned form.
      const std::string pad(widths[i] - cell.size(), ' ');
      line += i == 0 ? cell + pad : "  " + pad + cell;  // first column left, numbers right
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    out += line + "\n";
    // The rule under the headings spans all columns and the gaps between them, without a gap after
    // the last: widths 4 and 3 give 6 + 5 - 2 = 9 dashes.
    if (r == 0) {
      std::size_t total = 0;
      for (std::size_t w : widths)
        total += w + 2;
      out += std::string(total > 2 ? total - 2 : 0, '-') + "\n";
    }
  }
  if (table.size() == 1) out += "(no data)\n";
  return out;
}

// Counts distinct devices per step, so a device that repeats a step counts once there. Shares are
// relative to the lowest step number found, and drops to the next lower step found, even if
// numbers between them are absent. With 200 devices and then 150, the second row shows 75.0% and
// "50 (25.0%)"; a step with more devices than the one before shows a negative drop.
std::string Tutorial(CollectorStore& store, bool csv) {
  std::map<std::int64_t, std::set<std::string>> devicesByStep;
  std::map<std::int64_t, std::string> names;
  store.ForEachEvent({"TutorialStep"}, [&](const CollectorStore::StoredEvent& e) {
    const json p = Params(e);
    const auto step = IntParam(p, "step");
    if (!step) return;
    devicesByStep[*step].insert(e.deviceId);
    // The first non-empty name met for a step is kept; later events only fill a name that is still
    // empty.
    if (names[*step].empty()) names[*step] = TextParam(p, "stepName");
  });
  Table t{{"step", "name", "devices", "of first", "drop from previous"}};
  std::int64_t first = -1, previous = -1;
  for (const auto& [step, devices] : devicesByStep) {
    const auto n = static_cast<std::int64_t>(devices.size());
    if (first < 0) first = n;
    t.push_back(
        {std::to_string(step), names[step], std::to_string(n), Percent(n, first),
         previous < 0 ? "-" : std::to_string(previous - n) + " (" + Percent(previous - n, previous) + ")"});
    previous = n;
  }
  return Render("Tutorial funnel (devices reaching each step)", t, csv);
}

// Groups devices by install day and counts those active on exactly the first and exactly the
// seventh day after it. A device installed on day 100 counts for day 7 if seen on day 107, but not
// if seen only on 106 or 108. Devices without an appinstall event belong to no group.
std::string Retention(CollectorStore& store, bool csv) {
  std::map<std::string, std::int64_t> installDay;
  std::map<std::string, std::set<std::int64_t>> activeDays;
  store.ForEachEvent({"appinstall", "appstart", "appresume"}, [&](const CollectorStore::StoredEvent& e) {
    const std::int64_t day = Day(e.localEventTime);
    if (e.name == "appinstall") {
      // Several installs of one device collapse into the earliest day, whatever order the events
      // arrive in, so the device is counted in one cohort.
      auto [it, fresh] = installDay.emplace(e.deviceId, day);
      if (!fresh) it->second = std::min(it->second, day);
    } else {
      activeDays[e.deviceId].insert(day);
    }
  });
  struct Cohort {
    std::int64_t devices = 0, day1 = 0, day7 = 0;
  };
  std::map<std::int64_t, Cohort> cohorts;
  for (const auto& [device, day] : installDay) {
    Cohort& c = cohorts[day];
    ++c.devices;
    // Indexing adds an empty set for a device that was never active after its install, so both
    // lookups simply fail.
    const auto& days = activeDays[device];
    if (days.count(day + 1)) ++c.day1;
    if (days.count(day + 7)) ++c.day7;
  }
  Table t{{"install day", "installs", "day 1", "day 1 %", "day 7", "day 7 %"}};
  for (const auto& [day, c] : cohorts)
    t.push_back({DayText(day), std::to_string(c.devices), std::to_string(c.day1), Percent(c.day1, c.devices),
                 std::to_string(c.day7), Percent(c.day7, c.devices)});
  return Render("Retention by install day (UTC days of appinstall, then appstart or appresume)", t, csv);
}

std::string Sessions(CollectorStore& store, bool csv) {
  struct Span {
    // The extremes make the first event set both ends. Spans are created only while handling an
    // event, so last is never below first afterwards.
    std::int64_t first = INT64_MAX, last = INT64_MIN;
    std::int64_t reported = 0;  // the longest "duration" of its apprunning events, seconds
  };
  std::map<std::pair<std::string, std::string>, Span> sessions;
  store.ForEachEvent({"appstart", "appresume", "apprunning", "appinstall", "appupdate"},
                     [&](const CollectorStore::StoredEvent& e) {
                       // The device is part of the key, so equal session ids on two devices remain
                       // two sessions.
                       Span& s = sessions[{e.deviceId, e.sessionId}];
                       s.first = std::min(s.first, e.localEventTime);
                       s.last = std::max(s.last, e.localEventTime);
                       if (e.name == "apprunning")
                         s.reported = std::max(s.reported, IntParam(Params(e), "duration").value_or(0));
                     });
  std::map<std::string, std::int64_t> perDevice;
  std::vector<double> lengths;  // minutes
  // A session lasts as long as the greater of its event span and its longest reported duration.
  // Events 90,000 ms apart with a reported 300 give max(90, 300) seconds, or 5 minutes; a session
  // with one event and no duration counts as 0.
  for (const auto& [key, s] : sessions) {
    ++perDevice[key.first];
    const double seconds =
        std::max(static_cast<double>(s.last - s.first) / 1000.0, static_cast<double>(s.reported));
    lengths.push_back(seconds / 60.0);
  }
  std::vector<double> counts;
  counts.reserve(perDevice.size());
  for (const auto& [device, n] : perDevice)
    counts.push_back(static_cast<double>(n));
  // Takes the value at index q * n of the sorted list, without interpolating: for 4 values the
  // median is the third, and for 10 values the 90th percentile is the last. The clamp makes q =
  // 1.0 the maximum, and the by-value parameter leaves the caller's list unsorted.
  const auto at = [](std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
      sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  Table t{{"measure", "mean", "median", "90th percentile", "max"}};
  t.push_back({"sessions per device", Number(mean(counts), 2), Number(at(counts, 0.5), 0),
               Number(at(counts, 0.9), 0), Number(at(counts, 1.0), 0)});
  t.push_back({"session length (minutes)", Number(mean(lengths), 1), Number(at(lengths, 0.5), 1),
               Number(at(lengths, 0.9), 1), Number(at(lengths, 1.0), 1)});
  std::string title = "Sessions: " + std::to_string(perDevice.size()) + " devices, " +
                      std::to_string(sessions.size()) + " sessions";
  // Drops the rows of zeros when there are no sessions, so that Render sees headings alone and
  // prints "(no data)".
  if (perDevice.empty()) t.resize(1);
  return Render(title, t, csv);
}

// Gathers totals per device first and assigns them to a variant only after all events are read,
// because a device's variant can turn up after its videos or spending. All its activity goes to
// its latest variant: a device on A at time 10 and on B at time 20 counts wholly under B.
std::string Variants(CollectorStore& store, bool csv) {
  struct Device {
    std::string variant;
    std::int64_t variantTime = INT64_MIN;
    std::int64_t videos = 0;
    double cash = 0;
  };
  std::map<std::string, Device> devices;
  store.ForEachEvent({"appinstall", "appupdate", "MegaBoost", "IdleCash", "SessionBlocker", "CashSpent"},
                     [&](const CollectorStore::StoredEvent& e) {
                       Device& d = devices[e.deviceId];
                       const json p = Params(e);
                       if (e.name == "appinstall" || e.name == "appupdate") {
                         const std::string v = TextParam(p, "variant");
                         // Compares event times, so arrival order does not matter unless times are
                         // equal; then the event handled later wins. An event without a variant
                         // leaves the known one in place.
                         if (!v.empty() && e.localEventTime >= d.variantTime) {
                           d.variant = v;
                           d.variantTime = e.localEventTime;
                         }
                       } else if (e.name == "CashSpent") {
                         d.cash += CashValue(TextParam(p, "amount"));
                       } else if (TextParam(p, "stepName") == "adFinished") {
                         // Of the remaining three event names, only those whose stepName is
                         // "adFinished" count as a video.
                         ++d.videos;
                       }
                     });
  struct Totals {
    std::int64_t devices = 0, videos = 0;
    double cash = 0;
  };
  std::map<std::string, Totals> byVariant;
  for (const auto& [id, d] : devices) {
    Totals& t = byVariant[d.variant.empty() ? "(none)" : d.variant];
    ++t.devices;
    t.videos += d.videos;
    t.cash += d.cash;
  }
  Table t{{"measure"}};
  for (const auto& [variant, totals] : byVariant)
    t[0].push_back(variant);
  // The table is turned on its side, with variants as columns. Headings and cells both walk
  // byVariant in its order, which keeps each figure under its own variant.
  std::vector<std::string> rows[5] = {{"devices"},
                                      {"rewarded videos finished"},
                                      {"videos per device"},
                                      {"cash spent"},
                                      {"cash spent per device"}};
  for (const auto& [variant, x] : byVariant) {
    const double n = static_cast<double>(std::max<std::int64_t>(1, x.devices));
    rows[0].push_back(std::to_string(x.devices));
    rows[1].push_back(std::to_string(x.videos));
    rows[2].push_back(Number(static_cast<double>(x.videos) / n, 2));
    rows[3].push_back(Number(x.cash, 0));
    rows[4].push_back(Number(x.cash / n, 0));
  }
  if (!byVariant.empty())
    for (auto& r : rows)
      t.push_back(r);
  return Render("Rewarded videos and cash spent by variant (from appinstall/appupdate)", t, csv);
}

// Adds up two signals per workshop: hint dialogs, keyed by "slot", and incomplete supplier rounds,
// keyed by "stall_index". Both numbers index the same map, so equal values share a row. Hints and
// rounds count events, while the devices column counts distinct devices over both.
std::string Bottlenecks(CollectorStore& store, bool csv) {
  struct Counts {
    std::int64_t hints = 0, incomplete = 0;
    std::set<std::string> devices;
  };
  std::map<std::int64_t, Counts> bySlot;
  store.ForEachEvent({"DialogOpened", "SupplierIncompleteRound"}, [&](const CollectorStore::StoredEvent& e) {
    const json p = Params(e);
    if (e.name == "DialogOpened") {
      if (TextParam(p, "dialog_id") != "bottleneckWorkshopHint") return;
      const auto slot = IntParam(p, "slot");
      if (!slot) return;
      ++bySlot[*slot].hints;
      bySlot[*slot].devices.insert(e.deviceId);
    } else if (const auto stall = IntParam(p, "stall_index")) {
      ++bySlot[*stall].incomplete;
      bySlot[*stall].devices.insert(e.deviceId);
    }
  });
  std::vector<std::pair<std::int64_t, Counts>> ranked(bySlot.begin(), bySlot.end());
  // Ranks by the sum of both counts, highest first: 2 hints and 5 rounds come before 6 hints. The
  // list starts in slot order and the sort is stable, so ties stay in ascending slot order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.second.hints + a.second.incomplete > b.second.hints + b.second.incomplete;
  });
  Table t{{"workshop slot", "bottleneck hints", "incomplete supplier rounds", "devices"}};
  for (const auto& [slot, c] : ranked)
    t.push_back({std::to_string(slot), std::to_string(c.hints), std::to_string(c.incomplete),
                 std::to_string(c.devices.size())});
  return Render("Workshops most often bottlenecks (hint dialogs) or left short by the supplier", t, csv);
}

}  // namespace

// The names must match the comparisons in Report and the list in its error text; a new kind has to
// be added in all three places. The static list outlives the call, so the returned reference stays
// valid.
const std::vector<std::string>& ReportKinds() {
  static const std::vector<std::string> kinds{"tutorial", "retention", "sessions", "variants", "bottlenecks"};
  return kinds;
}

// Kinds match exactly, including case, and an unknown one throws before the store is read.
// Exceptions from the store pass through to the caller, with no partial report returned.
std::string Report(CollectorStore& store, const std::string& kind, bool csv) {
  if (kind == "tutorial") return Tutorial(store, csv);
  if (kind == "retention") return Retention(store, csv);
  if (kind == "sessions") return Sessions(store, csv);
  if (kind == "variants") return Variants(store, csv);
  if (kind == "bottlenecks") return Bottlenecks(store, csv);
  throw std::invalid_argument("unknown report " + kind +
                              " (tutorial, retention, sessions, variants, bottlenecks)");
}

}  // namespace collector
