#pragma once
// An audio output of the scene on one channel (music or effects): plays clips through the run's
// mixer and mutes or unmutes its channel. Without an installed mixer it does nothing.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioChannel channel = ChannelEffects;
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  AudioMixer* mixer = nullptr;  // default: the installed mixer

  void Awake() override;
  // Plays `clip` once at `volumeScale` times this source's volume, overlapping other sounds.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  // Plays this source's clip: as the music for the music channel, once for effects.
  void Play();
  void Stop();

  bool mute() const;
  void SetMute(bool muted);

 private:
  AudioMixer* Mixer() const;
};

}  // namespace engine
