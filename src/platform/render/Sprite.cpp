/*
 * Manages a picture's byte buffer, which other holders may share: writing copies it first if
 * needed, and releasing swaps in an empty one.
 */
#include "platform/render/Sprite.h"

#include <algorithm>

namespace rs {

Sprite::Sprite(std::string inName, int inWidth, int inHeight)
    : name_(std::move(inName)),
      width_(std::max(0, inWidth)),
      height_(std::max(0, inHeight)),
      nativeSize_(static_cast<float>(width_), static_cast<float>(height_)) {
  // Widened before multiplying so large pictures don't overflow int.
  rgba_->assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

std::vector<uint8_t>& Sprite::pixels() {
  if (rgba_.use_count() > 1) rgba_ = std::make_shared<std::vector<uint8_t>>(*rgba_);
  return *rgba_;
}

void Sprite::ReleasePixels() {
  // A new buffer rather than a clear, which would empty the picture for other holders too.
  rgba_ = std::make_shared<std::vector<uint8_t>>();
  released_ = true;
}

Color Sprite::PixelAt(int inX, int inY) const {
  if (released_ || inX < 0 || inY < 0 || inX >= width_ || inY >= height_) return {0, 0, 0, 0};
  // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const size_t i = (static_cast<size_t>(inY) * static_cast<size_t>(width_) + static_cast<size_t>(inX)) * 4;
  constexpr float k = 1.0f / 255.0f;
  const std::vector<uint8_t>& p = *rgba_;
  return {p[i] * k, p[i + 1] * k, p[i + 2] * k, p[i + 3] * k};
}

}  // namespace rs
