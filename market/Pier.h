#pragma once
// The warehouse at the pier: sells supplier upgrades (one combined level bought in bulk, or in the
// advanced-upgrades variant four separate kinds), shows the supplier level and a marker while an
// upgrade is affordable, and opens the supplier panel when tapped.

#include <vector>

#include "economy/PseudoCash.h"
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

  int AffordableUpgrades(int limit);
  PseudoCash UpgradeCosts(int n);
  void Upgrade(int n);
  bool CanUpgradeCapacity() const;
  bool CanUpgradeLoadSpeed() const;
  bool CanUpgradeUnloadSpeed() const;
  bool CanUpgradeTravelSpeed() const;
  void UpgradeCapacity();
  void UpgradeLoadSpeed();
  void UpgradeUnloadSpeed();
  void UpgradeTravelSpeed();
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
  void UpdateUpgradeCosts(int n);
  PseudoCash Scaled(const PseudoCash& price) const;
  bool OneKind(int* level, const PseudoCash& price, int kind);

  std::vector<PseudoCash> _upgradeCosts;
  bool _upgradeCostsMade = false;
  int _upgradeLevelCostCalc = 0;
  GameData* _gameData = nullptr;
  GlobalState* _globalState = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _levelSubscription;
  engine::Subscription _localeSubscription;
};
