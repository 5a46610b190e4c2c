#pragma once
// Builds the small notices and developer tools of the market scene beside the other dialogs: the
// variant-changed notice (with its gift), the bottleneck hint, and on debug devices the developer
// panel (opened by a "DEV" button on the HUD) and the log window; sets the root's references to them.

struct UiSceneObjects;
class BottleneckWorkshopsHintModal;
class DevModal;
class GlobalState;
class LogScreen;
class TrackedButton;
class VariantChangedModal;

struct NoticeSceneObjects {
  VariantChangedModal* variantChangedModal = nullptr;
  BottleneckWorkshopsHintModal* bottleneckModal = nullptr;
  DevModal* devModal = nullptr;
  TrackedButton* devButton = nullptr;  // debug devices only
  LogScreen* logScreen = nullptr;      // debug devices only
};

class NoticeScene {
 public:
  static NoticeSceneObjects Build(const UiSceneObjects& ui, GlobalState& root);
};
