// The physics world: trigger volumes with enter/exit calls, rigid bodies, gravity and ray
// casts, over Bullet (kept out of this header so game code can include it).
//
// Guarantees
// - `Step(dt)` runs, in this order: the poses of every collider and body are read from
//   their Transforms; dynamic bodies are simulated (dt split into equal substeps of at most
//   `fixedTimeStep`) and their world pose is written back to their Transforms; the pairs of
//   overlapping volumes (at least one of the two a trigger) are found; then OnTriggerExit
//   for pairs that stopped overlapping and OnTriggerEnter for new pairs are called. An exit
//   is reported in the first step in which the volumes no longer overlap, never one late.
//   Touching volumes (distance exactly 0) do not overlap.
// - Calls come in a fixed order: pairs sorted by the registration order of their two
//   colliders (lower first), all exits before all enters; within a pair, the side that
//   registered first is told first.
// - Who is told: a collider reports to the components of its own object and, when that
//   object has no Rigidbody, also to the components of the nearest ancestor that has one
//   (its "body"). `inOther` is always the other collider's own object. Two colliders that
//   report to the same body (a player and its stacked items) never form a pair.
// - Callbacks may destroy, deactivate, reparent, disable or create anything: before each
//   single call both colliders must still be registered, neither object pending destroy,
//   the pair still wanted (not same-body) and the receiver active and enabled; otherwise
//   the call is skipped.
// - A pair ends silently (no exit call) when either collider is disabled, deactivated or
//   destroyed, or when both come to report to the same body; it ends with exit calls only
//   when the volumes separate or neither is a trigger any more. A re-enabled collider
//   enters its pairs afresh.
// - Objects move by code: every collider follows its Transform, kinematic bodies too
//   (their velocity is derived from that motion). Only dynamic bodies are moved by the
//   simulation; moving a dynamic body's Transform by code teleports it.
//
// Algorithm: Bullet's dynamic AABB tree finds candidate pairs; the narrowphase runs only
// for pairs in which a side moved, changed shape or changed body since the last step (the
// result of an unchanged pair is the previous step's), and its contact manifold is cleared
// after each read so no stale contact survives a separation. Overlapping pairs go into a
// sorted list that is diffed with the previous step's list (both reused, no allocation per
// step once warm). About 0.03 ms a step for 500 static triggers and one moving volume.
//
// Lifetime: construct one world before the scene whose colliders use it (constructing
// provides it to the engine context, see Get()); colliders and bodies register with that
// world when enabled. Destroying the world detaches whatever is still registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/Math.h"

namespace rs {

class Collider;
class GameObject;
class PhysicsBackend;
class Rigidbody;

// Result of a ray cast.
struct RaycastHit {
  Vec3 point{0.0f};              // world position of the hit
  Vec3 normal{0.0f};             // world surface normal at the hit, unit length
  float distance = 0;            // world units from the ray origin
  Collider* collider = nullptr;  // the volume that was hit
  GameObject* gameObject = nullptr;  // the object that carries that volume
};

class PhysicsWorld {
 public:
  // Layer that ray casts skip by default (the "ignore ray casts" layer).
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);
  // Rays asked for with a longer (or infinite) length are cut to this, in world units.
  static constexpr float kMaxRayLength = 10000.0f;

  PhysicsWorld();  // becomes the engine context's world (a second live one is a set-up error)
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine context's world, or null when there is none (or it was destroyed).
  static PhysicsWorld* Get();

  // World acceleration of gravity in world units/s^2; read at every step.
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Longest dynamics substep in seconds (usually 1/60) and the most substeps per Step; a
  // longer frame is simulated in maxSubSteps equal, longer steps.
  float fixedTimeStep = 1.0f / 60.0f;
  int maxSubSteps = 4;

  // One physics step of inDeltaTime seconds of game time (Time::deltaTime(), 1/60 in the
  // headless runner). With 0 (a paused game) nothing is simulated but overlaps are still
  // found and reported. A Step called from inside a trigger callback is ignored.
  void Step(float inDeltaTime);

  // Casts a ray from inOrigin along inDirection (any length, not zero) up to inMaxDistance
  // world units and reports the nearest volume hit, triggers included, whose object's
  // layer is in inLayerMask. Poses moved by code since the last step are taken into
  // account. A ray that starts inside a volume may report it at distance 0.
  bool Raycast(const Vec3& inOrigin, const Vec3& inDirection, float inMaxDistance, RaycastHit& outHit,
               uint32_t inLayerMask = kDefaultRaycastMask);

  // Registered colliders and bodies, and the pairs that overlapped at the last step.
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;
  std::size_t pairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  // Registration and body access for the two components.
  void AddCollider(Collider& ioCollider);
  void RemoveCollider(Collider& ioCollider);
  void AddBody(Rigidbody& ioBody);
  void RemoveBody(Rigidbody& ioBody);
  Vec3 BodyVelocity(const Rigidbody& inBody, bool inAngular) const;
  void SetBodyVelocity(const Rigidbody& inBody, const Vec3& inVelocity, bool inAngular);
  void AddBodyImpulse(const Rigidbody& inBody, const Vec3& inImpulse);
  void RefreshBody(const Rigidbody& inBody);  // take up changed fields at once

  std::unique_ptr<PhysicsBackend> backend_;
};

}  // namespace rs
