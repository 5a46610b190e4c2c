#pragma once
// Photographs the game's own screen for the telemetry: densely (every second) during the first
// minutes and while the player hesitates, every 10 seconds otherwise, every 30 seconds after half
// an hour of play, and once at once when asked (a stuck visitor). Each picture is scaled to 300
// pixels wide and stored as two quality-10 JPEG halves in "screenshots/"; the "screenshot" event is
// logged only after both files are written. Read-back, encoding and the file writes each take their
// own frame; the writes run on the storage's writer thread.
//
// While the own telemetry is off it takes no pictures.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/FrameImage.h"
#include "state/SceneInterfaces.h"
#include "telemetry/TrackingFanOut.h"

namespace engine {
class FrameCapture;
class Storage;
}  // namespace engine

class ScreenshotHandler : public engine::Component,
                          public ScreenshotRecorderInterface,
                          public ScreenshotRequests {
 public:
  enum class ScreenshotInternalState { idle = 0, busy = 1, request = 2 };

  static constexpr int _targetWidth = 300;
  static constexpr float _standByRecordDelta = 30.0f;
  static constexpr float _recordDelta = 1.0f;
  static constexpr float _idleRecordDelta = 10.0f;
  static constexpr const char* ScreenshotFolder = "screenshots";
  static constexpr int Quality = 10;

  // Set by the composition root: whether pictures are taken at all (the own telemetry is on).
  bool active = false;
  engine::FrameCapture* frameCapture = nullptr;  // default: FrameCapture::Instance()
  engine::Storage* storage = nullptr;            // default: Storage::Instance()

  // Dense recording for at least `duration` seconds from now.
  void Record(float duration);
  void Record(bool active) override;
  void RequestScreenshot() override;
  void SetActive(bool on) override;
  bool standBy() const override { return _standBy; }

  // ScreenshotRecorderInterface (the scene root).
  void RecordFor(float seconds) override { Record(seconds); }
  void SetStandBy() override { _standBy = true; }
  void StartRecord() override { _record = true; }
  void ClearRecord() override { _record = false; }

  void Awake() override;
  void Update() override;

  ScreenshotInternalState state() const { return _state; }
  float currentRecordDelta() const { return _currentRecordDelta; }
  int targetHeight() const { return _targetHeight; }
  int topHeight() const { return _topHeight; }
  int bottomHeight() const { return _bottomHeight; }
  int picturesLogged() const { return _logged; }

 private:
  void Process();
  // Drops the picture in progress; files already queued are deleted once written.
  void DropPicture();

  int _targetHeight = 0;
  int _topHeight = 0, _bottomHeight = 0;
  float _lastScreenshotDeltaTime = 0.0f;
  float _currentRecordDelta = _idleRecordDelta;
  bool _standBy = false;
  bool _record = false;
  float _recordTime = 0.0f;
  ScreenshotInternalState _state = ScreenshotInternalState::idle;
  bool _captureAsked = false;
  std::optional<engine::FrameImage> _recycledRenderTexture;  // the captured, downscaled frame
  int _step = 0;
  std::string _now, _topImage, _bottomImage;
  std::int16_t _topByteCount = 0, _bottomByteCount = 0;
  std::string _bytes;
  struct Writes {
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
  };
  std::shared_ptr<Writes> _writes;
  int _logged = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
