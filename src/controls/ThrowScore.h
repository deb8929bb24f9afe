// The throw range's score board and its reset.
//
// - Hits: each target knocked out of its place (ThrowTarget) adds one; `textHits` reads
//   "Hits: N".
// - The instruction (`textInstruction`) says what to do next, from what the throw mode
//   shows: "Tap a ball to pick it up" while no ball waits at the throw position, "Drag to aim, let go to
//   throw" while one does, "Out of balls: tap Reset" once every ball is thrown, "All down!
//   Tap Reset" once every target is.
// - Reset (the Reset button): the targets and balls are taken away at once and a fresh set
//   is put out by `setOut`, the count goes back to 0 and the throw mode holds nothing (as
//   when the scene starts). Thrown balls stay thrown; the new ones are new objects.
#pragma once

#include <functional>

#include "platform/scene/Scene.h"

namespace rs {

class Text;
class ThrowManager;

class ThrowScore : public Component {
 public:
  enum class Prompt { PickBall, Throw, OutOfBalls, AllDown };

  Ref<ThrowManager> manager;  // the throw mode
  Ref<Text> textHits;
  Ref<Text> textInstruction;
  ObjRef targets;     // holds the targets
  ObjRef throwables;  // holds the balls
  // Puts a fresh set of targets under `targets` and of balls under `throwables`, each
  // target told to report to this score.
  std::function<void(Scene& ioScene, ThrowScore& ioScore)> setOut;
  int Hits = 0;

  // A target was knocked down.
  void CountHit();
  // The button's operation.
  void Reset();
  // What the instruction says now.
  Prompt prompt() const;
  static const char* PromptText(Prompt inPrompt);

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "ThrowScore"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void ShowHits();
  void ShowPrompt();
  Prompt shown_ = Prompt::PickBall;
  bool shownOnce_ = false;
};

}  // namespace rs
