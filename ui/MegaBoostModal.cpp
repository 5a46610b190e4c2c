/*
 * Runs the way from the opened dialog through the rewarded video to the started boost. The video
 * button follows RewardedAds::Ready, read at each opening and again when the channel reports an
 * ad. TriggerAd starts the video and OnBoostAdFinished starts the boost, and both ask
 * MegaBoost::CanStart because time passes between them.
 */
#include "ui/MegaBoostModal.h"

#include "market/MarketText.h"
#include "market/MegaBoost.h"
#include "model/RootModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/GlobalState.h"
#include "state/RewardedAds.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"
#include "ui/DialogData.h"
#include "ui/TrackedButton.h"

void MegaBoostModal::Awake() {
  dialogID = Tracking::DialogID::megaboost;
}

void MegaBoostModal::OnShown() {
  // Numbers this opening, so that a video's result can be matched to the opening that asked for
  // it.
  ++_showing;
  // The subscription is made once and kept while the dialog is hidden, which is why OnAdReady
  // checks isShown.
  if (GameChannels* c = DialogChannels())
    if (!_onAdReady.active()) _onAdReady = c->onAdReady.Subscribe([this] { OnAdReady(); });
  Tracking::LogMegaBoostStep(Tracking::MegaBoostStep::dialogOpened);
  RefreshAdButton();
}

void MegaBoostModal::RefreshAdButton() {
  const bool ready = RewardedAds::Ready();
  if (adTextLoading) {
    adTextLoading->gameObject().SetActive(!ready);
    adTextLoading->SetText(MarketText("general.megaBoostAdButtonLoading", {}));
  }
  if (videoImage) videoImage->gameObject().SetActive(ready);
  if (adButton.button) adButton.button->SetInteractable(ready);
  if (adButton.label) {
    adButton.label->gameObject().SetActive(ready);
    adButton.label->SetText(MarketText("general.megaBoostAdButtonReady", {}));
  }
}

void MegaBoostModal::OnAdReady() {
  if (isShown()) RefreshAdButton();
}

void MegaBoostModal::TriggerAd() {
  GameData* data = DialogGameData();
  if (!isShown() || !RewardedAds::Ready() || !data || !MegaBoost::CanStart(*data, wallClock().UtcNow())) {
    SoundEffects::NotPossible();
    return;
  }
  const std::uint64_t showing = _showing;
  Tracking::LogMegaBoostStep(Tracking::MegaBoostStep::adStarted);
  RewardedAds::Show([this, showing](bool watched) { OnBoostAdFinished(watched, showing); }, this);
}

void MegaBoostModal::OnBoostAdFinished(bool watched, std::uint64_t showing) {
  // If opening 1 starts a video and the dialog is closed and reopened as 2, the result still
  // carries 1 and is dropped.
  if (!watched || showing != _showing || !isShown()) return;
  GameData* data = DialogGameData();
  if (!data || !MegaBoost::CanStart(*data, wallClock().UtcNow())) return;
  Tracking::LogMegaBoostStep(Tracking::MegaBoostStep::adFinished);
  // The model's action is used only if the root's model holds this very record; otherwise the
  // boost is started on the record directly.
  if (root && &model::ModelOf(*root).record() == data)
    model::ModelOf(*root).Execute(model::StartMegaBoost{});
  else
    MegaBoost::Start(*data, wallClock().UtcNow());
  Close();
  if (megaBoostActivationPanelAnimator) megaBoostActivationPanelAnimator->SetTrigger("flash");
  SoundEffects::MegaBoost();
}
