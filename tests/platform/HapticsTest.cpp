// Haptics: the global switch and the trace, on the null backend's rumble device. Gamepad
// rumble through SDL is tested on the window backend's device (tests/window/SdlRumbleTest.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/backends/null/NullBackend.h"
#include "platform/feedback/Haptics.h"
#include "platform/base/Trace.h"

namespace rs {
namespace {

// Sends requests through the single Haptics instance and follows them to the places they can
// reach: the list read back by requests(), the lines of an open trace, and a rumble device if one
// is set. The instance and its switch outlive a single test, so the fixture sets a known state
// before and after each of its tests. Order matters inside a test: the switch counts at the moment
// Play is called, and the device has to be set before the request that should reach it.
HapticRequest Request(HapticType inType) {
  HapticRequest r;
  r.type = inType;
  return r;
}

class HapticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    haptics.SetHapticsActive(true);
    haptics.ClearRecord();
  }
  // Some tests end with the switch off, so it is turned on again here; otherwise that state would
  // stay in the shared instance after the fixture is gone.
  void TearDown() override {
    haptics.Shutdown();
    haptics.SetHapticsActive(true);
    haptics.ClearRecord();
  }
  Haptics& haptics = Haptics::Get();
};

TEST(HapticsNames, EveryKindHasItsTraceName) {
  const std::pair<HapticType, const char*> cases[] = {
      {HapticType::Selection, "selection"}, {HapticType::Success, "success"},     {HapticType::Warning, "warning"},
      {HapticType::Failure, "failure"},     {HapticType::LightImpact, "light"},   {HapticType::MediumImpact, "medium"},
      {HapticType::HeavyImpact, "heavy"},   {HapticType::RigidImpact, "rigid"},   {HapticType::SoftImpact, "soft"},
      {HapticType::None, "none"}};
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
  for (const auto& [type, name] : cases) EXPECT_STREQ(Haptics::TypeName(type), name);
}

using HapticsSwitch = HapticsFixture;

// A request made while the switch is off still takes its place in the list, with played set to
// false. The three entries therefore match the three calls in order.
TEST_F(HapticsSwitch, RequestsAreRecordedAsPlayedOnlyWhileTheSwitchIsOn) {
  haptics.Play(Request(HapticType::Selection));
  haptics.SetHapticsActive(false);
  EXPECT_FALSE(haptics.hapticsActive());
  haptics.Play(Request(HapticType::Failure));
  haptics.SetHapticsActive(true);
  haptics.Play(Request(HapticType::Success));

  ASSERT_EQ(haptics.requests().size(), 3u);
  EXPECT_EQ(haptics.requests()[0].type, HapticType::Selection);
  EXPECT_TRUE(haptics.requests()[0].played);
  EXPECT_EQ(haptics.requests()[1].type, HapticType::Failure);
  EXPECT_FALSE(haptics.requests()[1].played);
  EXPECT_TRUE(haptics.requests()[2].played);
}

// The switch is on here, so it is the kind None itself that keeps the request out of the list.
TEST_F(HapticsSwitch, NoneIsNoFeedbackAtAll) {
  haptics.Play(Request(HapticType::None));
  EXPECT_TRUE(haptics.requests().empty());
}

TEST_F(HapticsSwitch, RequestsAreTracedWithKindAndPlayed) {
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("runstack-haptics-" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(Trace::Open(path.string()));
  haptics.Play(Request(HapticType::Success));
  haptics.SetHapticsActive(false);
  haptics.Play(Request(HapticType::Selection));
  // The trace is closed before the file is read, so that both lines are complete on disk.
  Trace::Close();

  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    // Lines of other kinds are passed over, so the count below depends on haptic requests alone.
    if (j["kind"] == "haptic") lines.push_back(j);
  }
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["type"], "success");
  EXPECT_EQ(lines[0]["played"], true);
  EXPECT_EQ(lines[1]["type"], "selection");
  EXPECT_EQ(lines[1]["played"], false);
}

TEST_F(HapticsSwitch, HeadlessRequestsAreRecordedAndRumbleNoController) {
  NullBackend headless;
  haptics.SetRumbleDevice(&headless.rumble());
  haptics.Play(Request(HapticType::HeavyImpact));
  haptics.SetHapticsActive(false);
  haptics.Play(Request(HapticType::Success));  // switched off: the device is not asked
  // The shared instance holds a pointer into the local backend. It is cleared before the first
  // ASSERT, which could leave the test early and destroy the backend while the pointer was still
  // set.
  haptics.SetRumbleDevice(nullptr);
  ASSERT_EQ(haptics.requests().size(), 2u);
  EXPECT_TRUE(haptics.requests()[0].played);
  EXPECT_EQ(haptics.requests()[0].rumbled, 0) << "no controller without a window";
  const auto& asked = headless.rumbleDevice().requests();
  // Two requests were recorded but one reached the device: the request made with the switch off
  // stops before it.
  ASSERT_EQ(asked.size(), 1u);
  const Haptics::RumblePattern heavy = Haptics::PatternFor(HapticType::HeavyImpact);
  EXPECT_EQ(asked[0].low, heavy.low);
  EXPECT_EQ(asked[0].high, heavy.high);
  EXPECT_EQ(asked[0].milliseconds, heavy.milliseconds);
  EXPECT_EQ(asked[0].controllerId, -1);
}

}  // namespace
}  // namespace rs
