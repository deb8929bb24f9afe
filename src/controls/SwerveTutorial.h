// The first level's hint that teaches the sideways drag: a scene object whose children are
// the hint's visuals (a hand and arrows).
//
// Before its first frame it reads the saved level number from UIManager (`level`, read at
// every level load, so the tutorial must start after the first load). On the first level
// (0) it listens for the tap and shows its children; after the tap it lets the hint play on
// for `tutorialAnimationPlayTime` seconds of real time and then deactivates its own object
// for good. On any other level it deactivates its own object at once. Showing and hiding
// write a trace line (kind "tutorial", fields name and shown).
#pragma once

#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class SwerveTutorial : public Component {
 public:
  // Real seconds the hint keeps playing after the tap; typical 2..3. Set in the scene.
  float tutorialAnimationPlayTime = 0.0f;

  void Start() override;
  void OnDisable() override;
  const char* TypeName() const override { return "SwerveTutorial"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void TapToPlay();
  Sequence waitForTutorial(float tutorialAnimationPlayTimee);
  // Subscribed at start (first level only); undone once, when the tutorial is disabled.
  bool subscribed_ = false;
};

}  // namespace rs
