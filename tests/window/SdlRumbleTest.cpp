// Haptics on the window backend's device: gamepad rumble seen through SDL virtual joysticks
// (no hardware needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/window/SdlRumble.h"
#include "platform/feedback/Haptics.h"

namespace rs {
namespace {

// Exercises gamepad rumble end to end: a request given to the shared Haptics object passes through
// SdlRumble and SDL to a virtual pad's callback, which logs it. The tests then compare those logs
// with the rumbled count in Haptics' own request record. Because Haptics is one object for the
// whole process, the fixtures reset its device, active flag and record around every test. The
// rumble fixture adds two virtual pads on top, and they are detached only after Haptics has
// dropped its device.
HapticRequest Request(HapticType inType) {
  HapticRequest r;
  r.type = inType;
  return r;
}

class HapticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    haptics.SetRumbleDevice(&device);
    haptics.SetHapticsActive(true);
    haptics.ClearRecord();
  }
  // The device is a member of the fixture while Haptics outlives it, so the pointer must be
  // cleared here, before the member is destroyed.
  void TearDown() override {
    haptics.SetRumbleDevice(nullptr);  // lets go of the controllers
    haptics.SetHapticsActive(true);
    haptics.ClearRecord();
  }
  SdlRumble device;
  Haptics& haptics = Haptics::Get();
};

// ---- gamepad rumble --------------------------------------------------------------

// What one virtual pad has been asked to do.
struct PadLog {
  int rumbles = 0;  // calls that started a rumble (stop calls with 0, 0 not counted)
  // Strengths of the last real rumble; a stop call leaves them alone, so they can still be read
  // afterwards.
  Uint16 low = 0;
  Uint16 high = 0;
};

int SDLCALL OnRumble(void* inUser, Uint16 inLow, Uint16 inHigh) {
  auto* pad = static_cast<PadLog*>(inUser);
  if (inLow != 0 || inHigh != 0) {
    ++pad->rumbles;
    pad->low = inLow;
    pad->high = inHigh;
  }
  // Zero reports success to SDL.
  return 0;
}

class HapticsRumble : public HapticsFixture {
 protected:
  void SetUp() override {
    HapticsFixture::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (PadLog& pad : pads) Attach(pad);
  }
  void TearDown() override {
    HapticsFixture::TearDown();  // closes the controllers before their devices go away
    // Detaching shifts later device indexes down, so the walk starts at the end: removing 0 first
    // would turn pad 1 into index 0 and the loop would miss it. Real joysticks are skipped.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void Attach(PadLog& ioPad) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    // SDL passes this address back to OnRumble as inUser, which is how each pad writes to its own
    // log.
    desc.userdata = &ioPad;
    desc.Rumble = OnRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
  }
  PadLog pads[2];
};

TEST_F(HapticsRumble, ActiveRequestRumblesEveryPad) {
  haptics.Play(Request(HapticType::Selection));
  for (const PadLog& pad : pads) {
    EXPECT_EQ(pad.rumbles, 1);
    EXPECT_GT(pad.high, 0);
  }
  ASSERT_EQ(haptics.requests().size(), 1u);
  EXPECT_EQ(haptics.requests()[0].rumbled, 2);
}

TEST_F(HapticsRumble, SwitchedOffRequestRumblesNothing) {
  haptics.SetHapticsActive(false);
  haptics.Play(Request(HapticType::Success));
  haptics.Play(Request(HapticType::Failure));
  for (const PadLog& pad : pads) EXPECT_EQ(pad.rumbles, 0);
  EXPECT_EQ(haptics.requests().back().rumbled, 0);

  // Switching back on must not replay the two silenced requests: each pad counts 1, not 3.
  haptics.SetHapticsActive(true);
  haptics.Play(Request(HapticType::Success));
  for (const PadLog& pad : pads) EXPECT_EQ(pad.rumbles, 1);
}

TEST_F(HapticsRumble, RequestCanNameOnePadOrNone) {
  HapticRequest second = Request(HapticType::MediumImpact);
  second.controllerId = 1;
  haptics.Play(second);
  EXPECT_EQ(pads[0].rumbles, 0);
  EXPECT_EQ(pads[1].rumbles, 1);

  // Without rumble the request still counts as played, and the pad counts stay at 0 and 1 from the
  // step before.
  HapticRequest quiet = Request(HapticType::HeavyImpact);
  quiet.alsoRumble = false;
  haptics.Play(quiet);
  EXPECT_EQ(pads[0].rumbles, 0);
  EXPECT_EQ(pads[1].rumbles, 1);
  EXPECT_TRUE(haptics.requests().back().played);

  // An id that matches no pad reaches none, rather than falling back to all of them.
  HapticRequest missing = Request(HapticType::LightImpact);
  missing.controllerId = 5;
  haptics.Play(missing);
  EXPECT_EQ(haptics.requests().back().rumbled, 0);
}

TEST_F(HapticsRumble, EveryKindRumblesAndImpactsGrowFromLightToHeavy) {
  const HapticType kinds[] = {HapticType::Selection,   HapticType::Success,      HapticType::Warning,
                              HapticType::Failure,     HapticType::LightImpact,  HapticType::MediumImpact,
                              HapticType::HeavyImpact, HapticType::RigidImpact,  HapticType::SoftImpact};
  // Indexes follow kinds, so 4, 5 and 6 are the light, medium and heavy impacts, and 0 and 3 are
  // selection and failure.
  std::vector<int> strength;
  for (HapticType kind : kinds) {
    SCOPED_TRACE(Haptics::TypeName(kind));
    const int before = pads[0].rumbles;
    haptics.Play(Request(kind));
    EXPECT_EQ(pads[0].rumbles, before + 1);
    strength.push_back(pads[0].low + pads[0].high);
  }
  EXPECT_LT(strength[4], strength[5]) << "light < medium";
  EXPECT_LT(strength[5], strength[6]) << "medium < heavy";
  EXPECT_LT(strength[0], strength[3]) << "a selection tick is lighter than a failure";
}

TEST_F(HapticsRumble, UnpluggedPadIsDroppedAndOthersStillRumble) {
  haptics.Play(Request(HapticType::Selection));  // opens both
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
  haptics.Play(Request(HapticType::Failure));
  // Pad 0 keeps its count from before the unplugging, while pad 1 has received both requests.
  EXPECT_EQ(pads[0].rumbles, 1);
  EXPECT_EQ(pads[1].rumbles, 2);
  EXPECT_EQ(haptics.requests().back().rumbled, 1);
}

TEST_F(HapticsRumble, SubsystemRestartLeavesNoStaleController) {
  haptics.Play(Request(HapticType::Selection));
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);  // closes every controller behind Haptics' back

  // Starting the subsystem again also balances the quit above, leaving one for TearDown to close.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  PadLog fresh;
  Attach(fresh);
  haptics.Play(Request(HapticType::Success));
  EXPECT_EQ(fresh.rumbles, 1);
  EXPECT_EQ(haptics.requests().back().rumbled, 1);
}

}  // namespace
}  // namespace rs
