// The hint for the idle mode on the level where a player first meets the mode: a scene
// object whose children are the hint's visuals, hidden until the mode starts.
//
// Before its first frame it reads the saved level number from UIManager (`level`). On the
// level numbered `tutorialLevel` (0, the first level, unless the scene brings the mode on a
// later level first) it listens for OnIdleMode; otherwise it deactivates its own object at
// once and never shows. On OnIdleMode it shows its children and, `tutorialAnimationPlayTime`
// seconds of real time later, deactivates its own object for good. Showing and hiding (also
// an early hiding, when something else deactivates it first) write a trace line (kind
// "tutorial", fields name and shown).
#pragma once

#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class IdleTutorial : public Component {
 public:
  // Real seconds the hint stays after OnIdleMode; typical 2..4. Set in the scene.
  float tutorialAnimationPlayTime = 0.0f;
  // The saved level number on which the hint shows: the first level that has the mode.
  int tutorialLevel = 0;

  void Start() override;
  void OnDisable() override;
  const char* TypeName() const override { return "IdleTutorial"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void IdleMode();
  Sequence waitForTutorial(float tutorialAnimationPlayTimee);
  bool subscribed_ = false;
  bool showing_ = false;
};

}  // namespace rs
