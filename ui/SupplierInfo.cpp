/*
 * Drives the boat's upgrade panel from the game record and the pier's quotes. While the panel is
 * shown, balance and locale events lead to `OnBalanceChanged` and `RedrawTexts`; the former turns
 * quotes into the button flags, and the latter reads those flags to decide whether a waiting time
 * is shown. Clicks check the same flags, buy through the pier, redraw and flash the figures that
 * changed. The bulk amount sets both how many levels a combined purchase asks for and how far the
 * texts look ahead.
 */
#include "ui/SupplierInfo.h"

#include <cmath>
#include <cstdio>

#include "economy/BalancingSupplier.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "market/MarketText.h"
#include "market/Pier.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/SoundEffects.h"
#include "ui/BulkUpgradeSwitch.h"
#include "ui/StatFlash.h"
#include "ui/TimeToAfford.h"
#include "ui/UpgradeButtons.h"

namespace {

// Writes only a differing value, as the whole panel is redrawn on every balance change; missing
// elements are ignored.
void SetText(engine::RichText* text, const std::string& value) {
  if (text && text->text() != value) text->SetText(value);
}

void SetActive(engine::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

// A row's gain in green ("+0.120 m/s", "−0.050 s"); empty when the next levels change nothing.
std::string Gain(const char* sign, float amount, const char* unit) {
  // 0.0005 is about the smallest gain that still reads as 0.001 with three decimals. The negated
  // comparison also turns NaN into an empty text.
  if (!(amount >= 0.0005f)) return std::string();
  std::string text = "<color=#007114>";
  text += sign;
  text += SupplierInfo::Fixed(amount, 3);
  text += unit;
  text += "</color>";
  return text;
}

}  // namespace

std::string SupplierInfo::Fixed(float value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return CashDisplay::LocalizeDecimal(buffer);
}

// Collects the gains in a fixed order: capacity, travel, loading, unloading. When more than two
// change, the later ones are dropped. Durations are subtracted the other way round, as a shorter
// stop is the gain.
std::string SupplierInfo::UpgradeEffect(const Balancing::Supplier::Parameters& now,
                                        const Balancing::Supplier::Parameters& ahead) {
  std::vector<std::string> parts;
  if (ahead.totalCapacity == now.totalCapacity + 1)
    parts.push_back(MarketText("bazaar.supplier.upgradeCapacityOne", {}));
  else if (ahead.totalCapacity > now.totalCapacity)
    parts.push_back(MarketText("bazaar.supplier.upgradeCapacity",
                               {std::to_string(ahead.totalCapacity - now.totalCapacity)}));
  if (ahead.driveSpeed - now.driveSpeed >= 0.0005f)
    parts.push_back(
        MarketText("bazaar.supplier.upgradeTravel", {Fixed(ahead.driveSpeed - now.driveSpeed, 2)}));
  if (now.loadDuration - ahead.loadDuration >= 0.0005f)
    parts.push_back(
        MarketText("bazaar.supplier.upgradeLoad", {Fixed(now.loadDuration - ahead.loadDuration, 2)}));
  if (now.unloadDuration - ahead.unloadDuration >= 0.0005f)
    parts.push_back(
        MarketText("bazaar.supplier.upgradeUnload", {Fixed(now.unloadDuration - ahead.unloadDuration, 2)}));
  // Two changes fit the button; the rows above show every one.
  std::string text;
  for (std::size_t i = 0; i < parts.size() && i < 2; ++i) {
    if (i > 0) text += ", ";
    text += parts[i];
  }
  return text;
}

// Holds the figures and the level but not the deltas: those move with the next purchase's preview
// and would flash without being a gained value.
StatFlash::Snapshot SupplierInfo::Figures() const {
  std::vector<engine::RichText*> texts(values.begin(), values.end());
  texts.push_back(levelValue);
  return StatFlash::Before(std::move(texts));
}

// A record set on the panel wins over the registry's. What has been found is kept, so the call can
// be repeated until a pier exists.
void SupplierInfo::Connect() {
  if (!_gameData) {
    _gameData = gameData;
    if (!_gameData)
      if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  }
  if (!pier) pier = world().FindObjectOfType<Pier>();
}

// `Connect` has to come first, since the subscriptions need the record's channels. The amount and
// the switch are reset together so they agree. The colours are painted here explicitly because
// `OnBalanceChanged` repaints them only when a flag changes.
void SupplierInfo::OnShown() {
  Connect();
  if (_gameData && _gameData->channels()) {
    GameChannels& c = *_gameData->channels();
    _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
    _localeSubscription = c.onLocaleChanged.Subscribe([this] { OnLocaleChanged(); });
  }
  _bulkUpgradesAmount = 1;
  if (bulkSwitch) bulkSwitch->ShowPosition(0);
  RedrawTexts();
  RedrawButtonColours();
  OnBalanceChanged();
}

void SupplierInfo::OnHidden() {
  _balanceSubscription.Reset();
  _localeSubscription.Reset();
}

model::UpgradeCount SupplierInfo::BulkCount() const {
  return ui::BulkUpgradeCount(_bulkUpgradesAmount);
}

using ui::Affordable;

// For MAX the pier's quote tells how many levels would be bought. A quote of 0 levels becomes 1,
// so the panel still previews the next level and its price.
int SupplierInfo::Levels() const {
  if (_bulkUpgradesAmount != BulkUpgradeSwitch::MaxAmount) return _bulkUpgradesAmount;
  return pier ? std::max(
                    1, pier->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::boat), BulkCount()).levels)
              : 1;
}

void SupplierInfo::RedrawTexts() {
  if (!_gameData) return;
  namespace S = Balancing::Supplier;
  const int L = _gameData->supplierUpgradeLevel();
  const int k = Levels();
  const int next = S::UpgradeNext(L);
  // Without a further boost level there is no progress to show, so the bar is hidden.
  if (next < 1) {
    SetActive(boostProgressBar, false);
  } else {
    SetActive(boostProgressBar, true);
    SetText(nextBoost, MarketText("supplier.dialogNextBoost", {std::to_string(next)}));
    if (boostFill) boostFill->fillAmount = S::UpgradeProgress(L);
  }
  SetText(levelValue, MarketText("supplier.dialogUpgradeLevel", {std::to_string(L)}));
  const PseudoCash balance = _gameData->balance();
  const PseudoCash income = _gameData->idleBalance();

  if (advanced) {
    SetText(levelDelta, "");
    const auto rows = model::BoatFigureRows();
    for (int i = 0; i < AttributeCount; ++i) {
      const model::UpgradeKindRow& row = rows[static_cast<std::size_t>(i)];
      SetText(values[i], row.value(*_gameData, -1));
      // The row supplies a text key with its arguments rather than finished text, so the gain
      // follows the locale.
      const model::TextLine delta = row.delta(*_gameData, -1, k);
      SetText(deltas[i], MarketText(delta.key, delta.args));
      const PseudoCash price = pier ? pier->QueryUpgrade(row).price : PseudoCash::Zero;
      SetText(attributeButtons[i].label,
              std::string(GlobalConstants::GoldIconTag) + " " + CashDisplay::Format(price));
      // The waiting time appears only while the button's flag says the row cannot be bought.
      SetText(affordTexts[i], _interactable[i] ? std::string() : TimeToAfford::Label(price, balance, income));
    }
  } else {
    // Both ends of the preview go through the same split and parameter calculation: at level 24
    // with ×10, the figures of level 24 stand beside the gains of level 34.
    const S::UpgradeLevels s = S::SplitUpgradeLevel(L), s2 = S::SplitUpgradeLevel(L + k);
    const S::Parameters now = S::ComputeParameters(s), ahead = S::ComputeParameters(s2);
    SetText(levelDelta, k >= 1 ? "<color=#007114>+" + std::to_string(k) + "</color>" : std::string());
    SetActive(performanceLabel ? &performanceLabel->gameObject() : nullptr, false);
    SetText(performanceValue, "");
    SetText(performanceDelta, "");
    SetText(values[Capacity], std::to_string(now.totalCapacity));
    SetText(deltas[Capacity],
            "<color=#007114>+" + std::to_string(ahead.totalCapacity - now.totalCapacity) + "</color>");
    // Real values, from the parameters the boat sails with, rather than the split's sub-levels.
    SetText(values[TravelSpeed], Fixed(now.driveSpeed, 2) + "m/s");
    SetText(deltas[TravelSpeed], Gain("+", ahead.driveSpeed - now.driveSpeed, " m/s"));
    SetText(values[LoadSpeed], Fixed(now.loadDuration, 2) + "s");
    // The bytes are the UTF-8 minus sign; the amount itself is positive, because the gain is the
    // time saved.
    SetText(deltas[LoadSpeed], Gain("\xE2\x88\x92", now.loadDuration - ahead.loadDuration, " s"));
    SetText(values[UnloadSpeed], Fixed(now.unloadDuration, 2) + "s");
    SetText(deltas[UnloadSpeed], Gain("\xE2\x88\x92", now.unloadDuration - ahead.unloadDuration, " s"));
    SetText(upgradeEffectText, UpgradeEffect(now, ahead));
    // Asks for exactly `k` levels instead of `BulkCount()`, so the price matches the previewed
    // gains even when MAX can afford nothing and `k` falls back to 1.
    const PseudoCash price =
        pier
            ? pier->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::boat), model::UpgradeCount{k}).price
            : PseudoCash::Zero;
    SetText(upgradeButton.label, MarketText("supplier.dialogUpgradeButton", {CashDisplay::Format(price)}));
    SetText(upgradeAffordText,
            _upgradeButtonInteractable ? std::string() : TimeToAfford::Label(price, balance, income));
  }
  if (infoButtonIconImage && packageIconSprite) infoButtonIconImage->sprite = packageIconSprite;
  SetText(title, MarketText("bazaar.supplier.title", {}));
}

void SupplierInfo::RedrawButtonColours() {
  if (advanced) {
    for (int i = 0; i < AttributeCount; ++i)
      ApplyButtonColours(attributeButtons[i], _interactable[i] && !_disabled[i]);
  } else {
    ApplyButtonColours(upgradeButton, _upgradeButtonInteractable && !_upgradeButtonDisabled);
    // The effect text sits in the button and takes over the label's colour, so both grey out
    // together.
    if (upgradeEffectText && upgradeButton.label) upgradeEffectText->color = upgradeButton.label->color;
  }
}

// Compares fresh quotes with the stored flags and repaints the buttons only on a difference. The
// texts are redrawn regardless, since waiting times move with the balance, and they come last
// because they read the new flags.
void SupplierInfo::OnBalanceChanged() {
  if (!pier) Connect();
  // What the running tutorial does not offer yet stays grey, however rich the player is.
  const auto lockedBy = [](const model::Quote& q) { return q.refusal == model::Refusal::lockedByTutorial; };
  const model::Quote combined =
      pier ? pier->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::boat), BulkCount()) : model::Quote{};
  // The check for a pier keeps the default quote from deciding the flag.
  const bool affordable = pier && Affordable(combined);
  bool changed =
      affordable != _upgradeButtonInteractable || (pier && lockedBy(combined)) != _upgradeButtonDisabled;
  _upgradeButtonInteractable = affordable;
  _upgradeButtonDisabled = pier && lockedBy(combined);
  const auto rows = model::BoatFigureRows();
  for (int i = 0; i < AttributeCount; ++i) {
    const model::Quote q = pier ? pier->QueryUpgrade(rows[static_cast<std::size_t>(i)]) : model::Quote{};
    const bool can = pier && Affordable(q);
    const bool locked = pier && lockedBy(q);
    if (can != _interactable[i] || locked != _disabled[i]) {
      _interactable[i] = can;
      _disabled[i] = locked;
      changed = true;
    }
  }
  if (changed) RedrawButtonColours();
  RedrawTexts();
}

void SupplierInfo::OnBulkUpgradeChanged(int upgrades) {
  if (upgrades == _bulkUpgradesAmount) return;
  _bulkUpgradesAmount = upgrades;
  RedrawTexts();
  OnBalanceChanged();
}

// The snapshot has to be taken before the purchase, and the comparison has to follow the redraw;
// otherwise old and new texts would be equal and nothing would flash.
void SupplierInfo::OnClickUpgrade() {
  if (!pier || !_upgradeButtonInteractable || _upgradeButtonDisabled) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::ButtonPressed();
  const StatFlash::Snapshot before = Figures();
  pier->Upgrade(model::CombinedRow(model::UpgradeTarget::boat), BulkCount());
  RedrawTexts();
  OnBalanceChanged();
  if (statFlash) statFlash->FlashChanged(before);
}

void SupplierInfo::OnClickAttribute(Attribute a) {
  if (!pier || !_interactable[a] || _disabled[a]) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::ButtonPressed();
  const StatFlash::Snapshot before = Figures();
  // The attribute doubles as the index into the figure rows, so the enum must keep the table's
  // order.
  pier->Upgrade(model::BoatFigureRows()[static_cast<std::size_t>(a)]);
  RedrawTexts();
  OnBalanceChanged();
  if (statFlash) statFlash->FlashChanged(before);
}
