/*
 * Works out the boost's phase from two end times in the game record; no phase is stored. Start
 * writes both ends, PhaseAt compares them with the caller's clock, and Step clears ends that have
 * passed and shortens ones that lie too far ahead.
 */
#include "model/MegaBoost.h"

#include "economy/BalancingGeneral.h"
#include "state/GameData.h"

namespace MegaBoost {

namespace {
constexpr double ActiveSeconds = Balancing::General::MegaBoostActiveTime;
constexpr double CooldownSeconds = Balancing::General::MegaBoostCooldownTime;
}  // namespace

Phase PhaseAt(const GameData& data, engine::FileTime now) {
  // The active end is tested first because the cooldown end also lies ahead during a boost. Both
  // ends are exclusive: started at 0, the phase is cooling at exactly 300 s and available at 3900
  // s.
  if (now < data.megaBoostActiveUntil()) return Phase::active;
  if (now < data.megaBoostCooldownUntil()) return Phase::cooling;
  return Phase::available;
}

bool CanStart(const GameData& data, engine::FileTime now) {
  return PhaseAt(data, now) == Phase::available;
}

bool Start(GameData& data, engine::FileTime now) {
  if (!CanStart(data, now)) return false;
  data.SetMegaBoostActiveUntil(now.AddSeconds(ActiveSeconds));
  data.SetMegaBoostCooldownUntil(now.AddSeconds(ActiveSeconds + CooldownSeconds));
  return true;
}

void Step(GameData& data, engine::FileTime now) {
  const engine::FileTime none;
  engine::FileTime active = data.megaBoostActiveUntil();
  engine::FileTime cooldown = data.megaBoostCooldownUntil();
  if (active != none && !(now < active)) {
    data.SetMegaBoostActiveUntil(none);
    active = none;
  }
  if (cooldown != none && !(now < cooldown)) {
    data.SetMegaBoostCooldownUntil(none);
    data.SetMegaBoostActiveUntil(none);
    return;
  }
  // A clock set back: at most a whole boost (and after it a whole cooldown) is left.
  if (active != none && active > now.AddSeconds(ActiveSeconds)) {
    active = now.AddSeconds(ActiveSeconds);
    data.SetMegaBoostActiveUntil(active);
  }
  if (cooldown != none) {
    // With 100 s of boost left the cooldown may end at most 3700 s from now; once the boost is
    // over, 3600 s.
    const engine::FileTime longest = (active != none ? active : now).AddSeconds(CooldownSeconds);
    if (cooldown > longest) data.SetMegaBoostCooldownUntil(longest);
  }
}

}  // namespace MegaBoost
