/*
 * Derives the mega boost bar's look from the saved times and one given moment; nothing is kept
 * between calls, so the bar must ask again as time passes.
 */
#include "ui/BoostBarState.h"

#include "state/GameData.h"
#include "ui/DialogFormats.h"

BoostBarState BoostBarState::At(const GameData& data, engine::FileTime now,
                                const std::string& availableText) {
  BoostBarState s;
  s.phase = MegaBoost::PhaseAt(data, now);
  switch (s.phase) {
    case MegaBoost::Phase::active:
      s.buttonShown = false;
      s.buttonInteractable = false;
      s.cooldownDisplayShown = true;
      s.particlesPlaying = true;
      s.timerText = DialogFormats::RemainingTime(data.megaBoostActiveUntil().WholeSecondsSince(now));
      s.buttonText = availableText;
      break;
    // Fields not set here keep the header's defaults, so the button stays visible but dead while
    // it counts down.
    case MegaBoost::Phase::cooling:
      s.buttonInteractable = false;
      s.buttonText = DialogFormats::RemainingTime(data.megaBoostCooldownUntil().WholeSecondsSince(now));
      break;
    case MegaBoost::Phase::available:
      s.buttonText = availableText;
      break;
  }
  return s;
}
