/*
 * Gathers log lines into one text, newest first, and shows it in a window that can be faded.
 * Engine lines may arrive on other threads, so the listener only queues them under a mutex and
 * Update moves them into the text. Direct calls to Log skip the queue and change the text and its
 * widget at once, without a lock, so they belong on the thread that runs Update.
 */
#include "ui/LogScreen.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Clipboard.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

// "2026-12-24 03:15:09" in local time.
std::string LocalDateTime(const engine::WallClock& clock) {
  // Converts ticks to seconds, moves the origin to 1970 and adds the local offset.
  const std::int64_t seconds = clock.UtcNow().ticks / engine::FileTime::TicksPerSecond -
                               engine::FileTime::UnixEpochTicks / engine::FileTime::TicksPerSecond +
                               clock.LocalOffsetSeconds();
  std::int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division truncates towards zero, so a time before 1970 has to borrow a day: -1 second gives
  // day 0 and rest -1, corrected to day -1 and rest 86399, which is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  const std::int64_t z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
  // Years are counted from March, which puts the leap day last. Day 0 gives z 719468, era 4, doe
  // 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  const std::int64_t doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9,
                     y = yoe + era * 400 + (m <= 2);
  char text[160];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

}  // namespace

void LogScreen::Awake() {
  if (!Instance()) engine::InstanceSlot<LogScreen>::Install(this);
  OnLogScreenButton();  // starts in the opposite state of the scene's set-up
  if (followEngineLog)
    engine::Log::SetLineListener([this](engine::Log::Level, std::string_view line) {
      std::lock_guard lock(_pendingMutex);
      _pending.emplace_back(line);
    });
}

void LogScreen::Update() {
  std::vector<std::string> lines;
  {
    // Swapping keeps the lock short. The loop below runs without it, so a line logged meanwhile
    // can still be queued for the next frame.
    std::lock_guard lock(_pendingMutex);
    lines.swap(_pending);
  }
  for (const std::string& line : lines)
    Log(line);
}

void LogScreen::OnDestroy() {
  // The listener captures this object, so it has to go before the object does.
  if (followEngineLog) engine::Log::SetLineListener({});
  engine::InstanceSlot<LogScreen>::Uninstall(this);
}

void LogScreen::OnLogScreenButton() {
  _shown = !_shown;
  // Hiding stops the touch catching but leaves the log text visible at 0.4 opacity.
  if (image) image->raycastTarget = _shown;
  if (backgroundImage) backgroundImage->color.a = _shown ? 0.8f : 0.0f;
  if (logText) logText->color = engine::Color{0.0f, 0.0f, 0.0f, _shown ? 1.0f : 0.4f};
  if (clipboardButton) clipboardButton->SetActive(_shown);
  if (button)
    button->color = _shown ? engine::Color{1.0f, 0.0f, 0.0f, 1.0f} : engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
}

void LogScreen::Log(const std::string& message) {
  std::string line = "[";
  line += LocalDateTime(wallClock());
  line += "]>> ";
  line += engine::Log::Redacted(message);
  line += "\n";
  _text = line + _text;
  // The oldest lines go once the window holds more than it can show in a long session.
  constexpr std::size_t MaxChars = 60000;
  // Cuts after the last line break at or before position 60000, so only whole lines remain.
  if (_text.size() > MaxChars) _text.erase(_text.rfind('\n', MaxChars) + 1);
  if (logText) logText->SetText(_text);
}

// Redacts the kept text once more, which also covers secrets registered after a line was stored.
void LogScreen::CopyToClipboard() {
  static engine::MemoryClipboard fallback;
  engine::Clipboard* clipboard = engine::Clipboard::Instance();
  (clipboard ? *clipboard : fallback).SetText(engine::Log::Redacted(_text));
}
