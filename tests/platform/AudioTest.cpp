// Audio: WAV clips, the game's own sound files, one-shots on the mixer and the global pause.
// The mixer tests run on SDL's dummy driver, which needs no sound card.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

std::vector<int16_t> Ramp(size_t inCount) {
  std::vector<int16_t> s(inCount);
  for (size_t i = 0; i < inCount; ++i) s[i] = static_cast<int16_t>((static_cast<int>(i) * 977) % 65536 - 32768);
  return s;
}

// A quiet sine long enough to be still playing when a test looks at its channel.
std::shared_ptr<AudioClip> Tone(const char* inName, float inSeconds = 5.0f) {
  std::vector<int16_t> s(static_cast<size_t>(inSeconds * 44100));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(0.06 * static_cast<double>(i)));
  return AudioClip::FromSamples(inName, std::move(s));
}

// ---- WAV files -------------------------------------------------------------------

TEST(AudioClipWav, SavedClipLoadsBackWithNameFormatAndSamples) {
  struct Case {
    const char* name;
    int channels;
    int rate;
    size_t samples;
  };
  const Case cases[] = {
      {"mono", 1, 44100, 1001}, {"stereo", 2, 44100, 2000}, {"low-rate", 1, 22050, 7}, {"empty", 1, 44100, 0}};
  const fs::path dir = ScratchDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::FromSamples("ignored", Ramp(c.samples), c.channels, c.rate);
    ASSERT_TRUE(clip);
    const std::string path = (dir / (std::string(c.name) + ".wav")).string();
    std::string error;
    ASSERT_TRUE(clip->Save(path, error)) << error;
    auto back = AudioClip::Load(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name(), c.name);
    EXPECT_EQ(back->channels(), c.channels);
    EXPECT_EQ(back->sampleRate(), c.rate);
    EXPECT_EQ(back->samples(), clip->samples());
    EXPECT_EQ(back->frameCount(), static_cast<int>(c.samples) / c.channels);
  }
  fs::remove_all(dir);
}

TEST(AudioClipWav, StereoClipDropsATrailingHalfFrame) {
  auto clip = AudioClip::FromSamples("s", Ramp(5), 2);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples().size(), 4u);
  EXPECT_EQ(clip->frameCount(), 2);
  EXPECT_FALSE(AudioClip::FromSamples("bad", Ramp(4), 3));
}

// A valid image to mutate: header, optional chunks before `data`.
struct WavBuilder {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t fmtSize = 16;
  std::vector<uint8_t> extraBeforeData;  // whole chunks, inserted after fmt
  uint32_t dataSize = 8;
  size_t dataBytesPresent = 8;
  bool fmtFirst = true;
  bool withFmt = true;
  bool withData = true;

  static void U16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void U32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  static void Tag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }

  std::vector<uint8_t> Fmt() const {
    std::vector<uint8_t> o;
    Tag(o, "fmt ");
    U32(o, fmtSize);
    std::vector<uint8_t> body;
    U16(body, format);
    U16(body, channels);
    U32(body, rate);
    U32(body, rate * channels * bits / 8);
    U16(body, static_cast<uint16_t>(channels * bits / 8));
    U16(body, bits);
    if (fmtSize >= 40) {  // WAVE_FORMAT_EXTENSIBLE tail: cbSize, valid bits, mask, GUID
      U16(body, 22);
      U16(body, bits);
      U32(body, 4);
      U16(body, 1);  // PCM sub-format
      for (int i = 0; i < 14; ++i) body.push_back(0);
    }
    body.resize(fmtSize, 0);
    o.insert(o.end(), body.begin(), body.end());
    return o;
  }
  std::vector<uint8_t> Data() const {
    std::vector<uint8_t> o;
    Tag(o, "data");
    U32(o, dataSize);
    for (size_t i = 0; i < dataBytesPresent; ++i) o.push_back(static_cast<uint8_t>(i * 37));
    return o;
  }
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    auto add = [&](const std::vector<uint8_t>& c) { body.insert(body.end(), c.begin(), c.end()); };
    if (fmtFirst) {
      if (withFmt) add(Fmt());
      add(extraBeforeData);
      if (withData) add(Data());
    } else {
      if (withData) add(Data());
      if (withFmt) add(Fmt());
    }
    std::vector<uint8_t> o;
    Tag(o, "RIFF");
    U32(o, static_cast<uint32_t>(body.size()));
    o.insert(o.end(), body.begin(), body.end());
    return o;
  }
};

TEST(AudioClipWav, ReadsPcmWithExtraChunksAndExtensibleHeader) {
  struct Case {
    const char* what;
    WavBuilder wav;
  };
  WavBuilder oddChunk;  // an odd-sized chunk is padded to an even size before the next one
  oddChunk.extraBeforeData = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  WavBuilder extensible;
  extensible.format = 0xFFFE;
  extensible.fmtSize = 40;
  WavBuilder stereo;
  stereo.channels = 2;
  const Case cases[] = {{"plain", WavBuilder{}}, {"odd chunk", oddChunk}, {"extensible", extensible}, {"stereo", stereo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::vector<uint8_t> bytes = c.wav.Build();
    auto clip = AudioClip::FromWav("x", bytes, "mem.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples().size(), 4u);
    EXPECT_EQ(clip->channels(), c.wav.channels);
    // The samples are the little-endian pairs of the data chunk.
    EXPECT_EQ(static_cast<uint16_t>(clip->samples()[1]), static_cast<uint16_t>(2 * 37 | (3 * 37) << 8));
  }
}

TEST(AudioClipWav, RefusesMalformedFilesWithAMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;  // part of the message
  };
  auto with = [](auto change) {
    WavBuilder w;
    change(w);
    return w.Build();
  };
  std::vector<uint8_t> rifx = WavBuilder{}.Build();
  rifx[3] = 'X';
  std::vector<uint8_t> avi = WavBuilder{}.Build();
  std::memcpy(avi.data() + 8, "AVI ", 4);
  const Case cases[] = {
      {"empty", {}, "not a WAV"},
      {"big-endian RIFX", rifx, "not a WAV"},
      {"other RIFF form", avi, "not a WAV"},
      {"float samples", with([](WavBuilder& w) { w.format = 3; }), "sample format 3"},
      {"8-bit samples", with([](WavBuilder& w) { w.bits = 8; }), "8 bits"},
      {"three channels", with([](WavBuilder& w) { w.channels = 3; }), "channel count 3"},
      {"zero rate", with([](WavBuilder& w) { w.rate = 0; }), "sample rate"},
      {"short fmt", with([](WavBuilder& w) { w.fmtSize = 14; }), "fmt chunk is shorter"},
      {"no fmt", with([](WavBuilder& w) { w.withFmt = false; }), "before the fmt"},
      {"data first", with([](WavBuilder& w) { w.fmtFirst = false; }), "before the fmt"},
      {"no data", with([](WavBuilder& w) { w.withData = false; }), "no data chunk"},
      {"truncated data", with([](WavBuilder& w) { w.dataSize = 4000; }), "truncated"},
      {"half a frame", with([](WavBuilder& w) {
         w.channels = 2;
         w.dataSize = w.dataBytesPresent = 6;
       }),
       "whole number"},
      {"odd byte count", with([](WavBuilder& w) { w.dataSize = w.dataBytesPresent = 7; }), "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav("x", c.bytes, "bad.wav", error));
    EXPECT_EQ(error.rfind("bad.wav: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(AudioClipWav, MissingFileNamesThePath) {
  std::string error;
  EXPECT_FALSE(AudioClip::Load("/nonexistent/dir/pop.wav", error));
  EXPECT_NE(error.find("/nonexistent/dir/pop.wav"), std::string::npos);
}

// ---- the game's clips ------------------------------------------------------------

TEST(GameSounds, EveryClipIsAShortGentleMonoClipWithSilentEnds) {
  const char* names[] = {"pop", "coin", "thud", "swish", "win", "lose", "click", "start", "load"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string error;
    auto clip = AudioClip::Load(std::string(RUNSTACK_TEST_ASSETS) + "/sounds/" + name + ".wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GE(clip->length(), 0.05f);
    EXPECT_LE(clip->length(), 1.2f);
    const auto& s = clip->samples();
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 32768 / 10) << "audible";
    EXPECT_LT(peak, 32768 * 9 / 10) << "headroom for overlapping one-shots";
    // Starting or stopping away from zero is heard as a click.
    EXPECT_LT(std::abs(static_cast<int>(s.front())), 200);
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
  }
}

// ---- the mixer -------------------------------------------------------------------

class AudioMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Get().SetPaused(false);
    ASSERT_TRUE(Audio::Get().Open(true));
    Audio::Get().ClearRecord();
  }
  void TearDown() override {
    Audio::Get().SetPaused(false);
    Audio::Get().Close();
    Audio::Get().ClearRecord();
    Log::SetHook({});
    ::unsetenv("SDL_AUDIODRIVER");
  }
  Audio& audio = Audio::Get();
  std::shared_ptr<AudioClip> tone = Tone("tone");
};

TEST_F(AudioMixer, OneShotIsRecordedWithSourceClipAndPauseFlag) {
  EXPECT_EQ(audio.driver(), "dummy");
  const int channel = audio.PlayOneShot(*tone, 1.0f, 1);
  ASSERT_GE(channel, 0);
  EXPECT_NE(Mix_Playing(channel), 0);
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
  EXPECT_NE(Mix_Playing(a), 0) << "a later one-shot interrupts nothing";
  EXPECT_NE(Mix_Playing(b), 0);
  EXPECT_NE(Mix_Playing(c), 0);
  EXPECT_EQ(audio.plays().size(), 3u);
}

TEST_F(AudioMixer, PauseSilencesEverythingAndResumeDropsWhatStartedDuringIt) {
  const int before = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(before, 0);
  audio.SetPaused(true);
  EXPECT_TRUE(audio.paused());
  EXPECT_NE(Mix_Paused(before), 0) << "a sound already playing pauses at once";

  const int during = audio.PlayOneShot(*tone, 1.0f, 1);
  ASSERT_GE(during, 0);
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_TRUE(audio.plays()[1].paused);
  EXPECT_NE(Mix_Paused(during), 0);
  EXPECT_EQ(Mix_Volume(during, -1), 0) << "silent even before the pause reaches it";

  audio.SetPaused(false);
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(Mix_Paused(before), 0);
  EXPECT_NE(Mix_Playing(before), 0) << "the interrupted sound continues";
  EXPECT_EQ(Mix_Playing(during), 0) << "a one-shot of the pause is not heard late";

  const int after = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(after, 0);
  EXPECT_FALSE(audio.plays().back().paused);
  EXPECT_EQ(Mix_Paused(after), 0);
  EXPECT_EQ(Mix_Volume(after, -1), MIX_MAX_VOLUME);
}

TEST_F(AudioMixer, PauseSetBeforeTheDeviceOpensHolds) {
  audio.Close();
  audio.SetPaused(true);
  ASSERT_TRUE(audio.Open(true));
  const int channel = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(audio.plays().back().paused);
  EXPECT_NE(Mix_Paused(channel), 0);
}

TEST_F(AudioMixer, AFullMixerTakesOverTheOldestChannel) {
  std::vector<int> channels;
  for (int i = 0; i < Audio::kChannels + 3; ++i) channels.push_back(audio.PlayOneShot(*tone, 1.0f, 0));
  for (int ch : channels) EXPECT_GE(ch, 0);
  EXPECT_EQ(audio.plays().size(), static_cast<size_t>(Audio::kChannels + 3));
  // The three extra plays went to the first (oldest) channels.
  EXPECT_EQ(channels[Audio::kChannels], channels[0]);
  EXPECT_EQ(channels[Audio::kChannels + 1], channels[1]);
  EXPECT_EQ(channels[Audio::kChannels + 2], channels[2]);
}

TEST_F(AudioMixer, VolumeIsClampedAndApplied) {
  struct Case {
    float volume;
    int mixerVolume;
    float recorded;
  };
  const Case cases[] = {{0.5f, 64, 0.5f},
                        {1.0f, MIX_MAX_VOLUME, 1.0f},
                        {2.0f, MIX_MAX_VOLUME, 1.0f},
                        {-1.0f, 0, 0.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    const int channel = audio.PlayOneShot(*tone, c.volume, 0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), c.mixerVolume);
    EXPECT_FLOAT_EQ(audio.plays().back().volume, c.recorded);
  }
}

TEST_F(AudioMixer, ClipDestroyedWhilePlayingStopsItsSound) {
  auto shortLived = Tone("brief");
  const int channel = audio.PlayOneShot(*shortLived, 1.0f, 0);
  ASSERT_GE(channel, 0);
  shortLived.reset();  // the mixer must not keep reading the freed samples
  EXPECT_EQ(Mix_Playing(channel), 0);
}

TEST_F(AudioMixer, ClipPlaysAgainAfterTheDeviceIsReopened) {
  ASSERT_GE(audio.PlayOneShot(*tone, 1.0f, 0), 0);
  audio.Close();
  ASSERT_TRUE(audio.Open(true));
  const int channel = audio.PlayOneShot(*tone, 1.0f, 0);
  ASSERT_GE(channel, 0);
  EXPECT_NE(Mix_Playing(channel), 0);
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
