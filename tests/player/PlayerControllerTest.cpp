// The stack: pickups, the ripple, money on the label, the clear at a level's end, knocking
// items off at obstacles, and handing them out at the finish.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerFixture.h"
#include "platform/time/Animator.h"
#include "platform/input/LateralDrag.h"
#include "platform/base/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Sequences.h"
#include "platform/ui/Text.h"
#include "player/FinishController.h"

namespace rs::test {
namespace {

using PlayerStack = PlayerScene;

// The stack counts the head as entry 0, so one pickup makes it two long. The marker is read before
// the pickup, and the item has to land on it in the same call, without waiting for the chase.
TEST_F(PlayerStack, FirstPickupLandsOnFirstPosAndFollowsTheHead) {
  const Vec3 marker = player->firstPos->position();
  GameObject* item = Collect();
  EXPECT_EQ(Stack(), 2);
  EXPECT_TRUE(NearlyEqual(item->transform().position(), marker));
  EXPECT_EQ(Follower(item)->followObject.get(), Entry(0));
  EXPECT_TRUE(Follower(item)->follow);
  EXPECT_EQ(item->transform().parent(), &playerRoot->transform());
}

TEST_F(PlayerStack, LaterPickupsLandOneOffsetBeyondTheNewestItem) {
  GameObject* first = Collect();
  // Worked out from where the first item actually lies, not from the marker. The items form a
  // chain: each new one is placed from the item before it and follows that one, not the head.
  const Vec3 expected = first->transform().position() + data().OffsetBetweenCollectables;
  GameObject* second = Collect(Vec3(-10, 0, 80));
  EXPECT_EQ(Stack(), 3);
  EXPECT_TRUE(NearlyEqual(second->transform().position(), expected));
  EXPECT_EQ(Follower(second)->followObject.get(), &first->transform());
}

TEST_F(PlayerStack, APickupWithoutTheHeadChangesNothing) {
  // Removes the head's entry too, which leaves the pickup nothing to line up behind. The item has
  // to stay loose where it was.
  player->stackObjects.clear();
  GameObject* item = Spawn("item", Vec3(3, 0, 40));
  Frames(1);
  events().CollectableHit(&item->transform());
  EXPECT_TRUE(player->stackObjects.empty());
  EXPECT_TRUE(NearlyEqual(item->transform().position(), Vec3(3, 0, 40)));
  EXPECT_FALSE(Follower(item)->follow);
}

TEST_F(PlayerStack, RipplePulsesNewestFirstOneItemPerDelayAndNeverTheHead) {
  GameObject* older = Collect();
  Frames(20);  // the first pickup's own pulse is over
  ASSERT_FALSE(Tweens::Get().IsTweening(older));
  // Spawned and reported by hand, so that the pickup falls inside one known frame and the delay
  // can be counted from there.
  GameObject* newer = Spawn("item", Vec3(-10, 0, 60));
  Frames(1);
  InFrame([&] { events().CollectableHit(&newer->transform()); });
  EXPECT_TRUE(Tweens::Get().IsTweening(newer));
  EXPECT_FALSE(Tweens::Get().IsTweening(older));
  // TweenDelayTime 0.04 s: the wait ends in the third frame of 1/60 s after the pickup's.
  Frames(2);
  EXPECT_FALSE(Tweens::Get().IsTweening(older));
  Frames(1);
  EXPECT_TRUE(Tweens::Get().IsTweening(older));
  // The ripple has run through both items by now and stops before entry 0.
  EXPECT_FALSE(Tweens::Get().IsTweening(Entry(0)->gameObject()));
  Frames(30);
  EXPECT_FLOAT_EQ(older->transform().localScale().x, Follower(older)->startScale);
  EXPECT_FLOAT_EQ(newer->transform().localScale().y, Follower(newer)->startScale);
}

TEST_F(PlayerStack, ARippleEndsQuietlyWhenTheStackShrinksUnderIt) {
  Collect();
  Collect(Vec3(-10, 0, 60));
  GameObject* third = Collect(Vec3(-10, 0, 70));
  (void)third;
  const size_t before = Sequences::Get().RunningCount(player);
  ASSERT_GT(before, 0u);
  // The ripple is still waiting to reach the older items when they leave the stack. It has to
  // notice the shorter stack and end, so that no sequence is left running on the player.
  events().ObstacleHit(Entry(1));  // the whole stack goes
  Frames(20);
  EXPECT_EQ(Sequences::Get().RunningCount(player), 0u);
  EXPECT_EQ(Stack(), 1);
}

TEST_F(PlayerStack, MoneyShowsOnTheLabelAndResetsOnLoadWhileItemsStay) {
  Collect();
  events().AddMoney(6.0f);
  // The pickup itself is worth 1, and the event adds 6.
  EXPECT_FLOAT_EQ(data().Money, 7.0f);
  EXPECT_EQ(player->playerText->text, "7$");
  events().LoadLevel();
  EXPECT_FLOAT_EQ(data().Money, 0.0f);
  EXPECT_EQ(player->playerText->text, "0$");
  EXPECT_EQ(Stack(), 2);
  EXPECT_TRUE(player->LateralDrag->enabled());
}

TEST_F(PlayerStack, LevelEndClearsEverythingAboveTheFirstItem) {
  struct Case {
    int items;
    bool win;
    int left;
  };
  // The head and at most one item stay, whether the level is won or lost: no items leave 1 entry,
  // and one, two or four items leave 2.
  const Case cases[] = {{0, true, 1}, {1, false, 2}, {2, true, 2}, {4, false, 2}};
  for (const Case& c : cases) {
    std::vector<GameObject*> items;
    for (int i = 0; i < c.items; ++i) items.push_back(Collect(Vec3(10.0f + static_cast<float>(i), 0, 50)));
    if (c.win) {
      events().GameWin(50);
    } else {
      events().GameLose(50);
    }
    EXPECT_EQ(Stack(), c.left) << c.items << " items";
    for (int i = 0; i < c.items; ++i) {
      // Read before the next frame runs, while the removed items are only marked for destruction
      // and the pointers can still be used.
      EXPECT_EQ(items[static_cast<size_t>(i)]->isPendingDestroy(), i >= 1) << "item " << i + 1 << " of " << c.items;
    }
    // Leave the next case a stack with the head alone.
    Frames(1);
    // Drops the surviving first item from the list but not from the scene, so that the next case's
    // first pickup again becomes entry 1.
    player->stackObjects.resize(1);
  }
}

// ---- obstacles ------------------------------------------------------------------------

TEST_F(PlayerStack, AHitAtTheFirstItemKnocksOffTheWholeTwoItemStack) {
  GameObject* a = Collect();
  GameObject* b = Collect(Vec3(-10, 0, 60));
  Formations(a)->Money = 3;  // a decorated item
  // Brings the total in line with the value of 3 set by hand above: two pickups at 1 each plus 2
  // make 4, exactly what the two items take away when they are knocked off.
  events().AddMoney(2);
  const float before = data().Money;  // 1 + 1 + 2
  const Vec3 pa = a->transform().position();
  const Vec3 pb = b->transform().position();
  bus->events.clear();
  InFrame([&] { events().ObstacleHit(&a->transform()); });
  EXPECT_EQ(Stack(), 1);
  // Newest first, each taking its own value off (the recorder hears the hit itself last).
  ASSERT_EQ(bus->events.size(), 3u);
  // The newest item, worth 1, goes before the decorated one, worth 3. The third record is the hit
  // itself.
  EXPECT_EQ(bus->events[0], "OnAddMoney -1");
  EXPECT_EQ(bus->events[1], "OnAddMoney -3");
  EXPECT_FLOAT_EQ(data().Money, before - 4.0f);
  GameObject* garbage = GameManager::Instance()->garbage.get();
  for (GameObject* item : {a, b}) {
    EXPECT_FALSE(Follower(item)->follow);
    EXPECT_EQ(item->transform().parent(), &garbage->transform());
    // Layer 7 marks an item that can't be picked up yet. It goes back to 6, the loose layer, once
    // the wait is over.
    EXPECT_EQ(item->layer(), 7);
  }
  Frames(17);
  EXPECT_EQ(a->layer(), 7);
  Frames(1);  // 0.3 s after the hit's frame: loose again, and the jump has landed
  for (auto [item, from] : {std::pair{a, pa}, std::pair{b, pb}}) {
    EXPECT_EQ(item->layer(), 6);
    const Vec3 p = item->transform().position();
    const float dx = p.x - from.x;
    const float dz = p.z - from.z;
    // An item lands either straight ahead or 1 to the side, and 3 or 4 units further on. Both
    // values are accepted on each axis because the landing place isn't fixed, while the height has
    // to come back to where it started.
    EXPECT_TRUE(std::fabs(dx + 1.0f) < 1e-3f || std::fabs(dx) < 1e-3f) << dx;
    EXPECT_TRUE(std::fabs(dz - 3.0f) < 1e-3f || std::fabs(dz - 4.0f) < 1e-3f) << dz;
    EXPECT_NEAR(p.y, from.y, 1e-3f);
  }
}

TEST_F(PlayerStack, AHitAtTheNewestItemTakesOnlyThatOne) {
  GameObject* a = Collect();
  GameObject* b = Collect(Vec3(-10, 0, 60));
  events().ObstacleHit(&b->transform());
  EXPECT_EQ(Stack(), 2);
  EXPECT_EQ(Entry(1), &a->transform());
  // Two pickups made 2, and the item knocked off took 1 with it.
  EXPECT_FLOAT_EQ(data().Money, 1.0f);
}

TEST_F(PlayerStack, AHitReportedForAnItemNoLongerInTheStackRemovesNothing) {
  GameObject* a = Collect();
  GameObject* b = Collect(Vec3(-10, 0, 60));
  GameObject* c = Collect(Vec3(-10, 0, 70));
  events().ObstacleHit(&c->transform());  // c leaves, still on layer 7 for 0.3 s
  ASSERT_EQ(c->layer(), 7);
  const float money = data().Money;
  bus->events.clear();
  events().ObstacleHit(&c->transform());
  // The head, a and b. A second report for c must neither take a stacked item in its place nor
  // charge its value again.
  EXPECT_EQ(Stack(), 3);
  EXPECT_EQ(Entry(1), &a->transform());
  EXPECT_EQ(Entry(2), &b->transform());
  EXPECT_FLOAT_EQ(data().Money, money);
  EXPECT_EQ(bus->Count("OnAddMoney"), 0);
}

// ---- the finish ------------------------------------------------------------------------

class PlayerFinish : public PlayerScene {
 protected:
  GameObject* finish = nullptr;
  void BuildFinish(int inMaskPoints) {
    PrefabParams p;
    p.Set("maskPoints", static_cast<double>(inMaskPoints));
    finish = Spawn("finish", Vec3(0, 0, 200), p);
  }
  FinishController& fc() { return *FinishController::Instance(); }
  // Counts the reaction parameters that are on. The tests expect exactly 1, since a character
  // picks one of the four and which one it picks isn't fixed.
  int ParametersOn(const LevelEndCharacters& c) {
    int on = 0;
    for (const char* name : {"0", "1", "2", "3"}) on += c.Animator->GetBool(name) ? 1 : 0;
    return on;
  }
};

// The number of characters doesn't depend on the mask points: 8 points still give 6 characters.
// The three poses match the three item shapes.
TEST_F(PlayerFinish, TheFinishRegistersSixCharactersAndThreePoses) {
  BuildFinish(8);
  EXPECT_EQ(fc().levelEndCharacter.size(), 6u);
  EXPECT_EQ(fc().maskTransforms.size(), 3u);
  for (const LevelEndCharacters& c : fc().levelEndCharacter) {
    EXPECT_TRUE(c.Animator && c.stickPos && c.ParticleSystem);
    for (const char* name : {"0", "1", "2", "3"}) EXPECT_TRUE(c.Animator->HasParameter(name));
  }
}

TEST_F(PlayerFinish, OneItemGoesToTheFirstCharacterAndTheWinFollowsHalfASecondLater) {
  BuildFinish(1);
  GameObject* item = Collect();
  // Taken before the frame that hands the item out, so it is that frame's own number and the win
  // is due exactly 30 later.
  const int putFrame = engine->frame();
  InFrame([&] { events().PutMask(); });
  EXPECT_EQ(Stack(), 1);
  EXPECT_EQ(player->placeCount, 1);
  EXPECT_EQ(item->transform().parent(), fc().levelEndCharacter[0].stickPos.get());
  EXPECT_FALSE(Follower(item)->follow);
  Frames(29);
  EXPECT_EQ(bus->Count("OnGameWin"), 0);
  Frames(1);  // thirty frames (0.5 s) after the hand-out
  ASSERT_EQ(bus->Count("OnGameWin"), 1);
  EXPECT_EQ(bus->FrameOf("OnGameWin"), putFrame + 30);
  EXPECT_EQ(bus->events.back(), "OnGameWin 50");
  // The mask sits in its shape's pose and the character reacted once.
  const Transform* pose = fc().maskTransforms[0].get();
  EXPECT_TRUE(NearlyEqual(item->transform().localPosition(), pose->localPosition(), 1e-3f));
  EXPECT_TRUE(NearlyEqual(item->transform().localScale(), pose->localScale(), 1e-3f));
  EXPECT_EQ(fc().levelEndCharacter[0].ParticleSystem->playCount(), 1);
  EXPECT_EQ(ParametersOn(fc().levelEndCharacter[0]), 1);
  // The index rises as masks reach their characters: 1 here, and 6 when all six characters are
  // served. placeCount above already rises at the hand-out.
  EXPECT_EQ(player->index, 1);
}

TEST_F(PlayerFinish, EightItemsGoToSixCharactersNewestFirstAndTwoEffects) {
  BuildFinish(8);
  std::vector<GameObject*> items;
  for (int i = 0; i < 8; ++i) items.push_back(Collect(Vec3(10.0f + static_cast<float>(i), 0, 50)));
  InFrame([&] {
    // All eight calls fall in one frame, so the hand-outs share one start and the win must still
    // be raised only once.
    for (int i = 0; i < 8; ++i) events().PutMask();
  });
  EXPECT_EQ(Stack(), 1);
  EXPECT_EQ(player->placeCount, 6);
  for (int k = 0; k < 6; ++k) {
    // The hand-out works from the end of the stack: character 0 gets items[7] and character 5 gets
    // items[2], which leaves items[1] and items[0] for the effects.
    GameObject* item = items[static_cast<size_t>(7 - k)];
    EXPECT_EQ(item->transform().parent(), fc().levelEndCharacter[static_cast<size_t>(k)].stickPos.get()) << k;
    EXPECT_TRUE(item->activeSelf());
  }
  for (int k = 0; k < 2; ++k) {
    // The two oldest burst into effects; the spent items leave with the level's objects.
    EXPECT_FALSE(items[static_cast<size_t>(k)]->activeSelf());
    EXPECT_EQ(items[static_cast<size_t>(k)]->transform().parent(), &GameManager::Instance()->garbage->transform());
  }
  EXPECT_EQ(player->particles[0]->playCount(), 1);
  EXPECT_EQ(player->particles[1]->playCount(), 1);
  // The first effect belongs to items[1], the newer of the two left over, and plays where that
  // item lay.
  EXPECT_TRUE(NearlyEqual(player->particles[0]->transform().position(), items[1]->transform().position()));
  EXPECT_EQ(player->particleIndex, 2);
  Frames(29);
  EXPECT_EQ(player->index, 6);
  for (const LevelEndCharacters& c : fc().levelEndCharacter) {
    EXPECT_EQ(c.ParticleSystem->playCount(), 1);
    EXPECT_EQ(ParametersOn(c), 1);
  }
  EXPECT_EQ(bus->Count("OnGameWin"), 0);
  Frames(1);
  EXPECT_EQ(bus->Count("OnGameWin 50"), 1);
}

TEST_F(PlayerFinish, EffectsCycleOverAllButTheLastEntryAcrossLevels) {
  BuildFinish(12);
  // With three entries the cycle covers two, so the four items beyond the six characters play 0,
  // 1, 0 and 1. That is twice each, and the last entry is not touched.
  player->particles.resize(3);  // effects 0, 1 and a last one that is never played
  for (int i = 0; i < 10; ++i) Collect(Vec3(10.0f + static_cast<float>(i), 0, 50));
  for (int i = 0; i < 10; ++i) events().PutMask();  // 6 masks, then effects 0, 1, 0, 1
  EXPECT_EQ(player->particles[0]->playCount(), 2);
  EXPECT_EQ(player->particles[1]->playCount(), 2);
  EXPECT_EQ(player->particles[2]->playCount(), 0);
  events().LoadLevel();
  // The load starts both counters again, so the next level hands out from the first character and
  // the first effect.
  EXPECT_EQ(player->particleIndex, 0);
  EXPECT_EQ(player->placeCount, 0);
}

TEST_F(PlayerFinish, AMaskPointWithNoItemLeftDoesNothing) {
  BuildFinish(3);
  events().PutMask();
  // Longer than the 30 frames a win takes after a hand-out, so a win raised by mistake would have
  // shown. The head alone doesn't count as an item to give.
  Frames(40);
  EXPECT_EQ(player->placeCount, 0);
  EXPECT_EQ(bus->Count("OnGameWin"), 0);
}

TEST_F(PlayerFinish, TheFinishTellsWhenItHasTooFewMaskPointsForTheLevelsItems) {
  std::vector<std::string> errors;
  Log::SetHook([&](Severity s, std::string_view m) {
    if (s == Severity::Error) errors.emplace_back(m);
  });
  // The items have to exist before the finish is built, because the finish compares its mask
  // points with them while it is being spawned.
  for (int i = 0; i < 4; ++i) Spawn("item", Vec3(0, 0, 20.0f + static_cast<float>(i)));
  BuildFinish(3);
  // The hook writes to the local list of errors, so it has to be removed before an assertion can
  // leave the test and end that list's life.
  Log::SetHook({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("3 mask points for 4 items"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rs::test
