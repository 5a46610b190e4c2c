#pragma once
// The ad network as the game sees it: initialise, show a placement, and four reports (ready, did start,
// did finish with a result, did error). On a phone this is the network's SDK; on the desktop the local
// provider (LocalAdNetwork) plays a sponsored break of our own; NoAdNetwork is never ready.
// Reports may come from any thread; GlobalAds only turns them into flags.

#include <string>

enum class ShowResult { failed = 0, skipped = 1, finished = 2 };

class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void OnAdReady(const std::string& placementId) = 0;
  virtual void OnAdDidStart(const std::string& placementId) = 0;
  virtual void OnAdDidFinish(const std::string& placementId, ShowResult result) = 0;
  virtual void OnAdDidError(const std::string& message) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void AddListener(AdNetworkListener* listener) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // The network's default placement.
  virtual void Show() = 0;
  virtual void Show(const std::string& placementId) = 0;
};

// No ad network: never ready; a show reports an error and a failed finish.
class NoAdNetwork final : public AdNetwork {
 public:
  void AddListener(AdNetworkListener* listener) override { _listener = listener; }
  void Initialize(const std::string&, bool) override {}
  void Show() override { Show(""); }
  void Show(const std::string& placementId) override {
    if (!_listener) return;
    _listener->OnAdDidError("no ad provider");
    _listener->OnAdDidFinish(placementId, ShowResult::failed);
  }

 private:
  AdNetworkListener* _listener = nullptr;
};
