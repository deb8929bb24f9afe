/*
 * Holds an animation still for a moment while items pass through a trigger. Trigger contacts set
 * the flags and the timer, the clip event reads `exit` to decide whether to stop playback, and
 * Update restores the speed once the count is done. Stop and resume both go through the animator's
 * speed, so the clip goes on from where it stopped.
 */
#include "player/FeatherMachine.h"

#include "platform/time/Animator.h"
#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"
#include "player/ObjectFormations.h"

namespace rs {

// The clip event is bound when the machine wakes, and again before its first frame in case
// the animator was assigned after the machine was created.
void FeatherMachine::Awake() { BindClipEvent(); }
void FeatherMachine::Start() { BindClipEvent(); }

void FeatherMachine::BindClipEvent() {
  if (Animator* animator = _animator.get()) {
    animator->SetEventHandler(kFreezeEvent, [this] { FreezeAnimationTime(); });
  }
}

void FeatherMachine::Update() {
  if (!isHit) return;
  timer += Time::deltaTime();
  if (timer >= kResumeTime) {
    if (Animator* animator = _animator.get()) animator->speed = 1.0f;
    isHit = false;
  }
}

void FeatherMachine::OnTriggerEnter(GameObject& inOther) {
  if (inOther.layer() != 7) return;
  isHit = true;
  exit = false;
  if (Animator* animator = _animator.get(); animator && !animator->GetBool("open")) animator->SetBool("open", true);
  if (auto* formations = inOther.GetComponent<ObjectFormations>()) formations->EnableFeather();
}

void FeatherMachine::OnTriggerExit(GameObject& inOther) {
  if (inOther.layer() != 7) return;
  // `isHit` is left as it is, so an exit during the count restarts it: an item that leaves after
  // 0.1 s puts the resume off until 0.2 s after the exit.
  timer = 0.0f;
  exit = true;
}

void FeatherMachine::FreezeAnimationTime() {
  if (exit) return;
  if (Animator* animator = _animator.get()) animator->speed = 0.0f;
}

void FeatherMachine::Describe(FieldWriter& ioOut) const {
  ioOut.Field("timer", timer);
  ioOut.Field("isHit", isHit);
  ioOut.Field("exit", exit);
  ioOut.Field("open", _animator ? _animator->GetBool("open") : false);
}

}  // namespace rs
