/*
 * Gathers sales cash in a coin and pays it out on a tap. Add and OnTouchDown work on one amount,
 * held in the workshop's record or, without one, in the component itself. The tutorial state
 * decides separately whether the coin may show and whether it may be collected.
 */
#include "market/MoneyCoin.h"

#include <string>

#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "market/Building.h"
#include "market/MarketRecord.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "state/GlobalState.h"
#include "state/SoundEffects.h"

// Without a tutorial in the scene the game counts as past it, as the root does.
TutorialState MoneyCoin::LiveTutorialState() const {
  const GlobalState* root = building ? building->root : nullptr;
  return root && root->tutorial ? root->tutorial->state() : TutorialState::finished;
}

bool MoneyCoin::shown() const {
  return visual && visual->activeSelf();
}

void MoneyCoin::SetShown(bool show) {
  if (visual && visual->activeSelf() != show) visual->SetActive(show);
}

void MoneyCoin::Awake() {
  if (!building) building = gameObject().GetComponentInParent<Building>();
  // Hidden first; Start decides on showing once the saved amount can be read.
  SetShown(false);
  Redraw();
}

void MoneyCoin::OnEnable() {
  if (GameData* data = FindGameData(); data && data->channels())
    _localeSubscription = data->channels()->onLocaleChanged.Subscribe([this] { Redraw(); });
}

void MoneyCoin::OnDisable() {
  _localeSubscription.Reset();
}

const PseudoCash& MoneyCoin::amount() const {
  return building && building->hasRecord() ? building->buildingData().coinAmount : _amount;
}

PseudoCash& MoneyCoin::Amount() {
  return building && building->hasRecord() ? building->buildingData().coinAmount : _amount;
}

void MoneyCoin::Start() {
  // Cash left in the coin when the game stopped comes back (it is the record's).
  Redraw();
  SetShown(amount() > PseudoCash::Zero && LiveTutorialState() > ShowAfter);
}

void MoneyCoin::Update() {
  // Redraws before hiding, so the old amount is not left in the text for the next showing.
  if (shown() && !(amount() > PseudoCash::Zero)) {
    Redraw();
    SetShown(false);
  }
}

void MoneyCoin::Redraw() {
  if (_value) _value->SetText(std::string(GlobalConstants::GoldIconTag) + CashDisplay::Format(amount()));
}

void MoneyCoin::Add(const PseudoCash& cash) {
  Amount() = Amount() + cash;
  Redraw();
  // Before this point the cash still adds up unseen; a later addition, or Start after a restart,
  // brings the coin out with the whole sum.
  if (LiveTutorialState() > ShowAfter) SetShown(true);
  // By index: a listener may subscribe another one.
  for (std::size_t i = 0; i < onAdd.size(); ++i)
    if (onAdd[i]) onAdd[i]();
}

void MoneyCoin::OnTouchDown() {
  if (LiveTutorialState() <= CollectAfter) return;
  if (GlobalState* root = building ? building->root : nullptr) {
    model::MarketModel& market = model::ModelOf(*root);
    if (building && building->hasRecord()) {
      // The model banks the record's amount, which is this coin's.
      if (!market.Execute(model::CollectCoin{building->slot()}).done()) return;
    } else {
      market.wallet().Credit(_amount, model::MoneyReason::coin);
    }
  }
  SoundEffects::CoinCollect();
  // Also clears the component's own amount, which the credit in the branch without a record leaves
  // untouched.
  Amount() = PseudoCash::Zero;
  Redraw();
  SetShown(false);
  if (moneyCelebration) moneyCelebration->Play();
  if (GlobalState* root = building ? building->root : nullptr; root && root->Hud)
    if (auto* hud = root->Hud->GetComponent<engine::Animator>()) hud->SetTrigger("MoneyCollect");
}
