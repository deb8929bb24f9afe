// Authoring helper: drops a copy of a coin pickup or an obstacle template under a chosen
// parent while a level is being put together. No game step calls it.
//
// The authoring tools reach its two operations through the entry points
// "LevelEditor.CreateCollectible" and "LevelEditor.CreateObstacle", registered while the
// component lives (the newest LevelEditor answers them).
#pragma once

#include "level/LevelTemplate.h"
#include "platform/scene/Scene.h"

namespace rs {

class LevelEditor : public Component {
 public:
  ObjRef parentObject;            // parent of the created copies
  LevelTemplate collectibleObject;  // a coin pickup
  LevelTemplate obstacleObject;     // an obstacle

  void Awake() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;

  // The copy made last by either operation (for the tools), null before.
  GameObject* lastCreated() const { return lastCreated_.get(); }

 private:
  // A copy of the template under parentObject, keeping the template's own local position,
  // rotation and scale relative to the new parent.
  void CreateCollectible();
  void CreateObstacle();
  void Create(const LevelTemplate& inTemplate);

  ObjRef lastCreated_;
};

}  // namespace rs
