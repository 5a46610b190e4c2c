#pragma once
// Mixes the playing sounds into the output: one-shot effects that overlap freely, and music that
// loops. The music and effects channels each have a volume and can be muted; a muted channel's
// sounds keep playing silently. Thread-safe: the audio device mixes from its own thread.
// Tests may derive a recording twin that overrides the two play calls.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

enum AudioChannel { ChannelMusic = 0, ChannelEffects = 1 };

class AudioMixer {
 public:
  static constexpr std::size_t MaxVoices = 32;  // the oldest one-shot gives way beyond this

  AudioMixer() = default;
  virtual ~AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Plays a clip once at `volume` (clamped to [0, 1]) on a channel, overlapping whatever plays.
  virtual void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f,
                           AudioChannel channel = ChannelEffects);
  // Replaces the music with `clip`, looping unless told otherwise.
  virtual void PlayMusic(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = true);
  void StopMusic();
  void StopAll();

  void SetMuted(AudioChannel channel, bool muted);
  bool muted(AudioChannel channel) const;
  void SetVolume(AudioChannel channel, float volume);
  float volume(AudioChannel channel) const;
  std::size_t playingCount() const;

  // Adds `frames` stereo frames of the mix to `out` (interleaved floats), clipped to [-1, 1].
  void Mix(float* out, std::size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::size_t frame = 0;
    float volume = 1.0f;
    AudioChannel channel = ChannelEffects;
    bool loop = false;
    bool music = false;
  };
  mutable std::mutex _mutex;
  std::vector<Voice> _voices;
  bool _muted[2] = {false, false};
  float _volume[2] = {1.0f, 1.0f};
};

}  // namespace engine
