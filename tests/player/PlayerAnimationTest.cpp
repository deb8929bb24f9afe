// The player's animation hooks: the manager plays on its own controller, and the event
// listeners change nothing.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/time/Animator.h"
#include "platform/scene/EntryPoints.h"
#include "player/AnimationManager.h"
#include "player/PlayerAnimator.h"

namespace rs::test {
namespace {

using PlayerAnimation = PlayerScene;

// An enabled PlayerAnimator offers its controller to the manager, but the manager keeps the one it
// already has. Both controllers know "Cheer", so playing on the wrong one would show in the state
// names.
TEST_F(PlayerAnimation, PlayAnimationUsesTheManagersOwnControllerAfterAnOffer) {
  AnimationManager* manager = AnimationManager::Instance();
  ASSERT_NE(manager, nullptr);
  Animator* own = manager->playerAnimator.get();
  ASSERT_NE(own, nullptr);
  GameObject* other = scene().CreateObject("other");
  auto* offered = other->AddComponent<Animator>();
  offered->AddState("Idle");
  offered->AddState("Cheer");
  auto* offer = other->AddComponent<PlayerAnimator>();
  offer->playerAnimator = offered;
  // The component was added before its controller was assigned. Switching it off and on makes the
  // offer again, this time with a controller to give.
  offer->SetEnabled(false);
  offer->SetEnabled(true);
  EXPECT_EQ(manager->playerAnimator.get(), own);
  ASSERT_TRUE(EntryPoints::Get().Call("AnimationManager.PlayAnimation", std::vector<std::string>{"Cheer"}));
  EXPECT_EQ(own->currentStateName(), "Cheer");
  EXPECT_NE(offered->currentStateName(), "Cheer");
}

TEST_F(PlayerAnimation, TheLevelsEventsLeaveTheRunnerAsItIs) {
  Frames(1);
  // Kept as a string of its own, so that the comparison doesn't depend on storage inside the
  // animator.
  const std::string before(AnimationManager::Instance()->playerAnimator->currentStateName());
  const Vec3 at = body->transform().position();
  events().TapToPlay();
  events().Obstacle();
  events().Collectible(0);
  // No frame runs after these events, so the test covers what the listeners do at once and not
  // later movement.
  events().GameLose(50);
  EXPECT_EQ(AnimationManager::Instance()->playerAnimator->currentStateName(), before);
  EXPECT_TRUE(NearlyEqual(body->transform().position(), at));
}

}  // namespace
}  // namespace rs::test
