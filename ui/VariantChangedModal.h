#pragma once
// The notice that a balancing change reset the player's game, with a gift of 10000 cash paid when the
// player closes it (either button, the close control or Esc). The gift belongs to the showing and is
// kept in the game record (`variantChangedGiftPending`) until it is paid, so a game quit while the
// notice is open shows it again at the next start, and the gift is paid exactly once. Closing dialogs
// wholesale (the tutorial's entry actions, idle cash) leaves it open; the scene's teardown pays nothing.

#include <string>

#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class RichText;
}
class GameData;

class VariantChangedModal final : public ModalDialog {
 public:
  VariantChangedModal() { dialogID = Tracking::DialogID::variantChanged; }

  // The store page; empty: the run's setting (ExternalLinks::FeedbackAddress) when shown.
  std::string feedbackURL;
  PanelKit::LabelledButton okButton;        // "Got it!"
  PanelKit::LabelledButton feedbackButton;  // "Give Feedback"
  engine::RichText* giftText = nullptr;     // "+10.00K", in the run's number notation
  GameData* sharedGameData = nullptr;       // default: the run's record

  // The "Give Feedback" button: hides the notice (paying the gift) and opens the store page.
  void GiveFeedback();

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  GameData* Record();
  GameData* _gameData = nullptr;
};
