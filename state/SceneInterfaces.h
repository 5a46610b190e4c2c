#pragma once
// What the state subsystem needs from scene objects that other subsystems build (the market, the
// dialogs, the tutorial, telemetry, audio). Each is optional: while a reference is missing, the call
// that would use it has no effect.

#include <cstdint>
#include <string>

#include "economy/BalancingSupplier.h"
#include "economy/PseudoCash.h"
#include "state/SavedEnums.h"

// A workshop in the market; BuildingSlotToBuilding finds workshops by this interface.
class BuildingInterface {
 public:
  virtual ~BuildingInterface() = default;
  virtual int BuildingSlot() const = 0;
};

// The supplier boat.
class SupplierInterface {
 public:
  virtual ~SupplierInterface() = default;
  // Writes the boat's state into the game record before a save.
  virtual void Save() = 0;
  // The boat's current parameters, computed from its levels (managers apply their factors on top).
  virtual Balancing::Supplier::Parameters supplierParameters() const = 0;
};

// A visitor in the market; writes its walking state into its saved record before a save.
class VisitorSaveInterface {
 public:
  virtual ~VisitorSaveInterface() = default;
  virtual void Save() = 0;
};

// The idle cash dialog; it pays the amount itself (once, or twice with a video).
class IdleCashDialogInterface {
 public:
  virtual ~IdleCashDialogInterface() = default;
  virtual void Show(double idleDurationSeconds, const PseudoCash& moneyEarned) = 0;
};

// The wallet of the market model (the one writer of the balance); the pause sequence pays silent idle
// cash through it.
class IdleCashWalletInterface {
 public:
  virtual ~IdleCashWalletInterface() = default;
  virtual void PaySilentIdleCash(const PseudoCash& amount) = 0;
};

// The running tutorial; its live state gates the workshop and supplier panels.
class TutorialInterface {
 public:
  virtual ~TutorialInterface() = default;
  virtual TutorialState state() const = 0;
};

// The screenshot recorder of the telemetry.
class ScreenshotRecorderInterface {
 public:
  virtual ~ScreenshotRecorderInterface() = default;
  virtual void RecordFor(float seconds) = 0;
  virtual bool standBy() const = 0;
  virtual void SetStandBy() = 0;
  // Raises the recording flag: dense pictures until it is cleared (a hesitating player).
  virtual void StartRecord() = 0;
  // Clears the recording flag (after a purchase).
  virtual void ClearRecord() = 0;
};

// The telemetry client and event catalogue calls made by the root.
class TelemetryInterface {
 public:
  virtual ~TelemetryInterface() = default;
  virtual void HandlePause(bool paused) = 0;
  virtual void LogCashSpent(const PseudoCash& amount) = 0;
  virtual void LogWorkshopBuilt(int slot) = 0;
  virtual void LogBonusCash(const PseudoCash& amount, const std::string& reason) = 0;
};

// An audio source that the settings can mute.
class AudioSourceInterface {
 public:
  virtual ~AudioSourceInterface() = default;
  virtual void SetMute(bool mute) = 0;
  virtual bool mute() const = 0;  // what the settings' checkbox shows
};
