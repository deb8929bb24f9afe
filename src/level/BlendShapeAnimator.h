// Scenery: a marker that scenes may carry on blend-shape meshes. It has no fields and does nothing at start-up or per frame.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class BlendShapeAnimator : public Component {};

}  // namespace rs
