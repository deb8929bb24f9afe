// The shape gate: every stacked item (layer 7) that enters it is asked to change shape
// (to the diamond, shape 2, when `isDiamond`, else the cat-eye, shape 1; only an item still
// in its base shape changes) and adds 1 to the money total, changed or not. No memory:
// every entry of every item counts.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class ObjectChanger : public Component {
 public:
  bool isDiamond = false;

  void OnTriggerEnter(GameObject& inOther) override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
