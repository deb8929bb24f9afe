// The sound device's mixer: channels added into one 16-bit stereo stream, sounds that end,
// pause and resume, and which channel a sound takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/feedback/ChannelMixer.h"

namespace rs {
namespace {

// inFrames stereo frames of one value on both sides.
std::vector<int16_t> Constant(int16_t inValue, int inFrames) {
  // Samples are interleaved left, right, so a frame takes two of them.
  return std::vector<int16_t>(static_cast<size_t>(inFrames) * 2, inValue);
}

// The mixer knows a sound by the address of its samples, as Forget shows, so the vector must
// outlive its playing.
ChannelMixer::Sound Stereo(const std::vector<int16_t>& inSamples) { return ChannelMixer::Of(inSamples, 2); }

std::vector<int16_t> MixOut(ChannelMixer& ioMixer, int inFrames) {
  // No test expects 12345, so a sample that Mix skips, or adds to instead of setting, stands out.
  std::vector<int16_t> out(static_cast<size_t>(inFrames) * 2, 12345);  // every sample is written
  ioMixer.Mix(out.data(), inFrames);
  return out;
}

TEST(ChannelMixer, AddsChannelsAtTheirVolumesAndClipsTheSum) {
  struct Case {
    const char* what;
    int16_t a;
    float volumeA;
    int16_t b;
    float volumeB;
    int16_t expected;
  };
  const Case cases[] = {
      {"two sounds add", 1000, 1.0f, 300, 1.0f, 1300},
      {"volumes scale each sound", 1000, 0.5f, -400, 0.25f, 400},
      {"a loud sum clips high", 30000, 1.0f, 10000, 1.0f, 32767},
      {"a loud sum clips low", -30000, 1.0f, -10000, 1.0f, -32768},
      {"a volume above 1 plays at 1", 1000, 2.0f, 0, 1.0f, 1000},
      {"a negative volume is silent", 1000, -1.0f, 7, 1.0f, 7},
      {"a NaN volume is silent", 1000, std::numeric_limits<float>::quiet_NaN(), 7, 1.0f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelMixer mixer;
    mixer.Reset(4);
    // Each sound has 100 frames and only 50 are mixed, so neither can end and leave silence in the
    // output.
    const std::vector<int16_t> a = Constant(c.a, 100), b = Constant(c.b, 100);
    ASSERT_EQ(mixer.Play(0, Stereo(a), c.volumeA, false), 0);
    ASSERT_EQ(mixer.Play(3, Stereo(b), c.volumeB, false), 3);
    const std::vector<int16_t> out = MixOut(mixer, 50);
    for (int16_t s : out) ASSERT_EQ(s, c.expected);
  }
}

TEST(ChannelMixer, ASoundPlaysOnceAcrossBuffersAndFreesItsChannel) {
  ChannelMixer mixer;
  mixer.Reset(2);
  // A ramp, so a sample played twice or skipped shows; longer than the mixer's inner block.
  std::vector<int16_t> ramp;
  // The right side is the negative of the left, so swapped sides show as well.
  for (int i = 0; i < 700; ++i) ramp.insert(ramp.end(), {static_cast<int16_t>(i), static_cast<int16_t>(-i)});
  ASSERT_EQ(mixer.Play(1, Stereo(ramp), 1.0f, false), 1);
  std::vector<int16_t> heard;
  for (int buffer = 0; buffer < 3; ++buffer) {
    const std::vector<int16_t> out = MixOut(mixer, 300);
    heard.insert(heard.end(), out.begin(), out.end());
    // After two buffers 600 of the 700 frames are played. The third buffer takes the last 100 and
    // fills the rest with silence, and the channel is free as soon as that Mix returns.
    EXPECT_EQ(mixer.Playing(1), buffer < 2) << "buffer " << buffer;
  }
  for (int i = 0; i < 900; ++i) {
    const int16_t left = i < 700 ? static_cast<int16_t>(i) : 0;
    ASSERT_EQ(heard[static_cast<size_t>(2 * i)], left) << "frame " << i;
    ASSERT_EQ(heard[static_cast<size_t>(2 * i + 1)], -left) << "frame " << i;
  }
  // Channel -1 asks about all channels together: true if any of them is playing.
  EXPECT_FALSE(mixer.Playing(-1));
  EXPECT_EQ(mixer.Play(-1, Stereo(ramp), 1.0f, false), 0) << "both channels are free again";
}

TEST(ChannelMixer, APausedSoundIsSilentKeepsItsPlaceAndCountsAsPlaying) {
  ChannelMixer mixer;
  mixer.Reset(2);
  std::vector<int16_t> steps;
  for (int16_t v : {10, 20, 30, 40}) steps.insert(steps.end(), {v, v});
  const std::vector<int16_t> other = Constant(1, 4);
  ASSERT_EQ(mixer.Play(0, Stereo(steps), 1.0f, false), 0);
  ASSERT_EQ(mixer.Play(1, Stereo(other), 1.0f, true), 1);  // started paused
  // The paused sound would add 1 to each sample; 10 and 20 come out unchanged, so it is not mixed.
  EXPECT_EQ(MixOut(mixer, 2), (std::vector<int16_t>{10, 10, 20, 20}));

  // Channel -1 pauses every channel, including the one that is paused already.
  mixer.Pause(-1);
  EXPECT_TRUE(mixer.Paused(0));
  EXPECT_TRUE(mixer.Playing(0));
  EXPECT_EQ(MixOut(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));

  mixer.Resume(0);
  EXPECT_FALSE(mixer.Paused(0));
  EXPECT_TRUE(mixer.Paused(1)) << "resuming one channel leaves the others paused";
  // Two frames were heard before the pause, so the sound goes on at its third, 30, and ends after
  // 40. The silent buffer in between used up nothing.
  EXPECT_EQ(MixOut(mixer, 3), (std::vector<int16_t>{30, 30, 40, 40, 0, 0}));
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_TRUE(mixer.Playing(1));
}

TEST(ChannelMixer, ChoosesChannelsAndRefusesWhatCannotPlay) {
  ChannelMixer mixer;
  mixer.Reset(2);
  const std::vector<int16_t> a = Constant(100, 10), b = Constant(200, 10), empty;
  EXPECT_EQ(mixer.Play(-1, Stereo(a), 1.0f, false), 0) << "the first free channel";
  EXPECT_EQ(mixer.Play(-1, Stereo(a), 1.0f, false), 1);
  EXPECT_EQ(mixer.Play(-1, Stereo(a), 1.0f, false), -1) << "none free";
  EXPECT_EQ(mixer.Play(2, Stereo(a), 1.0f, false), -1) << "no such channel";
  // A sound with no samples is refused before it touches the channel: the one already playing on
  // channel 0 is still heard below.
  EXPECT_EQ(mixer.Play(0, Stereo(empty), 1.0f, false), -1);
  EXPECT_EQ(mixer.Play(0, ChannelMixer::Sound{}, 1.0f, false), -1);

  // A new sound on a busy channel takes its place, from its start.
  MixOut(mixer, 4);
  // Both channels have played 4 of their 10 frames. Channel 0 goes on with its last 6, so frames 0
  // to 5 are 100 + 200 = 300, and from frame 6, at index 12, only the new sound's 200 is left.
  ASSERT_EQ(mixer.Play(1, Stereo(b), 1.0f, false), 1);
  const std::vector<int16_t> out = MixOut(mixer, 10);
  EXPECT_EQ(out[0], 300);
  EXPECT_EQ(out[11], 300) << "channel 0 has 6 frames left";
  EXPECT_EQ(out[12], 200);
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_FALSE(mixer.Playing(1)) << "channel 1 played its 10 frames";
}

TEST(ChannelMixer, AMonoSoundIsHeardOnBothSidesAtItsOwnPace) {
  ChannelMixer mixer;
  mixer.Reset(2);
  const std::vector<int16_t> mono = {100, 200, 300}, stereo = {1, 2, 3, 4};
  ASSERT_EQ(mixer.Play(0, ChannelMixer::Of(mono, 1), 0.5f, false), 0);
  ASSERT_EQ(mixer.Play(1, Stereo(stereo), 1.0f, false), 1);
  // The mono sound gives one sample a frame to both sides, halved by its volume: 50 + 1 and 50 +
  // 2, then 100 + 3 and 100 + 4. The stereo sound ends after two frames, which leaves 150 on both
  // sides and then silence.
  EXPECT_EQ(MixOut(mixer, 4), (std::vector<int16_t>{51, 52, 103, 104, 150, 150, 0, 0}));
  EXPECT_FALSE(mixer.Playing(-1));

  // Only mono and stereo play; a stereo run with half a frame at its end drops that half.
  EXPECT_EQ(mixer.Play(0, ChannelMixer::Of(mono, 3), 1.0f, false), -1);
  EXPECT_EQ(mixer.Play(0, ChannelMixer::Of(mono, 0), 1.0f, false), -1);
  // Three samples read as stereo make one whole frame, 100 and 200; the 300 has no partner and is
  // not played.
  ASSERT_EQ(mixer.Play(0, ChannelMixer::Of(mono, 2), 1.0f, false), 0);
  EXPECT_EQ(MixOut(mixer, 2), (std::vector<int16_t>{100, 200, 0, 0}));
}

TEST(ChannelMixer, ALoopStartsOverWithinAndAcrossBuffersUntilHalted) {
  ChannelMixer mixer;
  mixer.Reset(2);
  const std::vector<int16_t> ramp = {100, 200, 300};  // mono
  ASSERT_EQ(mixer.Play(0, ChannelMixer::Of(ramp, 1), 1.0f, false, true), 0);
  // Seven frames go twice through the three samples and one into the third round, so the next
  // buffer must begin at the second sample, 200.
  const std::vector<int16_t> first = MixOut(mixer, 7);
  const std::vector<int16_t> second = MixOut(mixer, 2);
  const int16_t expected[] = {100, 200, 300, 100, 200, 300, 100, 200, 300};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(first[2 * i], expected[i]) << "frame " << i;
    EXPECT_EQ(first[2 * i + 1], expected[i]);
  }
  EXPECT_EQ(second[0], 200) << "the next buffer goes on where the last one stopped";
  EXPECT_EQ(second[2], 300);
  // A loop has no end of its own and keeps its channel until it is halted.
  EXPECT_TRUE(mixer.Playing(0));
  mixer.Halt(0);
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_EQ(MixOut(mixer, 2), std::vector<int16_t>(4, 0));
}

TEST(ChannelMixer, ForgettingSamplesHaltsOnlyTheChannelsPlayingThem) {
  ChannelMixer mixer;
  mixer.Reset(3);
  const std::vector<int16_t> gone = Constant(100, 50), kept = Constant(5, 50);
  mixer.Play(0, Stereo(gone), 1.0f, false);
  mixer.Play(1, Stereo(kept), 1.0f, false);
  mixer.Play(2, Stereo(gone), 1.0f, true);
  // Channels are matched by the address of their samples, so this call belongs before the samples
  // are freed.
  mixer.Forget(gone.data());
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_TRUE(mixer.Playing(1));
  EXPECT_FALSE(mixer.Playing(2)) << "a paused channel on them too";
  EXPECT_EQ(MixOut(mixer, 1), (std::vector<int16_t>{5, 5}));

  mixer.Halt(-1);
  EXPECT_FALSE(mixer.Playing(-1));
  mixer.Reset(0);
  EXPECT_EQ(mixer.Play(-1, Stereo(kept), 1.0f, false), -1);
  // Even with no channels Mix has to write the whole buffer, or whatever was in it before would be
  // played.
  EXPECT_EQ(MixOut(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0})) << "no channels: silence";
}

}  // namespace
}  // namespace rs
