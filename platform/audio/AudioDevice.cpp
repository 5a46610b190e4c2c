/*
 * Opens SDL's audio output and feeds it from the mixer, trying the usual driver first and the
 * dummy one second. Once the constructor unpauses the device, SDL calls Callback until the
 * destructor closes it.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace engine {

AudioDevice::AudioDevice(AudioMixer& mixer) : _mixer(mixer) {
  if (!Open()) {
    // No sound device: SDL's dummy driver consumes the mix at the same pace, silently.
    const std::string error = SDL_GetError();
    // SDL picks its driver when the audio subsystem starts, so the hint must come before the
    // second Open.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!Open()) {
      Log::Warning("sound is off: " + error);
      return;
    }
    Log::Info("no sound device (" + error + "); using the silent dummy driver");
  }
  if (const char* d = SDL_GetCurrentAudioDriver()) _driver = d;
  // SDL opens devices paused; without this the callback would not run.
  SDL_PauseAudioDevice(_device, 0);
}

bool AudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = AudioClip::SampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioClip::Channels;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Allowing no format changes makes SDL convert where needed, so Callback gets the float stereo
  // that Mix expects.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (_device == 0) {
    // Quitting may replace SDL's error, so it is kept and put back for the constructor to read.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", error.c_str());
    return false;
  }
  return true;
}

AudioDevice::~AudioDevice() {
  // A failed Open has already undone its own subsystem start, so there is nothing to balance here.
  if (_device == 0) return;
  SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  // Mix adds to what is in the buffer, so it must start silent.
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  device->_mixer.Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (sizeof(float) * 2));
}

}  // namespace engine
