/*
 * Showing the notice marks the gift as pending in the game record, and hiding it clears that mark
 * and credits the wallet. Both steps find the record through one cached lookup, and the amount
 * shown and the amount paid come from the same constant.
 */
#include "ui/VariantChangedModal.h"

#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "economy/PseudoCash.h"
#include "model/RootModel.h"
#include "platform/widgets/Text.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/Tracking.h"
#include "ui/ExternalLinks.h"

GameData* VariantChangedModal::Record() {
  if (!_gameData) _gameData = sharedGameData;
  // An assigned sharedGameData wins over the shared state. A null result is not kept, so the next
  // call looks again.
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  return _gameData;
}

void VariantChangedModal::OnShown() {
  if (Record()) _gameData->variantChangedGiftPending = true;
  if (feedbackURL.empty()) feedbackURL = ExternalLinks::FeedbackAddress();
  if (giftText) {
    std::string gift = "+";
    gift += CashDisplay::Format(
        PseudoCash(static_cast<std::int64_t>(GlobalConstants::GiftAmountAfterVariantChanged)));
    giftText->SetText(gift);
  }
}

void VariantChangedModal::OnHidden() {
  // Torn down with the scene (the game quits): the gift stays pending for the next start.
  if (destroyed() || gameObject().destroyed()) return;
  if (!Record() || !_gameData->variantChangedGiftPending) return;
  // Without a market the gift stays pending for the next start.
  if (!root) return;
  // Cleared before the credit, so a second hide returns early and cannot pay twice.
  _gameData->variantChangedGiftPending = false;
  const PseudoCash gift(static_cast<std::int64_t>(GlobalConstants::GiftAmountAfterVariantChanged));
  model::ModelOf(*root).wallet().Credit(gift, model::MoneyReason::gift);
  Tracking::LogBonusCash(gift, "variant_changed");
}

void VariantChangedModal::GiveFeedback() {
  // Copied before Close(), so opening the page needs no member afterwards.
  const std::string url = feedbackURL.empty() ? ExternalLinks::FeedbackAddress() : feedbackURL;
  Close();
  ExternalLinks::Open(url);
}
