// The track's trigger volumes, driven through the physics step: the runner's body touches
// loose items, coins, plain obstacles, the finish entry and mask points; stacked items
// touch knocking obstacles and the feather machine.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/time/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "player/CollectibleManager.h"
#include "player/FeatherMachine.h"
#include "player/ObstacleHit.h"
#include "player/ObstacleManager.h"
#include "player/ShimmerAnimation.h"

namespace rs::test {
namespace {

using TrackTriggers = PlayerScene;

// The bus must carry the hit before the money, and the item must still be on the loose layer, 6,
// at both reports; it moves to layer 7 only afterwards.
TEST_F(TrackTriggers, TouchingALooseItemCollectsItThenPaysThenMovesItToTheStackLayer) {
  // A recorder of the item's layer at each report.
  GameObject* item = Spawn("item", Vec3(0, 0, 0.2f));
  std::vector<int> layers;
  // Notes the item's layer inside each callback, since after the frame only the final layer can be
  // read.
  struct LayerProbe : Component {
    std::vector<int>* out = nullptr;
    GameObject* item = nullptr;
    void OnEnable() override {
      auto* b = EventManager::Instance();
      EventManager::Connect(true, b->OnAddMoney, EventManager::OnAddMoneyDelegate::Of<&LayerProbe::Money>(this));
      b->SubscribeOnCollectableHit(EventManager::OnCollectableHitDelegate::Of<&LayerProbe::Hit>(this));
    }
    void OnDisable() override {
      auto* b = EventManager::Instance();
      // The bus may already be gone when the scene is torn down, so there may be nothing to
      // unsubscribe from.
      if (!b) return;
      EventManager::Connect(false, b->OnAddMoney, EventManager::OnAddMoneyDelegate::Of<&LayerProbe::Money>(this));
      b->UnsubscribeOnCollectableHit(EventManager::OnCollectableHitDelegate::Of<&LayerProbe::Hit>(this));
    }
    void Money(float) { out->push_back(item->layer()); }
    void Hit(Transform*) { out->push_back(item->layer()); }
  };
  auto* probe = scene().CreateObject("probe")->AddComponent<LayerProbe>();
  // The pointers are set after AddComponent, which is early enough: OnEnable does not use them and
  // no frame has run yet. The vector dies with the test body while the engine lives until
  // TearDown, so OnDisable must not touch it.
  probe->out = &layers;
  probe->item = item;
  Frames(2);
  // Comparing the whole list also proves that the second frame neither collects nor pays again.
  EXPECT_EQ(bus->events, (std::vector<std::string>{"OnCollectableHit item", "OnAddMoney 1"}));
  EXPECT_EQ(layers, (std::vector<int>{6, 6}));
  EXPECT_EQ(item->layer(), 7);
  EXPECT_EQ(Stack(), 2);
  EXPECT_FLOAT_EQ(data().Money, 1.0f);
}

// Only the runner's body collects. The loose item is put right on the carried one, and collecting
// it would raise the stack from 2 to 3.
TEST_F(TrackTriggers, AStackedItemTouchingALooseOneDoesNotCollectIt) {
  GameObject* carried = Collect();
  Frames(2);
  GameObject* loose = Spawn("item", carried->transform().position());
  Frames(3);
  EXPECT_EQ(loose->layer(), 6);
  EXPECT_EQ(Stack(), 2);
}

TEST_F(TrackTriggers, StackedItemsMeetGatesThemselvesButHandNothingOutAtMaskPoints) {
  GameObject* item = Collect();
  Frames(1);
  // Read after the item has joined the stack, so the gate and the mask point below are set where
  // it now rides, not where it was picked up.
  const Vec3 at = item->transform().position();
  PrefabParams blue;
  blue.Set("isBlue", true);
  Spawn("gate_paint", at, blue);
  Frames(1);
  EXPECT_EQ(Formations(item)->lastColor, 1);
  // A mask point under the item, the finish entry far behind the runner.
  PrefabParams p;
  p.Set("maskPoints", 1.0);
  // The mask point lies 14 units past the entry, so an entry at z - 14 puts it at the item's own
  // z.
  Spawn("finish", at - Vec3(0, 0, 14.0f), p);
  Frames(2);
  EXPECT_EQ(bus->Count("OnPutMask"), 0);
  EXPECT_EQ(Stack(), 2);
}

// The runner starts off centre with the drag on, so the test can see both undone: the drag is
// switched off in the frame of the touch and the body is back at x = 0 within 31 frames.
TEST_F(TrackTriggers, TheFinishEntryWithNothingCarriedLosesWithFiftyThenPlaysTheSadEffect) {
  body->transform().SetLocalPosition(Vec3(1.5f, 0, 0));
  player->LateralDrag->SetEnabled(true);
  // Starts at -1 so that a probe that was never called cannot pass for the expected 0.
  int sadPlaysAtLose = -1;
  struct LoseProbe : Component {
    int* out = nullptr;
    void OnEnable() override {
      EventManager::Instance()->SubscribeOnGameLose(EventManager::OnGameLoseDelegate::Of<&LoseProbe::Lose>(this));
    }
    void OnDisable() override {
      if (auto* b = EventManager::Instance())
        b->UnsubscribeOnGameLose(EventManager::OnGameLoseDelegate::Of<&LoseProbe::Lose>(this));
    }
    // Reads the play count while the lose event is still being delivered, which fixes the order of
    // event and effect.
    void Lose(int32_t) { *out = PlayerController::Instance()->sadParticle->playCount(); }
  };
  scene().CreateObject("probe")->AddComponent<LoseProbe>()->out = &sadPlaysAtLose;
  PrefabParams p;
  p.Set("maskPoints", 1.0);
  // Shares the body's x of 1.5, since it is the body and not the root that has to meet the entry.
  Spawn("finish", Vec3(1.5f, 0, 0.1f), p);
  Frames(1);
  EXPECT_EQ(bus->Count("OnGameLose 50"), 1);
  EXPECT_EQ(sadPlaysAtLose, 0);  // every subscriber ran before the effect started
  EXPECT_EQ(player->sadParticle->playCount(), 1);
  EXPECT_FALSE(player->LateralDrag->enabled());
  Frames(31);
  EXPECT_NEAR(body->transform().position().x, 0.0f, 1e-4f);
}

// One carried item is enough to avoid the loss. The single mask point then takes it, bringing the
// stack from 2 to 1, and the win follows within half a second.
TEST_F(TrackTriggers, TheFinishEntryWithAnItemGoesOnToTheMaskPoints) {
  Collect();
  PrefabParams p;
  p.Set("maskPoints", 1.0);
  GameObject* finish = Spawn("finish", Vec3(0, 0, 0.1f), p);
  Frames(1);
  EXPECT_EQ(bus->Count("OnGameLose"), 0);
  EXPECT_FALSE(player->LateralDrag->enabled());
  // Walk the runner over the mask point (14 units past the entry).
  playerRoot->transform().SetPosition(finish->transform().position() + Vec3(0, 0, 14.0f));
  Frames(1);
  EXPECT_EQ(bus->Count("OnPutMask"), 1);
  EXPECT_EQ(Stack(), 1);
  Frames(30);
  EXPECT_EQ(bus->Count("OnGameWin 50"), 1);
}

// A touch before the start must not use the coin up: it pays 5 on a new entry once the level runs.
TEST_F(TrackTriggers, ACoinGivesItsCoinsOnceAndOnlyWhileTheLevelRuns) {
  GameObject* coin = Spawn("coin", Vec3(0, 0, 0.0f));
  Frames(2);  // not running: nothing, and the pickup stays
  EXPECT_EQ(bus->Count("OnCollectible"), 0);
  EXPECT_TRUE(coin->activeSelf());
  // Leave the volume, start the level, come back.
  playerRoot->transform().SetPosition(Vec3(0, 0, -10));
  // A frame outside lets the physics step see the runner leave, so that coming back counts as a
  // new entry.
  Frames(1);
  events().TapToPlay();
  playerRoot->transform().SetPosition(Vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(bus->events.back(), "OnJustGainCoin 5");
  EXPECT_EQ(bus->Count("OnCollectible 0"), 1);
  // Switched off as well as marked, so the coin cannot be touched a second time.
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_TRUE(coin->GetComponent<CollectibleManager>()->isTriggered);
}

// The recorder's text holds only the amount of OnJustGainCoin, so a probe of its own catches the
// point.
TEST_F(TrackTriggers, ACoinReportsItsScreenPointSeenByTheMainCamera) {
  GameObject* camObject = scene().CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition(Vec3(0, 4, -8));
  auto* camera = camObject->AddComponent<Camera>();
  Vec3 got(0.0f);
  struct CoinProbe : Component {
    Vec3* out = nullptr;
    void OnEnable() override {
      EventManager::Instance()->SubscribeOnJustGainCoin(
          EventManager::OnJustGainCoinDelegate::Of<&CoinProbe::Coin>(this));
    }
    void OnDisable() override {
      if (auto* b = EventManager::Instance())
        b->UnsubscribeOnJustGainCoin(EventManager::OnJustGainCoinDelegate::Of<&CoinProbe::Coin>(this));
    }
    void Coin(int32_t, Vec3 p) { *out = p; }
  };
  scene().CreateObject("probe")->AddComponent<CoinProbe>()->out = &got;
  // Started before the coin is spawned, because a coin touched while the level is not running
  // reports nothing.
  events().TapToPlay();
  GameObject* coin = Spawn("coin", Vec3(0.3f, 0, 0));
  // Worked out before the frame in which the coin is taken, from the place where it was spawned.
  const Vec3 expected = camera->WorldToScreenPoint(coin->transform().position());
  Frames(1);
  EXPECT_TRUE(NearlyEqual(got, expected, 1e-3f));
}

TEST_F(TrackTriggers, APlainObstacleReportsOnceAndGoesAway) {
  events().TapToPlay();
  GameObject* bump = Spawn("obstacle", Vec3(0, 0, 0));
  // The second frame would show a repeated report if the obstacle had stayed active.
  Frames(2);
  EXPECT_EQ(bus->Count("OnObstacle"), 1);
  EXPECT_FALSE(bump->activeSelf());
  EXPECT_EQ(Stack(), 1);
}

// Two items touch the hazard in the same frame, yet one hit and one haptic request come out: the
// first contact sets isHit, which holds the others back until it clears 0.1 s later.
TEST_F(TrackTriggers, AKnockingObstacleReportsOneHitPerTenthOfASecond) {
  GameObject* a = Collect();
  GameObject* b = Collect(Vec3(-10, 0, 60));
  // The items were picked up 20 units apart in x, so a hazard 6 units wide can hold both only once
  // they have joined the stack.
  Frames(2);
  // Both items sit inside the hazard's bar at once.
  PrefabParams p;
  p.Set("size", Vec3(6.0f, 6.0f, 6.0f));
  GameObject* hazard = Spawn("knock_obstacle", b->transform().position() - Vec3(0, 1, 0), p);
  hazard->GetComponentInChildren<Collider>()->center = Vec3(0.0f);
  // The haptics record is shared, so requests made before the hazard are dropped to make the count
  // below its own.
  Haptics::Get().ClearRecord();
  Frames(1);
  EXPECT_EQ(bus->Count("OnObstacleHit"), 1);
  ASSERT_EQ(Haptics::Get().requests().size(), 1u);
  EXPECT_EQ(Haptics::Get().requests()[0].type, HapticType::Failure);
  EXPECT_TRUE(hazard->GetComponent<ObstacleHit>()->isHit);
  Frames(6);  // 0.1 s: armed again
  EXPECT_FALSE(hazard->GetComponent<ObstacleHit>()->isHit);
  (void)a;
}

// The gate stands far from the runner, so no real contact interferes and the test calls the
// trigger methods by hand in the order it needs.
TEST_F(TrackTriggers, TheFeatherMachineOpensOnceAndHoldsWhileItemsPass) {
  GameObject* gate = Spawn("gate_feather", Vec3(30, 0, 300));
  auto* machine = gate->GetComponent<FeatherMachine>();
  Animator* animator = machine->_animator.get();
  GameObject* item = Collect();
  Frames(1);
  machine->OnTriggerEnter(*item);
  EXPECT_TRUE(animator->GetBool("open"));
  EXPECT_TRUE(machine->isHit);
  // The clip's event at its middle freezes it while no item has left.
  Frames(40);
  EXPECT_EQ(animator->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(animator->speed, 0.0f);
  EXPECT_FALSE(machine->isHit);  // the 0.2 s count is long over
  machine->OnTriggerExit(*item);
  EXPECT_TRUE(machine->exit);
  EXPECT_FLOAT_EQ(machine->timer, 0.0f);
  // The next entry starts the clip again 0.2 s later; with an exit since, it runs on.
  machine->OnTriggerEnter(*item);
  // At 60 frames a second 0.2 s is 12 frames: after 11 the clip is still frozen, and the twelfth
  // sets it going.
  Frames(11);
  EXPECT_FLOAT_EQ(animator->speed, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
  // This exit comes before the restarted clip reaches its middle, so the event there finds that an
  // item has left and does not freeze it again.
  machine->OnTriggerExit(*item);
  Frames(60);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
}

TEST_F(TrackTriggers, TheShimmerPulseSwingsBetweenOneAndAHundred) {
  GameObject* gate = Spawn("gate_shimmer", Vec3(30, 0, 300));
  auto* pulse = gate->GetComponentInChildren<ShimmerAnimation>();
  ASSERT_NE(pulse, nullptr);
  pulse->smoothTime = 60.0f;  // 300 weight units a second up
  // Falls at half the rising speed, 150 units a second: 5 units a frame up, 2.5 down.
  pulse->smoothTime2 = 30.0f;
  Frames(1);
  SkinnedMeshRenderer* mesh = pulse->skinnedMeshRenderer.get();
  ASSERT_NE(mesh, nullptr);
  // Start beyond the opposite ends, so the first weight read replaces both.
  float lo = 1e9f, hi = -1e9f;
  bool fell = false;
  // A full swing takes about 20 frames up and 40 down, so 240 frames cover about four.
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const float w = mesh->GetBlendShapeWeight(0);
    lo = std::min(lo, w);
    hi = std::max(hi, w);
    fell = fell || !pulse->increase;
  }
  EXPECT_TRUE(fell);
  EXPECT_GE(hi, 100.0f);
  // The pulse turns only after a step has reached the limit, so it may overshoot by one frame's
  // step: up to 105 at the top and down to -1.5 at the bottom. The 1e-3 allows for float rounding.
  EXPECT_LE(hi, 100.0f + 300.0f / 60.0f + 1e-3f);
  EXPECT_LT(lo, 1.0f);
  EXPECT_GE(lo, 1.0f - 150.0f / 60.0f - 1e-3f);
}

}  // namespace
}  // namespace rs::test
