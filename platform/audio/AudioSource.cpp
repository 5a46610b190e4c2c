/*
 * Passes a component's play, stop and mute calls to its own mixer or the installed one, looked up
 * at each call. Mute and Stop act on the mixer's shared state, so they also affect other sources
 * using it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Instance.h"

namespace engine {

AudioMixer* AudioSource::Mixer() const {
  return mixer ? mixer : InstanceSlot<AudioMixer>::Get();
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (AudioMixer* m = Mixer()) m->PlayOneShot(std::move(oneShot), volume * volumeScale, channel);
}

void AudioSource::Play() {
  AudioMixer* m = Mixer();
  if (!m || !clip) return;
  if (channel == ChannelMusic)
    m->PlayMusic(clip, volume, loop);
  else
    m->PlayOneShot(clip, volume, channel);
}

void AudioSource::Stop() {
  // One-shots cannot be stopped from here and run to their end.
  if (AudioMixer* m = Mixer(); m && channel == ChannelMusic) m->StopMusic();
}

bool AudioSource::mute() const {
  const AudioMixer* m = Mixer();
  return m && m->muted(channel);
}

void AudioSource::SetMute(bool muted) {
  if (AudioMixer* m = Mixer()) m->SetMuted(channel, muted);
}

}  // namespace engine
