// The shape of the mask look the player wears, for the item builder: the market (above the
// player) registers itself here. Without it, or with an empty answer, items wear the oval.
#pragma once

#include <string_view>

#include "platform/base/Manager.h"

namespace rs {

class WornMaskShape : public Manager<WornMaskShape> {
 public:
  // The mesh of the worn mask look when it is a mask shape, else empty.
  virtual std::string_view wornMaskMesh() const = 0;

 protected:
  WornMaskShape() = default;
  ~WornMaskShape() = default;
};

}  // namespace rs
