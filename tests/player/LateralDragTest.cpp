// The lateral drag controller: finger travel to sideways travel, the clamp, and presses
// that the user interface takes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Engine.h"
#include "support/TestWorld.h"
#include "platform/input/Input.h"
#include "platform/input/LateralDrag.h"
#include "platform/ui/UiElement.h"
#include "platform/input/UiInput.h"

namespace rs {
namespace {

// Feeds pointer events into engine frames and checks where a LateralDrag puts its body. The tests
// share one finger position, which Press sends and MoveBy shifts, each taking a frame. A full
// width of 720 pixels is worth 6 units, so a drag of 120 pixels moves the body by 1. A press has
// to be seen by the enabled controller before any movement counts.
class Dragging : public ::testing::Test, public test::TestWorld {
 protected:
  LateralDrag* drag = nullptr;
  GameObject* body = nullptr;
  Vec2 finger{360, 300};

  void SetUp() override {
    MakeEngine();
    body = scene().CreateObject("Body");
    body->transform().SetLocalPosition(Vec3(0, 0.5f, 2));
    drag = body->AddComponent<LateralDrag>();
  }
  void TearDown() override { EndEngine(); }
  void Frame(std::function<void()> inFeed = nullptr) { Step(std::move(inFeed)); }
  void Press() {
    Frame([this] { Input::FeedPointerDown(finger); });
  }
  void MoveBy(float inPixels) {
    finger.x += inPixels;
    Frame([this] { Input::FeedPointerMove(finger); });
  }
  float x() const { return body->transform().localPosition().x; }
};

TEST_F(Dragging, AFullScreenWidthMovesSixUnitsAndOnlySideways) {
  Press();
  MoveBy(120.0f);  // a sixth of 720 pixels
  EXPECT_NEAR(x(), 1.0f, 1e-5f);
  MoveBy(-60.0f);
  EXPECT_NEAR(x(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(body->transform().localPosition().y, 0.5f);
  EXPECT_FLOAT_EQ(body->transform().localPosition().z, 2.0f);
}

TEST_F(Dragging, TravelIsClampedToTheHalfWidth) {
  Press();
  // Unclamped, 700 pixels would be about 5.83 units. The body stops at 2.6, and the larger move
  // back stops at the same distance on the other side.
  MoveBy(700.0f);
  EXPECT_FLOAT_EQ(x(), 2.6f);
  MoveBy(-2000.0f);
  EXPECT_FLOAT_EQ(x(), -2.6f);
}

TEST_F(Dragging, NothingMovesWhileDisabledOrWithoutAPressSeen) {
  drag->SetEnabled(false);
  Press();
  MoveBy(100.0f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  // Enabling the controller during a press doesn't pick that press up. The finger has to be lifted
  // and put down again before it steers.
  drag->SetEnabled(true);  // the finger is still down from before
  MoveBy(100.0f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  Frame([this] { Input::FeedPointerUp(finger); });
  Press();
  MoveBy(120.0f);
  EXPECT_NEAR(x(), 1.0f, 1e-5f);
  drag->SetEnabled(false);
  // Disabling during a drag stops it at once, and the body keeps the place it had reached.
  MoveBy(120.0f);
  EXPECT_NEAR(x(), 1.0f, 1e-5f);
}

TEST_F(Dragging, APressOnAButtonDoesNotSteer) {
  GameObject* canvas = engine->scene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* button = engine->scene().CreateObject("Start", canvas);
  button->AddComponent<UiElement>()->size = Vec2(300, 300);
  button->AddComponent<Button>();
  finger = Vec2(360, 640);  // the screen centre, on the button
  Press();
  MoveBy(120.0f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(Dragging, ATapWithTravelInOneFrameStillCounts) {
  // Down, move and up all arrive within one frame. The 60 pixels still count, 60 / 720 * 6 = 0.5,
  // and the drag is already over when the frame ends.
  Frame([this] {
    Input::FeedPointerDown(finger);
    Input::FeedPointerMove(finger + Vec2(60, 0));
    Input::FeedPointerUp(finger + Vec2(60, 0));
  });
  EXPECT_NEAR(x(), 0.5f, 1e-5f);
  EXPECT_FALSE(drag->dragging());
}

}  // namespace
}  // namespace rs
