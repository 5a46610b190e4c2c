#pragma once
// The catalogue of gameplay telemetry events. Gameplay code calls these static methods; each builds
// its parameter map once and hands it to the installed sink (the telemetry fan-out). With no sink
// installed a call does nothing, and an error inside the sink never reaches the caller.
// Optional integer arguments are passed as -1 and then left out of the event.
//
// Game thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/PseudoCash.h"
#include "platform/core/Vector.h"
#include "state/SavedEnums.h"
#include "state/TrackingEvent.h"

class Tracking {
 public:
  enum class DialogID : std::int32_t {
    settings = 0,
    imprint = 1,
    statistics = 2,
    megaboost = 3,
    idleCash = 4,
    buildingInfo = 5,
    supplierInfo = 6,
    marketManager = 7,
    pierManager = 8,
    inventory = 9,
    bottleneckWorkshopHint = 10,
    dev = 11,
    feedback = 12,
    variantChanged = 13,
  };
  enum class ManagerAction : std::int32_t {
    bought = 0,
    assigned = 1,
    unassigned = 2,
    cooldownFinished = 3,
    cooldownStarted = 4,
    activated = 5,
  };
  enum class ManagerLocation : std::int32_t { market = 0, pier = 1 };
  enum class WorkshopUpgradeKind : std::int32_t {
    none = 0,
    service = 1,
    sellerCapacity = 2,
    shelfCapacity = 3,
    reload = 4,
    unitPrice = 5,
  };
  enum class SupplierUpgradeKind : std::int32_t {
    none = 0,
    capacity = 1,
    loadSpeed = 2,
    unloadSpeed = 3,
    travelSpeed = 4,
  };
  enum class MegaBoostStep : std::int32_t { dialogOpened = 0, adStarted = 1, adFinished = 2 };
  enum class IdleCashStep : std::int32_t {
    dialogOpened = 0,
    collectWithoutAd = 1,
    adStarted = 2,
    adFinished = 3
  };
  enum class SessionBlockerStep : std::int32_t {
    buildStarted = 0,
    adStarted = 1,
    adFinished = 2,
    buildFinished = 3
  };

  // Member names as they appear in events ("buildingInfo"); the number for a value outside the enum.
  static std::string Name(DialogID value);
  static std::string Name(ManagerAction value);
  static std::string Name(ManagerLocation value);
  static std::string Name(WorkshopUpgradeKind value);
  static std::string Name(SupplierUpgradeKind value);
  static std::string Name(MegaBoostStep value);
  static std::string Name(IdleCashStep value);
  static std::string Name(SessionBlockerStep value);
  static std::string Name(WalkingDirection value);

  // The receiver of every call; nullptr uninstalls. Installing over another sink replaces it.
  static void InstallSink(TrackingSink* sink) { _sink = sink; }
  // Removes `sink` if it is the installed one (for sinks that go away before the run ends).
  static void UninstallSink(TrackingSink* sink) {
    if (_sink == sink) _sink = nullptr;
  }
  static TrackingSink* sink() { return _sink; }

  // "DialogOpened" / "DialogClosed": dialog_id, slot (optional).
  static void LogDialogOpened(DialogID dialogID, int slot = -1);
  static void LogDialogClosed(DialogID dialogID, int slot = -1);
  // "ButtonPressed": button_id (the button's scene path), interactable, slot (optional).
  static void LogButtonPressed(std::string_view buttonID, bool interactable, int slot = -1);
  // "WorkshopBuilt": slot.
  static void LogWorkshopBuilt(int slot);
  // "TutorialStep": step, stepName.
  static void LogTutorialStep(TutorialState step);
  // "MegaBoost", "IdleCash": step, stepName.
  static void LogMegaBoostStep(MegaBoostStep step);
  static void LogIdleCashStep(IdleCashStep step);
  // "SessionBlocker": step, stepName, afterSlot (the blocked slot minus 1).
  static void LogSessionBlockerStep(SessionBlockerStep step, int afterSlot);
  // "Manager": location, action, type (the manager spec's name), slot and managers_bought (optional).
  static void LogManagerAction(ManagerLocation location, ManagerAction action, std::string_view type,
                               int slot = -1, int managersBought = -1);
  // "Scrolled": camera_y.
  static void LogScrolled(float cameraY);
  // "Clicked" (own store only): screen_x, screen_y, world_x, world_y, camera_y.
  static void LogClicked(float screenX, float screenY, float worldX, float worldY, float cameraY);
  // "WorkshopUpgrade": slot, level, upgrades, kind (left out for none).
  static void LogWorkshopUpgrade(int slot, int level, int upgrades, WorkshopUpgradeKind kind);
  // The same with the kind's name ("service"; empty: left out), as the upgrade kinds' table gives it.
  static void LogWorkshopUpgrade(int slot, int level, int upgrades, std::string_view kind);
  // "WorkshopPushPackage": slot.
  static void LogWorkshopPushPackage(int slot);
  // "SupplierUpgrade": level, upgrades, kind (left out for none).
  static void LogSupplierUpgrade(int level, int upgrades, SupplierUpgradeKind kind);
  static void LogSupplierUpgrade(int level, int upgrades, std::string_view kind);
  // "BonusCash": amount (decimal text), reason.
  static void LogBonusCash(const PseudoCash& amount, std::string_view reason);
  // "Deadlock": pos "(x, y, z)" with one decimal, direction. Asks for a screenshot first.
  static void LogDeadlock(const engine::Vector3& pos, WalkingDirection direction);
  // "CashSpent": amount (decimal text).
  static void LogCashSpent(const PseudoCash& amount);
  // "SupplierIncompleteRound": level, missing_capacity, stall_index, max_stall_index.
  static void LogSupplierIncompleteRound(int level, int missingCapacity, int stallIndex, int maxStallIndex);
  // "screenshot" (own store only): top_image, bottom_image, top_byte_count, bottom_byte_count.
  static void LogScreenshot(std::string_view topImage, std::string_view bottomImage, int topByteCount,
                            int bottomByteCount);

  // Screenshot recorder requests: dense recording on/off, and one picture now.
  static void RecordScreenshots(bool active);
  static void RequestScreenshot();

  // Hands a prepared event to the sink, guarded (used by the calls above and by TrackedButton).
  static void Send(std::string_view name, const TrackingParameters& parameters, bool toAnalytics = true);

 private:
  static inline TrackingSink* _sink = nullptr;
};
