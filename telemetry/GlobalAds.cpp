/*
 * Turns ad network reports into game-thread actions. Show calls store the caller's callback in the
 * single _pending slot and then ask the network; ready and finish reports leave flags that Update
 * collects, and Deliver empties the slot and calls back. Start must register the listener with a
 * network before any of this can happen.
 */
#include "telemetry/GlobalAds.h"

#include "platform/core/Log.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/SharedState.h"

void GlobalAds::Awake() {
  _gameData = sharedGameData;
  if (!_gameData)
    if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  // The slots are filled only when empty, so a second instance does not displace the first.
  if (!Instance()) engine::InstanceSlot<GlobalAds>::Install(this);
  if (!RewardedAds::Slot::Get()) RewardedAds::Slot::Install(this);
}

void GlobalAds::OnDestroy() {
  engine::InstanceSlot<GlobalAds>::Uninstall(this);
  RewardedAds::Slot::Uninstall(this);
}

void GlobalAds::Start() {
  if (!network) {
    engine::Log::Warning("GlobalAds: no ad network; rewarded videos stay unavailable");
    return;
  }
  // Registered before Initialize, so a report sent during that call already has a receiver.
  network->AddListener(this);
  network->Initialize(gameId, testMode);
}

std::uint64_t GlobalAds::Remember(std::function<void(bool)> adCallback, const engine::Component* requester) {
  // A newer request replaces the one still waiting: only the video on screen can report.
  _pending = Request{};
  // Ids start at 1, which leaves 0 free to mean that no request is waiting.
  _pending.id = _nextRequest++;
  _pending.callback = std::move(adCallback);
  if (requester) {
    _pending.requester = engine::Handle<engine::Component>(const_cast<engine::Component&>(*requester));
    // Tells a request made without a requester, which is still delivered, from one whose requester
    // has since been destroyed.
    _pending.hasRequester = true;
  }
  return _pending.id;
}

std::uint64_t GlobalAds::ShowRewardedFullscreenAd(std::function<void(bool)> adCallback,
                                                  const engine::Component* requester) {
  if (!network) return 0;
  const std::uint64_t id = Remember(std::move(adCallback), requester);
  // An outcome reported from inside this call still waits for Update, so the caller holds the id
  // before its callback runs.
  network->Show(rewardedPlacementId);
  return id;
}

std::uint64_t GlobalAds::ShowFullscreenAd(std::function<void(bool)> adCallback,
                                          const engine::Component* requester) {
  if (!network) return 0;
  const std::uint64_t id = Remember(std::move(adCallback), requester);
  network->Show();
  return id;
}

// ---- network reports: flags only ----

void GlobalAds::OnAdReady(const std::string& /*placementId*/) {
  _raiseAdReady = true;
}

void GlobalAds::OnAdDidStart(const std::string& /*placementId*/) {
  if (_gameData) _gameData->adRunning = true;
}

void GlobalAds::OnAdDidFinish(const std::string& /*placementId*/, ShowResult result) {
  // Stored before the flag is raised: once Update sees the flag, the result is there to read.
  _raiseAdFinishedShowResult = static_cast<int>(result);
  _raiseAdFinished = true;
}

void GlobalAds::OnAdDidError(const std::string& message) {
  engine::Log::Warning("ad network error: " + message);
}

// ---- the game thread ----

void GlobalAds::Update() {
  // exchange reads and clears in one step; several reports between two frames raise the event
  // once.
  if (_raiseAdReady.exchange(false)) {
    _ready = true;
    if (_gameData && _gameData->channels()) _gameData->channels()->onAdReady.Raise();
  }
  if (_raiseAdFinished.exchange(false)) Deliver(static_cast<ShowResult>(_raiseAdFinishedShowResult.load()));
}

void GlobalAds::Deliver(ShowResult result) {
  if (_pending.id == 0) {
    engine::Log::Info("ad finish report without a waiting request: ignored");
    return;
  }
  Request request = std::move(_pending);
  // Emptied before the callback runs, so a callback that asks for another ad keeps its new
  // request.
  _pending = Request{};  // delivered once, whatever happens below
  if (result == ShowResult::failed) {
    engine::Log::Warning("The ad did not finish due to an error.");
    return;
  }
  if (request.hasRequester && !request.requester) {
    engine::Log::Info("ad result for a requester that is gone: dropped");
    return;
  }
  // Finished gives true and skipped gives false; failed has already returned above.
  if (request.callback) request.callback(result == ShowResult::finished);
}
