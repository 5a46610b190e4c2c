#include "ui/IdleModal.h"

#include "economy/CashDisplay.h"
#include "market/MarketText.h"
#include "model/RootModel.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/GlobalState.h"
#include "state/RewardedAds.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"
#include "ui/DialogData.h"
#include "ui/DialogFormats.h"
#include "ui/TrackedButton.h"

void IdleModal::Awake() {
  dialogID = Tracking::DialogID::idleCash;
  playSounds = false;  // opens with the dialog sound, closes with the money sound
  _payout.KeepIn(DialogGameData());
}

void IdleModal::Show(double idleDurationSeconds, const PseudoCash& moneyEarned) {
  // The first showing may come before this object's own creation step (it starts hidden).
  _payout.KeepIn(DialogGameData());
  const bool wasShown = isShown() && _payout.pending();
  // A new showing (also of an amount a quit left pending): a video started for an earlier one pays
  // nothing here.
  if (!wasShown) ++_showing;
  _payout.Offer(idleDurationSeconds, moneyEarned);
  if (wasShown) {
    BuildContent();
    RefreshAdButton();
    return;
  }
  RefreshAdButton();
  BuildContent();
  ModalDialog::Show();
  Tracking::LogIdleCashStep(Tracking::IdleCashStep::dialogOpened);
}

void IdleModal::OnShown() {
  if (GameChannels* c = DialogChannels()) {
    // OnHidden does not reset the subscriptions, so they are made once and outlive a showing. That
    // is why both handlers check isShown() before they touch the texts.
    if (!_onAdReady.active()) _onAdReady = c->onAdReady.Subscribe([this] { OnAdReady(); });
    if (!_onLocale.active()) _onLocale = c->onLocaleChanged.Subscribe([this] { OnLocaleChanged(); });
  }
  RefreshAdButton();
  BuildContent();
  SoundEffects::DialogOpen();
}

void IdleModal::OnHidden() {
  // Torn down with the scene (the game quits): the amount stays pending in the record, which the final
  // save keeps, and the next start offers it again.
  if (destroyed() || gameObject().destroyed()) return;
  // Hidden by anything but a collection: the single amount is still the player's.
  Pay(false);
  SoundEffects::CollectIdleMoney();
}

bool IdleModal::Pay(bool doubled) {
  // Without a market the amount waits in the record, offered again at the next start.
  if (!root) return false;
  model::MarketModel& market = model::ModelOf(*root);
  if (DialogGameData() == &market.record()) return market.Execute(model::CollectIdleCash{doubled}).done();
  return _payout.Collect(
      doubled, [&market](const PseudoCash& a) { market.wallet().Credit(a, model::MoneyReason::idleCash); });
}

void IdleModal::BuildContent() {
  if (!dialogContent) return;
  const DialogFormats::Duration d = DialogFormats::SplitDuration(_payout.idleSeconds());
  const std::string money = CashDisplay::Format(_payout.amount());
  dialogContent->SetText(
      MarketText("idleDialog.content", {std::to_string(d.days), std::to_string(d.hours),
                                        std::to_string(d.minutes), std::to_string(d.seconds), money}));
}

void IdleModal::RefreshAdButton() {
  const bool ready = RewardedAds::Ready();
  if (videoImage) videoImage->gameObject().SetActive(ready);
  if (adTextLoading) {
    adTextLoading->gameObject().SetActive(!ready);
    adTextLoading->color = inactiveTextColor;
    adTextLoading->SetText(MarketText("idleDialog.collectButtonLoading", {}));
  }
  if (adButton.button) adButton.button->SetInteractable(ready);
  if (adButton.label) {
    adButton.label->gameObject().SetActive(ready);
    adButton.label->color = activeTextColor;
    adButton.label->SetText(MarketText("idleDialog.adButton", {}));
  }
}

void IdleModal::OnAdReady() {
  if (isShown()) RefreshAdButton();
}

void IdleModal::OnLocaleChanged() {
  if (isShown()) {
    BuildContent();
    RefreshAdButton();
  }
}

void IdleModal::TriggerAd() {
  if (!isShown() || !_payout.pending() || !RewardedAds::Ready()) {
    SoundEffects::NotPossible();
    return;
  }
  // Copied now because the video may end after this showing has: one started in showing 3 and
  // finished in showing 4 doubles nothing.
  const std::uint64_t showing = _showing;
  Tracking::LogIdleCashStep(Tracking::IdleCashStep::adStarted);
  RewardedAds::Show(
      [this, showing](bool watched) {
        // Only a video watched for this very showing doubles it.
        if (watched && showing == _showing && isShown()) Collect(true);
      },
      this);
}

void IdleModal::Collect(bool doubled) {
  if (!Pay(doubled)) return;
  if (moneyDollarBillShower) moneyDollarBillShower->Play();
  Close();
}
