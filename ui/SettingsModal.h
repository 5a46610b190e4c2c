#pragma once
// The settings dialog: music and sound effects on or off (muted at once, kept in the game record, so
// they hold after a restart), the privacy policy in the browser, and the way to the statistics, the
// imprint and the feedback dialog, which open on top of it. Its rows are a SettingsRows list that
// later settings extend (ui/README.md).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "ui/ModalDialog.h"
#include "ui/SettingsRows.h"

namespace engine {
class Image;
}
class AudioSourceInterface;
class FeedbackModal;

class SettingsModal final : public ModalDialog {
 public:
  SettingsModal() { dialogID = Tracking::DialogID::settings; }

  std::shared_ptr<const engine::Sprite> checkboxChecked;
  std::shared_ptr<const engine::Sprite> checkboxUnchecked;
  // The outputs the checkboxes switch (set by the settings scene from the presentation's switches).
  AudioSourceInterface* musicAudioSource = nullptr;
  AudioSourceInterface* sfxAudioSource = nullptr;
  engine::Image* musicCheckbox = nullptr;
  engine::Image* sfxCheckbox = nullptr;
  // Opened on top of the settings (nullptr: the button does nothing).
  ModalDialog* statisticsModal = nullptr;
  ModalDialog* imprintModal = nullptr;
  FeedbackModal* feedbackModal = nullptr;
  // The privacy policy's address; empty: the setting (ExternalLinks) at the press.
  std::string privacyPolicyURL;

  // The row list the dialog was built with (set by the builder; later rows go here).
  std::unique_ptr<SettingsRows> rows;
  // Run each time the dialog is shown, after the audio checkboxes: later rows redraw their state here.
  std::vector<std::function<void()>> onShown;

  void ToggleMusic();
  void ToggleSFX();
  void OpenPrivacyPolicy();
  void OpenStatistics();
  void OpenImprint();
  void OpenFeedback();

 protected:
  void OnShown() override;

 private:
  AudioSourceInterface* Music() const;
  AudioSourceInterface* Sfx() const;
  void ShowState(engine::Image* checkbox, const AudioSourceInterface* output) const;
};
