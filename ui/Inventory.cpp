/*
 * OnShown fixes the slot to build in, and the rest of the dialog works from that choice:
 * BuildContent fills in the offer, UpdateAffordability keeps the buy button in step with the
 * balance, and OnNewMarket orders the build from the model. The slot number doubles as the
 * building type index, so costs and revenue are looked up with it directly. Balance and language
 * changes are followed only while the dialog is shown.
 */
#include "ui/Inventory.h"

#include <stdexcept>

#include "economy/BalancingBuilding.h"
#include "economy/CashDisplay.h"
#include "economy/Utils.h"
#include "market/MarketArt.h"
#include "market/MarketText.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SoundEffects.h"
#include "ui/TimeToAfford.h"
#include "ui/TrackedButton.h"

// The router is checked here because OnNewMarket uses it without a null test.
void Inventory::Awake() {
  if (!dialogs) throw std::logic_error("Inventory: no dialog router");
}

// A record set on the dialog wins over the registry's, and once found it is kept for later
// showings. Without one the slot stays -1 and the dialog says there is nothing to build.
void Inventory::OnShown() {
  if (!_gameData) {
    _gameData = gameData;
    if (!_gameData)
      if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  }
  if (_gameData && _gameData->channels()) {
    GameChannels& c = *_gameData->channels();
    _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
    _localeSubscription = c.onLocaleChanged.Subscribe([this] { OnLocaleChanged(); });
  }
  _firstFreeSlot = -1;
  if (_gameData) {
    const auto& slots = _gameData->buildingSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].type == BuildingType::none) {
        _firstFreeSlot = static_cast<int>(i);
        break;
      }
  }
  // With 15 types the last usable slot is 14; a first free slot of 15 or more has no type and
  // counts as none.
  if (_firstFreeSlot > _numberOfBuildingTypes - 1) _firstFreeSlot = -1;
  BuildContent();
}

void Inventory::OnHidden() {
  _balanceSubscription.Reset();
  _localeSubscription.Reset();
}

void Inventory::OnLocaleChanged() {
  BuildContent();
}

// The button's object must be switched on before the closing UpdateAffordability call, which
// returns early while it is inactive.
void Inventory::BuildContent() {
  const bool offered = _firstFreeSlot >= 0 && _gameData;
  if (buyButton.button) buyButton.button->gameObject().SetActive(offered);
  if (icon) icon->SetActive(offered);
  if (!offered) {
    if (title) title->SetText(MarketText("newBuilding.noBuilding", {}));
    if (description) description->SetText(MarketText("newBuilding.noBuildingAvailable", {}));
    if (affordText) affordText->SetText("");
    return;
  }
  const int s = _firstFreeSlot;
  _types.BuildTypeInfo(*_gameData);
  const BuildingTypes::BuildingTypeInfo info = _types.GetInfo(s);
  if (title) title->SetText(MarketText("newBuilding.build", {info.name()}));
  const PseudoCash revenue = Balancing::Building::RevenuePerSecond(BuildingLevel{1, 1, 1, 1, 1}, s);
  if (description)
    description->SetText(info.description() + "\n\n" +
                         MarketText("newBuilding.initialServiceRevenue", {CashDisplay::Format(revenue)}));
  if (buyButton.label)
    buyButton.label->SetText(
        MarketText("newBuilding.buyButton", {CashDisplay::Format(Balancing::Building::BuildCosts(s))}));
  if (iconSprite) iconSprite->sprite = MarketArt::ItemIcon(info.type());
  // Forced, because _interactable may still match from an earlier showing and the colours would
  // then be skipped.
  UpdateAffordability(true);
}

// Colours are applied only when the answer flips or on force, but the waiting time is rewritten on
// each call since it shifts with the balance.
void Inventory::UpdateAffordability(bool force) {
  if (_firstFreeSlot < 0 || !_gameData || !buyButton.button || !buyButton.button->gameObject().activeSelf())
    return;
  const PseudoCash price = _types.GetInfo(_firstFreeSlot).buildCosts();
  // The buy button shows the model's answer (the price, the lock policy).
  const bool affordable = root ? model::ModelOf(*root).Query(model::Build{_firstFreeSlot}).allowed()
                               : _gameData->balance() >= price;
  if (force || affordable != _interactable) {
    _interactable = affordable;
    ApplyButtonColours(buyButton, affordable);
  }
  if (affordText)
    affordText->SetText(affordable
                            ? std::string()
                            : TimeToAfford::Label(price, _gameData->balance(), _gameData->idleBalance()));
}

void Inventory::OnBalanceChanged() {
  UpdateAffordability(false);
}

// A refused build leaves the dialog open with only a sound.
void Inventory::OnNewMarket() {
  if (_firstFreeSlot < 0 || !root) {
    SoundEffects::NotPossible();
    return;
  }
  const int built = _firstFreeSlot;
  model::MarketModel& market = model::ModelOf(*root);
  market.availableSellers = availableSellers;
  if (!market.Execute(model::Build{built}).done()) {
    SoundEffects::NotPossible();
    return;
  }
  Close();
  SoundEffects::ConstructBuilding();
  // Slots count from 0, so 2 is the third workshop.
  if (built == 2) dialogs->ShowFeedbackModal();
}
