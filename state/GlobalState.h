#pragma once
// The root of the market scene. It adds and deletes workshops in the slot list, knows where each slot
// lies, counts frames and play time, and keeps the idle estimate. The dialogs are the interface's
// dialog router's (ui/DialogRouter); the pause sequence and idle cash are PauseSequence's.
//
// Its references are scene settings. The game record is required: without one the creation step
// stops with an error. Collaborators that other subsystems build are optional: while one is missing,
// the call that would reach it does nothing.

#include <cstdint>
#include <vector>

#include "economy/PseudoCash.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Subscription.h"
#include "platform/core/World.h"
#include "state/BuildingData.h"
#include "state/GameData.h"
#include "state/SceneInterfaces.h"
#include "state/SlotBook.h"
#include "state/SlotGeometry.h"

namespace engine {
class GameObject;
}

class GlobalState : public engine::Component {
 public:
  // The root of the running market; nullptr before its creation step has finished.
  static GlobalState* Instance() { return engine::InstanceSlot<GlobalState>::Get(); }
  // Frames since the start of the run (the game clock's frame count), wrapping at 2^32; 0 without a root.
  static std::uint32_t counter();

  float sellerPathLength() const { return _sellerPathLength; }
  void SetSellerPathLength(float length) { _sellerPathLength = length; }
  GameData* gameData() const { return _gameData; }

  // One more visitor walked through the market.
  void AddVisitor();

  // Builds `data` into its slot, which must hold the empty record; false (and nothing changed) when the
  // slot is taken. `bought`: a purchase (paid by the market model's build action) rather than a slot
  // restored from the save; it is announced as such and counted in the statistics.
  bool AddBuilding(const BuildingData& data, bool bought);
  void DeleteBuilding(int slot);
  engine::Vector3 BuildingPosition(int slot) const;
  // The first workshop under `buildingAnchor` standing in `slot`, or nullptr.
  BuildingInterface* BuildingSlotToBuilding(int slot) const;
  float ComputeSupplierPathLength() const;
  SlotGeometry Geometry() const;

  // The running tutorial's state; "finished" when the scene has no tutorial.
  TutorialState LiveTutorialState() const;
  // The saved tutorial state as the idle income reads it; "finished" for a record that never met a
  // tutorial while the scene has none (a record with tutorial progress keeps its gate).
  TutorialState SavedTutorialGate() const;

  // The idle estimate. It is recomputed after every purchase that changes the market and whenever
  // the mega boost starts or ends (its channel), so the HUD's income is the estimate of that moment.
  void UpdateIdleBalance();
  // The idle revenue per second of the market as it stands, with or without the mega boost.
  PseudoCash IdleEstimate(bool megaBoost, bool blockedByTutorial) const;
  // The boat's parameters: the supplier's when one is set, else computed from the record's levels.
  Balancing::Supplier::Parameters SupplierParameters() const;

  // Lifecycle.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  int targetFrameRate = 30;  // set at the start step (the app passes its --fps choice here)

  // Scene references.
  GameData* sharedGameData = nullptr;  // default: the registry's record
  engine::GameObject* entryPathTransform = nullptr;
  engine::GameObject* exitPathTransform = nullptr;
  engine::GameObject* buildingAnchor = nullptr;
  // The workshops by slot, kept by the market's layout (BuildingFactory).
  SlotBook slotBook;
  engine::GameObject* visitorAnchor = nullptr;
  // Visitor characters: the templates dressed at random, and the joker (never dressed).
  std::vector<engine::Prefab> availableCharacters;
  engine::Prefab jokerCharacter;
  // Where the slots lie (plain values, set by the market's scene; the market's own layout by default).
  // The workshops' parent, when set, gives the anchor's position.
  SlotGeometry slotGeometry = SlotGeometry::Market();
  engine::GameObject* Hud = nullptr;
  SupplierInterface* supplier = nullptr;
  ScreenshotRecorderInterface* screenshotHandler = nullptr;
  AudioSourceInterface* musicAudioSource = nullptr;
  AudioSourceInterface* sfxAudioSource = nullptr;
  TelemetryInterface* customTracking = nullptr;
  TutorialInterface* tutorial = nullptr;
  // The market model's wallet (set by the model); silent idle cash is paid through it.
  IdleCashWalletInterface* idleCashWallet = nullptr;

 private:
  void FollowMegaBoost();

  float _sellerPathLength = 0.0f;
  GameData* _gameData = nullptr;
  engine::Subscription _megaBoostSubscription;
  bool _startDone = false;
};
