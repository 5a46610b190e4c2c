#include "market/Pier.h"

#include <climits>
#include <stdexcept>
#include <string>

#include "economy/BalancingSupplier.h"
#include "market/MarketRecord.h"
#include "market/MarketText.h"
#include "market/Supplier.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "state/DialogRequests.h"
#include "state/Tracking.h"

void Pier::Awake() {
  if (!root) throw std::logic_error("Pier: no scene root");
  if (!dialogs) throw std::logic_error("Pier: no dialog router");
  _gameData = FindGameData();
  _globalState = root;
}

void Pier::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  GameChannels& c = *_gameData->channels();
  _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
  _levelSubscription = c.onSupplierUpgradeLevelChanged.Subscribe([this] { OnSupplierLevelChanged(); });
  // The badge's "Level" word follows a language switch.
  _localeSubscription = c.onLocaleChanged.Subscribe([this] { UpdateLevelButton(); });
}

void Pier::OnDisable() {
  _balanceSubscription.Reset();
  _levelSubscription.Reset();
  _localeSubscription.Reset();
}

void Pier::Start() {
  if (!screenshotHandler && _globalState) screenshotHandler = _globalState->screenshotHandler;
  UpdateLevelButton();
}

void Pier::Update() {
  if (upgradeIndicatorSimple && upgradeIndicatorSimple->activeSelf()) {
    timeUpgradeable += clock().deltaTime();
    if (timeUpgradeable >= UpgradeableRecordDelta) {
      if (screenshotHandler) screenshotHandler->RecordFor(1.0f);  // one picture of the untaken upgrade
      timeUpgradeable = 0.0f;
    }
  } else {
    timeUpgradeable = 0.0f;
  }
}

void Pier::UpdateUpgradeCosts(int n) {
  if (!_gameData) return;
  const int level = _gameData->supplierUpgradeLevel();
  if (!_upgradeCostsMade) {
    _upgradeCosts = {Balancing::Supplier::UpgradeCosts(level), Balancing::Supplier::UpgradeCosts(level + 1)};
    _upgradeLevelCostCalc = level;
    _upgradeCostsMade = true;
  }
  const bool untilUnaffordable = n == INT_MAX;
  PseudoCash sum;
  while (static_cast<int>(_upgradeCosts.size()) < n) {
    const PseudoCash price =
        Balancing::Supplier::UpgradeCosts(_upgradeLevelCostCalc + static_cast<int>(_upgradeCosts.size()));
    _upgradeCosts.push_back(price);
    if (untilUnaffordable) {
      sum = sum + price;
      if (sum > _gameData->balance()) break;
    }
  }
  while (_upgradeLevelCostCalc < level) {
    const int count = static_cast<int>(_upgradeCosts.size());
    std::rotate(_upgradeCosts.begin(), _upgradeCosts.begin() + 1, _upgradeCosts.end());
    _upgradeCosts.back() = Balancing::Supplier::UpgradeCosts(_upgradeLevelCostCalc + count);
    ++_upgradeLevelCostCalc;
  }
}

PseudoCash Pier::Scaled(const PseudoCash& price) const {
  const float f = supplier ? supplier->activeManagerSpecs().costFactor : 1.0f;
  if (f == 1.0f) return price;
  return price * static_cast<std::int64_t>(f * 1000.0f) / 1000;
}

int Pier::AffordableUpgrades(int limit) {
  if (!_gameData || limit <= 0) return 0;
  UpdateUpgradeCosts(limit);
  PseudoCash sum;
  int count = 0;
  while (count < limit && count < static_cast<int>(_upgradeCosts.size())) {
    sum = sum + Scaled(_upgradeCosts[static_cast<std::size_t>(count)]);
    if (sum > _gameData->balance()) break;
    ++count;
  }
  return count;
}

PseudoCash Pier::UpgradeCosts(int n) {
  UpdateUpgradeCosts(n);
  PseudoCash sum;
  for (int i = 0; i < n && i < static_cast<int>(_upgradeCosts.size()); ++i)
    sum = sum + Scaled(_upgradeCosts[static_cast<std::size_t>(i)]);
  return sum;
}

void Pier::Upgrade(int n) {
  if (!_gameData || n <= 0 || AffordableUpgrades(n) != n) return;
  const PseudoCash price = UpgradeCosts(n);
  _gameData->SetSupplierUpgradeLevel(_gameData->supplierUpgradeLevel() + n);
  UpdateLevelButton();
  UpdateUpgradeCosts(10);
  if (_globalState) {
    model::ModelOf(*_globalState).wallet().Debit(price, model::MoneyReason::boatUpgrade);
    _globalState->UpdateIdleBalance();
  }
  Tracking::LogSupplierUpgrade(_gameData->supplierUpgradeLevel(), n, Tracking::SupplierUpgradeKind::none);
}

namespace {
bool CanPay(const GameData* data, const PseudoCash& price) {
  return data && price <= data->balance();
}
}  // namespace

bool Pier::CanUpgradeCapacity() const {
  return _gameData &&
         CanPay(_gameData, Balancing::Supplier::CapacityCost(_gameData->supplierCapacityLevel + 1));
}
bool Pier::CanUpgradeLoadSpeed() const {
  return _gameData &&
         CanPay(_gameData, Balancing::Supplier::LoadSpeedCost(_gameData->supplierLoadSpeedLevel + 1));
}
bool Pier::CanUpgradeUnloadSpeed() const {
  return _gameData &&
         CanPay(_gameData, Balancing::Supplier::UnloadSpeedCost(_gameData->supplierUnloadSpeedLevel + 1));
}
bool Pier::CanUpgradeTravelSpeed() const {
  return _gameData &&
         CanPay(_gameData, Balancing::Supplier::TravelSpeedCost(_gameData->supplierTravelSpeedLevel + 1));
}

bool Pier::OneKind(int* level, const PseudoCash& price, int kind) {
  if (!_gameData || price > _gameData->balance()) return false;
  *level += 1;
  _gameData->SetSupplierUpgradeLevel(_gameData->supplierUpgradeLevel() + 1);
  UpdateLevelButton();
  UpdateUpgradeCosts(10);
  if (_globalState) {
    model::ModelOf(*_globalState).wallet().Debit(price, model::MoneyReason::boatUpgrade);
    _globalState->UpdateIdleBalance();
  }
  Tracking::LogSupplierUpgrade(_gameData->supplierUpgradeLevel(), 1,
                               static_cast<Tracking::SupplierUpgradeKind>(kind));
  return true;
}

void Pier::UpgradeCapacity() {
  if (!_gameData) return;
  OneKind(&_gameData->supplierCapacityLevel,
          Balancing::Supplier::CapacityCost(_gameData->supplierCapacityLevel + 1),
          static_cast<int>(Tracking::SupplierUpgradeKind::capacity));
}
void Pier::UpgradeLoadSpeed() {
  if (!_gameData) return;
  OneKind(&_gameData->supplierLoadSpeedLevel,
          Balancing::Supplier::LoadSpeedCost(_gameData->supplierLoadSpeedLevel + 1),
          static_cast<int>(Tracking::SupplierUpgradeKind::loadSpeed));
}
void Pier::UpgradeUnloadSpeed() {
  if (!_gameData) return;
  OneKind(&_gameData->supplierUnloadSpeedLevel,
          Balancing::Supplier::UnloadSpeedCost(_gameData->supplierUnloadSpeedLevel + 1),
          static_cast<int>(Tracking::SupplierUpgradeKind::unloadSpeed));
}
void Pier::UpgradeTravelSpeed() {
  if (!_gameData) return;
  OneKind(&_gameData->supplierTravelSpeedLevel,
          Balancing::Supplier::TravelSpeedCost(_gameData->supplierTravelSpeedLevel + 1),
          static_cast<int>(Tracking::SupplierUpgradeKind::travelSpeed));
}

void Pier::UpdateLevelButton() {
  if (!_gameData) return;
  UpdateUpgradeCosts(10);
  int count = 0;
  PseudoCash sum;
  for (int i = 0; i < 2 && i < static_cast<int>(_upgradeCosts.size()); ++i) {
    sum = sum + _upgradeCosts[static_cast<std::size_t>(i)];
    if (!(sum < _gameData->balance())) break;
    ++count;
  }
  if (upgradeIndicatorSimple) upgradeIndicatorSimple->SetActive(count > 0);
  if (levelButton)
    levelButton->SetText(
        MarketText("supplier.levelButton", {std::to_string(_gameData->supplierUpgradeLevel())}));
}

void Pier::OnTouchPressed() {
  dialogs->ShowSupplierInfo();
}
