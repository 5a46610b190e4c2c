/*
 * Backs a dialog of buttons that change the running game's cash, frame rate and waiting times, or
 * hand over to another window. The cash and wait buttons first look up the game record and do
 * nothing without one. Cash changes go through the root model's wallet, while the waits are moved
 * on the record itself. `Awake` throws when the root or the router is absent, so the handlers use
 * both unchecked.
 */
#include "ui/DevModal.h"

#include <stdexcept>
#include <string>

#include "economy/GlobalConstants.h"
#include "economy/PseudoCash.h"
#include "economy/VariantManager.h"
#include "market/EmptyBuilding.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/widgets/Text.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/LogScreen.h"

namespace {

// How soon a skipped wait ends: a few seconds, so the player sees it run out.
constexpr double SkippedWaitSeconds = 5.0;

}  // namespace

std::string DevModal::VersionText() {
  const VariantManager* variants = VariantManager::Instance();
  return std::string(GlobalConstants::version) + "-" + std::to_string(GlobalConstants::buildNumber) +
         "::" + (variants ? variants->currentVariantStr() : std::string());
}

void DevModal::Awake() {
  if (!root) throw std::logic_error("DevModal: no scene root");
  if (!dialogs) throw std::logic_error("DevModal: no dialog router");
}

// An assigned record wins over the shared state's, and the pointer found is kept for later calls.
// A failed lookup is not remembered, so the next tap tries again.
GameData* DevModal::Record() {
  if (!_gameData) _gameData = sharedGameData;
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  return _gameData;
}

void DevModal::OnEnable() {
  ModalDialog::OnEnable();
  // Not a debug device: gone in the same step, logged as opened and closed.
  if (!GlobalConstants::DebugDevice()) Close();
}

void DevModal::OnShown() {
  if (versionText) versionText->SetText(VersionText());
}

void DevModal::CheatCashHalf() {
  GameData* data = Record();
  if (!data) return;
  // The record only supplies the amount; the change is booked by the wallet under the developer
  // reason.
  model::ModelOf(*root).wallet().Debit(data->balance() / 2, model::MoneyReason::developer);
  engine::Log::Info("developer panel: cash halved to " + data->balance().ToString());
}

void DevModal::CheatCashDouble() {
  GameData* data = Record();
  if (!data) return;
  model::ModelOf(*root).wallet().Credit(data->balance(), model::MoneyReason::developer);
  engine::Log::Info("developer panel: cash doubled to " + data->balance().ToString());
}

void DevModal::SetFrameRate(int fps) {
  world().SetTargetFrameRate(fps);
  // The rate is kept in two places, the world and the root, so both are set together. A 0 reaches
  // both as it is and only the log words it as "unlimited".
  root->targetFrameRate = fps;
  engine::Log::Info("developer panel: target frame rate " + (fps > 0 ? std::to_string(fps) : "unlimited"));
}

void DevModal::FPS10() {
  SetFrameRate(10);
}
void DevModal::FPS20() {
  SetFrameRate(20);
}
void DevModal::FPS30() {
  SetFrameRate(30);
}
void DevModal::FPSInfinite() {
  SetFrameRate(0);  // the frame loop's "no limit"
}

void DevModal::SkipSessionBlockerCooldown() {
  GameData* data = Record();
  if (!data) return;
  const engine::FileTime now = wallClock().UtcNow();
  // A wait already over is left alone; without this return the tap would start a new five-second
  // one.
  if (data->sessionBlockUntil <= now) return;
  data->sessionBlockUntil = now.AddSeconds(SkippedWaitSeconds);
  if (auto* site = world().FindObjectOfType<EmptyBuilding>()) site->InitSessionBlocker();
  engine::Log::Info("developer panel: the bridge is finished in a few seconds");
}

void DevModal::SkipMegaBoostCooldown() {
  GameData* data = Record();
  if (!data) return;
  const engine::FileTime now = wallClock().UtcNow();
  // The running boost is tested first, so one tap moves one end time and the cooldown's turn comes
  // only when no boost is active.
  if (data->megaBoostActiveUntil() > now) {
    data->SetMegaBoostActiveUntil(now.AddSeconds(SkippedWaitSeconds));
    engine::Log::Info("developer panel: the mega boost ends in a few seconds");
  } else if (data->megaBoostCooldownUntil() > now) {
    data->SetMegaBoostCooldownUntil(now.AddSeconds(SkippedWaitSeconds));
    engine::Log::Info("developer panel: the mega boost cooldown ends in a few seconds");
  }
}

void DevModal::ShowBottleneckHint() {
  // Closed first because the router refuses the hint while a dialog is open.
  Close();
  dialogs->ShowBottleneckWorkshopsHintModal();
}

void DevModal::ToggleLogWindow() {
  Close();
  if (LogScreen* log = LogScreen::Instance()) log->OnLogScreenButton();
}
