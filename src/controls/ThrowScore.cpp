#include "controls/ThrowScore.h"

#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowTarget.h"
#include "controls/ThrowTrajectory.h"
#include "platform/base/FieldWriter.h"
#include "platform/ui/Text.h"

namespace rs {

namespace {

// Calls inFn(GameObject&) for each child still in play (Reset leaves the old ones inactive
// until the end of the frame).
template <class Fn>
void ForEachLive(const ObjRef& inParent, Fn&& inFn) {
  GameObject* parent = inParent.get();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    GameObject* child = parent->child(i);
    if (child->activeSelf()) inFn(*child);
  }
}

}  // namespace

const char* ThrowScore::PromptText(Prompt inPrompt) {
  switch (inPrompt) {
    case Prompt::PickBall: return "Tap a ball to pick it up";
    case Prompt::Throw: return "Drag to aim, let go to throw";
    case Prompt::OutOfBalls: return "Out of balls: tap Reset";
    case Prompt::AllDown: return "All down! Tap Reset";
  }
  return "";
}

ThrowScore::Prompt ThrowScore::prompt() const {
  int standing = 0;
  ForEachLive(targets, [&](GameObject& o) {
    if (const ThrowTarget* t = o.GetComponent<ThrowTarget>(); t != nullptr && !t->Knocked) ++standing;
  });
  if (standing == 0 && Hits > 0) return Prompt::AllDown;
  const ThrowManager* mode = manager.get();
  const ThrowObject* held = mode != nullptr ? mode->ThrowObject.get() : nullptr;
  if (held != nullptr && !held->ObjectThrowed && held->gameObject()->activeSelf()) return Prompt::Throw;
  bool ballLeft = false;
  ForEachLive(throwables, [&](GameObject& o) {
    if (const ThrowObject* b = o.GetComponent<ThrowObject>(); b != nullptr && !b->ObjectThrowed) ballLeft = true;
  });
  return ballLeft ? Prompt::PickBall : Prompt::OutOfBalls;
}

void ThrowScore::Start() {
  ShowHits();
  ShowPrompt();
}

void ThrowScore::Update() { ShowPrompt(); }

void ThrowScore::CountHit() {
  ++Hits;
  ShowHits();
  ShowPrompt();  // the last one down says so in the same frame
}

void ThrowScore::ShowHits() {
  if (Text* t = textHits.get()) t->SetNumber(Hits, "Hits: ");
}

void ThrowScore::ShowPrompt() {
  const Prompt now = prompt();
  if (shownOnce_ && now == shown_) return;
  shown_ = now;
  shownOnce_ = true;
  if (Text* t = textInstruction.get()) t->SetText(PromptText(now));
}

void ThrowScore::Reset() {
  // Away at once, so the fresh set does not meet the old one in this frame's physics step.
  for (const ObjRef* holder : {&targets, &throwables}) {
    GameObject* parent = holder->get();
    if (parent == nullptr) continue;
    for (int i = parent->childCount() - 1; i >= 0; --i) {
      GameObject* child = parent->child(i);
      child->SetActive(false);
      scene().Destroy(child);
    }
  }
  // The throw mode holds nothing, as when the range opened.
  if (ThrowManager* mode = manager.get()) {
    mode->ThrowObject = {};
    mode->isCanThrow = false;
    mode->isDragging = false;
    if (ThrowTrajectory* dots = mode->trajectory.get()) dots->Hide();
  }
  Hits = 0;
  if (setOut) setOut(scene(), *this);
  ShowHits();
  ShowPrompt();
}

void ThrowScore::Describe(FieldWriter& ioOut) const {
  ioOut.Field("Hits", Hits);
  ioOut.Field("prompt", PromptText(shown_));
}

}  // namespace rs
