// Scenery: a marker that the finish characters may carry. It has no fields and does nothing at start-up or per frame.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class LevelEndNpc : public Component {};

}  // namespace rs
