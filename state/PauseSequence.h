#pragma once
// The market's pause sequence and idle cash, in one place so their order reads at once.
//
// Pause: the telemetry notes the pause first, then idle cash becomes eligible and both save files are
// written. Resume: the telemetry notes it, then idle cash is paid, except right after a rewarded video,
// which only clears its flag. At the scene's start (after the root has announced the loaded state) the
// variant-changed notice is shown when this start, or one quit while it was open, reset the game, and
// then idle cash is paid once.
//
// Required scene settings (the creation step stops naming a missing one): the root (record, balance,
// idle estimate), the dialogs (idle cash dialog) and the save component. The telemetry is optional.

#include <cstdint>

#include "economy/PseudoCash.h"
#include "platform/core/Component.h"

class DialogRequests;
class GlobalState;
class SaveData;
class TelemetryInterface;
class VariantManager;

class PauseSequence final : public engine::Component {
 public:
  // Scene settings.
  GlobalState* root = nullptr;
  DialogRequests* dialogs = nullptr;
  SaveData* saveData = nullptr;
  TelemetryInterface* telemetry = nullptr;  // optional

  bool idleCashEligible = true;  // idle cash may be paid at the next opportunity

  // Pays the idle cash of the time since the last save: silently below five minutes away, else through
  // the idle cash dialog (which also shows cash offered before and not yet collected).
  void ApplyIdleCash();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  VariantManager* _variantManager = nullptr;
};
