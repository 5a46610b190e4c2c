/*
 * Draws the mega boost bar from a state computed anew each frame, and rewrites texts, colours and
 * particles only where it differs from the last one drawn. Update first steps the boost's phases
 * and then redraws; Start and the channel's events take the same path through OnMegaBoostChanged.
 * Awake must come first, since it finds the game data, without which nothing is drawn.
 */
#include "ui/MegaBoostBar.h"

#include <stdexcept>

#include "market/MarketText.h"
#include "market/MegaBoost.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/SoundEffects.h"
#include "ui/DialogData.h"
#include "ui/ModalDialog.h"
#include "ui/TrackedButton.h"

void MegaBoostBar::Awake() {
  if (!dialogs) throw std::logic_error("MegaBoostBar: no dialog router");
  _gameData = sharedGameData ? sharedGameData : DialogGameData();
  if (_gameData && _gameData->channels())
    _onMegaBoost = _gameData->channels()->onMegaBoostChanged.Subscribe([this] { OnMegaBoostChanged(); });
}

void MegaBoostBar::Start() {
  OnMegaBoostChanged();
}

void MegaBoostBar::OnMegaBoostChanged() {
  if (!_gameData) return;
  Apply(BoostBarState::At(*_gameData, wallClock().UtcNow(), MarketText("general.megaBoostButton", {})));
}

void MegaBoostBar::Update() {
  if (!_gameData) return;
  MegaBoost::Step(*_gameData, wallClock().UtcNow());  // raises the channel when a phase ends
  OnMegaBoostChanged();
}

void MegaBoostBar::Apply(const BoostBarState& s) {
  // Before the first draw _state holds only defaults, so _applied forces a full draw even if the
  // phase equals the default one.
  const bool phaseChanged = !_applied || s.phase != _state.phase;
  if (activateButton.image) activateButton.image->gameObject().SetActive(s.buttonShown);
  // Relies on buttonInteractable changing only together with the phase.
  if (phaseChanged) PanelKit::ApplyButtonColours(activateButton, s.buttonInteractable);
  if (activateButton.label && (!_applied || s.buttonText != _state.buttonText))
    activateButton.label->SetText(s.buttonText);
  if (cooldownDisplay) cooldownDisplay->SetActive(s.cooldownDisplayShown);
  if (timerText && (!_applied || s.timerText != _state.timerText)) timerText->SetText(s.timerText);
  if (phaseChanged)
    for (engine::ParticleSystem* p : {starParticle, backgroundParticle}) {
      if (!p) continue;
      if (s.particlesPlaying)
        p->Play();
      else
        p->Stop();
    }
  _state = s;
  _applied = true;
}

void MegaBoostBar::OnActivate() {
  // Tests the phase last drawn, so a tap is judged by what the player sees.
  if (_state.phase != MegaBoost::Phase::available || !megaBoostModal || dialogs->isModalOpen) {
    SoundEffects::NotPossible();
    return;
  }
  megaBoostModal->Show();
}
