/*
 * Builds clips from a WAV file, from ready samples or from a generated sine. LoadWav and Tone both
 * finish in FromSamples, which trims the data to whole stereo frames, so a clip's sample count is
 * even.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length))
    throw std::runtime_error("cannot read sound " + path.string() + ": " + SDL_GetError());
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, Channels,
                        SampleRate) < 0) {
    SDL_FreeWAV(buffer);
    throw std::runtime_error("cannot convert sound " + path.string() + ": " + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest stage. Going from 16-bit mono
  // to float stereo at the same rate takes 2 bytes per frame to 8, a factor of 4.
  std::vector<Uint8> work(static_cast<std::size_t>(length) *
                          static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
    throw std::runtime_error("cannot convert sound " + path.string());
  // SDL sets len_cvt during a conversion; a file already in the right format keeps its loaded
  // length.
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  std::vector<float> samples(static_cast<std::size_t>(bytes) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return FromSamples(path.stem().string(), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> stereo) {
  auto clip = std::make_shared<AudioClip>();
  clip->_name = std::move(name);
  // An odd count means the last frame lacks its right sample: 5 values become 2 frames.
  if (stereo.size() % Channels) stereo.pop_back();
  clip->_samples = std::move(stereo);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds,
                                           float amplitude) {
  const std::size_t frames = static_cast<std::size_t>(std::max(0.0f, seconds) * SampleRate);
  // Capping the fade at half the clip keeps the two ramps from overlapping. A tone of 4410 frames
  // fades over 441 at each end.
  const std::size_t fade = std::min<std::size_t>(frames / 2, SampleRate / 100);  // 10 ms, no clicks
  std::vector<float> s(frames * Channels);
  for (std::size_t i = 0; i < frames; ++i) {
    float env = 1.0f;
    if (fade > 0 && i < fade) env = static_cast<float>(i) / static_cast<float>(fade);
    // The envelope starts at 0 and ends at 1/fade on the last frame.
    if (fade > 0 && frames - i < fade) env = static_cast<float>(frames - i) / static_cast<float>(fade);
    const float v =
        amplitude * env * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / SampleRate);
    s[i * 2] = s[i * 2 + 1] = v;
  }
  return FromSamples(std::move(name), std::move(s));
}

}  // namespace engine
