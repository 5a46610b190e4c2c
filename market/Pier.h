#pragma once
// The warehouse at the pier: the way to the boat's upgrades (one combined level bought in bulk, or in
// the advanced-upgrades variant four separate kinds, all sold by the market model from the kinds'
// table), shows the supplier level and a marker while an upgrade is affordable, and opens the
// supplier panel when tapped.

#include "economy/PseudoCash.h"
#include "model/MarketModel.h"
#include "model/UpgradeKinds.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/input/TouchReceiver.h"
#include "state/SceneInterfaces.h"

namespace engine {
class GameObject;
}
class GameData;
class DialogRequests;
class GlobalState;
class Supplier;
class WorldText;

class Pier : public engine::Component, public engine::TouchReceiver {
 public:
  static constexpr float UpgradeableRecordDelta = 30.0f;

  WorldText* levelButton = nullptr;
  engine::GameObject* upgradeIndicatorSimple = nullptr;
  Supplier* supplier = nullptr;
  ScreenshotRecorderInterface* screenshotHandler = nullptr;
  GlobalState* root = nullptr;        // required: the market (its wallet pays the upgrades)
  DialogRequests* dialogs = nullptr;  // required: a tap opens the supplier panel
  float timeUpgradeable = 0.0f;

  // What the market model answers for one of the boat's kinds, and its purchase.
  model::Quote QueryUpgrade(const model::UpgradeKindRow& row, model::UpgradeCount count = {}) const;
  model::Outcome Upgrade(const model::UpgradeKindRow& row, model::UpgradeCount count = {});
  void UpdateLevelButton();
  void OnBalanceChanged() { UpdateLevelButton(); }
  void OnSupplierLevelChanged() { UpdateLevelButton(); }
  void OnTouchPressed() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  GameData* _gameData = nullptr;
  GlobalState* _globalState = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _levelSubscription;
  engine::Subscription _localeSubscription;
};
