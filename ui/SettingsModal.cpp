/*
 * Switches music and sound effects and opens the dialogs and the page that the settings lead to.
 * An audio output, where there is one, decides what counts as on; the game record is the fallback
 * and is updated along with it. Each toggle ends in ShowState, which OnShown also uses.
 */
#include "ui/SettingsModal.h"

#include "platform/widgets/Image.h"
#include "state/GameData.h"
#include "state/SceneInterfaces.h"
#include "state/SoundEffects.h"
#include "ui/DialogData.h"
#include "ui/ExternalLinks.h"
#include "ui/FeedbackModal.h"

AudioSourceInterface* SettingsModal::Music() const {
  return musicAudioSource;
}

AudioSourceInterface* SettingsModal::Sfx() const {
  return sfxAudioSource;
}

void SettingsModal::ShowState(engine::Image* checkbox, const AudioSourceInterface* output) const {
  if (!checkbox) return;
  // Without an output the stored choice is all there is to show.
  bool on = true;
  if (output) {
    on = !output->mute();
  } else if (const GameData* data = DialogGameData()) {
    // Any checkbox other than the music one is taken to be the sound effects one.
    on = checkbox == musicCheckbox ? data->musicEnabled : data->sfxEnabled;
  }
  checkbox->sprite = on ? checkboxChecked : checkboxUnchecked;
}

void SettingsModal::OnShown() {
  ShowState(musicCheckbox, Music());
  ShowState(sfxCheckbox, Sfx());
  for (const auto& redraw : onShown)
    if (redraw) redraw();
}

void SettingsModal::ToggleMusic() {
  AudioSourceInterface* output = Music();
  GameData* data = DialogGameData();
  // The old "on" state doubles as the new mute value: music that was on gets SetMute(true) and
  // musicEnabled false. With neither output nor record it counts as on and nothing changes.
  const bool wasOn = output ? !output->mute() : (!data || data->musicEnabled);
  if (output) output->SetMute(wasOn);
  if (data) data->musicEnabled = !wasOn;
  ShowState(musicCheckbox, output);
}

void SettingsModal::ToggleSFX() {
  AudioSourceInterface* output = Sfx();
  GameData* data = DialogGameData();
  const bool wasOn = output ? !output->mute() : (!data || data->sfxEnabled);
  if (output) output->SetMute(wasOn);
  if (data) data->sfxEnabled = !wasOn;
  ShowState(sfxCheckbox, output);
}

void SettingsModal::OpenPrivacyPolicy() {
  const std::string url = privacyPolicyURL.empty() ? ExternalLinks::PrivacyPolicyAddress() : privacyPolicyURL;
  if (!ExternalLinks::Open(url)) SoundEffects::NotPossible();
}

void SettingsModal::OpenStatistics() {
  if (statisticsModal) statisticsModal->Show();
}

void SettingsModal::OpenImprint() {
  if (imprintModal) imprintModal->Show();
}

void SettingsModal::OpenFeedback() {
  if (feedbackModal) feedbackModal->ShowRequest();
}
