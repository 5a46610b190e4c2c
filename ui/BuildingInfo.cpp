#include "ui/BuildingInfo.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "localization/TextFormat.h"
#include "market/Building.h"
#include "market/MarketArt.h"
#include "market/MarketText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SlotBook.h"
#include "state/SoundEffects.h"
#include "ui/BulkUpgradeSwitch.h"
#include "ui/TimeToAfford.h"
#include "ui/TrackedButton.h"

namespace {

void SetText(engine::RichText* text, const std::string& value) {
  if (text && text->text() != value) text->SetText(value);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

float ServiceSeconds(int level) {
  return 72.0f / (static_cast<float>(level) + 14.0f) + 0.2f;
}

}  // namespace

void BuildingInfo::Awake() {
  if (!slotBook) throw std::logic_error("BuildingInfo: no slot book");
}

void BuildingInfo::Connect() {
  if (!_gameData) {
    _gameData = gameData;
    if (!_gameData)
      if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  }
  if (!_globalState) _globalState = root;
}

void BuildingInfo::SetAssociatedSlot(int slot) {
  Connect();
  _bulkUpgradesAmount = 1;
  if (bulkSwitch) bulkSwitch->ShowPosition(0);
  _slot = slot;
  if (closeButton) closeButton->buildingSlot = slot;
  for (auto& b : upgradeButtons)
    if (b.button) b.button->buildingSlot = slot;
  if (upgradeButton.button) upgradeButton.button->buildingSlot = slot;
  Building* found = slotBook->Get<Building>(slot);
  _building = found ? engine::Handle<Building>(*found) : engine::Handle<Building>();
  RedrawStaticTexts();
  RedrawTexts();
  RedrawButtonColours();
  OnBalanceChanged();
}

void BuildingInfo::OnShown() {
  Connect();
  if (_gameData && _gameData->channels()) {
    GameChannels& c = *_gameData->channels();
    _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
    _revenueSubscription =
        c.onBuildingRevenueChanged.Subscribe([this](int s) { OnBuildingRevenueChanged(s); });
    _localeSubscription = c.onLocaleChanged.Subscribe([this] { OnLocaleChanged(); });
  }
  RedrawTexts();
  RedrawButtonColours();
  OnBalanceChanged();
}

void BuildingInfo::OnHidden() {
  _balanceSubscription.Reset();
  _revenueSubscription.Reset();
  _localeSubscription.Reset();
}

void BuildingInfo::OnBuildingRevenueChanged(int slot) {
  if (slot == _slot) RedrawTexts();
}

void BuildingInfo::OnLocaleChanged() {
  RedrawStaticTexts();
  RedrawTexts();
}

int BuildingInfo::CombinedLevels() const {
  // The levels one tap buys (for max: as many as the balance pays, at least one for the texts).
  Building* b = _building.Get();
  if (!b) return 0;
  const int room = Balancing::Seller::UpgradeMaxLevel - b->buildingData().upgradeLevel;
  if (_bulkUpgradesAmount != BulkUpgradeSwitch::MaxAmount) return std::min(_bulkUpgradesAmount, room);
  return std::min(std::max(1, b->AffordableSellerUpgrades(_bulkUpgradesAmount)), room);
}

namespace {
// `value` with `decimals` places and the language's separator.
std::string Decimal(float value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return CashDisplay::LocalizeDecimal(buffer);
}
}  // namespace

std::string BuildingInfo::CombinedEffect(int level, int levels, int slot) {
  // The combined level speeds up the seller's walk between counter and shelf; a step that does not
  // only brings the next look closer.
  namespace S = Balancing::Seller;
  const S::MaxLevels max = S::LevelMax(slot);
  const float now = S::WalkSpeed(S::SplitUpgradeLevel(level, slot).walkSpeedLevel, max.walkSpeed);
  const float ahead = S::WalkSpeed(S::SplitUpgradeLevel(level + levels, slot).walkSpeedLevel, max.walkSpeed);
  if (ahead - now >= 0.005f) return MarketText("bazaar.panel.upgradeWalk", {Decimal(ahead - now, 2)});
  if (levels == 1) return MarketText("bazaar.panel.upgradeLevel", {});
  return MarketText("bazaar.panel.upgradeLevels", {std::to_string(levels)});
}

StatFlash::Snapshot BuildingInfo::Figures() const {
  std::vector<engine::RichText*> texts(valueTexts.begin(), valueTexts.end());
  texts.push_back(_performanceText);
  texts.push_back(currentLevelText);
  return StatFlash::Before(std::move(texts));
}

bool BuildingInfo::CanUpgrade(Attribute a) const {
  Building* b = _building.Get();
  if (!b) return false;
  switch (a) {
    case Service:
      return b->CanUpgradeService();
    case SellerCapacity:
      return b->CanUpgradeSellerCapacity();
    case ReloadTime:
      return b->CanUpgradeReloadTime();
    case UnitPrice:
      return b->CanUpgradeUnitPrice();
    case ShelfCapacity:
      return b->CanUpgradeShelfCapacity();
  }
  return false;
}

PseudoCash BuildingInfo::Price(Attribute a) const {
  Building* b = _building.Get();
  if (!b) return {};
  switch (a) {
    case Service:
      return b->ServiceUpgradeCost();
    case SellerCapacity:
      return b->SellerCapacityUpgradeCost();
    case ReloadTime:
      return b->ReloadTimeUpgradeCost();
    case UnitPrice:
      return b->UnitPriceUpgradeCost();
    case ShelfCapacity:
      return b->ShelfCapacityUpgradeCost();
  }
  return {};
}

void BuildingInfo::OnBalanceChanged() {
  Building* b = _building.Get();
  if (!b) return;
  const int room = Balancing::Seller::UpgradeMaxLevel - b->buildingData().upgradeLevel;
  const int n = std::min(_bulkUpgradesAmount == BulkUpgradeSwitch::MaxAmount ? 1 : _bulkUpgradesAmount, room);
  const bool affordable = n > 0 && b->AffordableSellerUpgrades(n) == n;
  bool changed = affordable != _upgradeButtonInteractable;
  _upgradeButtonInteractable = affordable;
  for (int i = 0; i < AttributeCount; ++i) {
    const bool can = CanUpgrade(static_cast<Attribute>(i));
    if (can != _interactable[i]) {
      _interactable[i] = can;
      changed = true;
    }
  }
  if (changed) RedrawButtonColours();
  RedrawTexts();
}

void BuildingInfo::RedrawButtonColours() {
  for (int i = 0; i < AttributeCount; ++i)
    ApplyButtonColours(upgradeButtons[i], _interactable[i] && !_disabled[i]);
  ApplyButtonColours(upgradeButton, _upgradeButtonInteractable);
  if (upgradeEffectText && upgradeButton.label) upgradeEffectText->color = upgradeButton.label->color;
}

void BuildingInfo::RedrawStaticTexts() {
  Building* b = _building.Get();
  if (_gameData) _types.BuildTypeInfo(*_gameData);
  const BuildingTypes::BuildingTypeInfo info = _types.GetInfo(_slot);
  SetText(title, b ? info.name() : std::string());
  SetText(subtitle, b ? info.subtitle() : std::string());
  SetText(description, b ? info.description() : std::string());
  if (iconSprite) {
    iconSprite->sprite =
        b && BuildingTypes::IsWorkshopType(info.type()) ? MarketArt::ItemIcon(info.type()) : nullptr;
    iconSprite->color = iconSprite->sprite ? engine::Color::White() : engine::Color{1, 1, 1, 0};
  }
}

void BuildingInfo::RedrawTexts() {
  Building* b = _building.Get();
  if (!b) {
    RedrawStaticTexts();
    return;
  }
  const BuildingData& record = b->buildingData();
  const BuildingLevel& levels = record.upgradeLevels;
  const int L = record.upgradeLevel;
  using namespace std::string_literals;
  SetActive(boostValueIndicator, _gameData && wallClock().UtcNow() < _gameData->megaBoostActiveUntil());
  SetText(currentLevelText, MarketText("building.dialogLevel", {std::to_string(L)}));

  // Progress towards the next look.
  const auto& visual = Balancing::Building::UpgradeVisualLevels;
  if (L < visual.back()) {
    SetActive(boostProgressBar, true);
    int previous = 0, next = visual.back();
    for (int v : visual) {
      if (v > L) {
        next = v;
        break;
      }
      previous = v;
    }
    if (boostFill)
      boostFill->fillAmount = static_cast<float>(L - previous) / static_cast<float>(next - previous);
    SetText(nextBonusText, MarketText("building.dialogNextBonus", {std::to_string(next)}));
  } else {
    SetActive(boostProgressBar, false);
    SetText(nextBonusText, "");
  }

  SetText(_performanceText, GlobalConstants::GoldIconTag +
                                CashDisplay::Format(Balancing::Building::RevenuePerSecond(levels, _slot)) +
                                "/s");

  const float t = ServiceSeconds(levels.service), t2 = ServiceSeconds(levels.service + 1);
  // Shown figures take the language's decimal separator ("5,0s" in German).
  SetText(valueTexts[Service], CashDisplay::LocalizeDecimal(Utils::FormatFloat(t, 1, 5, 1)) + "s");
  SetText(deltaTexts[Service],
          MarketText("building.dialogServiceTimeDelta",
                     {CashDisplay::LocalizeDecimal(Utils::FormatFloat(t - t2, 1, 5, 2))}));
  SetText(valueTexts[SellerCapacity], std::to_string(levels.sellerCapacity));
  SetText(deltaTexts[SellerCapacity], MarketText("bazaar.panel.sellerCapacityDelta", {}));
  const float r = ServiceSeconds(levels.reload), r2 = ServiceSeconds(levels.reload + 1);
  SetText(valueTexts[ReloadTime], CashDisplay::LocalizeDecimal(Utils::FormatFloat(r, 1, 5, 1)) + "s");
  SetText(deltaTexts[ReloadTime],
          MarketText("building.dialogReloadTimeDelta",
                     {CashDisplay::LocalizeDecimal(Utils::FormatFloat(r - r2, 1, 5, 2))}));
  SetText(valueTexts[UnitPrice],
          GlobalConstants::GoldIconTag +
              CashDisplay::Format(Balancing::Seller::UnitPrice(levels.unitPrice, _slot, false)));
  SetText(
      deltaTexts[UnitPrice],
      MarketText("building.dialogUnitPriceDelta",
                 {CashDisplay::Format(Balancing::Seller::UnitPrice(levels.unitPrice + 1, _slot, false))}));
  SetText(valueTexts[ShelfCapacity], std::to_string(levels.shelfCapacity));
  SetText(deltaTexts[ShelfCapacity], MarketText("bazaar.panel.shelfCapacityDelta", {}));

  const PseudoCash balance = _gameData ? _gameData->balance() : PseudoCash::Zero;
  const PseudoCash income = _gameData ? _gameData->idleBalance() : PseudoCash::Zero;
  for (int i = 0; i < AttributeCount; ++i) {
    const PseudoCash price = Price(static_cast<Attribute>(i));
    if (upgradeButtons[i].label)
      SetText(upgradeButtons[i].label,
              MarketText("building.dialogUpgradeButtonSellerBehaviour", {CashDisplay::Format(price)}));
    SetText(affordTexts[i], _interactable[i] ? std::string() : TimeToAfford::Label(price, balance, income));
  }

  // The combined upgrade.
  const int k = CombinedLevels();
  if (k <= 0) {
    SetText(upgradeButton.label, MarketText("building.dialogUpgradeButtonMax", {}));
    SetText(levelDeltaText, "");
    SetText(upgradeEffectText, "");
    SetText(upgradeAffordText, "");
  } else {
    const PseudoCash price = b->SellerUpgradeCosts(k);
    SetText(upgradeButton.label, MarketText("building.dialogUpgradeButton", {CashDisplay::Format(price)}));
    SetText(levelDeltaText, "<color=#007114>+" + std::to_string(k) + "</color>");
    SetText(upgradeEffectText, CombinedEffect(L, k, _slot));
    SetText(upgradeAffordText,
            _upgradeButtonInteractable ? std::string() : TimeToAfford::Label(price, balance, income));
  }
}

void BuildingInfo::OnBulkUpgradeChanged(int upgrades) {
  if (upgrades == _bulkUpgradesAmount) return;
  _bulkUpgradesAmount = upgrades;
  RedrawTexts();
  OnBalanceChanged();
}

void BuildingInfo::OnClickUpgrade() {
  Building* b = _building.Get();
  if (!b || !_upgradeButtonInteractable) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::ButtonPressed();
  const StatFlash::Snapshot before = Figures();
  b->UpgradeSeller(b->AffordableSellerUpgrades(_bulkUpgradesAmount));
  RedrawTexts();
  OnBalanceChanged();
  if (statFlash) statFlash->FlashChanged(before);
}

void BuildingInfo::OnClickAttribute(Attribute a) {
  Building* b = _building.Get();
  if (!b || !_interactable[a] || _disabled[a]) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::ButtonPressed();
  const StatFlash::Snapshot before = Figures();
  switch (a) {
    case Service:
      b->UpgradeService();
      break;
    case SellerCapacity:
      b->UpgradeSellerCapacity();
      break;
    case ReloadTime:
      b->UpgradeReloadTime();
      break;
    case UnitPrice:
      b->UpgradeUnitPrice();
      break;
    case ShelfCapacity:
      b->UpgradeShelfCapacity();
      break;
  }
  RedrawTexts();
  OnBalanceChanged();
  if (statFlash) statFlash->FlashChanged(before);
}

void BuildingInfo::SetLock(const std::string& name, bool locked) {
  for (int i = 0; i < AttributeCount; ++i)
    if (name == LockNames[i]) {
      _disabled[i] = locked;
      RedrawButtonColours();
    }
}

void BuildingInfo::DisableUpgrade(const std::string& name) {
  SetLock(name, true);
}
void BuildingInfo::EnableUpgrade(const std::string& name) {
  SetLock(name, false);
}
void BuildingInfo::DisableUpgrades() {
  _disabled.fill(true);
  RedrawButtonColours();
}
void BuildingInfo::EnableUpgrades() {
  _disabled.fill(false);
  RedrawButtonColours();
}
