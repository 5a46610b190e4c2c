#pragma once
// Lets the scene root and the settings mute one audio channel (music or effects) through its scene
// audio source: the root's musicAudioSource and sfxAudioSource are these.

#include "platform/core/Component.h"
#include "state/SceneInterfaces.h"

namespace engine {
class AudioSource;
}

class AudioChannelSwitch final : public engine::Component, public AudioSourceInterface {
 public:
  engine::AudioSource* source = nullptr;  // default: the audio source on this object

  void Awake() override;
  void SetMute(bool mute) override;
  bool mute() const override;
};
