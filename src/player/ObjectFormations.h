// The looks and the money value of a collectable item (a carnival mask).
//
// Object structure the operations address (built by the item prefab):
//   item root: ObjectFormations, ObjectFollower, trigger Collider, own kinematic Rigidbody
//     child 0, 1, 2: the formations (shapes): 0 the plain oval, 1 the cat-eye (shape gate),
//                    2 the diamond (diamond gate); one of them active at a time
//       child 0, 1, 2 of each formation: the looks: 0 unpainted white, 1 blue, 2 pink; each
//                    look carries a MeshRenderer, and its child 0 is the feather plume
//                    (inactive until feathers are given)
//     child 3, 4, 5: the shape-change effects (ParticleSystem, inactive) for an unpainted,
//                    a blue and a pink item
//
// Values: 1 for a fresh item, +1 for the shape change, +2 for the first paint, +2 for the
// first shimmer of a painted item, +2 for the first feathers: at most 8. Every change hops
// the item (an absolute world height, DataManager.JumpValue + 1.221001, over
// DataManager.JumpTime seconds, there and back) and requests the selection haptic.
//
// Lifetime: lives on the item root; the flags only go from false to true during a level
// and are kept when the item is knocked off and picked up again. LoadLevel clears the paint
// and feather flags, the colour and the value (not the shimmer flag or the shown objects).
#pragma once

#include <vector>

#include "core/BusListener.h"

namespace rs {

class ObjectFormations : public BusListener {
 public:
  ObjRef currentObj;                     // the active formation
  ObjRef childObj;                       // the look shown, a child of currentObj (empty until painted)
  std::vector<ObjRef> objectFormations;  // the three formations, by index
  int lastColor = 0;                     // 0 unpainted, 1 blue, 2 pink
  bool isFeatherOpened = false;
  bool simmerActivated = false;
  float Money = 1.0f;  // the item's value
  bool isPainted = false;

  // The hop's height above JumpValue, world units.
  static constexpr float kHopBase = 1.221001f;

  // Shape gate: 1 (cat-eye) or 2 (diamond); only an item in its base shape changes, once.
  void ChangeObjectShape(int index);
  // Paint gate: 1 blue, 2 pink.
  void ChangeColor(int color);
  // Shimmer gate (and repaints): a painted item takes the shimmer material of its colour.
  void ActivateSimmer();
  // Feather gate.
  void EnableFeather();
  // Index of the first active formation, or 0 if none is active.
  int ReturnIndex() const;

  void Start() override;
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void LoadLevel();
  void Hop(GameObject* inTarget);
  void RequestSelectionHaptic();
  GameObject* Formation(int inIndex) const;
};

}  // namespace rs
