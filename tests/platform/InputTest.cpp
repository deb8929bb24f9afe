// The pointer: press, hold and release per frame, positions, and the movement axes with
// their screen scaling.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace rs {
namespace {

// Feeds pointer events into the static Input state and reads back buttons, position and axes. The
// tests step through frames in one order: BeginFrame drops the last frame's press and release
// edges and its movement, events are fed, and then the queries are read. The held state and the
// last position carry over from frame to frame, and the next movement is measured from that
// position. The fixture adds nothing to its gtest base.
class InputTest : public ::testing::Test {
 protected:
};

TEST_F(InputTest, PressHoldReleaseOverFrames) {
  Input::BeginFrame();
  Input::FeedPointerDown({100, 200});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));

  Input::BeginFrame();  // nothing fed: still held
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  Input::BeginFrame();
  Input::FeedPointerUp({120, 210});
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(120, 210));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// A press and its release can fall into the same frame. Both edges must then be reported although
// the button already reads as not held, or a quick tap would be lost.
TEST_F(InputTest, DownAndUpInOneFrameBothRegister) {
  Input::BeginFrame();
  Input::FeedPointerDown({50, 60});
  Input::FeedPointerUp({50, 60});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// Without a press before it the release raises no edge, but its position is still taken over.
TEST_F(InputTest, ReleaseWithoutPressIsNoRelease) {
  Input::BeginFrame();
  Input::FeedPointerUp({10, 10});
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
}

TEST_F(InputTest, OnlyTheFirstButtonExists) {
  Input::BeginFrame();
  Input::FeedPointerDown({1, 1});
  // The pointer is down during these reads, so the false results come from the button number
  // alone.
  for (int b : {1, 2, -1}) {
    EXPECT_FALSE(Input::GetMouseButtonDown(b));
    EXPECT_FALSE(Input::GetMouseButton(b));
  }
}

TEST_F(InputTest, AxesReadThisFramesMovement) {
  Input::BeginFrame();
  Input::FeedPointerDown({100, 100});
  // Landing somewhere new is no movement.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

  Input::BeginFrame();
  Input::FeedPointerMove({104, 98});
  Input::FeedPointerMove({110, 95});  // moves add up within a frame
  // The two moves go from (100, 100) to (110, 95), a movement of (10, -5). At the default screen
  // size ten pixels read as 1, which gives 1.0 and -0.5.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
  EXPECT_EQ(Input::pointerDelta(), Vec2(10, -5));

  Input::BeginFrame();  // no movement this frame
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  Input::BeginFrame();
  // The pointer was last at x = 110, so releasing at 90 is a movement of -20 pixels and reads
  // -2.0.
  Input::FeedPointerUp({90, 95});  // the release's travel counts
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -2.0f);
}

TEST_F(InputTest, AxesScaleWithTheShorterScreenSide) {
  struct Case {
    int width, height;
    float pixels;  // a move that reads 1.0
  };
  // A reading of 1.0 takes the shorter side divided by 72: 720 gives 10 pixels, 1440 gives 20 and
  // 360 gives 5. The last row swaps width and height of the first and must need the same 10
  // pixels.
  const Case cases[] = {{720, 1280, 10}, {1440, 2560, 20}, {360, 640, 5}, {1280, 720, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Each row leaves the pointer down and away from the origin, so the state is cleared before
    // the next one.
    Input::Reset();
    Screen::Get().SetSize(c.width, c.height);
    Input::BeginFrame();
    Input::FeedPointerDown({0, 0});
    Input::BeginFrame();
    Input::FeedPointerMove({c.pixels, c.pixels});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);
    EXPECT_EQ(Input::screenSize(), Vec2(c.width, c.height));
  }
}

TEST_F(InputTest, UnknownAxisReadsZeroAndWarnsOnce) {
  int warnings = 0;
  // The hook holds a reference to the local counter, so it has to be removed before the test
  // returns.
  Log::SetHook([&](Severity s, std::string_view) { warnings += s == Severity::Warning; });
  Input::BeginFrame();
  Input::FeedPointerDown({0, 0});
  // The pointer moves 30 pixels first, so a zero reading cannot come from a lack of movement.
  Input::FeedPointerMove({30, 30});
  EXPECT_EQ(Input::GetAxis("Mouse Z"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse Z"), 0.0f);
  EXPECT_EQ(Input::GetAxis("mouse x"), 0.0f);
  Log::SetHook({});
  // Three reads give two warnings, one for each unknown name: "Mouse Z" warns on its first read
  // only. Axis names are case-sensitive, so "mouse x" is unknown too.
  EXPECT_EQ(warnings, 2);
}

}  // namespace
}  // namespace rs
