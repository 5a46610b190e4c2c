#pragma once
// What the mega boost bar shows at a moment, from the saved boost times: running (the remaining
// boost time over the bar, particles playing, the button hidden), cooling down (the button shown but
// not pressable, with the remaining cooldown) or available (the button "Boost!").

#include <string>

#include "market/MegaBoost.h"
#include "platform/core/Time.h"

class GameData;

struct BoostBarState {
  MegaBoost::Phase phase = MegaBoost::Phase::available;
  bool buttonShown = true;
  bool buttonInteractable = true;
  bool cooldownDisplayShown = false;  // the running boost's timer
  bool particlesPlaying = false;
  std::string timerText;   // "m:ss" of the remaining boost while running
  std::string buttonText;  // "m:ss" of the remaining cooldown, or `availableText`

  static BoostBarState At(const GameData& data, engine::FileTime now, const std::string& availableText);
};
