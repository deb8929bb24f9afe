// Scenery: scrolls the "_BaseMap" texture of a shared material along u every frame (a
// conveyor belt, flowing water). The material is shared, so every object that uses it
// scrolls with it.
#pragma once

#include <span>

#include "level/AnimatorField.h"
#include "platform/scene/Scene.h"

namespace rs {

class Material;

class SimAnimation : public Component {
 public:
  Material* mat = nullptr;   // library-owned; required
  float scrollSpeed = 0.0f;  // texture widths per second of game time; typical 0.2..1
  float offset = 0.0f;       // accumulated u offset, texture widths

  void Update() override;
  void Describe(FieldWriter& ioOut) const override;
  // The settings a level file may give (AnimatorField.h); mat, a library
  // material by name, is looked up by SceneryAnimators.
  static std::span<const AnimatorField<SimAnimation>> Settings();
};

}  // namespace rs
