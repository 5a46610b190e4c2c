#pragma once
// The game's one gateway to the ad network. It initialises the network, tells the game when an ad is
// ready (AdReadyEvent), shows a rewarded video on request and hands the outcome to the request that
// asked, on the game thread in the next frame: true when watched to the end, false when skipped,
// nothing when showing failed. Each result goes to at most one request, once: a repeated finish
// report, or a result whose requester is gone, reaches nobody.
//
// The network's reports only set flags (they may come from another thread), except the start report,
// which marks GameData.adRunning so that the resume after the video does not pay idle cash.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Instance.h"
#include "state/RewardedAds.h"
#include "telemetry/AdNetwork.h"

class GameData;

class GlobalAds : public engine::Component, public AdNetworkListener, public RewardedAdsInterface {
 public:
  static GlobalAds* Instance() { return engine::InstanceSlot<GlobalAds>::Get(); }

  // Settings.
  std::string gameId = "1234567";  // the game's id at the network (7 digits)
  std::string rewardedPlacementId = "rewardedVideo";
  bool testMode = false;
  AdNetwork* network = nullptr;        // required at the start step; without it nothing is ever ready
  GameData* sharedGameData = nullptr;  // default: the run's record

  bool ready() const override { return _ready; }
  std::uint64_t ShowRewardedFullscreenAd(std::function<void(bool)> adCallback,
                                         const engine::Component* requester = nullptr) override;
  // The network's default placement (no caller uses it).
  std::uint64_t ShowFullscreenAd(std::function<void(bool)> adCallback,
                                 const engine::Component* requester = nullptr);
  // The request waiting for its result (0 when none).
  std::uint64_t pendingRequest() const { return _pending.id; }

  // Network reports.
  void OnAdReady(const std::string& placementId) override;
  void OnAdDidStart(const std::string& placementId) override;
  void OnAdDidFinish(const std::string& placementId, ShowResult result) override;
  void OnAdDidError(const std::string& message) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Request {
    std::uint64_t id = 0;
    std::function<void(bool)> callback;
    engine::Handle<engine::Component> requester;
    bool hasRequester = false;
  };
  std::uint64_t Remember(std::function<void(bool)> adCallback, const engine::Component* requester);
  void Deliver(ShowResult result);

  bool _ready = false;
  std::atomic<bool> _raiseAdReady{false};
  std::atomic<bool> _raiseAdFinished{false};
  std::atomic<int> _raiseAdFinishedShowResult{static_cast<int>(ShowResult::failed)};
  Request _pending;
  std::uint64_t _nextRequest = 1;
  GameData* _gameData = nullptr;
};
