// The feather gate: a machine that opens on the first stacked item and gives every item
// that enters it feathers.
//
// - Entry of a stacked item (layer 7): isHit = true, exit = false, the animation's "open"
//   set to true if it is false, then EnableFeather on the item.
// - Exit of a stacked item: timer = 0, exit = true.
// - Every frame while isHit: timer += frame time; at 0.2 s the animation plays on
//   (speed 1) and isHit = false.
// - FreezeAnimationTime(), called by an event of the machine's own animation: the clip
//   stops there (speed 0) unless an item has left since the last entry.
// The operation is bound to the animation as the clip-event function
// "FeatherMachine.FreezeAnimationTime" of the machine's animator.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class Animator;

class FeatherMachine : public Component {
 public:
  Ref<Animator> _animator;  // the machine's animation, with a boolean parameter "open"
  float timer = 0.0f;       // seconds since an item entered; reset when an item leaves
  bool isHit = false;       // an item has entered and the 0.2 s count runs
  bool exit = false;        // an item has left since the last entry

  static constexpr float kResumeTime = 0.2f;  // seconds
  static constexpr const char* kFreezeEvent = "FeatherMachine.FreezeAnimationTime";

  void FreezeAnimationTime();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(GameObject& inOther) override;
  void OnTriggerExit(GameObject& inOther) override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void BindClipEvent();
};

}  // namespace rs
