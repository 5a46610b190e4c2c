#pragma once
// The request to rate the game, shown once the third workshop is built (GlobalState's
// ShowFeedbackModal, which does nothing while another dialog is open) or from the settings, where
// it asks without the praise for the third workshop. "Give feedback" hides it and opens the store
// page in the browser; "Later" only hides it.

#include <string>

#include "ui/ModalDialog.h"

namespace engine {
class RichText;
}

class FeedbackModal final : public ModalDialog {
 public:
  FeedbackModal() { dialogID = Tracking::DialogID::feedback; }

  // The store page; empty: the setting (ExternalLinks) at the press.
  std::string feedbackURL;
  engine::RichText* content = nullptr;

  // Shows the plain request (the settings' way in).
  void ShowRequest();
  void GiveFeedback();

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  bool _request = false;
};
