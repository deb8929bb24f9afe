// The finish of the current level: the characters that receive masks, in hand-out order,
// and the pose a mask of each shape takes on a character's stick position.
//
// The lists are filled by the level's finish (FinishLine registers its characters and
// poses here when it wakes) and read by PlayerController when it hands masks out. The
// references are weak: once the level is rebuilt they read null until the next finish
// registers.
//
// Exists once (`FinishController::Instance()`), on the scene's "FinishController" object.
#pragma once

#include <vector>

#include "platform/base/Manager.h"
#include "platform/scene/Scene.h"
#include "player/LevelEndCharacters.h"

namespace rs {

class FinishController : public Component, public Manager<FinishController> {
 public:
  std::vector<LevelEndCharacters> levelEndCharacter;  // the first six receive masks
  // Reference poses by formation index (0 base, 1 plain, 2 diamond): the local position,
  // rotation and scale of a mask of that shape on a stick position.
  std::vector<TransformRef> maskTransforms;

  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
