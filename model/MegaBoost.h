#pragma once
// The mega boost: after a rewarded video every item price doubles for MegaBoostActiveTime (300 s),
// then a cooldown runs until MegaBoostActiveTime + MegaBoostCooldownTime (3900 s) after the start.
// Both ends are UTC file times in GameData, so the boost survives restarts; writing either raises
// MegaBoostEvent, which is how the workshops learn that their prices changed.
//
// `MegaBoost::Step` is the per-frame end-of-boost step: it clears the active end once it has passed,
// and both ends once the cooldown has passed.

#include "platform/core/Time.h"

class GameData;

namespace MegaBoost {

enum class Phase { available = 0, active = 1, cooling = 2 };

Phase PhaseAt(const GameData& data, engine::FileTime now);
// Whether a new boost may start now (neither active nor cooling).
bool CanStart(const GameData& data, engine::FileTime now);
// Starts a boost at `now` (the reward of the mega boost video); false and nothing changed while one is
// active or cooling.
bool Start(GameData& data, engine::FileTime now);
// The per-frame end-of-boost step. A wall clock set back never stretches the boost: a remaining active
// time above its length, or a remaining cooldown above the rest of the full length, is capped.
void Step(GameData& data, engine::FileTime now);

}  // namespace MegaBoost
