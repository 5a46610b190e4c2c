#pragma once
// The player's own settings in the settings dialog, below its other rows: the language (a button
// that goes on to the next language, each shown by its own name), the number notation (the button
// shows an amount as it would read), fullscreen and the analytics switch (checkboxes). Each press
// stores the choice through engine::Settings::Change, which applies it at once; the rows redraw
// whenever the dialog is shown and whenever a setting changes while it is (F11, the language).

#include <string>

#include "economy/CashDisplay.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "ui/PanelKit.h"

namespace engine {
class Image;
class Settings;
}  // namespace engine
class LocaleLibrary;
class SettingsModal;

class PreferenceRows final : public engine::Component {
 public:
  // The settings' keys (app/PlayerSettings applies them).
  static constexpr const char* NotationSetting = CashDisplay::Setting;
  static constexpr const char* FullscreenSetting = "fullscreen";
  static constexpr const char* TelemetrySetting = "telemetryEnabled";
  static constexpr const char* LocaleSetting = "locale";

  // Appends the four rows to the dialog's row list and puts their component on the dialog's object.
  static PreferenceRows& Build(SettingsModal& dialog);

  SettingsModal* dialog = nullptr;
  engine::Settings* settings = nullptr;    // default: engine::Settings::Instance()
  const LocaleLibrary* locales = nullptr;  // default: LocaleLibrary::Instance()
  PanelKit::LabelledButton languageButton;
  PanelKit::LabelledButton notationButton;
  engine::Image* fullscreenCheckbox = nullptr;
  engine::Image* telemetryCheckbox = nullptr;

  void NextLanguage();
  void ToggleNotation();
  void ToggleFullscreen();
  void ToggleTelemetry();
  // Draws every row's state from the settings.
  void Redraw();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Settings* Store() const;
  const LocaleLibrary* Locales() const;
  std::string CurrentLocale() const;
  void Change(const char* key, const std::string& value);

  engine::Subscription _onChanged;
  // A setting changed while shown: redrawn in the next frame, once everyone has applied it.
  bool _redrawPending = false;
  bool _captionsPending = false;
};
