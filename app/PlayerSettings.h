#pragma once
// The player's settings among the run's settings: the number notation, fullscreen, the telemetry
// switch and the language. Declares the values each accepts (the language's from the locale files),
// applies what they mean at start, and follows every change the game makes while it runs, so the
// settings dialog only has to call engine::Settings::Change.

#include <functional>

#include "platform/core/Settings.h"
#include "platform/core/Subscription.h"
#include "ui/PreferenceRows.h"

class LocaleLibrary;
class LocalizationManager;
struct GameChannels;
namespace telemetry {
class TelemetryRuntime;
}

namespace app {

class PlayerSettings {
 public:
  static constexpr const char* NotationSetting = PreferenceRows::NotationSetting;  // letters | scientific
  static constexpr const char* FullscreenSetting = PreferenceRows::FullscreenSetting;
  static constexpr const char* TelemetrySetting = PreferenceRows::TelemetrySetting;

  // Declares the rules of the player's settings and checks every value read at start; throws
  // engine::SettingsError naming the key, the bad value and the allowed values.
  static void Declare(engine::Settings& settings, const LocaleLibrary& locales);
  // The notation is needed before the first text is drawn.
  static void ApplyAtStart(const engine::Settings& settings);

  // What a change reaches; each may be missing (headless runs have no window).
  struct Targets {
    GameChannels* channels = nullptr;  // the locale channel redraws every text after a new notation
    telemetry::TelemetryRuntime* telemetry = nullptr;
    const LocaleLibrary* locales = nullptr;
    std::function<LocalizationManager*()> localization;  // the running scene's manager, if any
    std::function<void(bool)> setFullscreen;
  };
  // Applies every later change of `settings`; ends when the returned subscription goes.
  static engine::Subscription Follow(engine::Settings& settings, Targets targets);
  // Applies one key's current value.
  static void Apply(const engine::Settings& settings, const std::string& key, const Targets& targets);
};

}  // namespace app
