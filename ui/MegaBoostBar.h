#pragma once
// The mega boost bar of the HUD: the "Boost!" button that opens the mega boost dialog while no boost
// runs; while one runs, its remaining time with stars and a glow; while it cools down, the button
// greyed with the remaining cooldown. It also ends the boost and the cooldown when their times pass
// (the saved ends outlive restarts, so a boost that ended while the game was closed shows as ended
// at once).

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "ui/BoostBarState.h"
#include "ui/PanelKit.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RichText;
}  // namespace engine
class DialogRequests;
class GameData;
class ModalDialog;

class MegaBoostBar final : public engine::Component {
 public:
  // Scene settings.
  PanelKit::LabelledButton activateButton;        // opens the dialog; shows the cooldown
  engine::GameObject* cooldownDisplay = nullptr;  // shown while the boost runs
  engine::RichText* timerText = nullptr;
  engine::ParticleSystem* starParticle = nullptr;
  engine::ParticleSystem* backgroundParticle = nullptr;
  ModalDialog* megaBoostModal = nullptr;
  const DialogRequests* dialogs = nullptr;  // required: the button waits while a dialog is open
  GameData* sharedGameData = nullptr;       // default: the run's record

  void OnMegaBoostChanged();
  // The button: opens the dialog unless a dialog is open or a boost runs or cools down.
  void OnActivate();
  const BoostBarState& shown() const { return _state; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Apply(const BoostBarState& s);

  GameData* _gameData = nullptr;
  BoostBarState _state;
  bool _applied = false;
  engine::Subscription _onMegaBoost;
};
