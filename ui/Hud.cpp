/*
 * Copies the balance and the idle income from the game record into two texts and their tooltips.
 * Awake picks the record, OnEnable subscribes the redraws to its channels, and OnDisable drops
 * them again.
 */
#include "ui/Hud.h"

#include "economy/CashDisplay.h"
#include "market/MarketText.h"
#include "platform/widgets/Text.h"
#include "state/GameChannels.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "ui/ExactAmountTooltip.h"

void Hud::Awake() {
  _gameData = gameData;
  // Without a record from either source the later methods return early and the texts stay as they
  // are.
  if (!_gameData)
    if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
}

void Hud::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  GameChannels& c = *_gameData->channels();
  _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
  _idleSubscription = c.onIdleBalanceChanged.Subscribe([this] { OnIdleBalanceChanged(); });
  _localeSubscription = c.onLocaleChanged.Subscribe([this] {
    OnBalanceChanged();
    OnIdleBalanceChanged();
  });
}

void Hud::OnDisable() {
  _balanceSubscription.Reset();
  _idleSubscription.Reset();
  _localeSubscription.Reset();
}

void Hud::Start() {
  // The channels report changes, so the first values have to be drawn here.
  OnBalanceChanged();
  OnIdleBalanceChanged();
}

void Hud::OnBalanceChanged() {
  if (!_gameData) return;
  if (cashText) cashText->SetText(CashDisplay::Format(_gameData->balance()));
  // The tooltip gets the unrounded amount, since the short form has lost digits.
  if (cashTooltip) cashTooltip->SetAmount(_gameData->balance());
}

void Hud::OnIdleBalanceChanged() {
  if (!_gameData) return;
  // The market's estimated income per second (idle cash pays a tenth of it while the game is closed).
  if (idleBalanceText)
    idleBalanceText->SetText(
        MarketText("bazaar.hud.income", {CashDisplay::Format(_gameData->idleBalance())}));
  if (idleTooltip) idleTooltip->SetAmount(_gameData->idleBalance());
}
