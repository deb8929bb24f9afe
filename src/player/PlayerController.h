// The player's stack: the ordered list of items the runner carries, the level's money
// total on the runner's label, knocking items off at obstacles and handing them out as
// masks at the finish.
//
// Stack: `stackObjects[0]` is the head, a fixed object of the character that the first
// item follows; entries 1.. are the collected items in pickup order, newest last. Items in
// the stack are children of this component's object (the one the path follower moves),
// lie on physics layer 7 and each follows the entry before it (ObjectFollower). Every
// removal takes a tail of the list and never index 0, so the follow links never need
// repair.
//
// Money: the total is DataManager.Money, the sum of every OnAddMoney since the level was
// loaded, shown as e.g. "7$".
//
// The component detects nothing itself: it answers the bus (OnCollectableHit, OnAddMoney,
// OnObstacleHit, OnPutMask, ...). It exists once (`PlayerController::Instance()`).
//
// Lifetime: built with the player and lives for the whole scene; the stack outlives the
// level (a level ends with the head alone). The pickup ripples, the level-end wait and the
// mask tweens' arrival step run on later frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Manager.h"
#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class LateralDrag;
class ParticleSystem;
class Text;

class PlayerController : public Component, public Manager<PlayerController> {
 public:
  std::vector<TransformRef> stackObjects;          // entry 0 the head, then the items, newest last
  Ref<Text> playerText;                            // shows the money total ("7$")
  TransformRef firstPos;                           // where the first collected item is placed
  Ref<rs::LateralDrag> LateralDrag;                // the drag controller on the character's body
  int placeCount = 0;                              // masks placed in this level
  int currentIndex = 0;                            // formation index of the item being handed out
  int index = 0;                                   // mask arrivals completed in this level
  std::vector<Ref<rs::ParticleSystem>> particles;  // stand-ins for items beyond the sixth
  int particleIndex = 0;                           // next entry of particles (kept across levels)
  Ref<rs::ParticleSystem> sadParticle;             // played when the level is lost at the finish

  // Masks placed on characters before the rest turn into effects.
  static constexpr int kMaskCharacters = 6;
  // Coins of a won or lost level, whatever was carried.
  static constexpr int32_t kLevelEndCoins = 50;
  // Seconds from the last hand-out to the win.
  static constexpr float kLevelEndDelay = 0.5f;

  // Entries in the stack, head included: 1 while no item is carried.
  int ReturnIndex() const { return static_cast<int>(stackObjects.size()); }
  // Plays sadParticle (an entry point for scene bindings: "PlayerController.PlaySadParticle").
  void PlaySadParticle();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Listen(bool inOn);
  // Bus handlers.
  void Collectible(int32_t addedReward);
  void Obstacle();
  void GameWin(int32_t GainedCoin);
  void GameLose(int32_t GainedCoin);
  void LoadLevel();
  void TapToPlay();
  void CollectableObj(Transform* objTransform);
  void HitObstacle(Transform* hitObjIndex);
  void AddMoney(float _money);
  void PutMask();

  void ClearStackObjects();
  void ShowMoney();
  void MaskArrived();
  int IndexOf(const Transform* inItem) const;
  Sequence ScaleEffect();
  Sequence CallLevelEnd();
};

}  // namespace rs
