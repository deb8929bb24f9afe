// Audio clips: WAV files and the game's own sound files. The mixer is tested on its own
// (ChannelMixerTest.cpp), on the window backend's device (tests/window/SdlAudioDeviceTest.cpp)
// and on the null backend.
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

#include "platform/backends/null/NullBackend.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/base/Trace.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs that run side by side apart. Within one process every call
// gives the same directory, and the caller removes it.
fs::path ScratchDir() {
  fs::path dir = fs::temp_directory_path() / ("runstack-audio-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Gives repeatable samples spread over the 16-bit range: index 0 is -32768, index 1 is -31791, and
// index 68 wraps round to -31868. Swapped bytes or shifted samples would show up in a comparison.
std::vector<int16_t> Ramp(size_t inCount) {
  std::vector<int16_t> s(inCount);
  for (size_t i = 0; i < inCount; ++i) s[i] = static_cast<int16_t>((static_cast<int>(i) * 977) % 65536 - 32768);
  return s;
}

// A quiet sine long enough to be still playing when a test looks at its channel.
std::shared_ptr<AudioClip> Tone(const char* inName, float inSeconds = 5.0f) {
  // Five seconds come to 220,500 samples, at less than a tenth of full scale.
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
  // The stereo case holds 2000 samples, so 1000 frames. The empty case shows that a clip without
  // samples is valid and survives saving and loading.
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
    // The name comes from the file name without its extension, not from the name the clip had when
    // it was saved.
    EXPECT_EQ(back->name(), c.name);
    EXPECT_EQ(back->channels(), c.channels);
    EXPECT_EQ(back->sampleRate(), c.rate);
    EXPECT_EQ(back->samples(), clip->samples());
    EXPECT_EQ(back->frameCount(), static_cast<int>(c.samples) / c.channels);
  }
  fs::remove_all(dir);
}

// Five stereo samples make two whole frames; the fifth has no partner and is dropped. Three
// channels are refused with a null clip.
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
  // This is both the size the header states and the length the chunk body is cut or padded to.
  uint32_t fmtSize = 16;
  std::vector<uint8_t> extraBeforeData;  // whole chunks, inserted after fmt
  // The stated size and the bytes really present are separate, so that a truncated file can be
  // built by raising only this one.
  uint32_t dataSize = 8;
  size_t dataBytesPresent = 8;
  // When false, data comes before fmt and the extra chunks are left out.
  bool fmtFirst = true;
  bool withFmt = true;
  bool withData = true;

  // WAV numbers are little-endian, so the low byte goes first: 0xFFFE becomes FE FF.
  static void U16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void U32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The text must have at least four characters; exactly four are copied, without a terminator.
  static void Tag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }

  std::vector<uint8_t> Fmt() const {
    std::vector<uint8_t> o;
    Tag(o, "fmt ");
    U32(o, fmtSize);
    std::vector<uint8_t> body;
    U16(body, format);
    U16(body, channels);
    U32(body, rate);
    // Bytes per second: 44100 * 1 * 16 / 8 = 88200 for the default image. The next field is the
    // size of one frame, here 2.
    U32(body, rate * channels * bits / 8);
    U16(body, static_cast<uint16_t>(channels * bits / 8));
    U16(body, bits);
    // The tail adds 2 + 2 + 4 + 2 + 14 = 24 bytes to the basic 16, which gives exactly 40.
    if (fmtSize >= 40) {  // WAVE_FORMAT_EXTENSIBLE tail: cbSize, valid bits, mask, GUID
      U16(body, 22);
      U16(body, bits);
      U32(body, 4);
      U16(body, 1);  // PCM sub-format
      for (int i = 0; i < 14; ++i) body.push_back(0);
    }
    // A size of 14 cuts off the bits field, which is how the short fmt case is made.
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
    // The RIFF size covers everything after the first eight bytes, including the WAVE tag.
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
  // The chunk states a size of 3, and the zero after "abc" is padding that the size does not
  // count. A reader that failed to skip it would look for the data tag one byte too early.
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
    // Eight data bytes hold four 16-bit samples in every case; for stereo these are two frames of
    // two.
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
  // Each case starts from a valid image and alters one property, so the refusal can be put down to
  // that property.
  auto with = [](auto change) {
    WavBuilder w;
    change(w);
    return w.Build();
  };
  std::vector<uint8_t> rifx = WavBuilder{}.Build();
  rifx[3] = 'X';
  std::vector<uint8_t> avi = WavBuilder{}.Build();
  // Offset 8 is where the form type stands, after the RIFF tag and the size.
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
         // A stereo frame takes four bytes, so six bytes are one and a half frames. The next case
         // does the same with seven bytes, which leave half a sample over.
         w.dataSize = w.dataBytesPresent = 6;
       }),
       "whole number"},
      {"odd byte count", with([](WavBuilder& w) { w.dataSize = w.dataBytesPresent = 7; }), "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav("x", c.bytes, "bad.wav", error));
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the name given for the file.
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
  const char* names[] = {"pop", "coin", "thud", "swish", "win", "lose", "click", "start", "load", "putmask"};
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
    // The sample is widened to int before abs, so that -32768 gives 32768, which does not fit in
    // 16 bits.
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The loudest sample must lie above 3276 and below 29491, that is between a tenth and nine
    // tenths of full scale.
    EXPECT_GT(peak, 32768 / 10) << "audible";
    EXPECT_LT(peak, 32768 * 9 / 10) << "headroom for overlapping one-shots";
    // Starting or stopping away from zero is heard as a click.
    EXPECT_LT(std::abs(static_cast<int>(s.front())), 200);
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
  }
}

// The music loop repeats for the whole run and is the biggest file the browser downloads:
// mono at 22.05 kHz (its notes stay far under that rate's limit), two whole bars long, and
// silent at both ends so the seam is not heard.
TEST(GameSounds, TheMusicLoopIsTwoBarsOfMonoAtHalfRateWithSilentEnds) {
  std::string error;
  auto clip = AudioClip::Load(std::string(RUNSTACK_TEST_ASSETS) + "/sounds/music.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // Eight beats of 0.6 s each make 4.8 s, or 105,840 frames. Multiplying before dividing keeps the
  // integer arithmetic exact.
  EXPECT_EQ(clip->frameCount(), 22050 * 48 / 10) << "4.8 s: two bars at 100 beats a minute";
  const auto& s = clip->samples();
  // An empty clip stops the test here, since front() and back() need at least one sample.
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
}

// ---- the null backend's device ----------------------------------------------------

TEST(AudioOnTheNullDevice, PlaysAreRecordedAndThePauseRulesHoldWithoutASoundCard) {
  NullBackend headless;
  Audio& audio = Audio::Get();
  // Audio is shared by the process while the backend is local to the test, so the device has to be
  // detached again before the backend goes out of scope.
  audio.SetDevice(&headless.audio());
  ASSERT_TRUE(audio.Open(true));
  EXPECT_EQ(audio.driver(), "null");
  auto tone = Tone("tone");
  const int a = audio.PlayOneShot(*tone, 0.5f, 0);
  const int b = audio.PlayOneShot(*tone, 2.0f, 1);
  EXPECT_GE(a, 0);
  EXPECT_NE(a, b) << "overlapping one-shots take channels of their own";
  audio.SetPaused(true);
  // A play during the pause still gets a channel and a record marked as paused, but it must not be
  // heard when the pause ends.
  const int c = audio.PlayOneShot(*tone, 1.0f, 2);
  audio.SetPaused(false);  // started during the pause: dropped; the others go on
  const auto& plays = headless.audioDevice().plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "tone");
  EXPECT_EQ(plays[1].volume, 1.0f) << "clamped";
  EXPECT_TRUE(plays[2].paused);
  EXPECT_FALSE(headless.audioDevice().Playing(c));
  EXPECT_TRUE(headless.audioDevice().Playing(a));
  EXPECT_EQ(audio.plays().size(), 3u) << "the game-facing record sees the same plays";
  audio.SetDevice(nullptr);
  EXPECT_FALSE(audio.deviceOpen());
}

TEST(AudioOnTheNullDevice, MusicKeepsItsOwnChannelFollowsThePauseAndIsTracedOnce) {
  NullBackend headless;
  Audio& audio = Audio::Get();
  // Plays of earlier tests may still be in the shared record, and this test counts its entries.
  audio.ClearRecord();
  audio.SetDevice(&headless.audio());
  ASSERT_TRUE(audio.Open(true));
  auto tone = Tone("tone");
  auto loop = Tone("loop");
  // Switched off before the music starts: it waits for the switch, it is not dropped.
  audio.SetPaused(true);
  audio.PlayMusic(*loop, 0.3f);
  audio.PlayMusic(*loop, 0.3f);  // asked again: nothing new
  // Music that waits for the switch already counts as playing, although nothing is heard yet.
  EXPECT_TRUE(audio.musicPlaying());
  audio.SetPaused(false);
  EXPECT_TRUE(audio.musicPlaying()) << "resumed with the switch";
  EXPECT_TRUE(headless.audioDevice().Playing(Audio::kMusicChannel));
  // A burst of one-shots fills every other channel and takes over the oldest, never the music.
  for (int i = 0; i < 3 * Audio::kChannels; ++i) EXPECT_NE(audio.PlayOneShot(*tone, 1.0f, 0), Audio::kMusicChannel);
  EXPECT_TRUE(audio.musicPlaying());
  int musicPlays = 0;
  // The burst fills the record with tones, so only entries named "loop" are counted. One entry
  // proves that neither the repeated request nor the resume started the music again.
  for (const Audio::PlayRecord& r : audio.plays()) musicPlays += r.clip == "loop" ? 1 : 0;
  EXPECT_EQ(musicPlays, 1);
  audio.StopMusic();
  EXPECT_FALSE(audio.musicPlaying());
  // Both views must agree: Audio's own state and the device's channel.
  EXPECT_FALSE(headless.audioDevice().Playing(Audio::kMusicChannel));
  audio.SetDevice(nullptr);
}

}  // namespace
}  // namespace rs
