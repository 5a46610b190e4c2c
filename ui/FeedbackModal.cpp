/*
 * Picks one of two texts for the feedback dialog by the flag _request, which ShowRequest sets and
 * OnHidden clears, so a later plain Show gets the praising text again.
 */
#include "ui/FeedbackModal.h"

#include "market/MarketText.h"
#include "platform/widgets/Text.h"
#include "state/SoundEffects.h"
#include "ui/ExternalLinks.h"

void FeedbackModal::ShowRequest() {
  if (isShown()) return;
  // Set before Show, because OnShown reads it to choose the text.
  _request = true;
  Show();
}

void FeedbackModal::OnShown() {
  if (!content) return;
  if (_request)
    content->SetText(
        MarketText("bazaar.feedback.request", {},
                   "Do you like the game? Please send us your feedback. We want to get even better "
                   "and are open for suggestions for improvement."));
  else
    content->SetText(
        MarketText("general.feedbackDialog.content", {},
                   "Hey, Great job!\nYou just built your third stall. You are one of the best.\n\n"
                   "Do you like the game? Please send us your feedback. We want to get even better "
                   "and are open for suggestions for improvement."));
}

void FeedbackModal::OnHidden() {
  _request = false;
}

void FeedbackModal::GiveFeedback() {
  Close();
  // A non-empty feedbackURL wins over the setting. If the page can't be opened, a sound is the
  // only sign, as the dialog is already closed.
  if (!ExternalLinks::Open(feedbackURL.empty() ? ExternalLinks::FeedbackAddress() : feedbackURL))
    SoundEffects::NotPossible();
}
