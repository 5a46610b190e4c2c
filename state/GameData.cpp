/*
 * Most setters here store the value first and raise its channel afterwards, so a listener reading
 * the record back sees the new value. None of those compares old with new: setting an equal value
 * still raises. After a load, Recover has to come before RaiseAll, which announces whatever the
 * record holds.
 */
#include "state/GameData.h"

void GameData::SetBalance(PseudoCash value) {
  _balance = std::move(value);
  // Only this text is saved, so without this step a reload would bring back an earlier balance.
  _balanceString = _balance.ToString();
  if (_channels) _channels->onBalanceChanged.Raise();
}

void GameData::SetNumberOfVisitors(std::int32_t value) {
  _numberOfVisitors = value;
  if (_channels) _channels->onVisitorsChanged.Raise();
}

void GameData::SetIdleBalance(PseudoCash value) {
  _idleBalance = std::move(value);
  if (_channels) _channels->onIdleBalanceChanged.Raise();
}

void GameData::SetSupplierUpgradeLevel(std::int32_t value) {
  _supplierUpgradeLevel = value;
  if (_channels) _channels->onSupplierUpgradeLevelChanged.Raise();
}

void GameData::SetMegaBoostActiveUntil(engine::FileTime value) {
  _megaBoostActiveUntil = value;
  if (_channels) _channels->onMegaBoostChanged.Raise();
}

// Shares its channel with the active-until setter; listeners cannot tell which time changed.
void GameData::SetMegaBoostCooldownUntil(engine::FileTime value) {
  _megaBoostCooldownUntil = value;
  if (_channels) _channels->onMegaBoostChanged.Raise();
}

void GameData::SetTutorialState(TutorialState state) {
  if (state > _tutorialState) _tutorialState = state;
}

bool GameData::Recover() {
  bool balanceRead = true;
  try {
    _balance = PseudoCash(std::string_view(_balanceString));
  } catch (const CashFormatError&) {
    // The unreadable text stays in `_balanceString` until the next SetBalance.
    _balance = PseudoCash::Zero;
    balanceRead = false;
  }
  // Outside the try: a throw here leaves the later values not rebuilt.
  supplierBalance.Recover();
  idleCashPending.Recover();
  for (BuildingData& b : _buildingSlots) {
    b.balance.Recover();
    b.deliveringAmount.Recover();
    b.coinAmount.Recover();
  }
  return balanceRead;
}

void GameData::RaiseAll() {
  if (!_channels) return;
  _channels->onBalanceChanged.Raise();
  _channels->onVisitorsChanged.Raise();
  // By index: a listener may add slot records while the slots are announced.
  for (std::size_t i = 0; i < _buildingSlots.size(); ++i)
    _channels->onBuildingSlotChanged.Raise(_buildingSlots[i].slot, true);
  _channels->onIdleBalanceChanged.Raise();
  _channels->onMegaBoostChanged.Raise();
}

GameData GameData::Fresh(GameChannels* channels) {
  GameData d(channels);
  // Without this a new game would carry the field default 4 instead of 71.
  d._version = CurrentSaveVersion;
  return d;
}
