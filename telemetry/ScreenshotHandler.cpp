/*
 * Takes scaled-down pictures of the screen by timer or on request and reports each pair of JPEG
 * halves once both are on disk. Update runs the timers and moves the state from idle to request;
 * the capture callback stores the frame and makes it busy; Process then advances `_step` until the
 * state is idle again. Write callbacks touch nothing but the shared `Writes` counters, which
 * Process and DropPicture poll. Awake has to run before pictures can be taken, since it computes
 * the heights.
 */
#include "telemetry/ScreenshotHandler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/image/Jpeg.h"
#include "platform/render/FrameCapture.h"
#include "state/Tracking.h"

void ScreenshotHandler::Awake() {
  const engine::Screen& screen = world().screen();
  // Avoids a division by zero. On an 800 x 600 screen the height is 300 / 800 * 600 = 225, split
  // into 112 bottom and 113 top rows: an odd row goes to the top, so the halves add up.
  const int w = std::max(1, screen.width());
  _targetHeight = static_cast<int>(static_cast<float>(_targetWidth) / static_cast<float>(w) *
                                   static_cast<float>(screen.height()));
  _bottomHeight = _targetHeight / 2;
  _topHeight = _targetHeight - _bottomHeight;
  if (!frameCapture) frameCapture = engine::FrameCapture::Instance();
  if (!storage) storage = engine::Storage::Instance();
  if (active && storage) {
    try {
      storage->CreateDirectory(ScreenshotFolder);
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("screenshots folder: ") + e.what());
    }
  }
}

// Extends the dense period but never shortens it: with 5 seconds left, a call with 3 changes
// nothing. If no timed period is running, the picture timer restarts, so the time already waited
// does not trigger a picture at once.
void ScreenshotHandler::Record(float duration) {
  if (duration > _recordTime) {
    if (_recordTime == 0.0f) _lastScreenshotDeltaTime = 0.0f;
    _recordTime = duration;
  }
}

void ScreenshotHandler::Record(bool on) {
  _record = on;
}

void ScreenshotHandler::SetActive(bool on) {
  if (on == active) return;
  active = on;
  if (active && storage) {
    try {
      storage->CreateDirectory(ScreenshotFolder);
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("screenshots folder: ") + e.what());
    }
  }
}

// `_step` tells which writes were queued: none up to 2, the bottom half at 3 and 4, both from 5
// on. Deleting before a queued write is done would let the writer create the file afterwards, so
// the method returns with the state still busy and Update calls it again while pictures stay off.
void ScreenshotHandler::DropPicture() {
  if (_writes) {
    if (_writes->done.load() < 2 && _step > 4) return;  // both writes queued: delete them once done
    if (_step > 4) {
      storage->Delete(_topImage);
      storage->Delete(_bottomImage);
    } else if (_step > 2) {
      if (_writes->done.load() < 1) return;  // the bottom half is still being written
      storage->Delete(_bottomImage);
    }
  }
  _writes.reset();
  _recycledRenderTexture.reset();
  _bytes.clear();
  _step = 0;
  _state = ScreenshotInternalState::idle;
}

void ScreenshotHandler::RequestScreenshot() {
  if (_state == ScreenshotInternalState::idle && !_recycledRenderTexture)
    _state = ScreenshotInternalState::request;
}

void ScreenshotHandler::Update() {
  const float dt = clock().deltaTime();
  // Standby wins over recording. The interval is picked before the countdown below, so the frame
  // that uses up `_recordTime` still counts as dense.
  _currentRecordDelta = _standBy                          ? _standByRecordDelta
                        : (_recordTime > 0.0f || _record) ? _recordDelta
                                                          : _idleRecordDelta;
  if (_recordTime > 0.0f) _recordTime = std::max(_recordTime - dt, 0.0f);
  _lastScreenshotDeltaTime += dt;
  if (_lastScreenshotDeltaTime >= _currentRecordDelta && _state == ScreenshotInternalState::idle) {
    _state = ScreenshotInternalState::request;
    _lastScreenshotDeltaTime = 0.0f;
  }
  // A height of 1 would leave the bottom half without rows.
  if (!active || !frameCapture || !storage || _targetHeight <= 1) {
    if (_state == ScreenshotInternalState::request) _state = ScreenshotInternalState::idle;
    if (_state == ScreenshotInternalState::busy && storage) DropPicture();
    return;
  }
  if (_state == ScreenshotInternalState::request && !_captureAsked) {
    // The copy is made once this frame is drawn; the capture may outlive this component.
    std::weak_ptr<int> alive = _alive;
    _captureAsked =
        frameCapture->Request(_targetWidth, _targetHeight, [this, alive](const engine::FrameImage& frame) {
          // Tested before any member is touched, as `_alive` dies with the component. The flag is
          // then cleared even for an unusable frame, so a later Update can ask again.
          if (!alive.lock()) return;
          _captureAsked = false;
          if (_state != ScreenshotInternalState::request || frame.empty()) return;
          _recycledRenderTexture = frame;
          _state = ScreenshotInternalState::busy;
          _step = 0;
        });
    return;
  }
  if (_state == ScreenshotInternalState::busy) Process();
}

// One step per frame: name, bottom half (read and encode), its write, top half, its write, then
// waiting for both writes before the event is logged.
void ScreenshotHandler::Process() {
  switch (_step) {
    case 0: {
      // Both halves share one time stamp. The name must keep the shape that IsOwnScreenshotName
      // accepts, or the database clean-up refuses to delete the file.
      _now = std::to_string(wallClock().UtcNow().ticks);
      _topImage = std::string(ScreenshotFolder) + "/" + _now + "_top.jpg";
      _bottomImage = std::string(ScreenshotFolder) + "/" + _now + "_bottom.jpg";
      _topByteCount = _bottomByteCount = 0;
      // New counters for each picture keep a late write of an earlier one from counting here.
      _writes = std::make_shared<Writes>();
      ++_step;
      return;
    }
    case 1:
    case 3: {
      const bool bottom = _step == 1;
      const engine::FrameImage half = bottom
                                          ? _recycledRenderTexture->RowsFromBottom(0, _bottomHeight)
                                          : _recycledRenderTexture->RowsFromBottom(_bottomHeight, _topHeight);
      if (!bottom) _recycledRenderTexture.reset();
      try {
        _bytes =
            engine::image::EncodeJpeg(half.rgba.data(), half.width, half.height, half.width * 4, Quality);
      } catch (const std::exception& e) {
        _bytes.clear();
      }
      if (_bytes.empty() || _bytes.size() > 32'767) {  // its size travels as a signed 16-bit value
        engine::Log::Warning("screenshot half could not be encoded small enough; picture dropped");
        _recycledRenderTexture.reset();
        _state = ScreenshotInternalState::idle;
        return;
      }
      (bottom ? _bottomByteCount : _topByteCount) = static_cast<std::int16_t>(_bytes.size());
      ++_step;
      return;
    }
    case 2:
    case 4: {
      std::weak_ptr<Writes> writes = _writes;
      storage->WriteAsync(_step == 2 ? _bottomImage : _topImage, std::move(_bytes), [writes](bool ok) {
        if (auto w = writes.lock()) {
          // Set before the count goes up, so whoever reads 2 in `done` also sees the failure.
          if (!ok) w->failed = true;
          ++w->done;
        }
      });
      _bytes.clear();
      ++_step;
      return;
    }
    default: {
      if (_writes->done.load() < 2) return;
      if (_writes->failed.load()) {
        storage->Delete(_topImage);
        storage->Delete(_bottomImage);
      } else {
        Tracking::LogScreenshot(_topImage, _bottomImage, _topByteCount, _bottomByteCount);
        ++_logged;
      }
      _writes.reset();
      _state = ScreenshotInternalState::idle;
    }
  }
}
