// One setting of a scenery animator, bound to the component field it sets. A component's
// table of these is the one list its level-file settings come from: what the validator
// accepts (`AnimatorFieldSpecs`), what a file changes (`ApplyAnimatorFields`) and what a
// scene dump shows (`DescribeAnimatorFields`), always in the table's order.
//
//   static constexpr AnimatorField<ObjectScale> kSettings[] = {
//       {.name = "isScaling", .member = &ObjectScale::isScaling, .onWhenAdded = true},
//       {.name = "time", .member = &ObjectScale::time, .min = 0}, ...};
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Math.h"
#include "platform/time/Ease.h"
#include "platform/time/Tweens.h"

namespace rs {

template <class T>
struct AnimatorField {
  using Member = std::variant<bool T::*, float T::*, int32_t T::*, Ease T::*, LoopType T::*, RotateMode T::*, Vec3 T::*,
                              Color T::*>;
  const char* name = "";
  Member member{};
  double min = -std::numeric_limits<double>::infinity();  // numbers and integers
  bool required = false;
  // The switch of a tween animator: true when a file adds the component without naming it.
  bool onWhenAdded = false;
};

// The words a file may write for an ease, a loop type and a rotation mode.
std::vector<std::string> EaseWords();
std::vector<std::string> LoopTypeWords();
std::vector<std::string> RotateModeWords();

template <class T>
std::vector<PrefabRegistry::FieldSpec> AnimatorFieldSpecs(std::span<const AnimatorField<T>> inFields) {
  using Field = PrefabRegistry::FieldSpec;
  using Type = Field::Type;
  std::vector<Field> specs;
  for (const AnimatorField<T>& f : inFields) {
    specs.push_back(std::visit(
        [&](auto inMember) {
          using V = std::remove_cvref_t<decltype(std::declval<T&>().*inMember)>;
          if constexpr (std::is_same_v<V, bool>) return Field(f.name, Type::Bool, f.required);
          if constexpr (std::is_same_v<V, float>) return Field(f.name, Type::Number, f.required).Range(f.min);
          if constexpr (std::is_same_v<V, int32_t>) return Field(f.name, Type::Integer, f.required).Range(f.min);
          if constexpr (std::is_same_v<V, Ease>) return Field(f.name, Type::String, f.required).Choices(EaseWords());
          if constexpr (std::is_same_v<V, LoopType>) {
            return Field(f.name, Type::String, f.required).Choices(LoopTypeWords());
          }
          if constexpr (std::is_same_v<V, RotateMode>) {
            return Field(f.name, Type::String, f.required).Choices(RotateModeWords());
          }
          if constexpr (std::is_same_v<V, Vec3>) return Field(f.name, Type::Vector3, f.required);
          if constexpr (std::is_same_v<V, Color>) return Field(f.name, Type::Color, f.required);
        },
        f.member));
  }
  return specs;
}

// Sets every field the parameters name; the others keep their values (a just-added
// animator's switch turns on).
template <class T>
void ApplyAnimatorFields(std::span<const AnimatorField<T>> inFields, const PrefabParams& inP, T& ioC, bool inAdded) {
  for (const AnimatorField<T>& f : inFields) {
    std::visit(
        [&](auto inMember) {
          auto& v = ioC.*inMember;
          using V = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<V, bool>) v = inP.Bool(f.name, f.onWhenAdded && inAdded ? true : v);
          if constexpr (std::is_same_v<V, float>) v = inP.Float(f.name, v);
          if constexpr (std::is_same_v<V, int32_t>) v = inP.Int(f.name, v);
          if constexpr (std::is_same_v<V, Ease>) {
            if (auto e = ParseEase(inP.String(f.name))) v = *e;
          }
          if constexpr (std::is_same_v<V, LoopType>) {
            if (auto l = ParseLoopType(inP.String(f.name))) v = *l;
          }
          if constexpr (std::is_same_v<V, RotateMode>) {
            if (auto m = ParseRotateMode(inP.String(f.name))) v = *m;
          }
          if constexpr (std::is_same_v<V, Vec3>) v = inP.Vector(f.name, v);
          if constexpr (std::is_same_v<V, Color>) v = inP.ColorValue(f.name, v);
        },
        f.member);
  }
}

template <class T>
void DescribeAnimatorFields(std::span<const AnimatorField<T>> inFields, const T& inC, FieldWriter& ioOut) {
  for (const AnimatorField<T>& f : inFields) {
    std::visit(
        [&](auto inMember) {
          const auto& v = inC.*inMember;
          using V = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int32_t>) ioOut.Field(f.name, static_cast<int>(v));
          if constexpr (std::is_same_v<V, Ease>) ioOut.Field(f.name, EaseName(v));
          if constexpr (std::is_same_v<V, LoopType>) ioOut.Field(f.name, LoopTypeName(v));
          if constexpr (std::is_same_v<V, RotateMode>) ioOut.Field(f.name, RotateModeName(v));
          if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, float> || std::is_same_v<V, Vec3> ||
                        std::is_same_v<V, Color>) {
            ioOut.Field(f.name, v);
          }
        },
        f.member);
  }
}

}  // namespace rs
