/*
 * Turns elapsed time into a frame index and puts that frame on the object's sprite renderer. The
 * sequence itself keeps no playback state; the player holds the clock and asks it for the frame
 * and the end.
 */
#include "platform/anim/FrameSequence.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

int FrameSequence::FrameAt(float seconds) const {
  const int n = static_cast<int>(frames.size());
  if (n == 0 || framesPerSecond <= 0.0f || seconds <= 0.0f) return 0;
  // A small epsilon keeps exact frame boundaries (k / fps) on frame k despite float rounding.
  const long long index = static_cast<long long>(std::floor(seconds * framesPerSecond + 1e-4f));
  // With 4 frames, index 5 shows frame 1 when looping and frame 3 when holding.
  if (loop) return static_cast<int>(index % n);
  return index >= n ? n - 1 : static_cast<int>(index);
}

bool FrameSequence::FinishedAt(float seconds) const {
  // Three frames at 30 per second finish at 0.1 seconds. A held sequence without frames counts as
  // finished at once.
  return !loop && framesPerSecond > 0.0f &&
         seconds * framesPerSecond + 1e-4f >= static_cast<float>(frames.size());
}

float FrameSequence::duration() const {
  return framesPerSecond > 0.0f ? static_cast<float>(frames.size()) / framesPerSecond : 0.0f;
}

void FrameSequencePlayer::Start() {
  if (playOnStart) Play();
}

void FrameSequencePlayer::Play() {
  _elapsed = 0.0f;
  _playing = true;
  Show();
}

void FrameSequencePlayer::Update() {
  if (!_playing) return;
  _elapsed += clock().deltaTime();
  Show();
  if (sequence.FinishedAt(_elapsed)) {
    // Cleared before the callback, so a handler that calls Play is not undone afterwards.
    _playing = false;
    if (onFinished) onFinished();
  }
}

void FrameSequencePlayer::Show() {
  _frame = sequence.FrameAt(_elapsed);
  // Without frames the renderer keeps the sprite it had.
  if (sequence.frames.empty()) return;
  if (auto* sr = gameObject().GetComponent<SpriteRenderer>())
    sr->sprite = sequence.frames[static_cast<std::size_t>(_frame)];
}

}  // namespace engine
