/*
 * Routes player settings to the parts of the game they affect. A subscription passes each reported
 * key to Apply, which rereads the value from the settings and hands it to the matching target;
 * keys without a branch are ignored.
 */
#include "app/PlayerSettings.h"

#include "economy/CashDisplay.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "state/GameChannels.h"
#include "telemetry/TelemetryRuntime.h"

namespace app {

void PlayerSettings::Declare(engine::Settings& settings, const LocaleLibrary& locales) {
  settings.DeclareChoice(NotationSetting, CashDisplay::NotationNames());
  settings.DeclareBool(FullscreenSetting);
  settings.DeclareBool(TelemetrySetting);
  settings.DeclareChoice(LocaleLibrary::LocaleSetting, locales.SelectableCodes());
  // Must follow the declarations, whose rules it checks the loaded values against.
  settings.Validate();
}

void PlayerSettings::ApplyAtStart(const engine::Settings& settings) {
  // Text that Parse does not recognise falls back to letters.
  CashDisplay::SetNotation(
      CashDisplay::Parse(settings.GetOr(NotationSetting, "")).value_or(CashNotation::letters));
}

engine::Subscription PlayerSettings::Follow(engine::Settings& settings, Targets targets) {
  // Targets are kept in the callback, but settings is held by reference and must outlive the
  // subscription.
  return settings.onChanged().Subscribe(
      [&settings, targets = std::move(targets)](const std::string& key) { Apply(settings, key, targets); });
}

void PlayerSettings::Apply(const engine::Settings& settings, const std::string& key, const Targets& targets) {
  if (key == NotationSetting) {
    ApplyAtStart(settings);
    // Raised after the notation is set, so listeners that redraw format with the new one.
    if (targets.channels) targets.channels->onLocaleChanged.Raise();
  } else if (key == TelemetrySetting) {
    if (targets.telemetry) targets.telemetry->SetTelemetryEnabled(settings.GetBool(TelemetrySetting, true));
  } else if (key == FullscreenSetting) {
    if (targets.setFullscreen) targets.setFullscreen(settings.GetBool(FullscreenSetting, false));
  } else if (key == LocaleLibrary::LocaleSetting) {
    // Looked up at each change, since the manager belongs to the running scene.
    LocalizationManager* manager = targets.localization ? targets.localization() : nullptr;
    const std::string code = settings.GetOr(LocaleLibrary::LocaleSetting, LocaleLibrary::DefaultLocale);
    // Without a manager or locale library nothing is selected and no warning is logged.
    if (manager && targets.locales && !targets.locales->Select(*manager, code))
      engine::Log::Warning("[Localization] locale '" + code + "' is not available");
  }
}

}  // namespace app
