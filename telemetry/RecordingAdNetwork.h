#pragma once
// A test twin of the ad network: records exactly what was asked (initialisations, shows with their
// placement) and lets the test send the network's reports.

#include <string>
#include <vector>

#include "telemetry/AdNetwork.h"

class RecordingAdNetwork final : public AdNetwork {
 public:
  struct Init {
    std::string gameId;
    bool testMode = false;
  };
  std::vector<AdNetworkListener*> listeners;
  std::vector<Init> initializations;
  std::vector<std::string> shows;  // the placement of each show; "" for the default placement

  void AddListener(AdNetworkListener* listener) override { listeners.push_back(listener); }
  void Initialize(const std::string& gameId, bool testMode) override {
    initializations.push_back({gameId, testMode});
  }
  void Show() override { shows.emplace_back(); }
  void Show(const std::string& placementId) override { shows.push_back(placementId); }

  void ReportReady(const std::string& placement) {
    for (auto* l : listeners)
      l->OnAdReady(placement);
  }
  void ReportStart(const std::string& placement) {
    for (auto* l : listeners)
      l->OnAdDidStart(placement);
  }
  void ReportFinish(const std::string& placement, ShowResult result) {
    for (auto* l : listeners)
      l->OnAdDidFinish(placement, result);
  }
  void ReportError(const std::string& message) {
    for (auto* l : listeners)
      l->OnAdDidError(message);
  }
};
