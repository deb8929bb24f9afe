/*
 * Keeps the chain of carried items in step with events from the bus. A pickup appends an item and
 * makes it follow the entry before it, an obstacle hit cuts the chain from the struck item to its
 * end, and a mask point takes the newest item off for a finish character or an effect. Money
 * changes travel over the bus too, so pickups and knock-offs both reach AddMoney. The head must be
 * in stackObjects before the first pickup, and sequences and tween callbacks resume later, when
 * the stack may have changed.
 */
#include "player/PlayerController.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/time/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "player/FinishController.h"
#include "player/ObjectFollower.h"
#include "player/ObjectFormations.h"

namespace rs {

namespace {
// Reactions of a finish character, by the number drawn.
constexpr const char* kReactionParameters[] = {"0", "1", "2", "3"};
// Enough for the longest stacks of the bundled levels; pickups beyond it still work.
constexpr size_t kStackReserve = 96;

constexpr float kKnockJumpPower = 2.5f;  // world units the arc rises
constexpr float kKnockJumpTime = 0.25f;  // seconds
constexpr float kMaskTurnTime = 0.3f;    // seconds
constexpr float kMaskMoveTime = 0.5f;    // seconds
}  // namespace

void PlayerController::Awake() {
  // Reserving adds capacity and keeps what is there, so a head already placed in the list survives
  // this call.
  stackObjects.reserve(kStackReserve);
  // The callback captures this, which is why OnDestroy has to unregister the same name.
  EntryPoints::Get().Register("PlayerController.PlaySadParticle", [this](const EntryArgs&) { PlaySadParticle(); });
}

void PlayerController::OnDestroy() { EntryPoints::Get().Unregister("PlayerController.PlaySadParticle"); }

void PlayerController::OnEnable() { Listen(true); }
void PlayerController::OnDisable() { Listen(false); }

// Connecting and disconnecting share one list, so each delegate is removed with the same method
// and object it was added with. With no bus there is nothing to do in either direction.
void PlayerController::Listen(bool inOn) {
  using Bus = EventManager;
  Bus* bus = Bus::Instance();
  if (!bus) return;
  bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&PlayerController::Collectible>(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&PlayerController::Obstacle>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&PlayerController::GameWin>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&PlayerController::GameLose>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&PlayerController::LoadLevel>(this));
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&PlayerController::TapToPlay>(this));
  bus->ConnectOnCollectableHit(inOn, Bus::OnCollectableHitDelegate::Of<&PlayerController::CollectableObj>(this));
  Bus::Connect(inOn, bus->OnObstacleHit, Bus::OnObstacleHitDelegate::Of<&PlayerController::HitObstacle>(this));
  Bus::Connect(inOn, bus->OnAddMoney, Bus::OnAddMoneyDelegate::Of<&PlayerController::AddMoney>(this));
  Bus::Connect(inOn, bus->OnPutMask, Bus::PutMaskDelegate::Of<&PlayerController::PutMask>(this));
}

void PlayerController::Collectible(int32_t) {}
void PlayerController::Obstacle() {}
void PlayerController::TapToPlay() {}
void PlayerController::GameWin(int32_t) { ClearStackObjects(); }
void PlayerController::GameLose(int32_t) { ClearStackObjects(); }

// Resets the counters for a new level but leaves particleIndex and the stack alone. The label is
// written directly, so it shows zero even when there is no DataManager.
void PlayerController::LoadLevel() {
  if (DataManager* data = DataManager::Instance()) data->Money = 0.0f;
  index = 0;
  placeCount = 0;
  if (Text* label = playerText.get()) label->SetText("0$");
  if (GameObject* body = gameObject()->child(0)) {
    if (auto* drag = body->GetComponent<rs::LateralDrag>()) drag->SetEnabled(true);
  }
}

// Compares by identity and gives -1 for an unknown item. The null check matters because an empty
// entry in the list would otherwise match a null argument.
int PlayerController::IndexOf(const Transform* inItem) const {
  if (inItem == nullptr) return -1;
  for (size_t i = 0; i < stackObjects.size(); ++i) {
    if (stackObjects[i].get() == inItem) return static_cast<int>(i);
  }
  return -1;
}

// Places the item, links it to the entry in front and appends it. The previous last entry is read
// before the append; read afterwards, it would be the new item, which would then follow itself.
void PlayerController::CollectableObj(Transform* objTransform) {
  // The head must be in the list before the first pickup; without it nothing is changed.
  if (stackObjects.empty() || objTransform == nullptr) return;
  const DataManager* data = DataManager::Instance();
  Transform* last = stackObjects.back().get();
  Vec3 target;
  if (stackObjects.size() == 1) {
    const Transform* marker = firstPos.get();
    target = marker ? marker->position() : transform().position();
  } else {
    // The new item goes one offset beyond the last: with the last at z 5 and an offset of 1 along
    // z, it is placed at z 6.
    target = (last ? last->position() : transform().position()) + (data ? data->OffsetBetweenCollectables : Vec3(0.0f));
  }
  objTransform->SetPosition(target);
  if (auto* follower = objTransform->gameObject()->GetComponent<ObjectFollower>()) {
    follower->followObject = last;
    follower->follow = true;
  }
  stackObjects.emplace_back(objTransform);
  // Started after the append, so the ripple begins at the item just collected.
  StartSequence(this, ScaleEffect());
  objTransform->SetParent(&transform(), true);
}

// Scales the items up one after another from the newest to entry 1, leaving out the head. The
// stack can shrink during a wait, so the bound is tested again at each step and the entry is
// fetched afresh by index. With five entries i runs 4, 3, 2, 1; if a hit cuts the list to three
// during the first wait, i becomes 3 and the ripple ends.
Sequence PlayerController::ScaleEffect() {
  int i = static_cast<int>(stackObjects.size()) - 1;
  while (i > 0 && i < static_cast<int>(stackObjects.size())) {
    if (Transform* entry = stackObjects[static_cast<size_t>(i)].get()) {
      if (auto* follower = entry->gameObject()->GetComponent<ObjectFollower>()) follower->ScaleUp();
    }
    const DataManager* data = DataManager::Instance();
    co_await Wait(data ? data->TweenDelayTime : 0.0f);
    --i;
  }
}

// The amount may be negative: HitObstacle sends the value of a lost item with its sign turned. The
// total is not clamped.
void PlayerController::AddMoney(float _money) {
  DataManager* data = DataManager::Instance();
  if (data == nullptr) return;
  data->Money += _money;
  ShowMoney();
}

void PlayerController::ShowMoney() {
  const DataManager* data = DataManager::Instance();
  if (Text* label = playerText.get(); label && data) label->SetFloat(data->Money, {}, "$");
}

void PlayerController::ClearStackObjects() {
  for (int i = static_cast<int>(stackObjects.size()) - 1; i >= 2; --i) {
    if (Transform* entry = stackObjects[static_cast<size_t>(i)].get()) scene().Destroy(entry->gameObject());
    stackObjects.erase(stackObjects.begin() + i);
  }
}

// Removes the struck item and all newer ones, walking from the tail so that each erase takes the
// last entry and shifts nothing. With six entries and a hit on index 3, entries 5, 4 and 3 go and
// 0, 1 and 2 stay. The lower limit of 1 keeps the head even if the head itself is reported.
void PlayerController::HitObstacle(Transform* hitObjIndex) {
  const int h = IndexOf(hitObjIndex);
  // An item that is no longer in the stack (knocked off a moment ago and still on the
  // stacked layer) touches nothing of the stack: nothing is knocked off, no money moves.
  if (h < 0) return;
  EventManager* bus = EventManager::Instance();
  GameManager* game = GameManager::Instance();
  GameObject* garbage = game ? game->garbage.get() : nullptr;
  for (int i = static_cast<int>(stackObjects.size()) - 1; i >= std::max(h, 1); --i) {
    Transform* entry = stackObjects[static_cast<size_t>(i)].get();
    if (entry != nullptr) {
      GameObject* item = entry->gameObject();
      if (auto* follower = item->GetComponent<ObjectFollower>()) {
        StartSequence(follower, follower->ChangeLayer());
        // Following ends before the jump starts; otherwise the follower and the tween would both
        // be setting the item's position.
        follower->follow = false;
      }
      if (const auto* formations = item->GetComponent<ObjectFormations>(); formations && bus) {
        // Goes over the bus rather than straight to the total, so other listeners to OnAddMoney
        // see the loss as well.
        bus->AddMoney(-formations->Money);
      }
      const Vec3 p = entry->position();
      const int dx = Engine::random().Range(-1, 1);  // -1 or 0
      const int dz = Engine::random().Range(3, 5);   // 3 or 4
      // The item lands ahead of where it was and at the same height: from (2, 1, 10) with dx -1
      // and dz 4 it comes down at (1, 1, 14).
      Tweens::Get()
          .Jump(item, Vec3(p.x + static_cast<float>(dx), p.y, p.z + static_cast<float>(dz)), kKnockJumpPower, 1,
                kKnockJumpTime)
          .SetEase(Ease::InCubic);
      // Takes the item out of the player's object, which would otherwise carry it along. Without a
      // garbage object it keeps its present parent.
      if (garbage) entry->SetParent(&garbage->transform(), true);
    }
    stackObjects.erase(stackObjects.begin() + i);
  }
}

// Hands out one item per call, newest first. A stack holding just the head returns at once, so
// further mask points neither take the head nor start another level end.
void PlayerController::PutMask() {
  if (stackObjects.size() < 2) return;
  Transform* last = stackObjects.back().get();
  FinishController* finish = FinishController::Instance();
  if (last != nullptr) {
    GameObject* item = last->gameObject();
    // Both limits apply, so a finish with fewer than six characters sends the remaining items to
    // the effects early. Without a FinishController every item goes there.
    const bool toCharacter = placeCount < kMaskCharacters && finish != nullptr &&
                             placeCount < static_cast<int>(finish->levelEndCharacter.size());
    if (toCharacter) {
      const auto* formations = item->GetComponent<ObjectFormations>();
      currentIndex = formations ? formations->ReturnIndex() : 0;
      if (auto* follower = item->GetComponent<ObjectFollower>()) follower->follow = false;
      const LevelEndCharacters& character = finish->levelEndCharacter[static_cast<size_t>(placeCount)];
      if (Transform* stick = character.stickPos.get()) last->SetParent(stick, true);
      // The item's formation index selects its pose on the character. An index outside
      // maskTransforms gives no pose, and the item is attached without any tween.
      const Transform* pose = currentIndex >= 0 && currentIndex < static_cast<int>(finish->maskTransforms.size())
                                  ? finish->maskTransforms[static_cast<size_t>(currentIndex)].get()
                                  : nullptr;
      if (pose != nullptr) {
        Tweens& tweens = Tweens::Get();
        tweens.RotateLocal(item, pose->localEulerAngles(), kMaskTurnTime, RotateMode::Fast);
        tweens.ScaleTo(item, pose->localScale(), kMaskTurnTime);
        // The move lasts 0.5 s against 0.3 s for the turn and the scaling, so its completion marks
        // the mask as fully in place.
        tweens.MoveLocal(item, pose->localPosition(), kMaskMoveTime).OnComplete([this] { MaskArrived(); });
      }
      stackObjects.pop_back();
      // Counted at the hand-out, not on arrival, so the next mask point picks the next character
      // even while this mask is still moving.
      ++placeCount;
    } else {
      // Beyond the sixth mask the item bursts into an effect. Fewer than two effects is a
      // set-up error caught when the level is built; the index is kept in range regardless.
      if (!particles.empty()) {
        if (particleIndex < 0 || particleIndex >= static_cast<int>(particles.size())) particleIndex = 0;
        rs::ParticleSystem* effect = particles[static_cast<size_t>(particleIndex)].get();
        // The effect is moved to the item before it plays, so the burst appears where the item
        // vanishes.
        if (effect) effect->transform().SetPosition(last->position());
        item->SetActive(false);
        if (effect) effect->Play();
        ++particleIndex;
        if (particleIndex == static_cast<int>(particles.size()) - 1) particleIndex = 0;
      } else {
        item->SetActive(false);
      }
      // The spent item goes with the level's objects: left under the player it would pile
      // up, hidden, level after level.
      if (GameManager* game = GameManager::Instance(); game && game->garbage) {
        last->SetParent(&game->garbage->transform(), true);
      }
      stackObjects.pop_back();
    }
  } else {
    stackObjects.pop_back();
  }
  // Tested after the removal, whichever branch made it, so the hand-out that leaves the head alone
  // starts the level end.
  if (stackObjects.size() == 1) StartSequence(this, CallLevelEnd());
}

// Uses index, the count of arrivals, because placeCount may already have moved on to later masks.
// Matching mask to character relies on the moves finishing in the order they began, which their
// equal duration provides. The count advances even when no character can be found.
void PlayerController::MaskArrived() {
  const FinishController* finish = FinishController::Instance();
  if (finish == nullptr || index < 0 || index >= static_cast<int>(finish->levelEndCharacter.size())) {
    ++index;
    return;
  }
  const LevelEndCharacters& character = finish->levelEndCharacter[static_cast<size_t>(index)];
  if (rs::ParticleSystem* effect = character.ParticleSystem.get()) effect->Play();
  // The upper bound is excluded, so r runs from 0 to 3 and fits the four parameter names.
  const int r = Engine::random().Range(0, 4);
  if (rs::Animator* animator = character.Animator.get()) animator->SetBool(kReactionParameters[r], true);
  ++index;
}

// The wait equals the mask's move time, so a shorter one would announce the win before the last
// mask has arrived.
Sequence PlayerController::CallLevelEnd() {
  co_await Wait(kLevelEndDelay);
  if (EventManager* bus = EventManager::Instance()) bus->GameWin(kLevelEndCoins);
}

void PlayerController::PlaySadParticle() {
  if (rs::ParticleSystem* effect = sadParticle.get()) effect->Play();
}

// Writes object names and counts instead of references; an empty stack entry appears as "null", so
// positions in the list stay readable.
void PlayerController::Describe(FieldWriter& ioOut) const {
  std::vector<std::string> names;
  names.reserve(stackObjects.size());
  for (const TransformRef& t : stackObjects) names.push_back(t ? t->gameObject()->name() : std::string("null"));
  ioOut.Field("stackObjects", names);
  ioOut.Field("playerText", playerText ? playerText->gameObject() : nullptr);
  ioOut.Field("firstPos", firstPos ? firstPos->gameObject() : nullptr);
  ioOut.Field("LateralDrag", LateralDrag ? LateralDrag->gameObject() : nullptr);
  ioOut.Field("placeCount", placeCount);
  ioOut.Field("currentIndex", currentIndex);
  ioOut.Field("index", index);
  ioOut.Field("particles", static_cast<int>(particles.size()));
  ioOut.Field("particleIndex", particleIndex);
  ioOut.Field("sadParticle", sadParticle ? sadParticle->gameObject() : nullptr);
}

}  // namespace rs
