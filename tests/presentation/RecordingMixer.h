#pragma once
// A mixer twin that records what it is asked to play (clip name, volume, channel) and plays nothing.

#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace presentationtest {

struct Played {
  std::string clip;
  float volume;
  engine::AudioChannel channel;
  bool operator==(const Played&) const = default;
};

class RecordingMixer final : public engine::AudioMixer {
 public:
  void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float volume,
                   engine::AudioChannel channel) override {
    played.push_back({clip ? clip->name() : "", volume, channel});
  }
  void PlayMusic(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) override {
    music.push_back({clip ? clip->name() : "", volume, engine::ChannelMusic});
    looping = loop;
  }
  std::vector<Played> played;
  std::vector<Played> music;
  bool looping = false;
};

}  // namespace presentationtest
