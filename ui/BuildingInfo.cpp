/*
 * Fills the dialog of one workshop and buys its upgrades. Choosing a slot resolves the workshop
 * and draws everything once; from then on, events for balance, revenue and language redraw the
 * parts they affect while the dialog is shown. Affordability is worked out in one place, on a
 * balance change, and kept in flags that the button colours, the waiting-time labels and the click
 * handlers all read. Clicks therefore end by running that same step again, so the flags match the
 * balance left after the purchase.
 */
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
#include "ui/UpgradeButtons.h"

namespace {

// Skips missing texts and equal strings, so the frequent full redraws touch only what really
// changed.
void SetText(engine::RichText* text, const std::string& value) {
  if (text && text->text() != value) text->SetText(value);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

void BuildingInfo::Awake() {
  // Fails early because SetAssociatedSlot uses the slot book without a check.
  if (!slotBook) throw std::logic_error("BuildingInfo: no slot book");
}

// Called both on choosing a slot and on showing, so neither has to come first. References already
// found are kept; the shared registry is asked only when no game data was set directly, and the
// result may still be null.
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
  // A newly chosen slot starts at single upgrades, and the switch is moved to match, so the amount
  // bought is the one displayed.
  _bulkUpgradesAmount = 1;
  if (bulkSwitch) bulkSwitch->ShowPosition(0);
  _slot = slot;
  if (closeButton) closeButton->buildingSlot = slot;
  for (auto& b : upgradeButtons)
    if (b.button) b.button->buildingSlot = slot;
  if (upgradeButton.button) upgradeButton.button->buildingSlot = slot;
  Building* found = slotBook->Get<Building>(slot);
  // An empty slot leaves an empty handle; users of the handle test what Get returns before
  // touching the workshop.
  _building = found ? engine::Handle<Building>(*found) : engine::Handle<Building>();
  RedrawStaticTexts();
  RedrawTexts();
  RedrawButtonColours();
  // Comes last because the draws above still use the previous slot's affordability flags; this
  // recomputes them and redraws the texts.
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
  // Nothing is subscribed while hidden, so whatever changed in the meantime is caught up here.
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

model::UpgradeCount BuildingInfo::BulkCount() const {
  return ui::BulkUpgradeCount(_bulkUpgradesAmount);
}

using ui::Affordable;

namespace {
// `value` with `decimals` places and the language's separator.
std::string Decimal(float value, int decimals) {
  // The number is formatted first and its separator localized afterwards: 0.034 with two places
  // becomes 0.03, then takes the language's decimal sign.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return CashDisplay::LocalizeDecimal(buffer);
}
}  // namespace

// Compares the walk speed before and after `levels` more combined levels, each split into its
// parts for this slot.
std::string BuildingInfo::CombinedEffect(int level, int levels, int slot) {
  // The combined level speeds up the seller's walk between counter and shelf; a step that does not
  // only brings the next look closer.
  namespace S = Balancing::Seller;
  const S::MaxLevels max = S::LevelMax(slot);
  const float now = S::WalkSpeed(S::SplitUpgradeLevel(level, slot).walkSpeedLevel, max.walkSpeed);
  const float ahead = S::WalkSpeed(S::SplitUpgradeLevel(level + levels, slot).walkSpeedLevel, max.walkSpeed);
  // A gain below 0.005 would round to 0.00 at two places, so the level wording is used instead.
  // Going from 1.50 to 1.53 shows 0.03.
  if (ahead - now >= 0.005f) return MarketText("bazaar.panel.upgradeWalk", {Decimal(ahead - now, 2)});
  if (levels == 1) return MarketText("bazaar.panel.upgradeLevel", {});
  return MarketText("bazaar.panel.upgradeLevels", {std::to_string(levels)});
}

// Must be taken before an upgrade: the click handlers hand it to FlashChanged after the redraw,
// which needs the old figures to find those that moved.
StatFlash::Snapshot BuildingInfo::Figures() const {
  std::vector<engine::RichText*> texts(valueTexts.begin(), valueTexts.end());
  texts.push_back(_performanceText);
  texts.push_back(currentLevelText);
  return StatFlash::Before(std::move(texts));
}

void BuildingInfo::OnBalanceChanged() {
  Building* b = _building.Get();
  if (!b) return;
  const bool affordable =
      Affordable(b->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::workshop), BulkCount()));
  bool changed = affordable != _upgradeButtonInteractable;
  _upgradeButtonInteractable = affordable;
  // The row order must match Attribute and the button and text arrays, since one index addresses
  // them all.
  const auto rows = model::WorkshopFigureRows();
  for (int i = 0; i < AttributeCount; ++i) {
    const model::Quote q = b->QueryUpgrade(rows[static_cast<std::size_t>(i)]);
    const bool can = Affordable(q);
    // What the running tutorial does not offer yet stays grey, however rich the player is.
    const bool locked = q.refusal == model::Refusal::lockedByTutorial;
    if (can != _interactable[i] || locked != _disabled[i]) {
      _interactable[i] = can;
      _disabled[i] = locked;
      changed = true;
    }
  }
  if (changed) RedrawButtonColours();
  // Runs even when no flag flipped, because the waiting times depend on the balance itself.
  RedrawTexts();
}

void BuildingInfo::RedrawButtonColours() {
  for (int i = 0; i < AttributeCount; ++i)
    ApplyButtonColours(upgradeButtons[i], _interactable[i] && !_disabled[i]);
  ApplyButtonColours(upgradeButton, _upgradeButtonInteractable);
  // Copied after the button is coloured, so the effect line follows the label's new colour.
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
    // Without a sprite the icon is made fully transparent rather than left as a blank image.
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
  // Finds the looks on either side of the level, relying on ascending thresholds. This test
  // guarantees that one above L exists, so the division below is never by zero. With looks at 10
  // and 25, level 16 fills (16 - 10) / (25 - 10) = 0.4; level 10 itself starts the next stretch at
  // 0.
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

  // Without game data both amounts count as zero.
  const PseudoCash balance = _gameData ? _gameData->balance() : PseudoCash::Zero;
  const PseudoCash income = _gameData ? _gameData->idleBalance() : PseudoCash::Zero;
  const auto rows = model::WorkshopFigureRows();
  for (int i = 0; i < AttributeCount; ++i) {
    const model::UpgradeKindRow& row = rows[static_cast<std::size_t>(i)];
    if (_gameData) {
      SetText(valueTexts[i], row.value(*_gameData, _slot));
      const model::TextLine delta = row.delta(*_gameData, _slot, 1);
      SetText(deltaTexts[i], MarketText(delta.key, delta.args));
    }
    const PseudoCash price = b->QueryUpgrade(row).price;
    if (upgradeButtons[i].label)
      SetText(upgradeButtons[i].label,
              MarketText("building.dialogUpgradeButtonSellerBehaviour", {CashDisplay::Format(price)}));
    // Reads the stored flag, so OnBalanceChanged sets the flags before it calls this method.
    SetText(affordTexts[i], _interactable[i] ? std::string() : TimeToAfford::Label(price, balance, income));
  }

  // The combined upgrade.
  const model::Quote combined =
      b->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::workshop), BulkCount());
  // The quote's own level count is shown, not the switch's setting, so the price, the +k and the
  // effect describe the same purchase. Zero levels shows the maximum label and clears the rest.
  const int k = combined.levels;
  if (k <= 0) {
    SetText(upgradeButton.label, MarketText("building.dialogUpgradeButtonMax", {}));
    SetText(levelDeltaText, "");
    SetText(upgradeEffectText, "");
    SetText(upgradeAffordText, "");
  } else {
    const PseudoCash& price = combined.price;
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
  // The larger or smaller bundle has another price, so affordability is judged anew; this also
  // redraws the texts with the fresh flag.
  OnBalanceChanged();
}

void BuildingInfo::OnClickUpgrade() {
  Building* b = _building.Get();
  // Goes by the flag from the last balance change, the same one that coloured the button, so a
  // grey button only plays the refusal sound.
  if (!b || !_upgradeButtonInteractable) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::ButtonPressed();
  const StatFlash::Snapshot before = Figures();
  b->Upgrade(model::CombinedRow(model::UpgradeTarget::workshop), BulkCount());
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
  // Buys without a bulk count, just as the attribute quotes are asked for; the switch affects the
  // combined upgrade only.
  b->Upgrade(model::WorkshopFigureRows()[static_cast<std::size_t>(a)]);
  RedrawTexts();
  OnBalanceChanged();
  if (statFlash) statFlash->FlashChanged(before);
}
