/*
 * Turns SDK calls into readable lines in a list the test owns, so a test can compare a whole
 * sequence as text. Each recorder holds a reference to an `SdkCalls`, which must outlive it;
 * passing the same one to all three keeps the order of calls across the SDKs. The API keys given
 * to Init are left out of the lines.
 */
#pragma once
// Recording twins of the SDKs for tests: every call becomes one line of text.

#include <string>
#include <vector>

#include "telemetry/AnalyticsSdks.h"
#include "telemetry/EventJson.h"

namespace telemetry {

struct SdkCalls {
  std::vector<std::string> lines;
};

class RecordingProductAnalytics final : public ProductAnalyticsSdk {
 public:
  explicit RecordingProductAnalytics(SdkCalls& calls) : _calls(calls) {}
  void SetLogging(bool enabled) override {
    _calls.lines.push_back(std::string("analytics.logging ") + (enabled ? "on" : "off"));
  }
  void Init(std::string_view) override { _calls.lines.push_back("analytics.init"); }
  void LogEvent(std::string_view name, const TrackingParameters& p) override {
    _calls.lines.push_back("analytics.event " + std::string(name) + " " + ToJson(p));
  }
  void SetUserPropertyOnce(std::string_view key, std::string_view value) override {
    _calls.lines.push_back("analytics.once " + std::string(key) + "=" + std::string(value));
  }

 private:
  SdkCalls& _calls;
};

// With `completeInit` false it acts like an SDK whose start-up does not finish: the call is
// recorded, but `initialized` stays false and the completion callback is not run.
class RecordingSocialNetwork final : public SocialNetworkSdk {
 public:
  explicit RecordingSocialNetwork(SdkCalls& calls) : _calls(calls) {}
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) override {
    _calls.lines.push_back("social.init");
    // Kept so that a test can call it, as nothing in this class does.
    onHideApp = std::move(onHide);
    if (completeInit) {
      // Set first, so the callback already sees IsInitialized() return true.
      initialized = true;
      if (onInitComplete) onInitComplete();
    }
  }
  void ActivateApp() override { _calls.lines.push_back("social.activate"); }
  void LogAppEvent(std::string_view name, const TrackingParameters& p) override {
    _calls.lines.push_back("social.event " + std::string(name) + " " + ToJson(p));
  }
  bool initialized = false;
  bool completeInit = true;
  std::function<void(bool)> onHideApp;

 private:
  SdkCalls& _calls;
};

class RecordingInstallAttribution final : public InstallAttributionSdk {
 public:
  explicit RecordingInstallAttribution(SdkCalls& calls) : _calls(calls) {}
  void Init(std::string_view, std::string_view appId) override {
    _calls.lines.push_back("attribution.init " + std::string(appId));
  }
  void SetCustomerUserId(std::string_view id) override {
    _calls.lines.push_back("attribution.user " + std::string(id));
  }
  void Start() override { _calls.lines.push_back("attribution.start"); }

 private:
  SdkCalls& _calls;
};

}  // namespace telemetry
