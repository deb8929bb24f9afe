// One character of the finish: the figure that receives a mask.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class Animator;
class ParticleSystem;

struct LevelEndCharacters {
  // The figure's animation, with the boolean parameters "0".."3": one reaction each.
  Ref<rs::Animator> Animator;
  // Where the mask is attached (a child of the figure's head).
  TransformRef stickPos;
  // Played when the mask arrives.
  Ref<rs::ParticleSystem> ParticleSystem;
};

}  // namespace rs
