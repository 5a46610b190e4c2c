#include "state/PauseSequence.h"

#include <stdexcept>
#include <string>

#include "economy/BalancingGeneral.h"
#include "economy/VariantManager.h"
#include "platform/core/Time.h"
#include "state/DialogRequests.h"
#include "state/GlobalState.h"
#include "state/SaveData.h"
#include "state/SceneInterfaces.h"

namespace {

// Whole seconds from `from` to `to` (file times), truncated toward zero. Saturates instead of
// overflowing for the extreme times a damaged save may hold.
std::int64_t WholeSecondsBetween(engine::FileTime from, engine::FileTime to) {
  std::int64_t ticks = 0;
  if (__builtin_sub_overflow(to.ticks, from.ticks, &ticks)) ticks = to > from ? INT64_MAX : INT64_MIN;
  return ticks / engine::FileTime::TicksPerSecond;
}

}  // namespace

void PauseSequence::Awake() {
  if (!root) throw std::logic_error("PauseSequence: no scene root");
  if (!dialogs) throw std::logic_error("PauseSequence: no dialog router");
  if (!saveData) throw std::logic_error("PauseSequence: no save component");
  _variantManager = VariantManager::Instance();
}

void PauseSequence::Start() {
  GameData& data = *root->gameData();
  // The notice of a reset, also when a start before this one was quit while it was open.
  if ((_variantManager && _variantManager->variantChanged()) || data.variantChangedGiftPending)
    dialogs->ShowVariantChangedNotice();
  ApplyIdleCash();
}

void PauseSequence::OnApplicationPause(bool paused) {
  if (telemetry) telemetry->HandlePause(paused);
  if (paused) {
    idleCashEligible = true;
    saveData->Save();
    return;
  }
  if (GameData& data = *root->gameData(); data.adRunning) {
    data.adRunning = false;
    return;
  }
  ApplyIdleCash();
}

void PauseSequence::ApplyIdleCash() {
  if (!idleCashEligible) return;
  idleCashEligible = false;
  GameData& data = *root->gameData();
  // Cash the idle dialog offered and no one collected yet (a game quit with the dialog open): it is
  // shown again, with this absence's earnings added.
  const bool pending = data.idleCashPending > PseudoCash::Zero;
  const engine::FileTime saved = data.saveTime;
  if (saved == engine::FileTime() && !pending) return;  // never saved
  root->UpdateIdleBalance();

  const engine::FileTime now = wallClock().UtcNow();
  std::int64_t away = 0;
  PseudoCash amount;
  if (saved != engine::FileTime()) {
    away = WholeSecondsBetween(saved, now);
    // A mega boost running at the save that ended while away pays its boosted rate for its part.
    std::int64_t boosted = 0;
    PseudoCash extra;
    const engine::FileTime boostEnd = data.megaBoostActiveUntil();
    if (saved < boostEnd && boostEnd < now) {
      boosted = WholeSecondsBetween(saved, boostEnd);
      extra = root->IdleEstimate(true, root->SavedTutorialGate() <= TutorialState::step04_06) * boosted;
    }
    amount = ((away - boosted) * data.idleBalance() + extra) / 10;
  }
  // A clock set back before the save earns nothing (and adds no time away).
  if (amount <= PseudoCash::Zero) {
    if (!pending) return;
    amount = PseudoCash::Zero;
    away = 0;
  }

  if (pending || away >= Balancing::General::MinimumIdleDuration) {
    const double awaySeconds = away > 0
                                   ? (static_cast<double>(now.ticks) - static_cast<double>(saved.ticks)) /
                                         static_cast<double>(engine::FileTime::TicksPerSecond)
                                   : 0.0;
    dialogs->ShowIdleCash(awaySeconds, amount);
    return;
  }
  if (IdleCashWalletInterface* wallet = root->idleCashWallet) wallet->PaySilentIdleCash(amount);
  if (telemetry)
    telemetry->LogBonusCash(amount, "collect idle cash silent (" + std::to_string(away) + " seconds)");
}
