/*
 * Derives a figure's limb pose each frame from how far its object moved and whether it is
 * cheering. Start or the first Update records the rest pose, and later poses are built on that
 * record instead of on the previous frame's, so errors do not add up. Update eases the weights
 * `run_` and `raise_`, then mixes stride, breathing and cheer by them. Cheer and Rest only change
 * the cheer's state; the next Update with a running clock shows the result.
 */
#include "player/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/FieldWriter.h"
#include "platform/time/Animator.h"
#include "platform/time/Time.h"

namespace rs {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kMovingSpeed = 0.8f;   // world units per second: slower is standing
constexpr float kJumpSpeed = 60.0f;    // faster is a jump to a new place (a level load)
constexpr float kRunBlendRate = 5.0f;  // per second, into and out of the stride
constexpr float kRaiseRate = 4.0f;     // per second, arms going up or down
constexpr float kArmsUp = 145.0f;      // degrees the arms rise to in the cheer
constexpr float kBreathPeriod = 2.4f;  // seconds

float Approach(float inValue, float inTarget, float inStep) {
  return inValue < inTarget ? std::min(inValue + inStep, inTarget) : std::max(inValue - inStep, inTarget);
}

Quat AboutX(float inDegrees) { return glm::angleAxis(glm::radians(inDegrees), Vec3(1, 0, 0)); }
Quat AboutZ(float inDegrees) { return glm::angleAxis(glm::radians(inDegrees), Vec3(0, 0, 1)); }
}  // namespace

void FigurePose::Cheer(float inDelay) {
  // A repeated call during a cheer changes the delay but does not restart the clock.
  if (!cheering_) cheerClock_ = 0.0f;
  cheering_ = true;
  cheerDelay = std::max(inDelay, 0.0f);
}

void FigurePose::Rest() {
  // `raise_` is not reset, so Update lowers the arms from where they are, over 0.25 s from fully
  // up.
  cheering_ = false;
  cheerClock_ = 0.0f;
}

void FigurePose::Capture() {
  // A second capture would take an already turned limb as the rest pose.
  if (captured_) return;
  auto rest = [](const ObjRef& inPivot) { return inPivot ? inPivot->transform().localRotation() : Quat(1, 0, 0, 0); };
  restArmLeft_ = rest(armLeft);
  restArmRight_ = rest(armRight);
  restLegLeft_ = rest(legLeft);
  restLegRight_ = rest(legRight);
  if (hopTarget) restHop_ = hopTarget->transform().localPosition();
  lastPosition_ = transform().position();
  captured_ = true;
}

void FigurePose::Start() { Capture(); }

void FigurePose::Apply(const ObjRef& inPivot, const Quat& inRest, float inSwingDegrees, float inRaiseDegrees) {
  if (!inPivot) return;
  // The swing is applied first, then the raise, then the rest rotation, so both angles are
  // measured in the pivot's rest frame.
  inPivot->transform().SetLocalRotation(inRest * AboutZ(inRaiseDegrees) * AboutX(inSwingDegrees));
}

void FigurePose::PlayState(const char* inName) {
  Animator* animator = stateAnimator.get();
  // This compares pointers, not text, so callers must pass the same literal for the same state; it
  // keeps a running state from being started again each frame.
  if (animator == nullptr || playing_ == inName) return;
  animator->Play(inName);
  playing_ = inName;
}

void FigurePose::Update() {
  Capture();
  const float dt = Time::deltaTime();
  const Vec3 position = transform().position();
  Vec3 step = position - lastPosition_;
  // Stored before the pause exit, so a move made while time stands still is not counted as a
  // stride afterwards.
  lastPosition_ = position;
  if (dt <= 0.0f) return;  // paused: hold the pose
  step.y = 0.0f;
  float moved = glm::length(step);
  // At a frame time of 0.02 s the limit is 1.2 units; a longer step counts as standing, so the
  // legs do not spin.
  if (moved / dt > kJumpSpeed) moved = 0.0f;
  const bool moving = moved / dt > kMovingSpeed;

  run_ = Approach(run_, moving && !cheering_ ? 1.0f : 0.0f, kRunBlendRate * dt);
  // With a stride of 1.7, a step of 0.17 units advances the phase by 0.1. The lower bound prevents
  // division by zero, and the next line wraps the phase into 0..1.
  phase_ += moved / std::max(strideLength, 0.1f);
  phase_ -= std::floor(phase_);
  if (!moving) idle_ += dt;
  raise_ = Approach(raise_, cheering_ ? 1.0f : 0.0f, kRaiseRate * dt);
  if (cheering_) cheerClock_ += dt;

  const float swing = std::sin(kTwoPi * phase_) * run_;
  const float breath = std::sin(kTwoPi * idle_ / kBreathPeriod) * (1.0f - run_);
  // Holds seconds past the delay, not a 0..1 fraction: a clock of 0.5 with a delay of 0.3 gives
  // 0.2.
  const float cheerTime01 = std::max(cheerClock_ - cheerDelay, 0.0f);
  const float wave = cheering_ ? 14.0f * std::sin(kTwoPi * 1.6f * cheerTime01) : 0.0f;

  Apply(legLeft, restLegLeft_, legSwing * swing, 0.0f);
  Apply(legRight, restLegRight_, -legSwing * swing, 0.0f);
  const float armsDown = 1.0f - raise_;
  // The wave shifts both arms by the same signed angle, so they sway together: fully raised with a
  // wave of 14, the left is at -159 degrees and the right at 131.
  Apply(armLeft, restArmLeft_, -armSwing * swing * armsDown + 3.0f * breath,
        -(kArmsUp + wave) * raise_ - 3.0f * breath);
  Apply(armRight, restArmRight_, armSwing * swing * armsDown + 3.0f * breath,
        (kArmsUp - wave) * raise_ + 3.0f * breath);

  if (GameObject* hop = hopTarget.get()) {
    float lift = 0.0f;
    if (cheering_ && cheerClock_ > cheerDelay) {
      // The absolute sine gives one hop per `cheerTime`: with 0.5 s and a height of 0.3, the top
      // is reached after 0.25 s.
      lift = cheerHop * std::fabs(std::sin(3.14159265f * cheerTime01 / std::max(cheerTime, 0.05f)));
    }
    // Written from the rest height even when the lift is zero, which brings the body back down
    // once the cheer ends.
    hop->transform().SetLocalPosition(restHop_ + Vec3(0.0f, lift, 0.0f));
  }

  PlayState(cheering_ ? "Cheer" : (run_ > 0.5f ? "Run" : "Idle"));
}

void FigurePose::Describe(FieldWriter& ioOut) const {
  ioOut.Field("strideLength", strideLength);
  ioOut.Field("cheering", cheering_);
  ioOut.Field("runWeight", run_);
}

}  // namespace rs
