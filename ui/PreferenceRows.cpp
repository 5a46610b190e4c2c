/*
 * Adds four rows to an existing settings dialog and keeps what they show in step with the stored
 * settings. A press only works out the next value and hands it to Change; it never touches the
 * widgets. The store's change signal then sets flags, and Update redraws from the settings, so
 * changes made elsewhere take the same path. Build needs a dialog whose row list is already set.
 */
#include "ui/PreferenceRows.h"

#include <algorithm>
#include <vector>

#include "economy/CashDisplay.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/SoundEffects.h"
#include "ui/SettingsModal.h"
#include "ui/SettingsRows.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"

// Both classes name the locale key on their own; if they drifted apart, a language press would
// store under a key that the library does not use.
static_assert(std::string_view(PreferenceRows::LocaleSetting) == LocaleLibrary::LocaleSetting);

namespace {

constexpr engine::Vector2 Right{1.0f, 0.5f};
constexpr engine::Vector2 ButtonSize{280.0f, 100.0f};
// The amount the notation button shows, so the player sees the difference: "1.23M" or "1.23e6".
const PseudoCash SampleAmount(1'234'567);

// Unlike SettingsRows::AddButton, this does not register the label in staticLabels: its text
// depends on the current setting and is written by Redraw.
PanelKit::LabelledButton ControlButton(const SettingsRows::Row& row, std::function<void()> press) {
  PanelKit::LabelledButton b = PanelKit::CreateButton(*row.control, "Button", "button_green.svg", Right,
                                                      {0, 0}, ButtonSize, UiLayout::FontButton + 2);
  b.button->onClick.AddListener(std::move(press));
  return b;
}

}  // namespace

PreferenceRows& PreferenceRows::Build(SettingsModal& dialog) {
  // The lambdas below capture the component itself through this reference, so they stay valid
  // after Build returns, for as long as the component lives.
  auto& rows = dialog.gameObject().AddComponent<PreferenceRows>();
  rows.dialog = &dialog;
  SettingsRows& list = *dialog.rows;
  rows.languageButton =
      ControlButton(list.Add("Language", "bazaar.settings.language"), [&rows] { rows.NextLanguage(); });
  rows.notationButton =
      ControlButton(list.Add("Notation", "bazaar.settings.notation"), [&rows] { rows.ToggleNotation(); });
  rows.fullscreenCheckbox =
      list.AddCheckbox("Fullscreen", "bazaar.settings.fullscreen", [&rows] { rows.ToggleFullscreen(); })
          .checkbox;
  rows.telemetryCheckbox =
      list.AddCheckbox("Telemetry", "bazaar.settings.telemetry", [&rows] { rows.ToggleTelemetry(); })
          .checkbox;
  dialog.onShown.push_back([&rows] { rows.Redraw(); });
  return rows;
}

engine::Settings* PreferenceRows::Store() const {
  return settings ? settings : engine::Settings::Instance();
}

const LocaleLibrary* PreferenceRows::Locales() const {
  return locales ? locales : LocaleLibrary::Instance();
}

std::string PreferenceRows::CurrentLocale() const {
  if (const LocalizationManager* manager = LocalizationManager::Instance();
      manager && manager->currentLocale())
    return *manager->currentLocale();
  return LocaleLibrary::DefaultLocale;
}

// Text returned by the store is only logged, while a SettingsError or an absent store also plays
// the "not possible" sound.
void PreferenceRows::Change(const char* key, const std::string& value) {
  engine::Settings* store = Store();
  if (!store) {
    SoundEffects::NotPossible();
    return;
  }
  try {
    if (const std::string failure = store->Change(key, value); !failure.empty())
      engine::Log::Warning(failure);
  } catch (const engine::SettingsError& e) {
    engine::Log::Warning(e.what());
    SoundEffects::NotPossible();
  }
}

void PreferenceRows::NextLanguage() {
  const LocaleLibrary* library = Locales();
  if (!library) return;
  const std::vector<std::string> codes = library->SelectableCodes();
  // With codes A, B, C, the current B goes on to C, and C wraps round to A. A current locale that
  // is not in the list also leads to A.
  auto it = std::find(codes.begin(), codes.end(), CurrentLocale());
  const std::string next = (it == codes.end() || it + 1 == codes.end()) ? codes.front() : *(it + 1);
  Change(LocaleSetting, next);
}

void PreferenceRows::ToggleNotation() {
  const bool scientific = CashDisplay::Notation() == CashNotation::scientific;
  Change(NotationSetting, CashDisplay::NameOf(scientific ? CashNotation::letters : CashNotation::scientific));
}

void PreferenceRows::ToggleFullscreen() {
  const engine::Settings* store = Store();
  // An unset value counts as off, so the first press stores "true". Redraw must use the same
  // default, or the checkbox and the press would disagree.
  Change(FullscreenSetting, store && store->GetBool(FullscreenSetting, false) ? "false" : "true");
}

void PreferenceRows::ToggleTelemetry() {
  const engine::Settings* store = Store();
  // Here an unset value counts as on, so the first press stores "false".
  Change(TelemetrySetting, !store || store->GetBool(TelemetrySetting, true) ? "false" : "true");
}

void PreferenceRows::Redraw() {
  const engine::Settings* store = Store();
  if (languageButton.label) {
    const LocaleLibrary* library = Locales();
    const std::string code = CurrentLocale();
    languageButton.label->SetText(library ? library->LanguageName(code) : code);
  }
  // Formatted by CashDisplay rather than from the stored value, so the new notation must have been
  // applied before this runs.
  if (notationButton.label) notationButton.label->SetText(CashDisplay::Format(SampleAmount));
  // The null checks let Redraw run before Build has filled in the dialog and the widgets.
  const auto show = [this](engine::Image* box, bool on) {
    if (box && dialog) box->sprite = on ? dialog->checkboxChecked : dialog->checkboxUnchecked;
  };
  show(fullscreenCheckbox, store && store->GetBool(FullscreenSetting, false));
  show(telemetryCheckbox, !store || store->GetBool(TelemetrySetting, true));
}

void PreferenceRows::OnEnable() {
  if (engine::Settings* store = Store())
    _onChanged = store->onChanged().Subscribe([this](const std::string& key) {
      // Only flags are set here, so several changes within one frame cost a single redraw.
      _redrawPending = true;
      if (key == LocaleSetting) _captionsPending = true;
    });
  // Catches up with changes made while the component was disabled and not subscribed.
  Redraw();
}

void PreferenceRows::Update() {
  if (!_redrawPending) return;
  _redrawPending = false;
  // A new language: every caption of the dialog again, then the rows' own texts.
  if (_captionsPending && dialog) dialog->RedrawStaticLabels();
  _captionsPending = false;
  Redraw();
}

void PreferenceRows::OnDisable() {
  _onChanged.Reset();
}
