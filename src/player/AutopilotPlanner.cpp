#include "player/AutopilotPlanner.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/DataManager.h"
#include "platform/input/LateralDrag.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplinePath.h"
#include "player/CollectibleManager.h"
#include "player/FeatherMachine.h"
#include "player/ObjectChanger.h"
#include "player/ObjectFormations.h"
#include "player/ObstacleHit.h"
#include "player/PaintBlue.h"
#include "player/PlayerController.h"
#include "player/ShimmerCollision.h"

namespace rs {

namespace {

constexpr int kLooseLayer = 6;
constexpr float kItemHalfWidth = 0.5f;   // half the item volume's width
constexpr float kBodyReach = 0.8f;       // sideways distance at which the body still collects
constexpr float kSafetyMargin = 0.35f;   // extra clearance from an obstacle's sweep
constexpr float kNarrowGate = 5.0f;      // gates narrower than this must be aimed for
constexpr float kItemLookahead = 16.0f;  // path units ahead in which items are chased
constexpr int kMaxBands = 32;

struct Band {
  float lo, hi;
};

bool Allowed(float inX, const Band* inBands, int inCount, float inLimit) {
  if (inX < -inLimit || inX > inLimit) return false;
  for (int i = 0; i < inCount; ++i) {
    if (inX > inBands[i].lo && inX < inBands[i].hi) return false;
  }
  return true;
}

// The allowed offset nearest to inWant, or false when the bands close the whole road.
bool NearestAllowed(float inWant, const Band* inBands, int inCount, float inLimit, float& outX) {
  float best = 0;
  bool found = false;
  auto consider = [&](float x) {
    if (!Allowed(x, inBands, inCount, inLimit)) return;
    if (!found || std::fabs(x - inWant) < std::fabs(best - inWant)) {
      best = x;
      found = true;
    }
  };
  consider(std::clamp(inWant, -inLimit, inLimit));
  consider(-inLimit);
  consider(inLimit);
  for (int i = 0; i < inCount; ++i) {
    consider(inBands[i].lo - 0.01f);
    consider(inBands[i].hi + 0.01f);
  }
  outX = best;
  return found;
}

// Bands to keep out of, each with how far along the path it stands, gathered in any order.
class PendingBands {
 public:
  // False once full: later bands are not kept.
  bool Add(float inAlong, float inLo, float inHi) {
    if (count_ == kMaxBands) return false;
    pending_[count_++] = Pending{inAlong, Band{inLo, inHi}};
    return true;
  }
  // Copies the bands into outBands, nearest first, keeping each one only while the road
  // stays open with it (seen from inCurrent): a farther band that would close the road is
  // dropped. Returns the number kept.
  int KeepOpen(float inCurrent, float inLimit, Band* outBands) {
    std::sort(pending_, pending_ + count_, [](const Pending& a, const Pending& b) { return a.along < b.along; });
    int bandCount = 0;
    for (int i = 0; i < count_; ++i) {
      outBands[bandCount] = pending_[i].band;
      float probe = 0;
      if (NearestAllowed(inCurrent, outBands, bandCount + 1, inLimit, probe)) ++bandCount;
    }
    return bandCount;
  }

 private:
  struct Pending {
    float along;
    Band band;
  };
  Pending pending_[kMaxBands];
  int count_ = 0;
};

}  // namespace

void AutopilotPlanner::Gather(const Scene& inScene) {
  items_.clear();
  coins_.clear();
  gates_.clear();
  obstacles_.clear();
  std::vector<ObjectFormations*> items;
  inScene.FindComponents(items, true);
  for (ObjectFormations* f : items) items_.emplace_back(f->gameObject());
  std::vector<CollectibleManager*> coins;
  inScene.FindComponents(coins, true);
  for (CollectibleManager* c : coins) coins_.emplace_back(c->gameObject());
  std::vector<ObstacleHit*> hazards;
  inScene.FindComponents(hazards, true);
  for (ObstacleHit* o : hazards) {
    Obstacle entry;
    entry.volume = o->gameObject()->GetComponentInChildren<Collider>(true);
    if (entry.volume) obstacles_.push_back(entry);
  }
  auto addGates = [&](auto* inTag) {
    using T = std::remove_pointer_t<decltype(inTag)>;
    std::vector<T*> found;
    inScene.FindComponents(found, true);
    for (T* g : found) {
      if (Collider* c = g->gameObject()->template GetComponent<Collider>()) gates_.emplace_back(c);
    }
  };
  addGates(static_cast<ObjectChanger*>(nullptr));
  addGates(static_cast<PaintBlue*>(nullptr));
  addGates(static_cast<ShimmerCollision*>(nullptr));
  addGates(static_cast<FeatherMachine*>(nullptr));
}

bool AutopilotPlanner::Project(const Vec3& inWorld, Track& outTrack) const {
  const SplinePath* path = path_.get();
  const PlayerController* player = PlayerController::Instance();
  if (path == nullptr || player == nullptr) return false;
  const Transform& root = player->transform();
  const float a0 = glm::dot(inWorld - root.position(), root.forward());
  SplinePath::Frame frame = path->FrameAtDistance(runnerDistance_ + a0);
  const float a1 = a0 + glm::dot(inWorld - frame.position, frame.forward);
  frame = path->FrameAtDistance(runnerDistance_ + a1);
  outTrack.along = a1;
  outTrack.offset = glm::dot(inWorld - frame.position, frame.right);
  return true;
}

void AutopilotPlanner::Plan(float inMaxSteerSpeed, bool inLosing, float inLookahead, float& ioTarget) {
  PlayerController* player = PlayerController::Instance();
  const SplineFollower* follower = player ? player->GetComponent<SplineFollower>() : nullptr;
  const LateralDrag* drag = player ? player->LateralDrag.get() : nullptr;
  if (follower == nullptr || drag == nullptr || !follower->path) return;
  path_ = follower->path;
  runnerDistance_ = follower->distance();
  const float current = drag->transform().localPosition().x;
  const float limit = std::max(0.0f, drag->halfWidth - 0.05f);
  const float speed = std::max(1.0f, follower->followSpeed);
  const DataManager* data = DataManager::Instance();
  const float spacing = data ? std::max(0.5f, std::fabs(data->OffsetBetweenCollectables.z)) : 1.15f;
  const float lerp = data ? std::max(1.0f, data->LerpSpeed) : 10.0f;
  const int carried = std::max(0, player->ReturnIndex() - 1);
  const float firstZ = player->firstPos ? player->firstPos->localPosition().z : 1.3f;
  const float chainFront = firstZ + spacing * static_cast<float>(carried);
  // The stack's newest item needs this much track to settle into a new lane.
  const float settle =
      speed * (static_cast<float>(carried) / lerp + std::fabs(2.0f * limit) / inMaxSteerSpeed + 0.4f) + 2.0f;
  const float window = (chainFront + settle) * inLookahead;
  const float itemLookahead = kItemLookahead * inLookahead;
  if (inLosing) {
    ioTarget = PlanLoss(current, limit, firstZ, window);
    return;
  }

  // 1. Bands the stack must keep out of, nearest obstacle first.
  PendingBands pending;
  for (Obstacle& o : obstacles_) {
    const Collider* c = o.volume.get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    Track tr;
    if (!Project(t.TransformPoint(c->center), tr)) continue;
    if (!o.seen) {
      o.minCentre = o.maxCentre = tr.offset;
      o.seen = true;
    }
    o.minCentre = std::min(o.minCentre, tr.offset);
    o.maxCentre = std::max(o.maxCentre, tr.offset);
    const Vec3 scale = t.lossyScale();
    const float reach = 0.5f * std::max(std::fabs(c->size.x * scale.x), std::fabs(c->size.y * scale.y));
    const float depth = 0.5f * std::fabs(c->size.z * scale.z) + 0.4f;
    // Items sit from the first one (firstZ) to the chain's front; once the obstacle is
    // behind the first item no carried item can meet it.
    if (tr.along + depth < firstZ - 0.5f || tr.along - depth > window) continue;
    const float clearance = reach + kItemHalfWidth + kSafetyMargin;
    if (!pending.Add(tr.along, o.minCentre - clearance, o.maxCentre + clearance)) break;
  }
  Band bands[kMaxBands];
  const int bandCount = pending.KeepOpen(current, limit, bands);

  // 2. A goal within the allowed lanes.
  bool haveGoal = false;
  float goal = current;
  float goalAlong = 1e9f;
  for (const Ref<Collider>& g : gates_) {
    const Collider* c = g.get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    const float width = std::fabs(c->size.x * c->transform().lossyScale().x);
    if (width >= kNarrowGate) continue;
    Track tr;
    if (!Project(c->transform().TransformPoint(c->center), tr)) continue;
    // Gates side by side (a blue and a pink one) stand at one distance: the nearer to
    // the runner's lane wins.
    const bool abreast = haveGoal && std::fabs(tr.along - goalAlong) < 0.5f;
    if (tr.along < firstZ - 0.5f || tr.along > window || (tr.along >= goalAlong && !abreast)) continue;
    const float halfOpen = std::max(0.0f, 0.5f * width - kItemHalfWidth);
    float x = std::clamp(current, tr.offset - halfOpen, tr.offset + halfOpen);
    if (!Allowed(x, bands, bandCount, limit)) x = tr.offset;
    if (!Allowed(x, bands, bandCount, limit)) continue;
    if (abreast && std::fabs(x - current) >= std::fabs(goal - current)) continue;
    goal = x;
    goalAlong = tr.along;
    haveGoal = true;
  }
  if (!haveGoal) {
    auto chase = [&](const GameObject* inObject, float inHeight) {
      Track tr;
      if (!Project(inObject->transform().position() + Vec3(0, inHeight, 0), tr)) return;
      if (tr.along < 0.2f || tr.along > itemLookahead || tr.along >= goalAlong) return;
      const float time = tr.along / speed;
      if (std::fabs(tr.offset - current) > inMaxSteerSpeed * time * 0.8f + kBodyReach * 0.5f) return;
      const float x = std::clamp(tr.offset, -limit, limit);
      if (std::fabs(x - tr.offset) > kBodyReach * 0.9f) return;
      if (!Allowed(x, bands, bandCount, limit)) return;
      goal = x;
      goalAlong = tr.along;
      haveGoal = true;
    };
    const GameObject* playerObject = player->gameObject();
    for (const ObjRef& item : items_) {
      const GameObject* o = item.get();
      if (o == nullptr || !o->activeInHierarchy() || o->layer() != kLooseLayer) continue;
      if (o->transform().parent() == &playerObject->transform()) continue;
      chase(o, 0.0f);
    }
    for (const ObjRef& coin : coins_) {
      const GameObject* o = coin.get();
      if (o == nullptr || !o->activeInHierarchy()) continue;
      const auto* pickup = o->GetComponent<CollectibleManager>();
      if (pickup && pickup->isTriggered) continue;
      chase(o, 0.0f);
    }
  }
  float x = current;
  if (!NearestAllowed(haveGoal ? goal : current, bands, bandCount, limit, x)) x = current;
  ioTarget = x;
}

// Playing to lose: the nearest knocking obstacle the carried items will still meet is the
// goal, and every loose item ahead forbids a band of body offsets around it (nearest item
// first; a band that would close the road is dropped, and that item may be collected).
float AutopilotPlanner::PlanLoss(float inCurrent, float inLimit, float inFirstZ, float inWindow) {
  PlayerController* player = PlayerController::Instance();
  bool haveGoal = false;
  float goal = inCurrent;
  float goalAlong = 1e9f;
  if (player != nullptr && player->ReturnIndex() > 1) {
    for (const Obstacle& o : obstacles_) {
      const Collider* c = o.volume.get();
      if (c == nullptr || !c->isActiveAndEnabled()) continue;
      Track tr;
      if (!Project(c->transform().TransformPoint(c->center), tr)) continue;
      if (tr.along < inFirstZ - 0.5f || tr.along > inWindow || tr.along >= goalAlong) continue;
      goal = std::clamp(tr.offset, -inLimit, inLimit);
      goalAlong = tr.along;
      haveGoal = true;
    }
  }
  PendingBands pending;
  const Transform* playerTransform = player ? &player->transform() : nullptr;
  for (const ObjRef& item : items_) {
    const GameObject* o = item.get();
    if (o == nullptr || !o->activeInHierarchy() || o->layer() != kLooseLayer) continue;
    if (o->transform().parent() == playerTransform) continue;
    Track tr;
    if (!Project(o->transform().position(), tr)) continue;
    if (tr.along < -0.5f || tr.along > kItemLookahead) continue;
    const float reach = kBodyReach + kItemHalfWidth + kSafetyMargin;
    if (!pending.Add(tr.along, tr.offset - reach, tr.offset + reach)) break;
  }
  Band bands[kMaxBands];
  const int bandCount = pending.KeepOpen(inCurrent, inLimit, bands);
  float x = inCurrent;
  if (!NearestAllowed(haveGoal ? goal : inCurrent, bands, bandCount, inLimit, x)) x = haveGoal ? goal : inCurrent;
  return x;
}

}  // namespace rs
