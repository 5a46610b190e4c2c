#pragma once
// The sound output: SDL audio pulling from a mixer on its own thread. Where there is no sound
// device (or SDL_AUDIODRIVER=dummy), it opens SDL's dummy driver or, failing that, stays silent;
// the mixer works the same either way.

#include <cstdint>
#include <string>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  // `mixer` must outlive the device.
  explicit AudioDevice(AudioMixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isOpen() const { return _device != 0; }
  // The SDL driver in use ("pulseaudio", "dummy", ...), or empty when silent.
  const std::string& driver() const { return _driver; }

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  bool Open();
  AudioMixer& _mixer;
  std::uint32_t _device = 0;
  std::string _driver;
};

}  // namespace engine
