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
#include "platform/time/Ease.h"
#include "platform/render/Material.h"
#include "platform/time/Tweens.h"

namespace rs {

namespace {

using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;

std::vector<std::string> EaseNames() {
  std::vector<std::string> n;
  for (int i = 0; i < kEaseCount; ++i) n.emplace_back(EaseName(static_cast<Ease>(i)));
  return n;
}

std::vector<std::string> LoopNames() {
  return {LoopTypeName(LoopType::Restart), LoopTypeName(LoopType::Yoyo), LoopTypeName(LoopType::Incremental)};
}

std::vector<std::string> RotateNames() {
  return {RotateModeName(RotateMode::Fast), RotateModeName(RotateMode::FastBeyond360),
          RotateModeName(RotateMode::WorldAxisAdd), RotateModeName(RotateMode::LocalAxisAdd)};
}

Field Num(const char* inName, double inMin = -std::numeric_limits<double>::infinity()) {
  return Field(inName, Type::Number).Range(inMin);
}

Field Choice(const char* inName, std::vector<std::string> inChoices) {
  return Field(inName, Type::String).Choices(std::move(inChoices));
}

Field Loops() { return Field("loopCount", Type::Integer).Range(-1); }

template <class T>
T& Ensure(GameObject& ioPart, bool& outAdded) {
  if (T* existing = ioPart.GetComponent<T>()) {
    outAdded = false;
    return *existing;
  }
  outAdded = true;
  return *ioPart.AddComponent<T>();
}

void SetFloat(const PrefabParams& inP, std::string_view inName, float& ioField) { ioField = inP.Float(inName, ioField); }

void SetEase(const PrefabParams& inP, Ease& ioField) {
  if (auto e = ParseEase(inP.String("ease"))) ioField = *e;
}

void SetLoops(const PrefabParams& inP, LoopType& ioType, int32_t& ioCount) {
  if (auto l = ParseLoopType(inP.String("loopType"))) ioType = *l;
  ioCount = inP.Int("loopCount", ioCount);
}

template <class T>
void SetValues(const PrefabParams& inP, T& ioC) {
  SetFloat(inP, "valueX", ioC.valueX);
  SetFloat(inP, "valueY", ioC.valueY);
  SetFloat(inP, "valueZ", ioC.valueZ);
  SetFloat(inP, "time", ioC.time);
  SetEase(inP, ioC.ease);
  SetLoops(inP, ioC.loopType, ioC.loopCount);
}

}  // namespace

const std::vector<SceneryAnimators::Spec>& SceneryAnimators::Specs() {
  static const std::vector<Spec> specs = [] {
    std::vector<Spec> s;
    const std::vector<Field> values = {Num("valueX"), Num("valueY"), Num("valueZ"), Num("time", 0),
                                       Choice("ease", EaseNames()), Choice("loopType", LoopNames()), Loops()};
    Spec move{"ObjectMove", {Field("isMoving", Type::Bool)}};
    move.fields.insert(move.fields.end(), values.begin(), values.end());
    move.fields.push_back(Num("delayTime", 0));
    move.fields.push_back(Field("randomDelay", Type::Bool));
    s.push_back(move);
    Spec rotate{"ObjectRotate", {Field("isRotating", Type::Bool), Choice("rotateMode", RotateNames())}};
    rotate.fields.insert(rotate.fields.end(), values.begin(), values.end());
    s.push_back(rotate);
    Spec scale{"ObjectScale", {Field("isScaling", Type::Bool)}};
    scale.fields.insert(scale.fields.end(), values.begin(), values.end());
    s.push_back(scale);
    s.push_back({"ObstacleRotation", {Num("speed")}});
    s.push_back({"ObstacleTween", {Field("goPos", Type::Vector3, true), Num("time", 0)}});
    s.push_back({"SwingTween", {Field("rotAxis", Type::Vector3, true), Num("time", 0)}});
    s.push_back({"SimAnimation", {Field("mat", Type::String, true), Num("scrollSpeed")}});
    s.push_back({"MpbController", {Field("color", Type::Color, true)}});
    s.push_back({"BlendShapeAnimator", {}});
    s.push_back({"LevelEndNpc", {}});
    s.push_back({"Paintpink", {}});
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
  if (inRoot.name() == "Pivot") return inRoot;
  if (GameObject* pivot = inRoot.FindDescendant("Pivot")) return *pivot;
  return inRoot;
}

Component* SceneryAnimators::Apply(GameObject& ioRoot, std::string_view inName, const PrefabParams& inP) {
  GameObject& part = AnimatedPart(ioRoot);
  bool added = false;
  if (inName == "ObjectMove") {
    auto& c = Ensure<ObjectMove>(part, added);
    c.isMoving = inP.Bool("isMoving", added ? true : c.isMoving);
    SetValues(inP, c);
    SetFloat(inP, "delayTime", c.delayTime);
    c.randomDelay = inP.Bool("randomDelay", c.randomDelay);
    return &c;
  }
  if (inName == "ObjectRotate") {
    auto& c = Ensure<ObjectRotate>(part, added);
    c.isRotating = inP.Bool("isRotating", added ? true : c.isRotating);
    if (auto m = ParseRotateMode(inP.String("rotateMode"))) c.rotateMode = *m;
    SetValues(inP, c);
    return &c;
  }
  if (inName == "ObjectScale") {
    auto& c = Ensure<ObjectScale>(part, added);
    c.isScaling = inP.Bool("isScaling", added ? true : c.isScaling);
    SetValues(inP, c);
    return &c;
  }
  if (inName == "ObstacleRotation") {
    auto& c = Ensure<ObstacleRotation>(part, added);
    SetFloat(inP, "speed", c.speed);
    return &c;
  }
  if (inName == "ObstacleTween") {
    auto& c = Ensure<ObstacleTween>(part, added);
    if (inP.Has("goPos")) {
      GameObject* marker = ioRoot.scene().CreateObject("goPos", &ioRoot);
      marker->transform().SetLocalPosition(inP.Vector("goPos"));
      c.goPos = &marker->transform();
    }
    if (!c.tweenObj) c.tweenObj = &part.transform();
    SetFloat(inP, "time", c.time);
    return &c;
  }
  if (inName == "SwingTween") {
    auto& c = Ensure<SwingTween>(part, added);
    c.rotAxis = inP.Vector("rotAxis", c.rotAxis);
    SetFloat(inP, "time", c.time);
    return &c;
  }
  if (inName == "SimAnimation") {
    auto& c = Ensure<SimAnimation>(part, added);
    if (inP.Has("mat")) c.mat = MaterialLibrary::Get().GetOrCreate(inP.String("mat"));
    SetFloat(inP, "scrollSpeed", c.scrollSpeed);
    return &c;
  }
  if (inName == "MpbController") {
    auto& c = Ensure<MpbController>(part, added);
    c.color = inP.ColorValue("color", c.color);
    return &c;
  }
  if (inName == "BlendShapeAnimator") return &Ensure<BlendShapeAnimator>(part, added);
  if (inName == "LevelEndNpc") return &Ensure<LevelEndNpc>(part, added);
  if (inName == "Paintpink") return &Ensure<Paintpink>(part, added);
  return nullptr;
}

}  // namespace rs
