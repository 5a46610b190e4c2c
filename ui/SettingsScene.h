#pragma once
// Builds the settings dialog and the dialogs it leads to (statistics, imprint, feedback) under the
// modal anchor, and the HUD's settings button; sets the root's feedback dialog reference.

struct UiSceneObjects;
class FeedbackModal;
class GlobalState;
class ImprintModal;
class SettingsModal;
class StatisticsModal;
class TrackedButton;

struct SettingsSceneObjects {
  SettingsModal* settingsModal = nullptr;
  StatisticsModal* statisticsModal = nullptr;
  ImprintModal* imprintModal = nullptr;
  FeedbackModal* feedbackModal = nullptr;
  TrackedButton* settingsButton = nullptr;  // on the HUD's top bar; nullptr without a HUD
};

class SettingsScene {
 public:
  static SettingsSceneObjects Build(const UiSceneObjects& ui, GlobalState& root);
};
