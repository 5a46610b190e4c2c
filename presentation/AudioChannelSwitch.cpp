/*
 * Forwards mute requests to an audio source on the same object; SetMute repeats Awake's lookup, so
 * it also works before Awake has run.
 */
#include "presentation/AudioChannelSwitch.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

void AudioChannelSwitch::Awake() {
  if (!source) source = gameObject().GetComponent<engine::AudioSource>();
}

void AudioChannelSwitch::SetMute(bool muted) {
  if (!source) source = gameObject().GetComponent<engine::AudioSource>();
  if (source) source->SetMute(muted);
}

bool AudioChannelSwitch::mute() const {
  return source && source->mute();
}
