// The controls' scene builders, for the game scene: the runner's (cameras, tutorials, the
// free-roam zone) and the throw scene's.
#pragma once

#include "controls/RunnerControlsFactory.h"
#include "controls/ThrowControlsFactory.h"
