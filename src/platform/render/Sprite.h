// A sprite: a named RGBA picture the user interface draws, with its native size in pixels.
//
// Pixels are 8-bit RGBA with straight (not premultiplied) alpha, rows from top to bottom,
// the layout `Canvas2D::RegisterImage` takes. A sprite's `size()` is its native size in
// canvas pixels, what an image showing it reports as its preferred size; it equals the
// picture's pixel size unless set otherwise (a smooth full-screen backdrop may keep a
// quarter of the pixels and be drawn stretched). Sprites come from `SpriteLibrary` and live
// for the whole run, so plain `const Sprite*` pointers to them never dangle.
//
// The pixels are held by a shared buffer so the canvas's image of a sprite can use the same
// bytes instead of a copy (`sharedPixels`). Writing through `pixels()` first gives this
// sprite a buffer of its own when another holder shares it, so nobody else's picture changes.
//
// `ReleasePixels` lets this sprite's share of the bytes go, for when the picture lives
// somewhere else (a GPU texture) and nothing on the CPU reads it any more: the name and the
// sizes stay, `pixels()` is empty and `PixelAt` reads transparent black from then on. The
// bytes themselves are freed once no other holder shares them. The library does this on the
// window renderer's word and paints the sprite again when it is asked for it
// (SpriteLibrary::ReleaseShownPixels).
//
// A picture baked ahead (`Save`, `Load`): a build tool paints a sprite and saves its pixels,
// and a platform where painting at start-up costs the first frame (the browser's one
// thread) loads them instead. The file is a 16-byte header, "RSSPRITE" then the width and
// the height as 32-bit little-endian numbers, followed by the RGBA bytes as `pixels()`
// holds them; a file of any other length, or of a size past 8192 pixels a side, is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class Sprite {
 public:
  Sprite() = default;
  // A transparent picture of inWidth x inHeight pixels (negative sizes count as 0).
  Sprite(std::string inName, int inWidth, int inHeight);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Native size in canvas pixels (the pixel size unless SetNativeSize changed it).
  Vec2 size() const { return nativeSize_; }
  void SetNativeSize(const Vec2& inSize) { nativeSize_ = inSize; }
  // width * height * 4 bytes, rows top to bottom (empty once the pixels were released).
  const std::vector<uint8_t>& pixels() const { return *rgba_; }
  std::vector<uint8_t>& pixels();
  // The same bytes, for a holder that keeps them as long as it needs them.
  std::shared_ptr<const std::vector<uint8_t>> sharedPixels() const { return rgba_; }
  // One pixel, x from the left, y from the TOP; out-of-range reads as transparent black, and
  // so does every pixel once the pixels were released.
  Color PixelAt(int inX, int inY) const;
  // Lets go of this sprite's share of the pixels (see above); the sizes stay.
  void ReleasePixels();
  // False once the pixels were released (a sprite of 0 x 0 pixels has its empty picture).
  bool hasPixels() const { return !released_; }

  // Writes the picture (see above) to inPath; false with the reason in outError.
  bool Save(const std::string& inPath, std::string* outError) const;
  // The sprite inName from the picture saved at inPath; nullopt with the reason in
  // outError when the file is missing or is no such picture.
  static std::optional<Sprite> Load(std::string inName, const std::string& inPath, std::string* outError);

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  Vec2 nativeSize_{0.0f};
  bool released_ = false;
  std::shared_ptr<std::vector<uint8_t>> rgba_ = std::make_shared<std::vector<uint8_t>>();
};

}  // namespace rs

// The registry of sprites comes with the sprite type.
#include "platform/render/SpriteLibrary.h"  // IWYU pragma: export
