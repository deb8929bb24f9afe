// The paint gate: every stacked item (layer 7) that enters it is painted, blue (colour 1)
// when `isBlue`, else pink (colour 2).
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class PaintBlue : public Component {
 public:
  bool isBlue = true;

  void OnTriggerEnter(GameObject& inOther) override;
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
