/*
 * Runs the plot for the next workshop: it offers the purchase at the slot's price or, where a
 * bridge must come first, leads through starting, waiting for and finishing that bridge. The
 * bridge's state and end time live in the game data, so they outlast this object; the site keeps a
 * copy of the end time for its countdown. SetSlot fixes price and state, Update counts down and
 * calls Finish. Starting and shortening go through the model, after which the site reads the new
 * end back from the record. RefreshDisplays then derives what is visible from the state alone.
 */
#include "market/EmptyBuilding.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>

#include "economy/BalancingGeneral.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "market/BuildingTypes.h"
#include "market/Celebration.h"
#include "market/MarketRecord.h"
#include "market/MarketText.h"
#include "market/WorldButton.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "state/DialogRequests.h"
#include "state/GlobalState.h"
#include "state/RewardedAds.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"

namespace {

void SetActive(engine::GameObject* o, bool active) {
  // Parts of the site may be left unset, so null is accepted; an object already in the wanted
  // state is not switched again.
  if (o && o->activeSelf() != active) o->SetActive(active);
}
template <class C>
void SetActive(C* c, bool active) {
  if (c) SetActive(&c->gameObject(), active);
}

std::string TwoDigits(long long v) {
  // Two digits are a minimum, not a limit: 5 gives "05" and 125 stays "125". The buffer holds the
  // longest long long with its sign and terminator.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

void Colour(WorldButton* button, WorldText* label, WorldText* value, bool enabled) {
  if (button) {
    button->interactable = enabled;
    if (auto* sr = button->gameObject().GetComponent<engine::SpriteRenderer>())
      sr->color = enabled ? GlobalConstants::BackgroundColorButtonEnabled.normalColor
                          : GlobalConstants::BackgroundColorButtonDisabled.normalColor;
  }
  const engine::Color text =
      enabled ? GlobalConstants::TextColorButtonEnabled : GlobalConstants::TextColorGrayButtonDisabled;
  if (label) label->color = text;
  if (value) value->color = text;
}

}  // namespace

// Without game data the site behaves as if no bridge were needed.
EmptyBuilding::SessionBlockState EmptyBuilding::state() const {
  return _gameData ? _gameData->sessionBlockState : SessionBlockState::none;
}

void EmptyBuilding::SetState(SessionBlockState s) {
  if (_gameData) _gameData->sessionBlockState = s;
}

void EmptyBuilding::Awake() {
  if (!root) throw std::logic_error("EmptyBuilding: no scene root");
  if (!dialogs) throw std::logic_error("EmptyBuilding: no dialog router");
  _gameData = FindGameData();
  if (buildCostsButton) buildCostsButton->onPressed = [this] { OnNewMarketButton(); };
  if (sessionBlockStartButton) sessionBlockStartButton->onPressed = [this] { OnSessionBlockerStart(); };
  if (adButton) adButton->onPressed = [this] { TriggerAd(); };
}

void EmptyBuilding::OnEnable() {
  // Without channels the site gets no notifications, but Update still drives the countdown.
  if (!_gameData || !_gameData->channels()) return;
  _balanceSubscription = _gameData->channels()->onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
  _adSubscription = _gameData->channels()->onAdReady.Subscribe([this] { OnAdReady(); });
  _localeSubscription = _gameData->channels()->onLocaleChanged.Subscribe([this] { OnLocaleChanged(); });
}

void EmptyBuilding::OnDisable() {
  // The callbacks capture this object, so they must not outlive its enabled time.
  _balanceSubscription.Reset();
  _adSubscription.Reset();
  _localeSubscription.Reset();
}

void EmptyBuilding::SetSlot(int s) {
  // SetSlot may come before Awake has looked up the game data, and the price below needs it.
  if (!_gameData) _gameData = FindGameData();
  _slot = s;
  for (WorldButton* b : {buildCostsButton, sessionBlockStartButton, adButton})
    if (b) b->slot = s;
  // Slots 0 … 14 can hold a workshop. The site at slot 15 stands behind the last one and has
  // nothing to sell, so its price is zero and RedrawTexts shows the "no building available" texts.
  if (s < 15 && _gameData) {
    BuildingTypes types;
    types.BuildTypeInfo(*_gameData);
    _buildCosts = types.GetInfo(s).buildCosts();
  } else {
    _buildCosts = PseudoCash::Zero;
  }
  // Comes last because it draws the texts and compares the balance using the slot and price set
  // above.
  InitSessionBlocker();
}

void EmptyBuilding::RedrawTexts() {
  if (_slot < 15 && _gameData) {
    if (buildCostsButtonLabel)
      buildCostsButtonLabel->SetText(MarketText("building.newBuildingButtonLabel", {}));
    if (buildCostsButtonValue)
      buildCostsButtonValue->SetText(
          MarketText("building.newBuildingButtonValue", {CashDisplay::Format(_buildCosts)}));
  } else {
    if (buildCostsButtonLabel)
      buildCostsButtonLabel->SetText(MarketText("building.noBuildingAvailable1", {}));
    if (buildCostsButtonValue)
      buildCostsButtonValue->SetText(MarketText("building.noBuildingAvailable2", {}));
  }
  if (sessionBlockStartButtonLabel)
    sessionBlockStartButtonLabel->SetText(MarketText("newBuilding.startButtonTitle", {}));
  if (sessionBlockUnreachableText)
    sessionBlockUnreachableText->SetText(MarketText("newBuilding.unreachablePanel", {}));
  if (sessionBlockDurationPanelTitle)
    sessionBlockDurationPanelTitle->SetText(MarketText("newBuilding.durationPanelTitle", {}));
  // A bridge is filed under the slot before the crossing: the site in slot 4 asks for the block
  // after slot 3. Null means that no bridge stands before this slot.
  const Balancing::General::SessionBlocker* block = Balancing::General::SessionBlockAfter(_slot - 1);
  if (!block) return;
  if (adText) {
    // The thanks after the video is long for the button: where it does not fit, the bonus it gave.
    adText->shortText = MarketText("newBuilding.adButtonBonus", {std::to_string(block->videoBonus)});
    // The flag counts only while the construction runs; in other states the button text goes back
    // to the offered bonus.
    if (_gameData && _gameData->hasWatchedSessionBlockerAd && state() == SessionBlockState::running)
      adText->SetText(MarketText("newBuilding.sessionBlockerAdWatched", {}));
    else
      adText->SetText(MarketText("newBuilding.adButtonBonus", {std::to_string(block->videoBonus)}));
  }
  if (sessionBlockStartButtonValue)
    sessionBlockStartButtonValue->SetText(
        MarketText("newBuilding.startButtonValue", {CashDisplay::Format(block->buildCost)}));
}

void EmptyBuilding::OnLocaleChanged() {
  RedrawTexts();
}

// Brings the saved state in line with the slot: a slot without a bridge forces none, and one with
// a bridge turns none into notStarted. A saved notStarted or finished is kept, and a running
// construction is checked against the clock.
void EmptyBuilding::InitSessionBlocker() {
  if (!_gameData) return;
  const Balancing::General::SessionBlocker* block = Balancing::General::SessionBlockAfter(_slot - 1);
  if (!block) {
    SetState(SessionBlockState::none);
  } else {
    if (state() == SessionBlockState::none) SetState(SessionBlockState::notStarted);
    if (state() == SessionBlockState::running) {
      _sessionBlockActiveUntil = _gameData->sessionBlockUntil;
      // Capped before the comparison, so that the check below and the countdown work with the same
      // end time.
      CapAtFullLength(wallClock().UtcNow());
      if (!(wallClock().UtcNow() < _sessionBlockActiveUntil)) {
        // Finished while the game was closed.
        SetState(SessionBlockState::finished);
        // A default FileTime means that no end is recorded. Clearing the end here keeps the
        // finished step from being logged again on the next call; unlike Finish, this path plays
        // no burst or sound.
        if (_gameData->sessionBlockUntil > engine::FileTime()) {
          _gameData->sessionBlockUntil = engine::FileTime();
          Tracking::LogSessionBlockerStep(Tracking::SessionBlockerStep::buildFinished, _slot - 1);
        }
      }
    }
  }
  RedrawTexts();
  RefreshDisplays();
  OnBalanceChanged();
}

void EmptyBuilding::CapAtFullLength(engine::FileTime now) {
  // A wall clock set back would leave more than the whole construction to run: at most its full
  // length is left (as for managers and the mega boost).
  const auto* block = Balancing::General::SessionBlockAfter(_slot - 1);
  if (!block || !_gameData) return;
  // The duration is in minutes. If a 30-minute bridge started at 12:00 and the clock is then set
  // back to 11:00, 90 minutes would be left; the end moves from 12:30 to 11:30.
  const engine::FileTime longest = now.AddSeconds(60.0 * block->duration);
  if (!(_sessionBlockActiveUntil > longest)) return;
  // OnAdResult accepts a video only while these two times are equal, so they have to move
  // together.
  if (_adRequestedUntil == _sessionBlockActiveUntil)
    _adRequestedUntil = longest;  // a video under way still counts
  _sessionBlockActiveUntil = longest;
  _gameData->sessionBlockUntil = longest;
}

// The purchase button and the bridge panels exclude each other: blocked hides the first and shows
// the second. Within the panels, notStarted shows the start button, while running shows the
// countdown and the video button.
void EmptyBuilding::RefreshDisplays() {
  const SessionBlockState s = state();
  const bool blocked = s == SessionBlockState::notStarted || s == SessionBlockState::running;
  SetActive(sessionBlockWrapper, s != SessionBlockState::none);
  SetActive(sessionBlockBridge, s == SessionBlockState::finished);
  SetActive(buildCostsButton, !blocked);
  SetActive(sessionBlockUnreachablePanel, blocked);
  SetActive(sessionBlockDisplayWrapper, blocked);
  SetActive(sessionBlockStartButton, s == SessionBlockState::notStarted);
  SetActive(sessionBlockDurationPanel, s == SessionBlockState::running);
  SetActive(adButton, s == SessionBlockState::running);
  // The flag belongs to one construction; clearing it here lets the next bridge offer its video
  // again.
  if (s == SessionBlockState::finished && _gameData) _gameData->hasWatchedSessionBlockerAd = false;
}

// Updates only the button that belongs to the current state, and recolours it only when the answer
// differs from the stored one. It therefore has to be called after a state change as well as after
// a balance change.
void EmptyBuilding::OnBalanceChanged() {
  if (!_gameData) return;
  const SessionBlockState s = state();
  if (s == SessionBlockState::none || s == SessionBlockState::finished) {
    const bool a = _buildCosts <= _gameData->balance();
    if (a == _upgradeInteractable) return;
    _upgradeInteractable = a;
    Colour(buildCostsButton, buildCostsButtonLabel, buildCostsButtonValue, a);
  } else if (s == SessionBlockState::notStarted) {
    // The bridge's button shows the model's answer (the price, the lock policy).
    const auto* block = Balancing::General::SessionBlockAfter(_slot - 1);
    const bool a = root ? model::ModelOf(*root).Query(model::StartBridge{_slot}).allowed()
                        : block && block->buildCost <= _gameData->balance();
    if (a == _startSessionBlockerInteractable) return;
    _startSessionBlockerInteractable = a;
    Colour(sessionBlockStartButton, sessionBlockStartButtonLabel, sessionBlockStartButtonValue, a);
  }
}

void EmptyBuilding::Start() {
  if (!_gameData) return;
  InitSessionBlocker();
  // OnBalanceChanged returns early when the answer equals the stored flag, so the flag is set to
  // the opposite first. If the balance covers the price, it becomes false here and true again in
  // the next call, which colours the button.
  _upgradeInteractable = !(_buildCosts <= _gameData->balance());  // so the next step redraws once
  OnBalanceChanged();
  OnAdReady();
}

// Evaluated every frame, not only when affordability changes: a story that opens or closes changes it
// too.
void EmptyBuilding::UpdateBuildButtonPulse() {
  const SessionBlockState s = state();
  const bool play = _gameData && (s == SessionBlockState::none || s == SessionBlockState::finished) &&
                    _upgradeInteractable && !dialogs->isStoryTellerOpen;
  const double now = clock().time().seconds;
  if (play && !_play) _playStart = now;
  // The frame in which the pulse stops still passes this line, because _play is true from the
  // frame before. It sets the scale back to 1; later frames return here.
  if (!play && !_play) return;
  _play = play;
  if (!buildCostsButton) return;
  float k = 1.0f;
  if (play) {
    // The beat starts at 0, reaches 1 after half a period and is back at 0 after a full one. The
    // button thus grows from its normal size without a jump and never shrinks below it.
    const double beat = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (now - _playStart) / PulsePeriod);
    k = 1.0f + PulseScale * static_cast<float>(beat);
  }
  buildCostsButton->gameObject().SetLocalScale({k, k, 1.0f});
}

void EmptyBuilding::Update() {
  UpdateBuildButtonPulse();
  if (!_gameData || state() != SessionBlockState::running) return;
  // A construction started or shortened by the model without this site's buttons (a replay): the
  // record's end is the one that counts.
  if (_gameData->sessionBlockUntil != engine::FileTime() &&
      _gameData->sessionBlockUntil != _sessionBlockActiveUntil) {
    _sessionBlockActiveUntil = _gameData->sessionBlockUntil;
    RefreshDisplays();
  }
  const engine::FileTime now = wallClock().UtcNow();
  // Repeated every frame, as the clock can also be set back while the game runs.
  CapAtFullLength(now);
  // For 3725 seconds the parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as 01, 02
  // and 05. At 0 or below the last text stays.
  const std::int64_t remaining = _sessionBlockActiveUntil.WholeSecondsSince(now);
  if (sessionBlockDurationPanelValue && remaining > 0) {
    const std::string h = TwoDigits(remaining / 3600), m = TwoDigits(remaining / 60 % 60),
                      sec = TwoDigits(remaining % 60);
    sessionBlockDurationPanelValue->SetText(MarketText("newBuilding.durationPanelValue", {h, m, sec}));
    // Where the words do not fit the panel (German), the clock's digits do.
    sessionBlockDurationPanelValue->shortText = h + ":" + m + ":" + sec;
  }
  // Compares the exact times rather than the whole seconds, so a last fraction of a second is
  // still waited out.
  if (!(now < _sessionBlockActiveUntil)) Finish();
}

// Called from Update, which has already checked the game data. The state changes first, because
// RefreshDisplays and OnBalanceChanged read it to swap the bridge panels for the purchase button.
void EmptyBuilding::Finish() {
  SetState(SessionBlockState::finished);
  // The bridge opens while the player watches: a burst over it and the firework.
  if (sessionBlockBridge)
    Celebration::Burst(world(), &gameObject(),
                       sessionBlockBridge->position() + engine::Vector3{0.0f, 0.5f, -1.2f},
                       gameObject().sortingOrder + 3);
  SoundEffects::Firework();
  _gameData->sessionBlockUntil = engine::FileTime();
  RefreshDisplays();
  OnBalanceChanged();
  Tracking::LogSessionBlockerStep(Tracking::SessionBlockerStep::buildFinished, _slot - 1);
}

void EmptyBuilding::OnNewMarketButton() {
  // The price is checked again at the press. The slot check is needed as well: at slot 15 the
  // price is zero, so the balance alone would let the press through. Nothing is paid here; the
  // inventory dialog opens.
  if (_gameData && _slot < 15 && _buildCosts <= _gameData->balance()) {
    dialogs->ShowInventory();
  } else {
    SoundEffects::NotPossible();
  }
}

void EmptyBuilding::OnSessionBlockerStart() {
  // The model decides whether the bridge may start. On a refusal the site keeps its state and end
  // time and only plays the sound.
  if (!_gameData || !model::ModelOf(*root).Execute(model::StartBridge{_slot}).done()) {
    SoundEffects::NotPossible();
    return;
  }
  _sessionBlockActiveUntil = _gameData->sessionBlockUntil;
  RefreshDisplays();
}

// Until a video is ready the loading dots stand in for the bonus text and the icon. A bonus
// already used takes precedence, so a newly loaded video does not enable the button again.
void EmptyBuilding::OnAdReady() {
  adReady = RewardedAds::Ready();
  SetActive(adTextLoading, !adReady);
  SetActive(adText, adReady);
  SetActive(videoImage, adReady);
  if (_gameData && _gameData->hasWatchedSessionBlockerAd)
    ShowAdUsed();
  else if (adButton)
    adButton->interactable = adReady;
}

void EmptyBuilding::TriggerAd() {
  if (!adReady || (_gameData && _gameData->hasWatchedSessionBlockerAd) ||
      state() != SessionBlockState::running) {
    SoundEffects::NotPossible();  // no video ready
    return;
  }
  Tracking::LogSessionBlockerStep(Tracking::SessionBlockerStep::adStarted, _slot - 1);
  // The result is for this site's running construction only: a site removed meanwhile gets nothing.
  _adRequestedUntil = _sessionBlockActiveUntil;
  // The result can arrive after the site is gone; the handle then yields null and the result is
  // dropped, where a captured pointer would dangle.
  const engine::Handle<EmptyBuilding> self(*this);
  _adRequest = RewardedAds::Show(
      [self](bool watched) {
        if (EmptyBuilding* site = self.Get()) site->OnAdResult(watched);
      },
      this);
}

void EmptyBuilding::OnAdResult(bool success) {
  const auto* block = Balancing::General::SessionBlockAfter(_slot - 1);
  // A non-zero request marks a video under way. It is cleared before any check, so a second result
  // for the same request finds nothing pending and gives no further bonus.
  const bool asked = _adRequest != 0;
  _adRequest = 0;
  // Only the running construction that asked, once: not a finished bridge (whose stale end time would
  // be written back), not a later one, not one whose bonus is used.
  if (!success || !asked || !block || !_gameData || state() != SessionBlockState::running ||
      _gameData->hasWatchedSessionBlockerAd || _sessionBlockActiveUntil != _adRequestedUntil)
    return;
  // The record gets the site's end time before the model shortens it, and the shortened end is
  // read back afterwards. If the model refuses, the button stays as it was.
  _gameData->sessionBlockUntil = _sessionBlockActiveUntil;
  if (!model::ModelOf(*root).Execute(model::ShortenBridge{_slot}).done()) return;
  _sessionBlockActiveUntil = _gameData->sessionBlockUntil;
  ShowAdUsed();
}

// Reached both from a video's result and from OnAdReady, so it may run repeatedly; it sets fixed
// values and adds nothing up.
void EmptyBuilding::ShowAdUsed() {
  if (adButton) adButton->interactable = false;
  const engine::Color faded{1.0f, 1.0f, 1.0f, 0.7f};
  if (videoImage) videoImage->color = faded;
  if (adText) {
    adText->color = faded;
    adText->SetText(MarketText("newBuilding.sessionBlockerAdWatched", {}));
    if (const Balancing::General::SessionBlocker* block = Balancing::General::SessionBlockAfter(_slot - 1))
      adText->shortText = MarketText("newBuilding.adButtonBonus", {std::to_string(block->videoBonus)});
  }
}
