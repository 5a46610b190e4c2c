#pragma once
// The coin over a workshop in the money-collect variant: the seller adds each sale's revenue, the
// coin shows the amount gathered, and a tap moves the whole amount into the balance with a
// celebration. The amount is kept in the workshop's record (`coinAmount`), so it survives a restart.
//
// The component sits on an object that stays active; `visual` (sprite, text and the tap box) is what
// shows and hides, so a hidden coin lets taps through to its workshop.

#include <functional>
#include <vector>

#include "economy/PseudoCash.h"
#include "market/MarketInterfaces.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/input/TouchReceiver.h"
#include "state/SavedEnums.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
class Building;
class WorldText;

class MoneyCoin : public engine::Component, public MoneyCoinInterface, public engine::TouchReceiver {
 public:
  // The coin shows from the first addition after this tutorial state, and collects only after
  // `CollectAfter`.
  static constexpr TutorialState ShowAfter = TutorialState::step03_01;
  static constexpr TutorialState CollectAfter = TutorialState::step04_01;

  // Scene settings.
  engine::ParticleSystem* moneyCelebration = nullptr;  // played on collection
  WorldText* _value = nullptr;                         // the amount, after the coin icon tag
  engine::GameObject* visual = nullptr;                // shown while the coin holds cash
  Building* building = nullptr;                        // its workshop (holds the saved amount)
  // Called after every addition (the tutorial listens).
  std::vector<std::function<void()>> onAdd;

  // The gathered cash: the workshop's record (`coinAmount`) when it has one, so the market model's
  // collection and this coin never hold two amounts.
  const PseudoCash& amount() const;
  bool shown() const;

  void Add(const PseudoCash& cash) override;
  void OnTouchDown() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // A coin emptied by the model without a tap (a replayed collection) hides and redraws.
  void Update() override;

 private:
  TutorialState LiveTutorialState() const;
  void Redraw();
  PseudoCash& Amount();
  void SetShown(bool shown);

  PseudoCash _amount;                        // without a record (tests, tools)
  engine::Subscription _localeSubscription;  // redraws in the player's number notation
};
