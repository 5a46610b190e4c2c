#pragma once
// The managers runtime: assigns market managers to workshop slots and pier managers to the pier,
// activates them (their spec's factors replace the identity factors of the workshop or the boat for
// the active time), turns an ended active phase into a cooldown and an ended cooldown into idle, keeps
// the manager buttons in step, and re-applies everything after a restart.
//
// States of one manager: idle (both times 0) → active (activeUntil > 0) → cooldown (activeUntil 0,
// cooldownUntil > 0) → idle. All times are UTC file times, so phases run on while the game is closed.
// A wall clock set back never stretches a phase: its remaining time is capped at the full length.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "model/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Instance.h"
#include "platform/core/Subscription.h"
#include "platform/core/Time.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine
class Building;
class GameData;
class GlobalState;
class ManagerButtons;
class MarketManagerData;
class PierManagerData;
class PierManagerTarget;

namespace model {
class RootModel;
}

class GlobalManager : public engine::Component {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  // The icon names of the manager pictures, in the order of `managerIcons`.
  static constexpr std::array<const char*, 15> IconNames = {
      "blue0",  "blue1", "blue2", "orange0", "orange1", "orange2", "green0", "green1",
      "green2", "red0",  "red1",  "red2",    "purple0", "purple1", "purple2"};

  static GlobalManager* Instance() { return engine::InstanceSlot<GlobalManager>::Get(); }

  // Scene settings.
  GlobalState* root = nullptr;  // required: the market model, the live tutorial state and the slot book
  ManagerButtons* pierManagerButtons = nullptr;
  engine::SpriteRenderer* activePierManagerEffectSprite = nullptr;  // icon of the assigned pier manager
  PierManagerTarget* supplier = nullptr;
  // managerBlue0 … managerPurple2, by IconNames; loaded from assets/managers/ where unset.
  std::array<SpritePtr, 15> managerIcons;
  GameData* sharedGameData = nullptr;  // default: the run's record
  // The setting that offers the manager buttons (the way into the manager dialogs) from the
  // tutorial's manager stage on; off, they show only while a manager is attached.
  static constexpr const char* ManagersVisibleSetting = "managersVisible";
  bool managersVisible = true;  // read from the settings when created

  // Whether the manager buttons are offered now: the setting is on and the tutorial has reached its
  // manager stage (or is finished, or the scene has none).
  bool ButtonsOffered() const;

  GameData* gameData() const { return _gameData; }
  // The icon of that name; nullptr for any other name.
  SpritePtr GetSprite(const std::string& name) const;
  // The first market manager assigned to `slot`, or nullptr.
  MarketManagerData* GetManagerBySlot(int slot) const;

  void Assign(MarketManagerData& manager, int slot);
  void Assign(PierManagerData& manager);
  void Unassign(MarketManagerData& manager);
  void Unassign(PierManagerData& manager);
  // Starts the active phase; false (nothing changed) when unassigned, active or cooling.
  bool Activate(MarketManagerData& manager);
  bool Activate(PierManagerData& manager);
  void StartCooldown(MarketManagerData& manager);
  void StartCooldown(PierManagerData& manager);
  void EndCooldown(MarketManagerData& manager);
  void EndCooldown(PierManagerData& manager);

  // Runs a manager action through the market model (its rules, then this runtime's step); without a
  // market root, straight on this runtime. True when it was done.
  static bool Request(const model::Action& action);
  // The scene's part of an assign, unassign or activate action (what the model's step runs).
  bool Perform(const model::Action& action);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Building* WorkshopOf(MarketManagerData& manager) const;
  ManagerButtons* ButtonsOf(MarketManagerData& manager) const;
  void InstallSteps();
  int IndexOf(const MarketManagerData& manager) const;
  int IndexOf(const PierManagerData& manager) const;
  void ShowOnWorkshop(MarketManagerData& manager, Building& workshop);
  void ShowOnPier(PierManagerData& manager);
  void StepMarket(MarketManagerData& manager, engine::FileTime now);
  void StepPier(PierManagerData& manager, engine::FileTime now);
  engine::FileTime Now() const;
  // Shows the managers assigned to `slot` on the workshop standing there now, with their active spec.
  void RefreshSlot(int slot);
  // Offers (or withdraws) the buttons of every workshop and of the pier.
  void OfferButtons();

  GameData* _gameData = nullptr;
  std::vector<int> _changedSlots;     // slots whose workshop was built or replaced, refreshed next frame
  int _offeredState = -1;             // what the buttons were last offered (1, 0), -1: not yet
  std::uint64_t _offeredVersion = 0;  // the slot book's version then
  engine::Subscription _slotSubscription;
  engine::Handle<model::RootModel> _modelHost;  // the model whose manager steps this runtime answers
};
