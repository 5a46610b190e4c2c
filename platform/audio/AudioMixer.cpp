/*
 * Keeps the sounding voices in the order they started and sums them into the output. The play
 * calls append voices, and Mix advances them and removes those that have ended. One mutex guards
 * voices and channel settings, so a change takes effect between two Mix calls, not within one.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

void AudioMixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, AudioChannel channel) {
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(_mutex);
  // Voices are appended, so the first that is not music is the oldest one-shot. Music is not
  // evicted, and PlayMusic does not check this limit.
  if (_voices.size() >= MaxVoices) {
    auto oldest = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.music; });
    if (oldest == _voices.end()) return;
    _voices.erase(oldest);
  }
  _voices.push_back({std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), channel, false, false});
}

void AudioMixer::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  std::lock_guard lock(_mutex);
  // The old music goes first, so a null or empty clip simply stops it.
  std::erase_if(_voices, [](const Voice& v) { return v.music; });
  if (clip && clip->frames() > 0)
    _voices.push_back({std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), ChannelMusic, loop, true});
}

void AudioMixer::StopMusic() {
  std::lock_guard lock(_mutex);
  std::erase_if(_voices, [](const Voice& v) { return v.music; });
}

void AudioMixer::StopAll() {
  std::lock_guard lock(_mutex);
  _voices.clear();
}

void AudioMixer::SetMuted(AudioChannel channel, bool muted) {
  std::lock_guard lock(_mutex);
  _muted[channel] = muted;
}

bool AudioMixer::muted(AudioChannel channel) const {
  std::lock_guard lock(_mutex);
  return _muted[channel];
}

void AudioMixer::SetVolume(AudioChannel channel, float volume) {
  std::lock_guard lock(_mutex);
  _volume[channel] = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::volume(AudioChannel channel) const {
  std::lock_guard lock(_mutex);
  return _volume[channel];
}

std::size_t AudioMixer::playingCount() const {
  std::lock_guard lock(_mutex);
  return _voices.size();
}

void AudioMixer::Mix(float* out, std::size_t frames) {
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices) {
    const auto& s = v.clip->samples();
    const std::size_t total = v.clip->frames();
    // Muting zeroes the gain but the voice still advances, so after unmuting it is heard where it
    // would have been.
    const float gain = _muted[v.channel] ? 0.0f : v.volume * _volume[v.channel];
    for (std::size_t i = 0; i < frames; ++i) {
      // Wrapping inside the loop leaves no gap: a looping clip of 100 frames mixed into 250 wraps
      // twice and stops at frame 50. The play calls refuse empty clips, so frame 0 exists.
      if (v.frame >= total) {
        if (!v.loop) break;
        v.frame = 0;
      }
      out[i * 2] += s[v.frame * 2] * gain;
      out[i * 2 + 1] += s[v.frame * 2 + 1] * gain;
      ++v.frame;
    }
  }
  std::erase_if(_voices, [](const Voice& v) { return !v.loop && v.frame >= v.clip->frames(); });
  // Clamping waits until the voices are summed: two samples of 0.7 make 1.4 and come out as 1.
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
