#pragma once
// The HUD's counters: the cash and the idle income per second, in the player's number notation,
// redrawn when the balance or the idle estimate changes, and on the locale channel (a new notation).

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"

namespace engine {
class RichText;
}
class ExactAmountTooltip;
class GameData;

class Hud final : public engine::Component {
 public:
  // Scene settings.
  engine::RichText* cashText = nullptr;
  engine::RichText* idleBalanceText = nullptr;
  ExactAmountTooltip* cashTooltip = nullptr;  // long press on the cash shows its digits
  ExactAmountTooltip* idleTooltip = nullptr;
  GameData* gameData = nullptr;  // default: the registry's record

  void OnBalanceChanged();
  void OnIdleBalanceChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  GameData* _gameData = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _idleSubscription;
  engine::Subscription _localeSubscription;
};
