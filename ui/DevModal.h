#pragma once
// The developer panel of debug devices: the version ("1.8.9-108::<variant>"), cash cheats, the target
// frame rate, skipping the bridge and mega boost waits, and the log window. On any other device it
// closes itself in the step that opened it (still logged as opened and closed).

#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class RichText;
}
class DialogRequests;
class GameData;

class DevModal final : public ModalDialog {
 public:
  DevModal() { dialogID = Tracking::DialogID::dev; }

  // Scene settings.
  engine::RichText* versionText = nullptr;
  GameData* sharedGameData = nullptr;  // default: the run's record
  DialogRequests* dialogs = nullptr;   // required: the bottleneck hint (and `root`: the cheats)

  // "{0}-{1}::{2}": version, build number and the run's variant.
  static std::string VersionText();

  void CheatCashHalf();
  void CheatCashDouble();
  void FPS10();
  void FPS20();
  void FPS30();
  void FPSInfinite();
  void SkipSessionBlockerCooldown();
  void SkipMegaBoostCooldown();
  // Closes the panel and shows the log window (or hides it when shown).
  void ToggleLogWindow();
  // Closes the panel and shows the bottleneck hint (to look at it; nothing else opens it yet).
  void ShowBottleneckHint();

  void Awake() override;
  void OnEnable() override;

 protected:
  void OnShown() override;

 private:
  GameData* Record();
  void SetFrameRate(int fps);
  GameData* _gameData = nullptr;
};
