// Stack item following: the sideways chase, the scale pulse and the return to the loose
// layer.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace rs::test {
namespace {

// Checks how a stack item chases a target, pulses and goes back to the loose layer. SetUp places
// the item at x 0 and the target at x 2 with a different height and depth, so that any movement
// outside x would show. The one frame at the end lets the follower start before a test uses it.
class Following : public PlayerScene {
 protected:
  GameObject* item = nullptr;
  GameObject* target = nullptr;
  ObjectFollower* follower = nullptr;
  void SetUp() override {
    PlayerScene::SetUp();
    item = Spawn("item", Vec3(0, 0.5f, 30));
    target = scene().CreateObject("target");
    target->transform().SetPosition(Vec3(2, 7, -4));
    follower = Follower(item);
    Frames(1);
  }
};

TEST_F(Following, WithoutFollowTheItemNeverMoves) {
  // Setting the target alone isn't enough: the chase also needs the follow flag, which
  // EnableFollow sets.
  follower->followObject = &target->transform();
  Frames(10);
  EXPECT_TRUE(NearlyEqual(item->transform().position(), Vec3(0, 0.5f, 30)));
}

TEST_F(Following, TheChaseClosesAShareOfTheGapInXOnly) {
  data().LerpSpeed = 6.0f;  // 10 % of the gap per 1/60 s frame
  follower->EnableFollow(&target->transform());
  Frames(1);
  EXPECT_NEAR(item->transform().position().x, 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(item->transform().position().y, 0.5f);
  EXPECT_FLOAT_EQ(item->transform().position().z, 30.0f);
  Frames(1);
  // The gap left after the first frame is 1.8, and a tenth of it brings x to 0.38.
  EXPECT_NEAR(item->transform().position().x, 0.2f + 1.8f * 0.1f, 1e-5f);
}

TEST_F(Following, ALargeRateSnapsToTheTargetAndStaysThere) {
  // 600 / 60 gives a share of 10 per frame, which unlimited would throw the item to x 20. The
  // share has to stop at 1 for it to land on the target.
  data().LerpSpeed = 600.0f;
  follower->EnableFollow(&target->transform());
  Frames(1);
  EXPECT_FLOAT_EQ(item->transform().position().x, 2.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(item->transform().position().x, 2.0f);
  EXPECT_FLOAT_EQ(item->transform().position().z, 30.0f);
}

TEST_F(Following, APulseSwellsByTheBufferAndComesBackToRest) {
  follower->ScaleUp();
  // Adding a half rounds to the nearest whole frame, so the scale is read at the peak of the
  // pulse.
  Frames(static_cast<int>(data().ScaleTime * 60.0f + 0.5f));
  EXPECT_NEAR(item->transform().localScale().x, follower->startScale + data().ScaleBuffer, 1e-4f);
  Frames(20);
  EXPECT_FLOAT_EQ(item->transform().localScale().x, follower->startScale);
  EXPECT_FLOAT_EQ(item->transform().localScale().z, follower->startScale);
  EXPECT_FLOAT_EQ(follower->maxScale, follower->startScale + data().ScaleBuffer);
}

TEST_F(Following, DisableFollowReturnsToTheLooseLayerOnlyWhenAsked) {
  item->SetLayer(7);
  follower->EnableFollow(&target->transform());
  follower->DisableFollow(false);
  EXPECT_FALSE(follower->follow);
  // Well past the 18 frames after which the layer would change if it had been asked for.
  Frames(30);
  EXPECT_EQ(item->layer(), 7);
  InFrame([&] { follower->DisableFollow(true); });
  Frames(17);
  EXPECT_EQ(item->layer(), 7);
  Frames(1);  // 0.3 s after the frame of the call
  EXPECT_EQ(item->layer(), 6);
}

}  // namespace
}  // namespace rs::test
