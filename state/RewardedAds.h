#pragma once
// Rewarded videos for gameplay and dialog code (the bridge construction, the idle cash and mega boost
// dialogs):
//   if (RewardedAds::Ready()) RewardedAds::Show([handle](bool watched) { ... }, this);
// The callback gets true when the video was watched to the end, false when it was skipped, and is not
// called when showing failed. Each request gets at most one result; a requester passed as the second
// argument that is gone by then gets none. The ads gateway (telemetry/GlobalAds) installs itself here;
// until then, and in tests without it, nothing is ready and Show does nothing. Game thread only.

#include <cstdint>
#include <functional>

#include "platform/core/Instance.h"

namespace engine {
class Component;
}

class RewardedAdsInterface {
 public:
  virtual ~RewardedAdsInterface() = default;
  virtual bool ready() const = 0;
  // Returns the request's number (above 0), or 0 when nothing was asked.
  virtual std::uint64_t ShowRewardedFullscreenAd(std::function<void(bool)> adCallback,
                                                 const engine::Component* requester) = 0;
};

namespace RewardedAds {

using Slot = engine::InstanceSlot<RewardedAdsInterface>;

inline bool Ready() {
  const RewardedAdsInterface* ads = Slot::Get();
  return ads && ads->ready();
}

inline std::uint64_t Show(std::function<void(bool)> adCallback,
                          const engine::Component* requester = nullptr) {
  RewardedAdsInterface* ads = Slot::Get();
  return ads ? ads->ShowRewardedFullscreenAd(std::move(adCallback), requester) : 0;
}

}  // namespace RewardedAds
