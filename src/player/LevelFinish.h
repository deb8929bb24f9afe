// The finish area of a level, as the finish prefab builds it: the characters in hand-out
// order and the three mask poses. When the finish wakes (the level's objects are shown at
// start-up), it hands both lists to the scene's FinishController, aims the finish camera at
// itself (the camera's offsets are in the finish's frame), and checks the set-up
// the hand-out relies on: at least six characters, a pose for each of the three shapes,
// mask points for the items the level holds, and, when more than six items can reach the
// finish, at least two stand-in effects on the player. A problem is written to the log as
// an error naming the level object, so it shows when the level is built, not mid-finish.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "player/LevelEndCharacters.h"

namespace rs {

class LevelFinish : public Component {
 public:
  std::vector<LevelEndCharacters> characters;  // hand-out order
  std::vector<TransformRef> maskPoses;         // by formation index: 0 base, 1 cat-eye, 2 diamond
  int maskPoints = 0;                          // mask-point volumes of this finish

  // Problems of this finish's set-up, given how many items the level holds (empty: none).
  std::vector<std::string> Check(int inItemsInLevel) const;

  void Awake() override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
