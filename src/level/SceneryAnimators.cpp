/*
 * Holds one table that ties an animator's name to a function listing its settings and a function
 * that puts the component on an object. Specs and Find serve the listing side and Apply the
 * putting side, so a new row reaches both. Apply picks the animated part, and the row's put
 * function then finds or adds the component there. The `added` flag carries that outcome on to
 * ApplyAnimatorFields, which needs it to treat a fresh component differently from one the kind
 * already had.
 */
#include "level/SceneryAnimators.h"

#include "level/BlendShapeAnimator.h"
#include "level/LevelEndNpc.h"
#include "level/MpbController.h"
#include "level/ObjectMove.h"
#include "level/ObjectRotate.h"
#include "level/ObjectScale.h"
#include "level/ObstacleRotation.h"
#include "level/ObstacleTween.h"
#include "level/Paintpink.h"
#include "level/SimAnimation.h"
#include "level/SwingTween.h"
#include "platform/render/Material.h"
#include "platform/scene/ObjectDef.h"

namespace rs {

namespace {

using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;

template <class T>
T& Ensure(GameObject& ioPart, bool& outAdded) {
  // Looking first keeps a part at one component of this type however often the animator is
  // applied. The flag is written on both paths, so a caller's initial value does not matter.
  if (T* existing = ioPart.GetComponent<T>()) {
    outAdded = false;
    return *existing;
  }
  outAdded = true;
  return *ioPart.AddComponent<T>();
}

// An animator whose settings are all in its table.
template <class T>
Component* Put(GameObject&, GameObject& ioPart, const PrefabParams& inP) {
  bool added = false;
  T& c = Ensure<T>(ioPart, added);
  ApplyAnimatorFields(T::Settings(), inP, c, added);
  return &c;
}

// An animator without settings.
template <class T>
Component* PutBare(GameObject&, GameObject& ioPart, const PrefabParams&) {
  bool added = false;
  return &Ensure<T>(ioPart, added);
}

Component* PutObstacleTween(GameObject& ioRoot, GameObject& ioPart, const PrefabParams& inP) {
  bool added = false;
  auto& c = Ensure<ObstacleTween>(ioPart, added);
  // The marker hangs under the root and not under the part, because its position is relative to
  // the object: under a Pivot at height 3 the same numbers would land 3 units higher.
  if (inP.Has("goPos"))
    c.goPos = &CreateChild(&ioRoot, {.name = "goPos", .position = inP.Vector("goPos")})->transform();
  // Only an unset target is filled, so a tween that already moves another transform keeps it.
  if (!c.tweenObj) c.tweenObj = &ioPart.transform();
  ApplyAnimatorFields(ObstacleTween::Settings(), inP, c, added);
  return &c;
}

Component* PutSimAnimation(GameObject&, GameObject& ioPart, const PrefabParams& inP) {
  bool added = false;
  auto& c = Ensure<SimAnimation>(ioPart, added);
  // Without the key, a material the component already has stays in place.
  if (inP.Has("mat")) c.mat = MaterialLibrary::Get().GetOrCreate(inP.String("mat"));
  ApplyAnimatorFields(SimAnimation::Settings(), inP, c, added);
  return &c;
}

template <class T>
std::vector<Field> SettingsOf() {
  return AnimatorFieldSpecs(T::Settings());
}

std::vector<Field> NoSettings() { return {}; }

// A setting that is not a plain field comes first: the marker, the material by name.
std::vector<Field> With(Field inFirst, std::vector<Field> inRest) {
  inRest.insert(inRest.begin(), std::move(inFirst));
  return inRest;
}

// Both members are plain function pointers, so a lambda used in the table must capture nothing.
struct AnimatorKind {
  const char* name;
  std::vector<Field> (*settings)();
  Component* (*put)(GameObject& ioRoot, GameObject& ioPart, const PrefabParams& inP);
};

const AnimatorKind kAnimators[] = {
    {"ObjectMove", SettingsOf<ObjectMove>, Put<ObjectMove>},
    {"ObjectRotate", SettingsOf<ObjectRotate>, Put<ObjectRotate>},
    {"ObjectScale", SettingsOf<ObjectScale>, Put<ObjectScale>},
    {"ObstacleRotation", SettingsOf<ObstacleRotation>, Put<ObstacleRotation>},
    {"ObstacleTween", [] { return With(Field("goPos", Type::Vector3, true), SettingsOf<ObstacleTween>()); },
     PutObstacleTween},
    {"SwingTween", SettingsOf<SwingTween>, Put<SwingTween>},
    {"SimAnimation", [] { return With(Field("mat", Type::String, true), SettingsOf<SimAnimation>()); },
     PutSimAnimation},
    {"MpbController", SettingsOf<MpbController>, Put<MpbController>},
    {"BlendShapeAnimator", NoSettings, PutBare<BlendShapeAnimator>},
    {"LevelEndNpc", NoSettings, PutBare<LevelEndNpc>},
    {"Paintpink", NoSettings, PutBare<Paintpink>},
};

}  // namespace

const std::vector<SceneryAnimators::Spec>& SceneryAnimators::Specs() {
  // Built once, on the first call, and not changed afterwards, so the pointers that Find returns
  // stay valid.
  static const std::vector<Spec> specs = [] {
    std::vector<Spec> s;
    for (const AnimatorKind& a : kAnimators) s.push_back({a.name, a.settings()});
    return s;
  }();
  return specs;
}

const SceneryAnimators::Spec* SceneryAnimators::Find(std::string_view inName) {
  for (const Spec& s : Specs()) {
    if (s.name == inName) return &s;
  }
  return nullptr;
}

GameObject& SceneryAnimators::AnimatedPart(GameObject& inRoot) {
  // The root's own name is tested first, so an object itself called "Pivot" is used even when
  // another one lies below it.
  if (inRoot.name() == "Pivot") return inRoot;
  if (GameObject* pivot = inRoot.FindDescendant("Pivot")) return *pivot;
  return inRoot;
}

Component* SceneryAnimators::Apply(GameObject& ioRoot, std::string_view inName, const PrefabParams& inP) {
  for (const AnimatorKind& a : kAnimators) {
    // The part is looked up only after the name matches, so an unknown name leaves the object
    // untouched.
    if (inName == a.name) return a.put(ioRoot, AnimatedPart(ioRoot), inP);
  }
  return nullptr;
}

}  // namespace rs
