/*
 * Converts the painter's premultiplied float colours to the straight-alpha bytes of a sprite.
 */
#include "platform/render/SpritePainter.h"

namespace rs {

Sprite SpritePainter::Finish(std::string inName) const {
  Sprite s(std::move(inName), w_, h_);
  std::vector<uint8_t>& out = s.pixels();
  for (size_t i = 0; i < px_.size(); ++i) {
    const Vec4 c = px_[i];
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    // Undoes the premultiplication: red 0.25 at alpha 0.5 gives 0.5, byte 128. Alpha 0 has no
    // colour to recover and becomes black.
    const Vec3 straight = a > 0.0f ? Vec3(c) / a : Vec3(0.0f);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    out[i * 4 + 0] = byte(straight.r);
    out[i * 4 + 1] = byte(straight.g);
    out[i * 4 + 2] = byte(straight.b);
    out[i * 4 + 3] = byte(a);
  }
  return s;
}

}  // namespace rs
