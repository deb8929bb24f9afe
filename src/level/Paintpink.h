// Scenery: a marker that pink scenery may carry. It has no fields and does nothing at start-up or per frame.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class Paintpink : public Component {};

}  // namespace rs
