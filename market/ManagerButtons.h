#pragma once
// The boost button of a manager on a workshop or the pier: the manager's icon, a shade that shows the
// active share (filling up) or the cooldown (draining), the seconds left, and a glow while active.
// A tap activates the manager (the Booster sound) or plays the NotPossible sound. The managers
// runtime (GlobalManager) sets what it shows; the manager dialogs use the same operations.

#include <memory>

#include "platform/core/Component.h"
#include "platform/input/TouchReceiver.h"

namespace engine {
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace engine
class MarketManagerData;
class PierManagerData;
class WorldText;

class ManagerButtons : public engine::Component, public engine::TouchReceiver {
 public:
  // Scene settings.
  engine::SpriteRenderer* icon = nullptr;         // the manager's picture
  engine::GameObject* shade = nullptr;            // scaled in y by the fraction, from the bottom
  float shadeHeight = 1.0f;                       // world height of a full shade
  WorldText* seconds = nullptr;                   // seconds left; empty while idle
  engine::GameObject* activeAnimation = nullptr;  // the glow, pulsing while active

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
  // Whole seconds shown; 0 shows nothing.
  void SetDisplaySeconds(long long s);
  bool activeAnimationPlaying() const { return _active; }
  float cooldownFraction() const { return _fraction; }
  long long displaySeconds() const { return _seconds; }

  // The tap: activate the shown manager.
  void OnTouchPressed() override;
  void Update() override;

 private:
  void Show(bool shown);

  int _market = -1;
  int _pier = -1;
  bool _active = false;
  float _fraction = 0.0f;
  long long _seconds = 0;
  double _pulse = 0.0;
};
