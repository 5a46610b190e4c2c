/*
 * Asks for a rating in one of two wordings and opens the store page on request. ShowRequest sets a
 * flag before showing, OnShown picks the text by it, and OnHidden clears it for the next showing.
 */
#include "ui/FeedbackModal.h"

#include "market/MarketText.h"
#include "platform/widgets/Text.h"
#include "state/SoundEffects.h"
#include "ui/ExternalLinks.h"

void FeedbackModal::ShowRequest() {
  if (isShown()) return;
  _request = true;
  Show();
}

void FeedbackModal::OnShown() {
  if (!content) return;
  if (_request)
    content->SetText(MarketText("bazaar.feedback.request", {}));
  else
    content->SetText(MarketText("general.feedbackDialog.content", {}));
}

void FeedbackModal::OnHidden() {
  _request = false;
}

void FeedbackModal::GiveFeedback() {
  Close();
  if (!ExternalLinks::Open(feedbackURL.empty() ? ExternalLinks::FeedbackAddress() : feedbackURL))
    SoundEffects::NotPossible();
}
