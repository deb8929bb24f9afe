// Bullet side of the physics world.
//
// Data
// - Volume table: one entry per registered Collider (slot index + registration serial).
//   The entry owns the Bullet shape and a plain collision object; while its object
//   carries a registered Rigidbody and it is that object's first Collider, the body's
//   btRigidBody stands in for the plain object. Bullet objects carry the slot as user
//   index, so broadphase pairs map straight back to entries.
// - Body table: one entry per registered Rigidbody, owning its btRigidBody (and an empty
//   shape for a body without a Collider).
// - Pair lists: overlapping pairs of the previous and the current step, sorted by the two
//   serials; they are swapped every step and keep their capacity.
//
// Plain volumes are static, sleeping Bullet objects whose AABB is refreshed here only when
// their pose or shape changed, so 500 resting triggers cost almost nothing; the near
// callback skips the narrowphase for a pair of which neither side changed since the last
// step and reuses that step's answer (the pair can only have started to overlap if a side
// moved, which gives a fresh test).
#include "platform/physics/Physics.h"

#include "platform/base/Context.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/base/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace rs {

namespace {


constexpr float kMinExtent = 1e-4f;  // world units: a zero-scaled volume shrinks to this
constexpr float kMinMass = 1e-6f;
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btQuaternion ToBt(const Quat& q) {
  const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(n2 > 1e-12f) || !std::isfinite(n2)) return btQuaternion::getIdentity();
  const float inv = 1.0f / std::sqrt(n2);
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// World pose of an object, computed in one walk up its parents with exactly the arithmetic
// of Transform::position/rotation/lossyScale, so poses compare exactly from step to step.
struct WorldPose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
  bool operator==(const WorldPose& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale;
  }
};

btTransform VolumeTransform(const WorldPose& inPose, const Vec3& inCenter) {
  const Vec3 p = inPose.position + inPose.rotation * (inPose.scale * inCenter);
  return btTransform(ToBt(inPose.rotation), ToBt(p));
}

Collider::Shape NormalShape(Collider::Shape inShape) {
  return (inShape == Collider::Sphere || inShape == Collider::Capsule) ? inShape : Collider::Box;
}

float Extent(float inValue) { return std::isfinite(inValue) ? std::max(inValue, kMinExtent) : kMinExtent; }

// Bullet's measures of a volume at a lossy scale: box full extents; sphere (radius, 0, 0);
// capsule (radius, length of the straight middle, 0).
Vec3 ShapeDims(Collider::Shape inShape, const Vec3& inSize, const Vec3& inScale) {
  const Vec3 s = glm::abs(inScale);
  const Vec3 size = glm::abs(inSize);
  switch (inShape) {
    case Collider::Sphere:
      return {0.5f * size.x * std::max({s.x, s.y, s.z}), 0.0f, 0.0f};
    case Collider::Capsule: {
      const float r = 0.5f * size.x * std::max(s.x, s.z);
      return {r, std::max(0.0f, size.y * s.y - 2.0f * r), 0.0f};
    }
    case Collider::Box:
      break;
  }
  return size * s;
}

// Shapes are made at unit size and resized in place (scale pulses resize every frame).
// Boxes have no margin: their extents are exact and any size, however small, is valid.
std::unique_ptr<btCollisionShape> MakeShape(Collider::Shape inShape) {
  switch (inShape) {
    case Collider::Sphere:
      return std::make_unique<btSphereShape>(0.5f);
    case Collider::Capsule:
      return std::make_unique<btCapsuleShape>(1.0f, 2.0f);  // radius 1, straight length 2
    case Collider::Box:
      break;
  }
  auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  box->setMargin(0.0f);
  return box;
}

void ResizeShape(btCollisionShape& ioShape, Collider::Shape inShape, const Vec3& inDims) {
  switch (inShape) {
    case Collider::Sphere:
      static_cast<btSphereShape&>(ioShape).setUnscaledRadius(Extent(inDims.x));
      return;
    case Collider::Capsule:
      ioShape.setLocalScaling(btVector3(Extent(inDims.x), Extent(0.5f * inDims.y), Extent(inDims.x)));
      return;
    case Collider::Box:
      break;
  }
  ioShape.setLocalScaling(btVector3(Extent(inDims.x), Extent(inDims.y), Extent(inDims.z)));
}

struct VolumeEntry {
  Collider* collider = nullptr;  // null: free slot
  GameObject* object = nullptr;
  uint64_t serial = 0;  // registration order; 0 on a free slot
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> plain;
  bool plainInWorld = false;
  int body = -1;  // body slot whose btRigidBody carries this shape, or -1
  Collider::Shape kind = Collider::Box;
  Vec3 dims{-1.0f};
  Vec3 center{0.0f};
  bool trigger = true;
  WorldPose pose;
  GameObject* reportBody = nullptr;  // the body object it reports to, or its own object
  uint64_t lastChanged = 0;          // step of the last change of pose, shape, flags or body
};

struct BodyEntry {
  Rigidbody* rb = nullptr;  // null: free slot
  GameObject* object = nullptr;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  int volume = -1;  // volume slot whose shape the body uses, or -1
  bool inWorld = false;
  bool kinematic = false;  // as applied to Bullet
  bool massDirty = true;
  float mass = 0;
  float linearDamping = -1;
  float angularDamping = -1;
  WorldPose seen;  // the object's pose when last read or written
  bool seenValid = false;
  bool fresh = true;  // just (re)placed: its first move by code is a placement, not motion
  btTransform kinematicStart = btTransform::getIdentity();
  btTransform kinematicTarget = btTransform::getIdentity();
};

// Overlapping pair, keyed by the registration serials of its two volumes (lo < hi).
struct PairKey {
  uint64_t lo = 0;
  uint64_t hi = 0;
  int loSlot = -1;
  int hiSlot = -1;
};
bool KeyLess(const PairKey& a, const PairKey& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; }

class PairDispatcher;

}  // namespace

class PhysicsBackend {
 public:
  explicit PhysicsBackend(PhysicsWorld& ioOwner);
  ~PhysicsBackend();
  PhysicsBackend(const PhysicsBackend&) = delete;
  PhysicsBackend& operator=(const PhysicsBackend&) = delete;

  void Step(float inDeltaTime);
  bool Raycast(const Vec3& inOrigin, const Vec3& inDirection, float inMaxDistance, RaycastHit& outHit,
               uint32_t inLayerMask);

  void AddCollider(Collider& ioCollider);
  void RemoveCollider(Collider& ioCollider);
  void AddBody(Rigidbody& ioBody);
  void RemoveBody(Rigidbody& ioBody);
  Vec3 BodyVelocity(const Rigidbody& inBody, bool inAngular) const;
  void SetBodyVelocity(const Rigidbody& inBody, const Vec3& inVelocity, bool inAngular);
  void AddBodyImpulse(const Rigidbody& inBody, const Vec3& inImpulse);
  void RefreshBody(const Rigidbody& inBody) { ApplyBodyState(inBody.slot_); }

  // Called by the dispatcher for every broadphase pair, in both passes.
  void OnPair(btBroadphasePair& ioPair, const btDispatcherInfo& inInfo);

  std::size_t colliderCount() const { return volumeCount_; }
  std::size_t bodyCount() const { return bodyCount_; }
  std::size_t pairCount() const { return previous_.size(); }

 private:
  enum class Pass { Dynamics, Triggers };

  bool HasBody(const GameObject* inObject) const;
  GameObject* Walk(const GameObject& inObject, WorldPose& outPose) const;
  GameObject* ReportBody(const GameObject& inObject) const;
  int FindVolumeOn(const GameObject& inObject) const;
  uint64_t NextStamp() const { return step_ + 1; }

  void SyncVolumes(uint64_t inStamp);
  void SyncVolume(int inSlot, uint64_t inStamp);
  void SyncBodies();
  void ReplaceShape(int inSlot, Collider::Shape inShape, const Vec3& inDims);
  void SetPlainFlags(VolumeEntry& ioEntry);
  void SetBodyFlags(BodyEntry& ioBody);
  void AddPlain(VolumeEntry& ioEntry);
  void RemovePlain(VolumeEntry& ioEntry);
  void RemoveBodyFromWorld(BodyEntry& ioBody);
  void Rebind(int inBody);
  void ApplyBodyState(int inBody);
  void ApplyMass(BodyEntry& ioBody);
  Vec3 BodyCenter(const BodyEntry& inBody) const;
  void Simulate(float inDeltaTime);
  void WriteBack();
  bool Narrowphase(btBroadphasePair& ioPair, const btDispatcherInfo& inInfo);
  void FindPairs();
  bool PairAlive(const PairKey& inKey) const;
  void DispatchPair(const PairKey& inKey, bool inEnter);
  bool TellObject(GameObject& ioTarget, const PairKey& inKey, int inOtherSlot, bool inEnter);

  PhysicsWorld& owner_;
  // Bullet, in construction order.
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<PairDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<VolumeEntry> volumes_;
  std::vector<int> freeVolumes_;
  std::vector<BodyEntry> bodies_;
  std::vector<int> freeBodies_;
  std::size_t volumeCount_ = 0;
  std::size_t bodyCount_ = 0;
  uint64_t nextSerial_ = 1;
  uint64_t step_ = 0;
  int dynamicCount_ = 0;
  Pass pass_ = Pass::Dynamics;
  bool stepping_ = false;

  static constexpr size_t kPairsReserved = 512;
  std::vector<PairKey> previous_;  // pairs of the last step, sorted
  std::vector<PairKey> current_;   // pairs being found this step
  std::vector<PairKey> entered_;
  std::vector<PairKey> ended_;
  btManifoldArray manifolds_;
};

namespace {

// Hands every broadphase pair to the backend, which filters and caches. Bullet's own test
// would skip a pair of two resting (sleeping) volumes, and those can still overlap.
class PairDispatcher final : public btCollisionDispatcher {
 public:
  PairDispatcher(btCollisionConfiguration* inConfig, PhysicsBackend* inBackend)
      : btCollisionDispatcher(inConfig), backend_(inBackend) {
    setNearCallback(&PairDispatcher::NearCallback);
  }
  bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }

 private:
  static void NearCallback(btBroadphasePair& ioPair, btCollisionDispatcher& ioDispatcher,
                           const btDispatcherInfo& inInfo) {
    static_cast<PairDispatcher&>(ioDispatcher).backend_->OnPair(ioPair, inInfo);
  }
  PhysicsBackend* backend_;
};

}  // namespace

// ---- construction ---------------------------------------------------------------------

PhysicsBackend::PhysicsBackend(PhysicsWorld& ioOwner) : owner_(ioOwner) {
  // Room for the pairs of a busy level up front: the step swaps the two lists, and growing
  // one mid-level would allocate inside a frame.
  for (std::vector<PairKey>* list : {&previous_, &current_, &entered_, &ended_}) list->reserve(kPairsReserved);
  // Bullet's pools for contact manifolds and pair algorithms, sized for the pairs above
  // (Bullet's default of 4096 each holds about 4 MB no level comes near; past the pool it
  // falls back to the heap, so a busier level still works).
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = static_cast<int>(kPairsReserved);
  pools.m_defaultMaxCollisionAlgorithmPoolSize = static_cast<int>(kPairsReserved);
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<PairDispatcher>(config_.get(), this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  // AABBs of resting volumes are refreshed here, only when they change.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(btVector3(0, 0, 0));  // gravity is applied per body (useGravity)
}

PhysicsBackend::~PhysicsBackend() {
  for (BodyEntry& b : bodies_) {
    if (b.rb == nullptr) continue;
    RemoveBodyFromWorld(b);
    b.rb->storedVelocity_ = ToVec(b.body->getLinearVelocity());
    b.rb->storedAngularVelocity_ = ToVec(b.body->getAngularVelocity());
    b.rb->world_ = nullptr;
    b.rb->slot_ = -1;
  }
  for (VolumeEntry& e : volumes_) {
    if (e.collider == nullptr) continue;
    RemovePlain(e);
    e.collider->world_ = nullptr;
    e.collider->slot_ = -1;
  }
  bodies_.clear();
  volumes_.clear();
  world_.reset();
}

// ---- lookups --------------------------------------------------------------------------

bool PhysicsBackend::HasBody(const GameObject* inObject) const {
  for (const BodyEntry& b : bodies_) {
    if (b.rb != nullptr && b.object == inObject) return true;
  }
  return false;
}

GameObject* PhysicsBackend::Walk(const GameObject& inObject, WorldPose& outPose) const {
  const Transform& t = inObject.transform();
  outPose.position = t.localPosition();
  outPose.rotation = t.localRotation();
  outPose.scale = t.localScale();
  const bool anyBody = bodyCount_ > 0;
  GameObject* body = (anyBody && HasBody(&inObject)) ? const_cast<GameObject*>(&inObject) : nullptr;
  for (const Transform* a = t.parent(); a != nullptr; a = a->parent()) {
    const Quat r = a->localRotation();
    const Vec3 s = a->localScale();
    outPose.position = r * (s * outPose.position) + a->localPosition();
    outPose.rotation = r * outPose.rotation;
    outPose.scale *= s;
    if (body == nullptr && anyBody && HasBody(a->gameObject())) body = a->gameObject();
  }
  return body != nullptr ? body : const_cast<GameObject*>(&inObject);
}

GameObject* PhysicsBackend::ReportBody(const GameObject& inObject) const {
  if (bodyCount_ > 0) {
    for (const Transform* t = &inObject.transform(); t != nullptr; t = t->parent()) {
      if (HasBody(t->gameObject())) return t->gameObject();
    }
  }
  return const_cast<GameObject*>(&inObject);
}

int PhysicsBackend::FindVolumeOn(const GameObject& inObject) const {
  for (const auto& c : inObject.components()) {
    const auto* col = dynamic_cast<const Collider*>(c.get());
    if (col != nullptr && col->world_ == &owner_ && col->slot_ >= 0) return col->slot_;
  }
  return -1;
}

Vec3 PhysicsBackend::BodyCenter(const BodyEntry& inBody) const {
  return inBody.volume >= 0 ? volumes_[static_cast<size_t>(inBody.volume)].center : Vec3(0.0f);
}

// ---- Bullet objects in and out of the world ---------------------------------------------

void PhysicsBackend::SetPlainFlags(VolumeEntry& ioEntry) {
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (ioEntry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  ioEntry.plain->setCollisionFlags(flags);
}

void PhysicsBackend::SetBodyFlags(BodyEntry& ioBody) {
  int flags = ioBody.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0;
  if (ioBody.volume >= 0 && volumes_[static_cast<size_t>(ioBody.volume)].trigger) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  ioBody.body->setCollisionFlags(flags);
}

void PhysicsBackend::AddPlain(VolumeEntry& ioEntry) {
  if (ioEntry.plainInWorld) return;
  ioEntry.plain->setCollisionShape(ioEntry.shape.get());
  SetPlainFlags(ioEntry);
  Walk(*ioEntry.object, ioEntry.pose);
  ioEntry.plain->setWorldTransform(VolumeTransform(ioEntry.pose, ioEntry.center));
  world_->addCollisionObject(ioEntry.plain.get(), kGroup, kMask);
  // Asleep, so Bullet leaves its AABB alone; SyncVolume refreshes it when it moves.
  ioEntry.plain->forceActivationState(ISLAND_SLEEPING);
  ioEntry.plainInWorld = true;
}

void PhysicsBackend::RemovePlain(VolumeEntry& ioEntry) {
  if (!ioEntry.plainInWorld) return;
  world_->removeCollisionObject(ioEntry.plain.get());
  ioEntry.plainInWorld = false;
}

void PhysicsBackend::RemoveBodyFromWorld(BodyEntry& ioBody) {
  if (!ioBody.inWorld) return;
  world_->removeRigidBody(ioBody.body.get());
  ioBody.inWorld = false;
}

void PhysicsBackend::ApplyMass(BodyEntry& ioBody) {
  btRigidBody& body = *ioBody.body;
  if (ioBody.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(ioBody.mass, inertia);
    body.setMassProps(ioBody.mass, inertia);
  }
  body.updateInertiaTensor();
  SetBodyFlags(ioBody);  // after setMassProps, which marks a massless body static
  ioBody.massDirty = false;
}

// Puts a body back into the world around the first Collider of its object (or none),
// handing a Collider it no longer uses back to its plain object.
void PhysicsBackend::Rebind(int inBody) {
  BodyEntry& b = bodies_[static_cast<size_t>(inBody)];
  RemoveBodyFromWorld(b);
  const int now = FindVolumeOn(*b.object);
  if (b.volume >= 0 && b.volume != now) {
    VolumeEntry& old = volumes_[static_cast<size_t>(b.volume)];
    if (old.collider != nullptr && old.body == inBody) {
      old.body = -1;
      old.lastChanged = NextStamp();
      AddPlain(old);
    }
  }
  if (now >= 0) {
    VolumeEntry& e = volumes_[static_cast<size_t>(now)];
    RemovePlain(e);
    e.body = inBody;
    e.lastChanged = NextStamp();
  }
  b.volume = now;
  b.body->setCollisionShape(now >= 0 ? volumes_[static_cast<size_t>(now)].shape.get() : b.empty.get());
  b.body->setUserIndex(now);
  b.mass = std::max(b.rb->mass, kMinMass);
  if (!std::isfinite(b.mass)) b.mass = 1.0f;
  ApplyMass(b);
  Walk(*b.object, b.seen);
  b.seenValid = true;
  const btTransform t = VolumeTransform(b.seen, BodyCenter(b));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.fresh = true;
  world_->addRigidBody(b.body.get(), kGroup, kMask);
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  b.inWorld = true;
  const btVector3 g = (!b.kinematic && b.rb->useGravity) ? ToBt(owner_.gravity) : btVector3(0, 0, 0);
  b.body->setGravity(g);
}

// Takes up the Rigidbody's fields: kinematic switch (starting at rest), mass, damping,
// gravity.
void PhysicsBackend::ApplyBodyState(int inBody) {
  if (inBody < 0) return;
  BodyEntry& b = bodies_[static_cast<size_t>(inBody)];
  const Rigidbody& rb = *b.rb;
  if (rb.isKinematic != b.kinematic) {
    b.kinematic = rb.isKinematic;
    Rebind(inBody);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  float mass = std::max(rb.mass, kMinMass);
  if (!std::isfinite(mass)) mass = 1.0f;
  if (b.massDirty || mass != b.mass) {
    b.mass = mass;
    ApplyMass(b);
  }
  if (rb.linearDamping != b.linearDamping || rb.angularDamping != b.angularDamping) {
    b.linearDamping = rb.linearDamping;
    b.angularDamping = rb.angularDamping;
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    b.body->setDamping(unit(rb.linearDamping), unit(rb.angularDamping));
  }
  const btVector3 g = (!b.kinematic && rb.useGravity) ? ToBt(owner_.gravity) : btVector3(0, 0, 0);
  b.body->setGravity(g);
}

// ---- registration -----------------------------------------------------------------------

void PhysicsBackend::AddCollider(Collider& ioCollider) {
  if (ioCollider.world_ != nullptr) return;
  int slot;
  if (!freeVolumes_.empty()) {
    slot = freeVolumes_.back();
    freeVolumes_.pop_back();
  } else {
    slot = static_cast<int>(volumes_.size());
    volumes_.emplace_back();
  }
  VolumeEntry& e = volumes_[static_cast<size_t>(slot)];
  e = VolumeEntry{};
  e.collider = &ioCollider;
  e.object = ioCollider.gameObject();
  e.serial = nextSerial_++;
  e.kind = NormalShape(ioCollider.shape);
  e.center = ioCollider.center;
  e.trigger = ioCollider.isTrigger;
  e.reportBody = Walk(*e.object, e.pose);
  e.dims = ShapeDims(e.kind, ioCollider.size, e.pose.scale);
  e.shape = MakeShape(e.kind);
  ResizeShape(*e.shape, e.kind, e.dims);
  e.plain = std::make_unique<btCollisionObject>();
  e.plain->setCollisionShape(e.shape.get());
  e.plain->setUserIndex(slot);
  e.lastChanged = NextStamp();
  ioCollider.world_ = &owner_;
  ioCollider.slot_ = slot;
  ++volumeCount_;
  int body = -1;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i].rb != nullptr && bodies_[i].object == e.object) body = static_cast<int>(i);
  }
  if (body >= 0) {
    Rebind(body);
  } else {
    AddPlain(volumes_[static_cast<size_t>(slot)]);
  }
}

void PhysicsBackend::RemoveCollider(Collider& ioCollider) {
  const int slot = ioCollider.slot_;
  ioCollider.world_ = nullptr;
  ioCollider.slot_ = -1;
  if (slot < 0) return;
  VolumeEntry& e = volumes_[static_cast<size_t>(slot)];
  const int body = e.body;
  if (body >= 0) {
    BodyEntry& b = bodies_[static_cast<size_t>(body)];
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(b.empty.get());
    b.body->setUserIndex(-1);
    b.volume = -1;
  }
  RemovePlain(e);
  e = VolumeEntry{};
  freeVolumes_.push_back(slot);
  --volumeCount_;
  if (body >= 0) Rebind(body);
}

void PhysicsBackend::AddBody(Rigidbody& ioBody) {
  if (ioBody.world_ != nullptr) return;
  int slot;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  BodyEntry& b = bodies_[static_cast<size_t>(slot)];
  b = BodyEntry{};
  b.rb = &ioBody;
  b.object = ioBody.gameObject();
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.empty.get(), btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(-1);
  b.body->setUserIndex2(slot);
  b.kinematic = ioBody.isKinematic;
  ioBody.world_ = &owner_;
  ioBody.slot_ = slot;
  ++bodyCount_;
  Rebind(slot);
  ApplyBodyState(slot);
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(ioBody.storedVelocity_));
    b.body->setAngularVelocity(ToBt(ioBody.storedAngularVelocity_));
  }
}

void PhysicsBackend::RemoveBody(Rigidbody& ioBody) {
  const int slot = ioBody.slot_;
  ioBody.world_ = nullptr;
  ioBody.slot_ = -1;
  if (slot < 0) return;
  BodyEntry& b = bodies_[static_cast<size_t>(slot)];
  ioBody.storedVelocity_ = ToVec(b.body->getLinearVelocity());
  ioBody.storedAngularVelocity_ = ToVec(b.body->getAngularVelocity());
  RemoveBodyFromWorld(b);
  const int volume = b.volume;
  b = BodyEntry{};
  freeBodies_.push_back(slot);
  --bodyCount_;
  if (volume >= 0) {
    VolumeEntry& e = volumes_[static_cast<size_t>(volume)];
    e.body = -1;
    e.lastChanged = NextStamp();
    AddPlain(e);
  }
}

Vec3 PhysicsBackend::BodyVelocity(const Rigidbody& inBody, bool inAngular) const {
  const BodyEntry& b = bodies_[static_cast<size_t>(inBody.slot_)];
  return ToVec(inAngular ? b.body->getAngularVelocity() : b.body->getLinearVelocity());
}

void PhysicsBackend::SetBodyVelocity(const Rigidbody& inBody, const Vec3& inVelocity, bool inAngular) {
  ApplyBodyState(inBody.slot_);
  BodyEntry& b = bodies_[static_cast<size_t>(inBody.slot_)];
  if (b.kinematic) return;
  if (inAngular) {
    b.body->setAngularVelocity(ToBt(inVelocity));
  } else {
    b.body->setLinearVelocity(ToBt(inVelocity));
  }
}

void PhysicsBackend::AddBodyImpulse(const Rigidbody& inBody, const Vec3& inImpulse) {
  ApplyBodyState(inBody.slot_);
  BodyEntry& b = bodies_[static_cast<size_t>(inBody.slot_)];
  if (b.kinematic) return;
  b.body->applyCentralImpulse(ToBt(inImpulse));
}

// ---- the step ---------------------------------------------------------------------------

void PhysicsBackend::ReplaceShape(int inSlot, Collider::Shape inShape, const Vec3& inDims) {
  VolumeEntry& e = volumes_[static_cast<size_t>(inSlot)];
  std::unique_ptr<btCollisionShape> fresh = MakeShape(inShape);
  ResizeShape(*fresh, inShape, inDims);
  // Pairs cache algorithms made for the old shape type: leave the world and come back.
  const bool wasPlain = e.plainInWorld;
  RemovePlain(e);
  if (e.body >= 0) {
    BodyEntry& b = bodies_[static_cast<size_t>(e.body)];
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(b.empty.get());
  }
  e.plain->setCollisionShape(fresh.get());
  e.shape = std::move(fresh);
  e.kind = inShape;
  e.dims = inDims;
  if (e.body >= 0) {
    Rebind(e.body);
  } else if (wasPlain) {
    AddPlain(e);
  }
}

void PhysicsBackend::SyncVolume(int inSlot, uint64_t inStamp) {
  VolumeEntry& e = volumes_[static_cast<size_t>(inSlot)];
  const Collider& c = *e.collider;
  WorldPose pose;
  GameObject* reportBody = Walk(*e.object, pose);
  bool changed = false;
  if (reportBody != e.reportBody) {
    e.reportBody = reportBody;
    changed = true;
  }
  const Collider::Shape kind = NormalShape(c.shape);
  const Vec3 dims = ShapeDims(kind, c.size, pose.scale);
  bool reshaped = false;
  if (kind != e.kind) {
    ReplaceShape(inSlot, kind, dims);
    reshaped = true;
  } else if (dims != e.dims) {
    e.dims = dims;
    ResizeShape(*e.shape, kind, dims);
    reshaped = true;
  }
  if (c.isTrigger != e.trigger) {
    e.trigger = c.isTrigger;
    if (e.body >= 0) {
      SetBodyFlags(bodies_[static_cast<size_t>(e.body)]);
    } else {
      SetPlainFlags(e);
    }
    changed = true;
  }
  if (c.center != e.center) {
    e.center = c.center;
    reshaped = true;
  }
  const bool moved = !(pose == e.pose);
  e.pose = pose;
  if (e.body >= 0) {
    // The body's pose is set in SyncBodies; a new shape or offset needs new mass data and a
    // fresh placement there.
    if (reshaped) {
      BodyEntry& b = bodies_[static_cast<size_t>(e.body)];
      b.massDirty = true;
      b.seenValid = false;
    }
  } else if ((moved || reshaped) && e.plainInWorld) {
    e.plain->setWorldTransform(VolumeTransform(pose, e.center));
    world_->updateSingleAabb(e.plain.get());
  }
  if (moved || reshaped || changed) e.lastChanged = inStamp;
}

void PhysicsBackend::SyncVolumes(uint64_t inStamp) {
  for (size_t i = 0; i < volumes_.size(); ++i) {
    if (volumes_[i].collider != nullptr) SyncVolume(static_cast<int>(i), inStamp);
  }
}

void PhysicsBackend::SyncBodies() {
  dynamicCount_ = 0;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i].rb == nullptr) continue;
    ApplyBodyState(static_cast<int>(i));
    BodyEntry& b = bodies_[i];
    WorldPose pose;
    Walk(*b.object, pose);
    if (!b.seenValid || !(pose == b.seen)) {
      // Kinematic: follow the Transform (Bullet derives the velocity from the motion).
      // Dynamic: moved by code, so teleport, keeping the velocity.
      const btTransform t = VolumeTransform(pose, BodyCenter(b));
      b.body->setWorldTransform(t);
      if (!b.kinematic || b.fresh) b.body->setInterpolationWorldTransform(t);
      if (b.inWorld) world_->updateSingleAabb(b.body.get());
      b.seen = pose;
      b.seenValid = true;
    }
    b.fresh = false;
    if (!b.kinematic) ++dynamicCount_;
  }
}

void PhysicsBackend::Simulate(float inDeltaTime) {
  if (dynamicCount_ == 0) {
    // Nothing to integrate: only give kinematic bodies the velocity of their motion.
    for (BodyEntry& b : bodies_) {
      if (b.rb != nullptr && b.kinematic && b.inWorld) b.body->saveKinematicState(inDeltaTime);
    }
    return;
  }
  const float fixed = owner_.fixedTimeStep > 0 ? owner_.fixedTimeStep : 1.0f / 60.0f;
  const int maxSteps = std::max(1, owner_.maxSubSteps);
  const int n = std::clamp(static_cast<int>(std::ceil(inDeltaTime / fixed - 1e-3f)), 1, maxSteps);
  const float h = inDeltaTime / static_cast<float>(n);
  if (n > 1) {
    for (BodyEntry& b : bodies_) {
      if (b.rb == nullptr || !b.kinematic) continue;
      b.kinematicStart = b.body->getInterpolationWorldTransform();
      b.kinematicTarget = b.body->getWorldTransform();
    }
  }
  pass_ = Pass::Dynamics;
  for (int i = 0; i < n; ++i) {
    if (n > 1) {
      // Kinematic bodies move a share of their motion per substep, so the velocity Bullet
      // derives (and pushes with) is the true one.
      const float f = static_cast<float>(i + 1) / static_cast<float>(n);
      for (BodyEntry& b : bodies_) {
        if (b.rb == nullptr || !b.kinematic) continue;
        btTransform t;
        t.setOrigin(b.kinematicStart.getOrigin().lerp(b.kinematicTarget.getOrigin(), f));
        t.setRotation(b.kinematicStart.getRotation().slerp(b.kinematicTarget.getRotation(), f));
        b.body->setWorldTransform(t);
      }
    }
    world_->stepSimulation(h, 0, h);
  }
  WriteBack();
}

void PhysicsBackend::WriteBack() {
  for (BodyEntry& b : bodies_) {
    if (b.rb == nullptr || b.kinematic || !b.inWorld) continue;
    const btTransform& t = b.body->getWorldTransform();
    const Quat q = ToQuat(t.getRotation());
    const Vec3 p = ToVec(t.getOrigin()) - q * (b.seen.scale * BodyCenter(b));
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    Transform& tr = b.object->transform();
    tr.SetRotation(q);
    tr.SetPosition(p);
    Walk(*b.object, b.seen);
  }
}

bool PhysicsBackend::Narrowphase(btBroadphasePair& ioPair, const btDispatcherInfo& inInfo) {
  // Start from an empty manifold and empty it again after reading: a persistent manifold
  // would otherwise keep a contact for a step after the volumes separate.
  auto clear = [this](btBroadphasePair& p) {
    manifolds_.resize(0);
    if (p.m_algorithm != nullptr) p.m_algorithm->getAllContactManifolds(manifolds_);
    for (int i = 0; i < manifolds_.size(); ++i) manifolds_[i]->clearManifold();
  };
  clear(ioPair);
  btCollisionDispatcher::defaultNearCallback(ioPair, *dispatcher_, inInfo);
  bool overlap = false;
  manifolds_.resize(0);
  if (ioPair.m_algorithm != nullptr) ioPair.m_algorithm->getAllContactManifolds(manifolds_);
  for (int i = 0; i < manifolds_.size(); ++i) {
    const btPersistentManifold& m = *manifolds_[i];
    for (int k = 0; k < m.getNumContacts(); ++k) {
      if (m.getContactPoint(k).getDistance() < 0) overlap = true;
    }
  }
  clear(ioPair);
  return overlap;
}

void PhysicsBackend::OnPair(btBroadphasePair& ioPair, const btDispatcherInfo& inInfo) {
  const auto* oa = static_cast<const btCollisionObject*>(ioPair.m_pProxy0->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(ioPair.m_pProxy1->m_clientObject);
  const int ia = oa->getUserIndex();
  const int ib = ob->getUserIndex();
  if (ia < 0 || ib < 0) return;  // a body without a Collider collides with nothing
  const VolumeEntry& a = volumes_[static_cast<size_t>(ia)];
  const VolumeEntry& b = volumes_[static_cast<size_t>(ib)];
  if (a.reportBody == b.reportBody) return;  // parts of one body
  if (pass_ == Pass::Dynamics) {
    // Contacts: two solid volumes, at least one of them a dynamic body.
    if (a.trigger || b.trigger) return;
    if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return;
    btCollisionDispatcher::defaultNearCallback(ioPair, *dispatcher_, inInfo);
    return;
  }
  if (!a.trigger && !b.trigger) return;
  if (a.object->isPendingDestroy() || b.object->isPendingDestroy()) return;
  const PairKey key = a.serial < b.serial ? PairKey{a.serial, b.serial, ia, ib} : PairKey{b.serial, a.serial, ib, ia};
  bool overlap;
  if (a.lastChanged < step_ && b.lastChanged < step_) {
    overlap = std::binary_search(previous_.begin(), previous_.end(), key, KeyLess);
  } else {
    overlap = Narrowphase(ioPair, inInfo);
  }
  if (overlap) current_.push_back(key);
}

void PhysicsBackend::FindPairs() {
  current_.clear();
  pass_ = Pass::Triggers;
  world_->performDiscreteCollisionDetection();
  pass_ = Pass::Dynamics;
  std::sort(current_.begin(), current_.end(), KeyLess);
  entered_.clear();
  ended_.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && KeyLess(previous_[i], current_[j]))) {
      ended_.push_back(previous_[i++]);
    } else if (i == previous_.size() || KeyLess(current_[j], previous_[i])) {
      entered_.push_back(current_[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  previous_.swap(current_);
}

bool PhysicsBackend::PairAlive(const PairKey& inKey) const {
  const VolumeEntry& a = volumes_[static_cast<size_t>(inKey.loSlot)];
  const VolumeEntry& b = volumes_[static_cast<size_t>(inKey.hiSlot)];
  if (a.serial != inKey.lo || b.serial != inKey.hi || a.collider == nullptr || b.collider == nullptr) return false;
  if (a.object->isPendingDestroy() || b.object->isPendingDestroy()) return false;
  return ReportBody(*a.object) != ReportBody(*b.object);
}

bool PhysicsBackend::TellObject(GameObject& ioTarget, const PairKey& inKey, int inOtherSlot, bool inEnter) {
  // By index: a callback may add components to the target.
  for (size_t i = 0; i < ioTarget.components().size(); ++i) {
    if (!PairAlive(inKey)) return false;
    Component* c = ioTarget.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    GameObject& other = *volumes_[static_cast<size_t>(inOtherSlot)].object;
    if (inEnter) {
      c->OnTriggerEnter(other);
    } else {
      c->OnTriggerExit(other);
    }
  }
  return PairAlive(inKey);
}

void PhysicsBackend::DispatchPair(const PairKey& inKey, bool inEnter) {
  const int sides[2][2] = {{inKey.loSlot, inKey.hiSlot}, {inKey.hiSlot, inKey.loSlot}};
  for (const auto& side : sides) {
    if (!PairAlive(inKey)) return;
    GameObject* self = volumes_[static_cast<size_t>(side[0])].object;
    if (!TellObject(*self, inKey, side[1], inEnter)) return;
    GameObject* body = ReportBody(*self);
    if (body != self && !TellObject(*body, inKey, side[1], inEnter)) return;
  }
}

void PhysicsBackend::Step(float inDeltaTime) {
  if (stepping_) {
    Log::Warning("PhysicsWorld::Step called from inside a trigger callback: ignored");
    return;
  }
  stepping_ = true;
  const float dt = (std::isfinite(inDeltaTime) && inDeltaTime > 0) ? inDeltaTime : 0.0f;
  ++step_;
  SyncVolumes(step_);
  SyncBodies();
  if (dt > 0) {
    Simulate(dt);
    // Volumes under a dynamic body have moved with it.
    if (dynamicCount_ > 0) SyncVolumes(step_);
  }
  FindPairs();
  // By index: the lists stay put during the calls (a nested Step is refused).
  for (size_t i = 0; i < ended_.size(); ++i) DispatchPair(ended_[i], false);
  for (size_t i = 0; i < entered_.size(); ++i) DispatchPair(entered_[i], true);
  stepping_ = false;
}

bool PhysicsBackend::Raycast(const Vec3& inOrigin, const Vec3& inDirection, float inMaxDistance,
                             RaycastHit& outHit, uint32_t inLayerMask) {
  outHit = RaycastHit{};
  const float len = glm::length(inDirection);
  if (!(len > 1e-12f) || !std::isfinite(len) || !(inMaxDistance > 0)) return false;
  if (!std::isfinite(inOrigin.x) || !std::isfinite(inOrigin.y) || !std::isfinite(inOrigin.z)) return false;
  const float distance = std::min(inMaxDistance, PhysicsWorld::kMaxRayLength);
  const Vec3 dir = inDirection / len;
  // See what code moved since the last step; the next step counts these as its changes.
  SyncVolumes(NextStamp());
  SyncBodies();

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& inFrom, const btVector3& inTo, const std::vector<VolumeEntry>& inVolumes, uint32_t inMask)
        : ClosestRayResultCallback(inFrom, inTo), volumes(inVolumes), mask(inMask) {}
    bool needsCollision(btBroadphaseProxy* inProxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(inProxy->m_clientObject);
      const int slot = o->getUserIndex();
      if (slot < 0) return false;
      const VolumeEntry& e = volumes[static_cast<size_t>(slot)];
      if (e.collider == nullptr || e.object->isPendingDestroy()) return false;
      const int layer = e.object->layer();
      return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
    }
    const std::vector<VolumeEntry>& volumes;
    uint32_t mask;
  };
  const btVector3 from = ToBt(inOrigin);
  const btVector3 to = ToBt(inOrigin + dir * distance);
  Callback cb(from, to, volumes_, inLayerMask);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit() || cb.m_collisionObject == nullptr) return false;
  const int slot = cb.m_collisionObject->getUserIndex();
  if (slot < 0) return false;
  const VolumeEntry& e = volumes_[static_cast<size_t>(slot)];
  outHit.distance = cb.m_closestHitFraction * distance;
  outHit.point = inOrigin + dir * outHit.distance;
  const Vec3 n = ToVec(cb.m_hitNormalWorld);
  const float nl = glm::length(n);
  outHit.normal = nl > 1e-12f ? n / nl : Vec3(0.0f);
  outHit.collider = e.collider;
  outHit.gameObject = e.object;
  return true;
}

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<PhysicsBackend>(*this)) {
  Context::Current().Provide(this);
}

PhysicsWorld::~PhysicsWorld() {
  backend_.reset();
  if (Context::installed()) Context::Current().Withdraw(this);
}

PhysicsWorld* PhysicsWorld::Get() { return Context::Current().Find<PhysicsWorld>(); }

void PhysicsWorld::Step(float inDeltaTime) { backend_->Step(inDeltaTime); }

bool PhysicsWorld::Raycast(const Vec3& inOrigin, const Vec3& inDirection, float inMaxDistance, RaycastHit& outHit,
                           uint32_t inLayerMask) {
  return backend_->Raycast(inOrigin, inDirection, inMaxDistance, outHit, inLayerMask);
}

std::size_t PhysicsWorld::colliderCount() const { return backend_->colliderCount(); }
std::size_t PhysicsWorld::bodyCount() const { return backend_->bodyCount(); }
std::size_t PhysicsWorld::pairCount() const { return backend_->pairCount(); }

void PhysicsWorld::AddCollider(Collider& ioCollider) { backend_->AddCollider(ioCollider); }
void PhysicsWorld::RemoveCollider(Collider& ioCollider) { backend_->RemoveCollider(ioCollider); }
void PhysicsWorld::AddBody(Rigidbody& ioBody) { backend_->AddBody(ioBody); }
void PhysicsWorld::RemoveBody(Rigidbody& ioBody) { backend_->RemoveBody(ioBody); }
Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& inBody, bool inAngular) const {
  return backend_->BodyVelocity(inBody, inAngular);
}
void PhysicsWorld::SetBodyVelocity(const Rigidbody& inBody, const Vec3& inVelocity, bool inAngular) {
  backend_->SetBodyVelocity(inBody, inVelocity, inAngular);
}
void PhysicsWorld::AddBodyImpulse(const Rigidbody& inBody, const Vec3& inImpulse) {
  backend_->AddBodyImpulse(inBody, inImpulse);
}
void PhysicsWorld::RefreshBody(const Rigidbody& inBody) { backend_->RefreshBody(inBody); }

}  // namespace rs
