/*
 * Previews a throw as a row of dots along the predicted flight. Start builds the dots, UpdateDots
 * moves them for a given force, and Show and Hide switch their shared parent, so a drag reuses the
 * same dots.
 */
#include "controls/ThrowTrajectory.h"

#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"

namespace rs {

void ThrowTrajectory::Start() {
  Hide();
  PrepareDots();
}

void ThrowTrajectory::PrepareDots() {
  dotsList.clear();
  if (dotsNumber <= 0) return;
  if (!dotTemplate) {
    Log::Error("ThrowTrajectory on '" + gameObject()->name() + "' has no dot template: no dots are shown");
    return;
  }
  dotsList.resize(static_cast<size_t>(dotsNumber));
  // Dots shrink along the row by an equal step until one is at or below dotMinScale. With 4 dots,
  // maximum 1 and minimum 0.3 the scales are 1, 0.75, 0.5 and 0.25, so the last can end slightly
  // under the minimum.
  float s = dotMaxScale;
  const float d = dotMaxScale / static_cast<float>(dotsNumber);
  GameObject* parent = dotsParent.get();
  for (int i = 0; i < dotsNumber; ++i) {
    GameObject* dot = scene().Instantiate(dotTemplate, nullptr);
    if (dot == nullptr) continue;
    dot->transform().SetParent(parent != nullptr ? &parent->transform() : nullptr, true);
    dot->transform().SetLocalScale(Vec3(s));
    dotsList[static_cast<size_t>(i)] = &dot->transform();
    if (s > dotMinScale) s -= d;
  }
}

// Uses the force directly as launch velocity, which matches an impulse on a body of mass 1. With
// force (0, 6, 2), gravity 10 and t = 0.1, the dot sits 0.55 above the ball and 0.2 ahead.
void ThrowTrajectory::UpdateDots(const Vec3& inBallPos, const Vec3& inForceApplied) {
  const PhysicsWorld* world = PhysicsWorld::Get();
  const float g = world != nullptr ? glm::length(world->gravity) : 0.0f;
  timeStamp = dotSpacing;
  // The list stays empty without a template, so its size is checked as well as dotsNumber.
  for (int i = 0; i < dotsNumber && static_cast<size_t>(i) < dotsList.size(); ++i) {
    const float t = timeStamp;
    pos = Vec3(inBallPos.x + t * inForceApplied.x, inBallPos.y + t * inForceApplied.y - 0.5f * g * t * t,
               inBallPos.z + t * inForceApplied.z);
    if (Transform* dot = dotsList[static_cast<size_t>(i)].get()) dot->SetPosition(pos);
    timeStamp += dotSpacing;
  }
}

void ThrowTrajectory::Show() {
  if (GameObject* parent = dotsParent.get()) parent->SetActive(true);
}

void ThrowTrajectory::Hide() {
  if (GameObject* parent = dotsParent.get()) parent->SetActive(false);
}

void ThrowTrajectory::Describe(FieldWriter& ioOut) const {
  ioOut.Field("dotsNumber", dotsNumber);
  ioOut.Field("dotsParent", dotsParent.get());
  ioOut.Field("dotSpacing", dotSpacing);
  ioOut.Field("dotMinScale", dotMinScale);
  ioOut.Field("dotMaxScale", dotMaxScale);
  ioOut.Field("dotsList", static_cast<int>(dotsList.size()));
  ioOut.Field("pos", pos);
  ioOut.Field("timeStamp", timeStamp);
}

}  // namespace rs
