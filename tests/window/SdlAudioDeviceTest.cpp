// Audio on the window backend's device: one-shots on its mixer and the global pause. The
// tests run on SDL's dummy driver, which needs no sound card.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/backends/window/SdlAudioDevice.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/base/Trace.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

fs::path ScratchDir() {
  fs::path dir = fs::temp_directory_path() / ("runstack-audio-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// A quiet sine long enough to be still playing when a test looks at its channel.
std::shared_ptr<AudioClip> Tone(const char* inName, float inSeconds = 5.0f) {
  std::vector<int16_t> s(static_cast<size_t>(inSeconds * 44100));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(0.06 * static_cast<double>(i)));
  return AudioClip::FromSamples(inName, std::move(s));
}

// ---- the mixer -------------------------------------------------------------------

class AudioMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Get().SetDevice(&device);
    Audio::Get().SetPaused(false);
    ASSERT_TRUE(Audio::Get().Open(true));
    Audio::Get().ClearRecord();
  }
  void TearDown() override {
    Audio::Get().SetPaused(false);
    Audio::Get().SetDevice(nullptr);
    Log::SetHook({});
    ::unsetenv("SDL_AUDIODRIVER");
  }
  SdlAudioDevice device;
  Audio& audio = Audio::Get();
  std::shared_ptr<AudioClip> tone = Tone("tone");
};

TEST_F(AudioMixer, OneShotIsRecordedWithSourceClipAndPauseFlag) {
  EXPECT_EQ(audio.driver(), "dummy");
  const int channel = audio.PlayOneShot(*tone, 1.0f, 1);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(device.Playing(channel));
  ASSERT_EQ(audio.plays().size(), 1u);
  const Audio::PlayRecord& r = audio.plays()[0];
  EXPECT_EQ(r.source, 1);
  EXPECT_EQ(r.clip, "tone");
  EXPECT_FALSE(r.paused);
  EXPECT_EQ(r.channel, channel);
}

TEST_F(AudioMixer, OneShotsInTheSameFrameOverlap) {
  auto other = Tone("other");
  const int a = audio.PlayOneShot(*tone, 1.0f, 1);
  const int b = audio.PlayOneShot(*tone, 1.0f, 1);  // the same clip again
  const int c = audio.PlayOneShot(*other, 1.0f, 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  EXPECT_TRUE(device.Playing(a)) << "a later one-shot interrupts nothing";
  EXPECT_TRUE(device.Playing(b));
  EXPECT_TRUE(device.Playing(c));
  EXPECT_EQ(audio.plays().size(), 3u);
}

TEST_F(AudioMixer, PauseSilencesEverythingAndResumeDropsWhatStartedDuringIt) {
  const int before = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(before, 0);
  audio.SetPaused(true);
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(device.Paused(before)) << "a sound already playing pauses at once";

  const int during = audio.PlayOneShot(*tone, 1.0f, 1);
  ASSERT_GE(during, 0);
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_TRUE(audio.plays()[1].paused);
  EXPECT_TRUE(device.Paused(during));
  EXPECT_EQ(device.Volume(during), 0.0f) << "silent even before the pause reaches it";

  audio.SetPaused(false);
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(device.Paused(before));
  EXPECT_TRUE(device.Playing(before)) << "the interrupted sound continues";
  EXPECT_FALSE(device.Playing(during)) << "a one-shot of the pause is not heard late";

  const int after = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(after, 0);
  EXPECT_FALSE(audio.plays().back().paused);
  EXPECT_FALSE(device.Paused(after));
  EXPECT_FLOAT_EQ(device.Volume(after), 1.0f);
}

TEST_F(AudioMixer, PauseSetBeforeTheDeviceOpensHolds) {
  audio.Close();
  audio.SetPaused(true);
  ASSERT_TRUE(audio.Open(true));
  const int channel = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(audio.plays().back().paused);
  EXPECT_TRUE(device.Paused(channel));
}

TEST_F(AudioMixer, AFullMixerTakesOverTheOldestChannel) {
  std::vector<int> channels;
  // One-shots share every channel but the music's.
  constexpr int kShared = Audio::kOneShotChannels;
  for (int i = 0; i < kShared + 3; ++i) channels.push_back(audio.PlayOneShot(*tone, 1.0f, 0));
  for (int ch : channels) {
    EXPECT_GE(ch, 0);
    EXPECT_NE(ch, Audio::kMusicChannel);
  }
  EXPECT_EQ(audio.plays().size(), static_cast<size_t>(kShared + 3));
  // The three extra plays went to the first (oldest) channels.
  EXPECT_EQ(channels[kShared], channels[0]);
  EXPECT_EQ(channels[kShared + 1], channels[1]);
  EXPECT_EQ(channels[kShared + 2], channels[2]);
}

TEST_F(AudioMixer, VolumeIsClampedAndApplied) {
  struct Case {
    float volume;
    float mixerVolume;
    float recorded;
  };
  const Case cases[] = {{0.5f, 0.5f, 0.5f},
                        {1.0f, 1.0f, 1.0f},
                        {2.0f, 1.0f, 1.0f},
                        {-1.0f, 0.0f, 0.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    const int channel = audio.PlayOneShot(*tone, c.volume, 0);
    ASSERT_GE(channel, 0);
    EXPECT_FLOAT_EQ(device.Volume(channel), c.mixerVolume);
    EXPECT_FLOAT_EQ(audio.plays().back().volume, c.recorded);
  }
}

TEST_F(AudioMixer, ClipDestroyedWhilePlayingStopsItsSound) {
  auto shortLived = Tone("brief");
  const int channel = audio.PlayOneShot(*shortLived, 1.0f, 0);
  ASSERT_GE(channel, 0);
  shortLived.reset();  // the mixer must not keep reading the freed samples
  EXPECT_FALSE(device.Playing(channel));
}

TEST_F(AudioMixer, ClipPlaysAgainAfterTheDeviceIsReopened) {
  ASSERT_GE(audio.PlayOneShot(*tone, 1.0f, 0), 0);
  audio.Close();
  ASSERT_TRUE(audio.Open(true));
  const int channel = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(device.Playing(channel));
}

TEST_F(AudioMixer, WithoutADevicePlaysAreStillRecorded) {
  audio.Close();
  audio.SetPaused(true);
  EXPECT_EQ(audio.PlayOneShot(*tone, 1.0f, 1), -1);
  ASSERT_EQ(audio.plays().size(), 1u);
  EXPECT_EQ(audio.plays()[0].channel, -1);
  EXPECT_EQ(audio.plays()[0].clip, "tone");
  EXPECT_TRUE(audio.plays()[0].paused);
}

TEST_F(AudioMixer, EmptyClipIsRecordedButTakesNoChannel) {
  auto empty = AudioClip::FromSamples("nothing", {});
  EXPECT_EQ(audio.PlayOneShot(*empty, 1.0f, 0), -1);
  EXPECT_EQ(audio.plays().size(), 1u);
}

TEST_F(AudioMixer, WindowRunFallsBackToTheDummyDriver) {
  audio.Close();
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // stands in for a machine without a sound card
  std::vector<std::string> warnings;
  Log::SetHook([&](Severity s, std::string_view m) {
    if (s == Severity::Warning) warnings.emplace_back(m);
  });
  ASSERT_TRUE(audio.Open(false));
  EXPECT_EQ(audio.driver(), "dummy");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("dummy"), std::string::npos);
  EXPECT_GE(audio.PlayOneShot(*tone, 1.0f, 0), 0);

  // The fallback is not left behind: the next opening tries the configured driver again.
  audio.Close();
  warnings.clear();
  ASSERT_TRUE(audio.Open(false));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AudioMixer, PlaysAreTracedWithSourceClipAndPause) {
  const fs::path dir = ScratchDir();
  const std::string path = (dir / "trace.jsonl").string();
  ASSERT_TRUE(Trace::Open(path));
  audio.PlayOneShot(*tone, 1.0f, 1);
  audio.SetPaused(true);
  audio.PlayOneShot(*tone, 1.0f, 0);
  Trace::Close();

  std::ifstream in(path);
  std::vector<nlohmann::json> sounds;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "sound") sounds.push_back(j);
  }
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["source"], 1);
  EXPECT_EQ(sounds[0]["clip"], "tone");
  EXPECT_EQ(sounds[0]["paused"], false);
  EXPECT_EQ(sounds[1]["source"], 0);
  EXPECT_EQ(sounds[1]["paused"], true);
  fs::remove_all(dir);
}

// ---- what the device sends out ---------------------------------------------------

// SDL's disk driver writes the stream to a file as it plays; what it wrote is what a sound
// card would have been given. A clip at the stream's rate goes through as it is; one at
// half the rate is resampled to the same length.
TEST(AudioOutput, TheStreamCarriesEachClipOnceAtItsVolumeOnBothSides) {
  struct Case {
    const char* what;
    int sampleRate;
  };
  const Case cases[] = {{"a clip at the stream's rate", 44100}, {"a clip at half the rate", 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ScratchDir();
    const std::string file = (dir / "out.raw").string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
      SdlAudioDevice device;
      ASSERT_TRUE(device.Open(true, 4, 44100));
      ASSERT_EQ(device.driver(), "disk");
      // A tenth of a second of one value, mono.
      auto clip = AudioClip::FromSamples("flat", std::vector<int16_t>(static_cast<size_t>(c.sampleRate / 10), 8000), 1,
                                         c.sampleRate);
      ASSERT_EQ(device.Play(2, *clip, 0.5f, false), 2);
      for (int i = 0; i < 400 && device.Playing(2); ++i) SDL_Delay(1);
      EXPECT_FALSE(device.Playing(2)) << "the clip played to its end";
      device.Close();
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> stream;
    for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) stream.push_back(s);
    ASSERT_EQ(stream.size() % 2, 0u);
    // The frames that carry the sound, and the value in the middle of them.
    size_t first = stream.size(), last = 0;
    for (size_t f = 0; f < stream.size() / 2; ++f) {
      EXPECT_EQ(stream[2 * f], stream[2 * f + 1]) << "left and right differ at frame " << f;
      if (stream[2 * f] != 0) first = std::min(first, f), last = f;
    }
    ASSERT_LT(first, last) << "the stream stayed silent";
    EXPECT_NEAR(static_cast<double>(last + 1 - first), 4410.0, 64.0) << "a tenth of a second";
    EXPECT_NEAR(stream[2 * ((first + last) / 2)], 4000, 40) << "at half volume";
    fs::remove_all(dir);
  }
}

// ---- opening and closing in the background (the window game's device) -------------

// Polls the device as the frames would until its background opening has finished.
void OpenFully(SdlAudioDevice& ioDevice) {
  for (int i = 0; i < 5000 && ioDevice.opening(); ++i) SDL_Delay(1);
  ioDevice.Poll();
  ASSERT_FALSE(ioDevice.opening());
}

// Nothing waits for a slow opening: sounds asked for meanwhile take their channels at once
// and start when the device is open, with the pause and halts that came in between.
TEST(AudioBackground, SoundsAskedForDuringTheOpeningStartWhenItHasFinished) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioDevice device;
  device.SetBackground(true);
  device.SetOpeningDelay(std::chrono::milliseconds(300));
  Audio::Get().SetDevice(&device);
  std::shared_ptr<AudioClip> kept = Tone("kept"), halted = Tone("halted"), paused = Tone("paused");
  ASSERT_TRUE(Audio::Get().Open(false));
  ASSERT_TRUE(device.opening());
  const int a = Audio::Get().PlayOneShot(*kept, 0.5f, 0);
  const int b = Audio::Get().PlayOneShot(*halted, 1.0f, 0);
  ASSERT_TRUE(device.opening()) << "the plays did not wait for the opening";
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b) << "a kept sound's channel counts as taken";
  Audio::Get().SetPaused(true);
  const int c = Audio::Get().PlayOneShot(*paused, 1.0f, 0);
  ASSERT_GE(c, 0);
  EXPECT_NE(c, b);
  device.Halt(b);
  kept.reset();  // the device kept a copy of what it is to play
  OpenFully(device);
  EXPECT_TRUE(device.Playing(a));
  EXPECT_FLOAT_EQ(device.Volume(a), 0.5f);
  EXPECT_TRUE(device.Paused(a)) << "the pause reached the kept sound";
  EXPECT_FALSE(device.Playing(b)) << "the halted sound never started";
  EXPECT_EQ(device.Volume(c), 0.0f) << "a sound asked for during the pause is silent, as ever";
  Audio::Get().SetPaused(false);
  EXPECT_FALSE(device.Paused(a));
  EXPECT_FALSE(device.Playing(c)) << "resuming drops what started during the pause";
  Audio::Get().Close();
  Audio::Get().SetDevice(nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioBackground, OpensAndClosesRepeatedlyWithClipsOutlivingTheirOpening) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioDevice device;
  device.SetBackground(true);
  Audio::Get().SetDevice(&device);
  std::shared_ptr<AudioClip> early = Tone("early");
  for (int round = 0; round < 3; ++round) {
    // Each opening starts while the last closing may still drain on its own thread.
    ASSERT_TRUE(Audio::Get().Open(false));
    const int channel = Audio::Get().PlayOneShot(*early, 1.0f, 0);
    ASSERT_GE(channel, 0) << "a play during the opening is kept for it, round " << round;
    OpenFully(device);
    EXPECT_TRUE(device.Playing(channel));
    EXPECT_EQ(Audio::Get().driver(), "dummy");
    std::shared_ptr<AudioClip> brief = Tone("brief");
    EXPECT_GE(Audio::Get().PlayOneShot(*brief, 1.0f, 0), 0);
    Audio::Get().Close();
    // The closing freed the clips' converted copies; letting a clip go after it frees
    // nothing twice (the sanitizer build would stop here).
    brief.reset();
  }
  early.reset();
  Audio::Get().SetDevice(nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
}

// ---- sources on scene objects ----------------------------------------------------

TEST_F(AudioMixer, SourcePlaysOneShotsAtItsVolumeUnderItsIndex) {
  Scene scene;
  GameObject* speaker = scene.CreateObject("speaker");
  auto* source = speaker->AddComponent<AudioSource>();
  source->sourceIndex = 1;
  source->volume = 0.5f;

  EXPECT_GE(source->PlayOneShot(tone.get(), 0.5f), 0);
  EXPECT_GE(source->PlayOneShot(tone.get()), 0);
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_EQ(audio.plays()[0].source, 1);
  EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(audio.plays()[1].volume, 0.5f);

  EXPECT_EQ(source->PlayOneShot(nullptr), -1);
  EXPECT_EQ(audio.plays().size(), 2u) << "a missing clip plays nothing";
}

TEST_F(AudioMixer, SwitchedOffSourcePlaysNothing) {
  Scene scene;
  GameObject* speaker = scene.CreateObject("speaker");
  auto* source = speaker->AddComponent<AudioSource>();
  source->SetEnabled(false);
  EXPECT_EQ(source->PlayOneShot(tone.get()), -1);
  source->SetEnabled(true);
  speaker->SetActive(false);
  EXPECT_EQ(source->PlayOneShot(tone.get()), -1);
  EXPECT_TRUE(audio.plays().empty());
}

}  // namespace
}  // namespace rs
