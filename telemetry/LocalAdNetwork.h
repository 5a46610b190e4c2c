#pragma once
// The desktop's ad provider. No ad network exists on this platform, so it plays a sponsored break of
// our own: it reports ready about a second after it was initialised; a show opens a full-screen overlay
// with a short animation and a visible countdown (15 s by default), a Skip button (result skipped) and,
// at the end, a Close button (result finished). The game pauses behind it and resumes after, as it does
// around a phone's ad: the world gets the pause and the resume, and the game clock stands still.
// With a forced result (settings, or any headless run) a show reports that result at once.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "telemetry/AdNetwork.h"
#include "telemetry/AdOptions.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class LocalAdNetwork : public engine::Component, public AdNetwork {
 public:
  static constexpr float ReadyAfterSeconds = 1.0f;

  AdOptions options;

  void AddListener(AdNetworkListener* listener) override { _listener = listener; }
  void Initialize(const std::string& gameId, bool testMode) override;
  void Show() override { Show("defaultVideo"); }
  void Show(const std::string& placementId) override;

  bool showing() const { return _overlay.alive(); }
  // Seconds of the break left (0 when over or not showing).
  float remainingSeconds() const;
  // The overlay's buttons, as a player presses them.
  void Skip() { End(ShowResult::skipped); }
  void Close();
  engine::GameObject* overlay() const { return _overlay.Get(); }

  void Update() override;
  void OnDestroy() override;

 private:
  void BuildOverlay();
  void Animate(float dt);
  void PauseGame();
  void End(ShowResult result);

  AdNetworkListener* _listener = nullptr;
  bool _initialized = false;
  bool _readyReported = false;
  float _sinceInit = 0.0f;
  std::string _placement;
  float _elapsed = 0.0f;
  bool _paused = false;
  float _timeScale = 1.0f;
  engine::Handle<engine::GameObject> _overlay;
  engine::Text* _countdown = nullptr;
  engine::Image* _progress = nullptr;
  engine::Button* _close = nullptr;
  engine::GameObject* _skip = nullptr;
  engine::GameObject* _skipHint = nullptr;
  engine::RectTransform* _boat = nullptr;
  engine::RectTransform* _coins[3] = {};
};
