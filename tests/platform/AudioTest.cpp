/*
 * Pulls blocks of samples from the mixer by hand and compares them with levels worked out from
 * clips of one constant value. Buffers hold interleaved stereo floats, so frame n starts at index
 * 2n. Every pull also moves the playing voices on, which makes the order of pulls within a test
 * part of its expectation. The last test goes through an opened device and components in a world,
 * and shares its mixer through the instance registry, which it resets at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// A clip of `frames` stereo frames all at `level`.
std::shared_ptr<AudioClip> Constant(float level, std::size_t frames) {
  return AudioClip::FromSamples("c", std::vector<float>(frames * 2, level));
}

std::vector<float> Mix(AudioMixer& m, std::size_t frames) {
  std::vector<float> out(frames * 2, 0.0f);
  m.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixerTest, OneShotsOverlapAtTheirVolumesAndEnd) {
  AudioMixer m;
  m.PlayOneShot(Constant(0.2f, 4), 1.0f);
  m.PlayOneShot(Constant(0.2f, 2), 0.5f);
  EXPECT_EQ(m.playingCount(), 2u);
  // Frames 0 and 1 hold both clips, 0.2 * 1.0 + 0.2 * 0.5 = 0.3. Frames 2 and 3 (from index 4)
  // hold only the longer one, and frames 4 and 5 are silent.
  const auto out = Mix(m, 6);
  EXPECT_FLOAT_EQ(out[0], 0.3f);
  EXPECT_FLOAT_EQ(out[1], 0.3f);
  EXPECT_FLOAT_EQ(out[4], 0.2f);  // the short one has ended
  EXPECT_FLOAT_EQ(out[10], 0.0f);
  EXPECT_EQ(m.playingCount(), 0u);
  // Loud overlaps are clipped, volumes beyond 1 are clamped.
  m.PlayOneShot(Constant(0.8f, 1), 3.0f);
  // Together the two give 0.8 + 0.8 = 1.6, which the mix limits to 1.0. Both last one frame, so
  // that pull also ends them.
  m.PlayOneShot(Constant(0.8f, 1), 1.0f);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 1.0f);
  m.PlayOneShot(nullptr);
  EXPECT_EQ(m.playingCount(), 0u);
}

TEST(AudioMixerTest, MutingAChannelSilencesOnlyItAndMusicLoops) {
  AudioMixer m;
  m.PlayMusic(Constant(0.1f, 3));
  // 100 frames outlast the 10 + 1 + 1 pulled below, so the effect still counts as a voice at the
  // end.
  m.PlayOneShot(Constant(0.4f, 100));
  m.SetMuted(ChannelEffects, true);
  EXPECT_TRUE(m.muted(ChannelEffects));
  EXPECT_FALSE(m.muted(ChannelMusic));
  auto out = Mix(m, 10);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[18], 0.1f);  // frame 9: the 3-frame music has looped
  m.SetMuted(ChannelEffects, false);
  m.SetMuted(ChannelMusic, true);
  out = Mix(m, 1);
  EXPECT_FLOAT_EQ(out[0], 0.4f);  // the muted effect kept its place meanwhile
  m.SetVolume(ChannelEffects, 0.5f);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.2f);
  m.PlayMusic(Constant(0.3f, 3));  // replaces the music
  EXPECT_EQ(m.playingCount(), 2u);
}

TEST(AudioMixerTest, OldestOneShotGivesWayBeyondTheVoiceLimit) {
  AudioMixer m;
  m.PlayMusic(Constant(0.0f, 10));
  for (std::size_t i = 0; i < AudioMixer::MaxVoices + 5; ++i)
    m.PlayOneShot(Constant(0.01f, 10));
  // The music takes one of the voices and is the oldest, yet only one-shots are dropped for room.
  // Stopping it therefore lowers the count by exactly one.
  EXPECT_EQ(m.playingCount(), AudioMixer::MaxVoices);
  m.StopMusic();
  EXPECT_EQ(m.playingCount(), AudioMixer::MaxVoices - 1);
}

// Writes a 16-bit mono PCM file with a 44-byte header. Integers go out in the host's byte order,
// so this relies on a little-endian machine.
void WriteWav(const std::filesystem::path& path, int rate, const std::vector<std::int16_t>& mono) {
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(mono.size() * 2);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, static_cast<std::uint32_t>(rate));
  u32(o, static_cast<std::uint32_t>(rate * 2));
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  o.write(reinterpret_cast<const char*>(mono.data()), bytes);
}

TEST(AudioClipTest, WavFilesConvertToTheMixerFormatAndBadFilesAreNamed) {
  // The process id keeps test processes running in parallel from overwriting each other's file.
  const auto path =
      std::filesystem::temp_directory_path() / ("bazaar-audio-test-" + std::to_string(::getpid()) + ".wav");
  // 2205 / 22050 = 0.1 s, and 16384 / 32768 = 0.5.
  WriteWav(path, 22050, std::vector<std::int16_t>(2205, 16384));  // 0.1 s at half scale
  const auto clip = AudioClip::LoadWav(path);
  EXPECT_NEAR(clip->length(), 0.1f, 0.002f);
  EXPECT_NEAR(clip->samples()[200], 0.5f, 0.01f);
  std::filesystem::remove(path);
  try {
    AudioClip::LoadWav(path);
    FAIL() << "a missing file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos);
  }
  EXPECT_NEAR(AudioClip::Tone("beep", 440, 0.25f)->length(), 0.25f, 1e-4f);
}

TEST(AudioDeviceTest, OpensTheDummyDriverAndSourcesMuteTheirChannel) {
  AudioMixer mixer;
  AudioDevice device(mixer);  // the tests run with SDL_AUDIODRIVER=dummy
  EXPECT_TRUE(device.isOpen());
  // The sources are handed no mixer; they reach this one through the installed instance.
  InstanceSlot<AudioMixer>::Install(&mixer);
  FakeWallClock clock;
  World world(clock);
  auto& sfx = world.CreateObject("Sfx").AddComponent<AudioSource>();
  auto& music = world.CreateObject("Music").AddComponent<AudioSource>();
  music.channel = ChannelMusic;
  sfx.SetMute(true);
  EXPECT_TRUE(sfx.mute());
  EXPECT_FALSE(music.mute());
  // Long enough that the device's own mixing thread does not finish it first.
  const auto tone = AudioClip::Tone("coin", 880, 5.0f);
  // A tone passes through zero, so one sample proves nothing; the peak of a whole block does.
  auto loudest = [&] {
    float peak = 0.0f;
    for (float v : Mix(mixer, 512))
      peak = std::max(peak, std::abs(v));
    return peak;
  };
  sfx.PlayOneShot(tone, 0.5f);
  EXPECT_EQ(mixer.playingCount(), 1u) << "a muted sound keeps playing";
  EXPECT_EQ(loudest(), 0.0f) << "but silently";
  music.clip = tone;
  music.Play();  // the music channel is not muted by the effects' source
  EXPECT_GT(loudest(), 0.1f);
  // With the music gone, the next peak can come only from the effect.
  music.Stop();
  sfx.SetMute(false);
  EXPECT_GT(loudest(), 0.1f) << "unmuted, the effect is heard";
  // The registry holds a pointer to a local mixer, which must not outlive this test.
  InstanceRegistry::ResetAll();
}

}  // namespace
}  // namespace engine
