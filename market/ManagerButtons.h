#pragma once
// The boost button of a manager on a workshop or the pier: the manager's icon, a shade that shows the
// active share (filling up) or the cooldown (draining), the seconds left, and a glow while active.
// A tap activates the manager (the Booster sound) or plays the NotPossible sound. The managers
// runtime (GlobalManager) sets what it shows; the manager dialogs use the same operations.
//
// The way into the manager dialogs: while the buttons are offered (the runtime decides, from the
// tutorial's progress and the `managersVisible` setting) they stay on screen without a manager, showing
// an empty slot that opens the dialog when tapped, and a small badge at their corner opens it at any
// time (with a manager attached, the button itself activates it).

#include <memory>

#include "platform/core/Component.h"
#include "platform/input/TouchReceiver.h"

namespace engine {
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace engine
class DialogRequests;
class MarketManagerData;
class PierManagerData;
class WorldText;

class ManagerButtons : public engine::Component, public engine::TouchReceiver {
 public:
  // Scene settings.
  engine::SpriteRenderer* icon = nullptr;         // the manager's picture
  engine::GameObject* shade = nullptr;            // scaled in y by the fraction, from the bottom
  float shadeHeight = 1.0f;                       // world height of a full shade
  WorldText* seconds = nullptr;                   // seconds left, "BOOST" while idle
  engine::GameObject* activeAnimation = nullptr;  // the glow, pulsing while active
  engine::GameObject* emptyLook = nullptr;        // shown instead of the icon while no manager is attached
  engine::GameObject* manageBadge = nullptr;      // opens the dialog; shown while offered
  bool onPier = false;                            // the pier's buttons (else a workshop's, its parent)
  DialogRequests* dialogs = nullptr;              // the pier's: opens the pier manager dialog

  // Which manager the buttons show: an index into GameData.marketManagers / pierManagers, −1 none.
  // Showing one shows the buttons; none hides them.
  void SetMarketManagerData(int index);
  void SetPierManagerData(int index);
  int marketManagerIndex() const { return _market; }
  int pierManagerIndex() const { return _pier; }
  MarketManagerData* marketManagerData() const;
  PierManagerData* pierManagerData() const;
  void SetIcon(std::shared_ptr<const engine::Sprite> sprite);

  void SetActiveAnimation(bool active);
  // 0 … 1: the shaded share of the button.
  void SetCooldownFraction(float fraction);
  // Seconds left of the active or cooling phase, shown with one decimal; 0: idle, "BOOST".
  void SetDisplaySeconds(double s);
  bool activeAnimationPlaying() const { return _active; }
  float cooldownFraction() const { return _fraction; }
  double displaySeconds() const { return _seconds; }

  // Offered buttons show without a manager and open the manager dialog; not offered, they show only
  // while a manager is attached.
  void SetOffered(bool offered);
  bool offered() const { return _offered; }
  // The market manager dialog for this workshop's slot, or the pier manager dialog (the root refuses
  // while another dialog is open).
  void OpenDialog();

  // The tap: activate the shown manager; without one, open the dialog while offered.
  void OnTouchPressed() override;
  void Update() override;

 private:
  void Refresh();
  void ShowDisplay();
  bool attached() const { return _market >= 0 || _pier >= 0; }

  int _market = -1;
  int _pier = -1;
  bool _offered = false;
  bool _active = false;
  float _fraction = 0.0f;
  double _seconds = 0.0;
  double _pulse = 0.0;
};

// The badge at the buttons' corner: a tap opens the manager dialog, whatever the button shows.
class ManagerDialogBadge : public engine::Component, public engine::TouchReceiver {
 public:
  ManagerButtons* buttons = nullptr;
  void OnTouchPressed() override {
    if (buttons) buttons->OpenDialog();
  }
};
