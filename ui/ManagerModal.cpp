/*
 * Shared logic of the market and pier manager dialogs, told apart by _isPier. Redraw rebuilds both
 * lists from the game record, while purchases go through the model. Changes reported by the game's
 * channels only set a flag, and Update does the rebuild. The market lists depend on a slot, so
 * SetAssociatedSlot draws them; the pier lists are drawn when the dialog is shown.
 */
#include "ui/ManagerModal.h"

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SoundEffects.h"
#include "ui/DialogData.h"
#include "ui/ManagerItemRow.h"
#include "ui/ManagerShop.h"
#include "ui/TrackedButton.h"

namespace {

// A saved manager whose kind is not in the table is reported once per listing and left out.
template <class Specs>
bool SpecKnown(int specIndex, const Specs& specs, const char* where, int index) {
  if (specIndex >= 0 && specIndex < static_cast<int>(specs.size())) return true;
  engine::Log::Warning(std::string("managers: ") + where + " manager " + std::to_string(index) +
                       " has an unknown kind " + std::to_string(specIndex) + "; not listed");
  return false;
}

}  // namespace

void MarketManagerModal::Awake() {
  dialogID = Tracking::DialogID::marketManager;
}

void PierManagerModal::Awake() {
  dialogID = Tracking::DialogID::pierManager;
}

void MarketManagerModal::SetAssociatedSlot(int slot) {
  _slot = slot;
  Redraw();
}

// Can be called repeatedly: the active balance subscription shows that all four were made. If the
// record or its channels are not there yet, a later call tries again. The subscriptions outlast
// hiding, which is why the list and language callbacks test isShown.
void ManagerModal::Take() {
  if (!_gameData) _gameData = DialogGameData();
  if (_gameData && _gameData->channels() && !_onBalance.active()) {
    GameChannels& c = *_gameData->channels();
    _onBalance = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
    // An assignment changed (here or by the runtime): rebuild the lists while shown.
    _onMarket = c.onMarketManagerChanged.Subscribe([this](int) {
      if (isShown()) _redrawPending = true;
    });
    _onPier = c.onPierManagerChanged.Subscribe([this] {
      if (isShown()) _redrawPending = true;
    });
    // Another language or number notation: the price now, the rows in the next frame.
    _onLocale = c.onLocaleChanged.Subscribe([this] {
      if (!isShown()) return;
      _redrawPending = true;
      RefreshPrice();
    });
  }
}

// The callbacks capture this object, so they must not outlive it.
void ManagerModal::OnDestroy() {
  _onBalance.Reset();
  _onMarket.Reset();
  _onPier.Reset();
  _onLocale.Reset();
}

void ManagerModal::OnShown() {
  Take();
  if (_isPier) Redraw();
  RefreshPrice();
}

void ManagerModal::Update() {
  if (_redrawPending && isShown()) Redraw();
}

// A rebuild still waiting is dropped, so it cannot run at the next showing.
void ManagerModal::OnHidden() {
  _redrawPending = false;
}

void ManagerModal::RefreshPrice() {
  if (!_gameData || !buyValueText) return;
  const PseudoCash cost =
      _isPier ? ManagerShop::NextPierCost(*_gameData) : ManagerShop::NextMarketCost(*_gameData);
  buyValueText->SetText(std::string(GlobalConstants::GoldIconTag) + " " + CashDisplay::Format(cost));
}

void ManagerModal::OnBalanceChanged() {
  UpdateBuyButton(false);
}

// _buttonDrawn makes the first call draw even when the answer equals the initial value of
// _buyButtonInteractable; later calls draw only on a change or on force. Without a root the price
// is compared with the balance directly, and an exact match is enough.
void ManagerModal::UpdateBuyButton(bool force) {
  if (!_gameData) return;
  // The buy button shows the model's answer (the price, the lock policy).
  const bool affordable =
      root ? model::ModelOf(*root)
                 .Query(model::BuyManager{_isPier ? model::ManagerPlace::pier : model::ManagerPlace::market})
                 .allowed()
           : (_isPier ? ManagerShop::NextPierCost(*_gameData) : ManagerShop::NextMarketCost(*_gameData)) <=
                 _gameData->balance();
  if (!force && _buttonDrawn && affordable == _buyButtonInteractable) return;
  _buyButtonInteractable = affordable;
  _buttonDrawn = true;
  PanelKit::ApplyButtonColours(buyButton, affordable);
  if (buyValueText)
    buyValueText->color =
        affordable ? GlobalConstants::TextColorButtonEnabled : GlobalConstants::TextColorGreenButtonDisabled;
}

// The answer is refreshed first so the press is judged on the current balance. A negative index
// means nothing was bought, whether the button was disabled, the root is absent or the model
// refused.
void ManagerModal::OnBuy() {
  Take();
  if (!_gameData) return;
  UpdateBuyButton(false);
  const int bought =
      !_buyButtonInteractable || !root
          ? -1
          : model::ModelOf(*root)
                .Execute(model::BuyManager{_isPier ? model::ManagerPlace::pier : model::ManagerPlace::market})
                .index;
  if (bought < 0) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::CollectIdleMoney();
  RefreshPrice();
  // Rebuilt at once instead of in the next frame, so the new row exists before the list scrolls to
  // it.
  Redraw();
  if (scrollRect) scrollRect->SetNormalizedPosition({0, 0});  // the new one is at the bottom
}

// Works on a copy of the child list, as destroying may change the original. Each old row is also
// switched off, so it cannot show beside its replacement if it is removed later.
void ManagerModal::ClearRows(engine::GameObject* wrapper) {
  if (!wrapper) return;
  const std::vector<engine::GameObject*> children = wrapper->children();
  for (engine::GameObject* child : children)
    if (!child->destroyed()) {
      child->SetActive(false);
      wrapper->world().Destroy(*child);
    }
}

std::vector<ManagerItemRow*> ManagerModal::RowsOf(engine::GameObject* wrapper) const {
  std::vector<ManagerItemRow*> rows;
  if (!wrapper) return rows;
  for (engine::GameObject* child : wrapper->children())
    if (!child->destroyed())
      if (auto* row = child->GetComponent<ManagerItemRow>()) rows.push_back(row);
  return rows;
}

std::vector<ManagerItemRow*> ManagerModal::assignedRows() const {
  return RowsOf(assignedItemRowWrapper);
}

std::vector<ManagerItemRow*> ManagerModal::availableRows() const {
  return RowsOf(availableItemRowsWrapper);
}

// Rows stack downwards from position 0: with a step of 100, position 2 sits at y = -200.
ManagerItemRow& ManagerModal::AddRow(engine::GameObject& wrapper, int position) {
  ManagerItemRow& row = rowTemplate(wrapper);
  row.dialog = this;
  if (auto* rect = row.gameObject().GetComponent<engine::RectTransform>())
    rect->anchoredPosition.y = -rowStep * static_cast<float>(position);
  return row;
}

// Does nothing visible until the record, the row template and both wrappers are set. Clearing the
// flag here also covers changes reported by a purchase that has just redrawn the lists.
void ManagerModal::Redraw() {
  Take();
  _redrawPending = false;
  if (!_gameData || !rowTemplate || !assignedItemRowWrapper || !availableItemRowsWrapper) return;
  if (!_isPier) {
    if (buyButton.button) buyButton.button->buildingSlot = _slot;
    if (closeButton) closeButton->buildingSlot = _slot;
  }
  ClearRows(assignedItemRowWrapper);
  ClearRows(availableItemRowsWrapper);
  int assigned = 0, available = 0;
  if (_isPier) {
    const auto& specs = Balancing::PierManager::AvailableSpecs();
    for (std::size_t i = 0; i < _gameData->pierManagers.size(); ++i) {
      const PierManagerData& p = _gameData->pierManagers[i];
      if (!SpecKnown(p.specIndex, specs, "pier", static_cast<int>(i))) continue;
      if (p.assigned())
        AddRow(*assignedItemRowWrapper, assigned++).InitPier(static_cast<int>(i), true);
      else
        AddRow(*availableItemRowsWrapper, available++).InitPier(static_cast<int>(i), false);
    }
    if (assigned == 0) AddRow(*assignedItemRowWrapper, assigned++).InitPier(-1, true);
    if (available == 0) AddRow(*availableItemRowsWrapper, available++).InitPier(-1, false);
  } else {
    const auto& specs = Balancing::MarketManager::AvailableSpecs();
    for (std::size_t i = 0; i < _gameData->marketManagers.size(); ++i) {
      const MarketManagerData& m = _gameData->marketManagers[i];
      if (!SpecKnown(m.specIndex, specs, "market", static_cast<int>(i))) continue;
      // With slot 2 open, a manager assigned to 2 goes to the assigned list, one at -1 to the
      // available list, and one at 5 to neither. Available rows still receive the open slot,
      // because Assign sends the manager there.
      if (m.assignedSlot() == _slot && _slot != -1)
        AddRow(*assignedItemRowWrapper, assigned++).InitMarket(static_cast<int>(i), _slot);
      else if (m.assignedSlot() == -1)
        AddRow(*availableItemRowsWrapper, available++).InitMarket(static_cast<int>(i), _slot);
    }
    if (assigned == 0) AddRow(*assignedItemRowWrapper, assigned++).InitMarket(-1, _slot);
    // The placeholder row is counted too, so the scrolled content is at least one row tall. Its
    // slot of -1 selects the "not available" wording.
    if (available == 0) AddRow(*availableItemRowsWrapper, available++).InitMarket(-1, -1);
  }
  // The available list scrolls: its content is as tall as its rows.
  if (auto* rect = availableItemRowsWrapper->GetComponent<engine::RectTransform>())
    rect->sizeDelta.y = rowStep * static_cast<float>(available);
  // Forced, so the button is coloured on each rebuild even if the answer is unchanged.
  UpdateBuyButton(true);
}
