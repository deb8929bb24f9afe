// The figures' limbs: the runner's legs and arms swing while it covers ground and come to
// rest when it stops, and a won level makes the runner and the finish characters cheer,
// arms up and hopping, under confetti.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "feedback/FeedbackFactory.h"
#include "feedback/WinCelebration.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Animator.h"
#include "player/FigurePose.h"
#include "player/FinishController.h"

namespace rs::test {
namespace {

// Degrees between a pivot's rotation now and a reference rotation.
float Turned(const GameObject* inPivot, const Quat& inFrom) {
  const Quat d = glm::inverse(inFrom) * inPivot->transform().localRotation();
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(d.w))));
}

class FigurePoses : public PlayerScene {
 protected:
  FigurePose& runner() { return *body->GetComponent<FigurePose>(); }
  // Moves the player's root along +z at inSpeed for inSeconds, one step per frame.
  void Run(float inSpeed, float inSeconds) {
    for (int i = 0; i < static_cast<int>(inSeconds / kDt); ++i) {
      InFrame(
          [&] { playerRoot->transform().SetPosition(playerRoot->transform().position() + Vec3(0, 0, inSpeed * kDt)); });
    }
  }
};

TEST_F(FigurePoses, TheRunnersLimbsSwingWhileItRunsAndRestWhenItStops) {
  FigurePose& pose = runner();
  Frames(2);
  const Quat legLeft = pose.legLeft->transform().localRotation();
  const Quat legRight = pose.legRight->transform().localRotation();
  const Quat armLeft = pose.armLeft->transform().localRotation();
  Animator* animator = pose.stateAnimator.get();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  float widestLeg = 0.0f, widestArm = 0.0f;
  bool opposite = true;
  for (int i = 0; i < 90; ++i) {
    Run(8.0f, kDt);
    widestLeg = std::max(widestLeg, Turned(pose.legLeft.get(), legLeft));
    widestArm = std::max(widestArm, Turned(pose.armLeft.get(), armLeft));
    // The legs step in turn: one forwards while the other goes back.
    const float left = (glm::inverse(legLeft) * pose.legLeft->transform().localRotation()).x;
    const float right = (glm::inverse(legRight) * pose.legRight->transform().localRotation()).x;
    if (std::fabs(left) > 0.05f && left * right > 0.0f) opposite = false;
  }
  EXPECT_GT(widestLeg, 25.0f);
  EXPECT_GT(widestArm, 25.0f);
  EXPECT_TRUE(opposite);
  EXPECT_EQ(animator->currentStateName(), "Run");
  EXPECT_NEAR(pose.runWeight(), 1.0f, 1e-4f);

  Seconds(1.0f);  // stopped
  EXPECT_EQ(pose.runWeight(), 0.0f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_LT(Turned(pose.legLeft.get(), legLeft), 0.5f);
  EXPECT_LT(Turned(pose.armLeft.get(), armLeft), 6.0f) << "at most the breathing sway";
}

TEST_F(FigurePoses, AJumpToANewPlaceIsNoStride) {
  FigurePose& pose = runner();
  Frames(2);
  InFrame([&] { playerRoot->transform().SetPosition(Vec3(0, 0, 300)); });  // a level load puts it back
  Frames(1);
  EXPECT_EQ(pose.runWeight(), 0.0f);
}

TEST_F(FigurePoses, AWinMakesEveryoneCheerUnderConfettiAndALoadEndsIt) {
  BuildGameplayFeedback(scene());
  PrefabParams p;
  p.Set("maskPoints", 6.0);
  Spawn("finish", Vec3(0, 0, 40), p);
  Frames(2);
  const FinishController& finish = *FinishController::Instance();
  ASSERT_EQ(finish.levelEndCharacter.size(), 6u);
  auto* party = scene().FindComponent<WinCelebration>();
  ASSERT_NE(party, nullptr);

  std::vector<FigurePose*> characters;
  std::vector<float> feet;
  for (const LevelEndCharacters& c : finish.levelEndCharacter) {
    characters.push_back(c.Animator->gameObject()->GetComponent<FigurePose>());
    ASSERT_NE(characters.back(), nullptr);
    feet.push_back(characters.back()->hopTarget->transform().position().y);
    EXPECT_FALSE(characters.back()->cheering());
  }
  InFrame([&] { events().GameWin(50); });
  EXPECT_EQ(party->burstsPlayed(), static_cast<int>(party->confetti.size()));
  for (const Ref<ParticleSystem>& c : party->confetti) EXPECT_TRUE(c->isPlaying());
  EXPECT_TRUE(runner().cheering());

  std::vector<float> highest(characters.size(), -1.0f);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    for (size_t k = 0; k < characters.size(); ++k) {
      highest[k] = std::max(highest[k], characters[k]->hopTarget->transform().position().y - feet[k]);
    }
  }
  for (size_t k = 0; k < characters.size(); ++k) {
    EXPECT_TRUE(characters[k]->cheering()) << k;
    EXPECT_GT(highest[k], 0.3f) << "character " << k << " hops";
    // Arms up: the arm hangs from the shoulder, so up means its local -y now points up.
    const Vec3 hang = characters[k]->armLeft->transform().rotation() * Vec3(0, -1, 0);
    EXPECT_GT(hang.y, 0.5f) << "character " << k << " has its arms up";
  }

  InFrame([&] { events().LoadLevel(); });
  EXPECT_FALSE(runner().cheering());
}

}  // namespace
}  // namespace rs::test
