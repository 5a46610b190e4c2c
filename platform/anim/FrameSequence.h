#pragma once
// Frame-by-frame animation: a list of sprites shown at a fixed rate (30 per second by default),
// looping or holding the last frame. The player puts the current frame on its object's sprite
// renderer and reports when a held sequence has finished.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {

struct FrameSequence {
  std::vector<std::shared_ptr<const Sprite>> frames;
  float framesPerSecond = 30.0f;
  bool loop = true;

  // Index of the frame shown `seconds` after the start (0 when there are no frames).
  int FrameAt(float seconds) const;
  // A held sequence is finished once every frame has had its time; the last one stays shown.
  bool FinishedAt(float seconds) const;
  float duration() const;
};

class FrameSequencePlayer final : public Component {
 public:
  FrameSequence sequence;
  bool playOnStart = true;
  std::function<void()> onFinished;

  void Start() override;
  void Update() override;
  void Play();
  void Stop() { _playing = false; }
  bool isPlaying() const { return _playing; }
  int currentFrame() const { return _frame; }

 private:
  void Show();
  float _elapsed = 0.0f;
  int _frame = 0;
  bool _playing = false;
};

}  // namespace engine
