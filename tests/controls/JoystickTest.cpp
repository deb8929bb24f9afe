// The floating joystick: where it appears, what it reads, and what it ignores.
#include "ControlsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/input/Joystick.h"
#include "platform/ui/UiElement.h"

namespace rs::test {
namespace {

// Reads the stick in its own Update; created before the stick, so it updates first.
class StickReader : public Component {
 public:
  // Stays empty until SetUp has made the stick, so Update falls back to zero for a frame run
  // before then.
  Ref<Joystick> stick;
  Vec2 read{0.0f};
  void Update() override { read = stick ? stick->Direction() : Vec2(0.0f); }
};

// Builds Canvas > Joystick > Background > Handle, with the reader beside them, and runs one frame
// so that a test begins with a started stick at rest.
class JoystickFixture : public ControlsWorld {
 protected:
  static constexpr float kRadius = 110.0f;
  static constexpr Vec2 kRest{0.0f, -440.0f};

  Joystick* stick = nullptr;
  StickReader* reader = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    MakeEngine();
    canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    reader = scene().CreateObject("Reader")->AddComponent<StickReader>();
    GameObject* o = scene().CreateObject("Joystick", canvas);
    stick = o->AddComponent<Joystick>();
    stick->radius = kRadius;
    stick->deadZone = 0.1f;
    stick->restPosition = kRest;
    GameObject* base = scene().CreateObject("Background", o);
    // Twice the radius, so the edge of the base is where the stick reaches full deflection.
    base->AddComponent<UiElement>()->size = Vec2(kRadius * 2.0f);
    stick->background = base->AddComponent<Image>();
    // As a child of the base, the knob has a local position that is its offset from the base's
    // centre, which is what KnobLocal compares.
    GameObject* knob = scene().CreateObject("Handle", base);
    knob->AddComponent<UiElement>()->size = Vec2(90.0f);
    stick->handle = knob->AddComponent<Image>();
    reader->stick = stick;
    Step();
  }

  Vec3 BaseOnScreen() const { return stick->background->transform().position(); }
  Vec3 KnobLocal() const { return stick->handle->transform().localPosition(); }
  Vec3 BaseLocal() const { return stick->background->transform().localPosition(); }
};

TEST_F(JoystickFixture, TheBaseAppearsWhereTheFingerLandsAndTheOffsetOverTheRadiusIsTheValue) {
  EXPECT_TRUE(NearlyEqual(BaseLocal(), Vec3(kRest, 0.0f))) << "resting before any touch";
  const Vec2 at(300.0f, 500.0f);
  Press(at);
  EXPECT_TRUE(stick->isHeld());
  EXPECT_TRUE(NearlyEqual(BaseOnScreen(), Vec3(at, 0.0f)));
  // The base has just centred itself under the finger, so the offset is zero until the finger
  // moves.
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));

  struct Case {
    Vec2 finger;  // offset from the landing point, pixels
    Vec2 value;
  };
  // All cases share one hold, and each offset counts from the landing point, not from the case
  // before. Offsets are divided by 110: (-33, -22) gives (-0.3, -0.2). (-220, 220) gives (-2, 2),
  // which is scaled back to length 1. (8, 6) has length 10 / 110 = 0.09, under the dead zone of
  // 0.1.
  const Case cases[] = {
      {{55.0f, 0.0f}, {0.5f, 0.0f}},
      {{0.0f, 110.0f}, {0.0f, 1.0f}},
      {{55.0f, 55.0f}, {0.5f, 0.5f}},
      {{-33.0f, -22.0f}, {-0.3f, -0.2f}},
      {{330.0f, 0.0f}, {1.0f, 0.0f}},                  // clamped to length 1
      {{-220.0f, 220.0f}, {-0.70710678f, 0.70710678f}},  // clamped along its direction
      {{8.0f, 6.0f}, {0.0f, 0.0f}},                    // 10 px: inside the dead zone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
    MoveTo(at + c.finger);
    EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-5f);
    // The reader runs before the stick, so this holds only if the value does not wait for the
    // stick's own Update.
    EXPECT_NEAR(reader->read.x, c.value.x, 1e-5f) << "a reader updated earlier sees this frame's value";
    // The knob follows the final value rather than the finger: at 330 px it stops at 110, and
    // inside the dead zone it stays centred.
    EXPECT_TRUE(NearlyEqual(KnobLocal(), Vec3(c.value * kRadius, 0.0f), 1e-3f));
    EXPECT_TRUE(NearlyEqual(BaseOnScreen(), Vec3(at, 0.0f))) << "the base stays where the finger landed";
  }

  // Lifted at an offset that would read 0.5, so the zero below comes from the release and not from
  // the finger's place.
  Release(at + Vec2(55.0f, 0.0f));
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_TRUE(NearlyEqual(KnobLocal(), Vec3(0.0f)));
  EXPECT_TRUE(NearlyEqual(BaseLocal(), Vec3(kRest, 0.0f)));
}

TEST_F(JoystickFixture, SnappingLeavesOnlyMinusOneZeroOrOnePerSnappedAxis) {
  struct Case {
    bool snapX, snapY;
    Vec2 push;  // as a share of the radius
    Vec2 value;
  };
  // A snapped axis loses its size and keeps only its sign, while an unsnapped one passes through,
  // as 0.6 and 0.3 do here. The angle decides between 0 and 1: x = 0.3 snaps to 1 beside y = 0.6,
  // but x = 0.2 reads 0. No push is longer than 1, so clamping plays no part.
  const Case cases[] = {
      {true, true, {0.5f, 0.5f}, {1.0f, 1.0f}},     // diagonal: both axes
      {true, true, {0.9f, 0.2f}, {1.0f, 0.0f}},     // 12.5 degrees off x: y reads 0
      {true, true, {-0.2f, -0.9f}, {0.0f, -1.0f}},  // 12.5 degrees off -y: x reads 0
      {true, false, {0.3f, 0.6f}, {1.0f, 0.6f}},    // 26.6 degrees off y: x snaps to 1
      {true, false, {0.2f, 0.6f}, {0.0f, 0.6f}},    // 18.4 degrees off y: x reads 0
      {false, true, {0.3f, 0.05f}, {0.3f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.push.x << ", " << c.push.y);
    stick->snapX = c.snapX;
    stick->snapY = c.snapY;
    const Vec2 at(360.0f, 400.0f);
    Press(at);
    MoveTo(at + c.push * kRadius);
    EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-5f);
    Release(at);
  }
}

TEST_F(JoystickFixture, PressesOnTheUserInterfaceAndTapsWithinOneFrameNeverHoldTheStick) {
  GameObject* b = scene().CreateObject("Button", canvas);
  b->transform().SetLocalPosition(Vec3(-200.0f, 300.0f, 0.0f));  // canvas pixels from the centre
  b->AddComponent<UiElement>()->size = Vec2(160.0f, 80.0f);
  b->AddComponent<Button>();
  // The button is placed in canvas pixels from the centre, but touches are fed in screen pixels.
  const Vec2 onButton = Canvas::CanvasToScreen(Vec2(-200.0f, 300.0f));
  Press(onButton);
  EXPECT_FALSE(stick->isHeld());
  // The button reaches 80 px to each side of its centre, so 100 px takes the finger off it;
  // sliding off must not start a hold.
  MoveTo(onButton + Vec2(100.0f, 0.0f));
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_TRUE(NearlyEqual(BaseLocal(), Vec3(kRest, 0.0f)));
  Release(onButton);

  Tap(Vec2(500.0f, 200.0f));
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_TRUE(NearlyEqual(BaseLocal(), Vec3(kRest, 0.0f)));
}

TEST_F(JoystickFixture, DisablingEndsTheHoldAndAHoldBegunMeanwhileIsNotPickedUp) {
  const Vec2 at(300.0f, 500.0f);
  Press(at);
  MoveTo(at + Vec2(0.0f, 110.0f));
  ASSERT_EQ(stick->Direction(), Vec2(0.0f, 1.0f));
  stick->SetEnabled(false);
  // Checked without a Step in between: disabling itself clears the value and centres the knob.
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_TRUE(NearlyEqual(KnobLocal(), Vec3(0.0f)));
  Step();
  stick->SetEnabled(true);
  // The finger has stayed down since the first press, so this offset would read 0.5 if the old
  // hold resumed.
  MoveTo(at + Vec2(55.0f, 0.0f));
  EXPECT_FALSE(stick->isHeld()) << "the finger went down while the stick was off";
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  Release(at);
  // A deactivated object reads nothing either.
  stick->gameObject()->SetActive(false);
  // A new press, unlike the case above, and the move that follows would read 1 on an active stick.
  Press(at);
  MoveTo(at + Vec2(110.0f, 0.0f));
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
}

}  // namespace
}  // namespace rs::test
