/*
 * Keeps the pier's level badge and upgrade marker current and passes upgrades to the market model.
 * Awake finds the record, OnEnable subscribes to balance, level and language changes, and these
 * lead to a redraw of the badge. A press opens the supplier's dialog.
 */
#include "market/Pier.h"

#include <stdexcept>
#include <string>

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
  // The channels report changes only, so the first state has to be drawn here.
  UpdateLevelButton();
}

void Pier::Update() {
  // Counts only while the marker is showing; once it hides, the count restarts from zero, so
  // separate short spells do not add up to a picture.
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

model::Quote Pier::QueryUpgrade(const model::UpgradeKindRow& row, model::UpgradeCount count) const {
  // Query and Upgrade build the action in the same way, so a quote and the purchase after it
  // concern the same request. Without a root both answer notAvailableNow at zero cost.
  if (const model::MarketModel* m = _globalState ? &model::ModelOf(*_globalState) : nullptr)
    return m->Query(model::ActionFor(row, -1, count));
  return model::Quote{model::Refusal::notAvailableNow, PseudoCash::Zero, 0};
}

model::Outcome Pier::Upgrade(const model::UpgradeKindRow& row, model::UpgradeCount count) {
  if (model::MarketModel* m = _globalState ? &model::ModelOf(*_globalState) : nullptr)
    return m->Execute(model::ActionFor(row, -1, count));
  return model::Outcome{model::Refusal::notAvailableNow, PseudoCash::Zero, -1};
}

void Pier::UpdateLevelButton() {
  if (!_gameData) return;
  // The marker: the next combined level costs less than the balance (no manager's factor).
  const model::UpgradeKindRow& combined = model::CombinedRow(model::UpgradeTarget::boat);
  // Strictly less: a price of 100 with a balance of 100 leaves the marker hidden.
  const bool affordable = combined.price(_gameData->supplierUpgradeLevel(), -1) < _gameData->balance();
  if (upgradeIndicatorSimple) upgradeIndicatorSimple->SetActive(affordable);
  if (levelButton)
    levelButton->SetText(
        MarketText("supplier.levelButton", {std::to_string(_gameData->supplierUpgradeLevel())}));
}

void Pier::OnTouchPressed() {
  // Needs no null check, as Awake throws without dialogs.
  dialogs->ShowSupplierInfo();
}
