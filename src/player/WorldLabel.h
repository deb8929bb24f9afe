// Keeps a canvas text label over a point of the world: each frame the label's screen
// position is the anchor's (this object's) world position seen by the main camera. The
// player's money label floats over the runner this way.
//
// The label may be built before the canvas exists (the player is built before the user
// interface): until it belongs to a canvas, the label is moved under the scene's first
// canvas as soon as one is found (looked for a few times a second, not every frame). The
// label shows only while a level is being played (GameManager.GameActive) and while the
// anchor is in front of the camera.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class Text;

class WorldLabel : public Component {
 public:
  Ref<Text> label;  // the canvas text to place

  void Update() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  int framesToSearch_ = 0;
};

}  // namespace rs
