#pragma once
// A sound held in memory as interleaved stereo float samples at the mixer's rate (44.1 kHz).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int SampleRate = 44100;
  static constexpr int Channels = 2;

  // Reads a WAV file and converts it to the mixer's format; throws std::runtime_error naming the file.
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
  // From interleaved stereo samples at the mixer's rate.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> stereo);
  // A sine tone with short fades, for placeholder effects.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds,
                                         float amplitude = 0.3f);

  const std::string& name() const { return _name; }
  const std::vector<float>& samples() const { return _samples; }
  std::size_t frames() const { return _samples.size() / Channels; }
  float length() const { return static_cast<float>(frames()) / SampleRate; }

 private:
  std::string _name;
  std::vector<float> _samples;
};

}  // namespace engine
