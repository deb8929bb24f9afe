// The limbs of a figure built from parts (the runner and the finish characters): legs and
// arms that swing while the figure moves, a slow breathing sway at rest, and a cheer with
// both arms up and a hop.
//
// The arms and legs are pivot objects at the shoulders and hips with the limb meshes below
// them; the pose turns the pivots about their local x (forwards and back) and, for the
// cheer, about their local z (arms raised sideways). The stride follows the ground the
// figure covers, measured from its world position frame to frame, so the feet keep step
// with any speed and stop when the figure stops (at the start, the finish, a loss, while
// roaming), whatever moves it. `hopTarget`, when set, rises in the cheer's hops (the part
// of the figure that holds the body, so that a mask on the head hops with it).
//
// With `stateAnimator` set, the pose also plays that controller's "Idle", "Run" and
// "Cheer" states as the figure rests, runs and cheers (the runner's bob).
//
// Cheer() is called by the win celebration; a level load calls Rest(). Update allocates
// nothing. Main thread only.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Animator;

class FigurePose : public Component {
 public:
  ObjRef armLeft, armRight, legLeft, legRight;  // pivots (scene values)
  ObjRef hopTarget;                             // optional: lifted by the cheer's hops
  Ref<Animator> stateAnimator;                  // optional: plays Idle / Run / Cheer

  float strideLength = 1.7f;  // world units covered per full step cycle (two steps)
  float legSwing = 34.0f;     // degrees forwards and back at full stride
  float armSwing = 42.0f;     // degrees, opposite to the leg on the same side
  float cheerHop = 0.3f;      // world units
  float cheerTime = 0.5f;     // seconds per hop
  float cheerDelay = 0.0f;    // seconds before the first hop (the characters start apart)

  // Arms up and hopping from now until Rest().
  void Cheer(float inDelay = 0.0f);
  void Rest();
  bool cheering() const { return cheering_; }
  // 0 at rest, 1 at full run: how much of the stride is shown.
  float runWeight() const { return run_; }

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "FigurePose"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Capture();
  void Apply(const ObjRef& inPivot, const Quat& inRest, float inSwingDegrees, float inRaiseDegrees);
  void PlayState(const char* inName);

  Quat restArmLeft_{1, 0, 0, 0}, restArmRight_{1, 0, 0, 0}, restLegLeft_{1, 0, 0, 0}, restLegRight_{1, 0, 0, 0};
  Vec3 restHop_{0.0f};
  Vec3 lastPosition_{0.0f};
  bool captured_ = false;
  bool cheering_ = false;
  float run_ = 0.0f;    // eased towards 1 while moving
  float phase_ = 0.0f;  // stride cycles, 0..1
  float idle_ = 0.0f;   // seconds at rest, for the breathing sway
  float cheerClock_ = 0.0f;
  float raise_ = 0.0f;  // 0..1, how far the arms are up
  const char* playing_ = nullptr;
};

}  // namespace rs
