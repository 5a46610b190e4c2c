#pragma once
// The third-party SDKs the fan-out talks to. None exists on this platform: the game uses the
// desktop stand-ins (SdkStandIns.h), tests the recording twins (SdkRecorders.h).

#include <functional>
#include <string>
#include <string_view>

#include "state/TrackingEvent.h"

class ProductAnalyticsSdk {
 public:
  virtual ~ProductAnalyticsSdk() = default;
  virtual void SetLogging(bool enabled) = 0;
  virtual void Init(std::string_view apiKey) = 0;
  virtual void LogEvent(std::string_view name, const TrackingParameters& parameters) = 0;
  virtual void SetUserPropertyOnce(std::string_view key, std::string_view value) = 0;
};

class SocialNetworkSdk {
 public:
  virtual ~SocialNetworkSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `onHideApp(shown)` tells whether the game is shown (true) or covered by the SDK's screens.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(std::string_view name, const TrackingParameters& parameters) = 0;
};

class InstallAttributionSdk {
 public:
  virtual ~InstallAttributionSdk() = default;
  virtual void Init(std::string_view devKey, std::string_view appId) = 0;
  virtual void SetCustomerUserId(std::string_view id) = 0;
  virtual void Start() = 0;
};
