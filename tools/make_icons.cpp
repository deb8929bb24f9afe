// Paints the web page's icons (icon-192.png, icon-512.png) with the game's own sprites: the
// coloured carnival mask of the progress bar and a gold coin on the sky gradient of the
// "Cotton candy" theme, in a rounded square that launchers may crop to a circle.
//   make_icons OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/GameSprites.h"
#include "platform/render/SpriteLibrary.h"

namespace {

struct Rgba {
  float r, g, b, a;
};

// Bilinear sample of a sprite at (u, v) in 0..1, premultiplied.
Rgba Sample(const rs::Sprite& inSprite, float inU, float inV) {
  const int w = inSprite.width(), h = inSprite.height();
  const float x = inU * static_cast<float>(w) - 0.5f, y = inV * static_cast<float>(h) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  Rgba out{0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int px = std::clamp(x0 + i, 0, w - 1), py = std::clamp(y0 + j, 0, h - 1);
      const float weight = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const uint8_t* p = &inSprite.pixels()[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4];
      const float a = p[3] / 255.0f;
      out.r += weight * a * p[0] / 255.0f;
      out.g += weight * a * p[1] / 255.0f;
      out.b += weight * a * p[2] / 255.0f;
      out.a += weight * a;
    }
  }
  return out;
}

// Draws inSprite over ioPixels (premultiplied RGB + alpha) into the box (x, y, w, h), in pixels.
void Over(std::vector<Rgba>& ioPixels, int inSize, const rs::Sprite& inSprite, float inX, float inY, float inW, float inH) {
  for (int y = 0; y < inSize; ++y) {
    for (int x = 0; x < inSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - inX) / inW, v = (static_cast<float>(y) + 0.5f - inY) / inH;
      if (u < 0 || u > 1 || v < 0 || v > 1) continue;
      const Rgba s = Sample(inSprite, u, v);
      Rgba& d = ioPixels[static_cast<size_t>(y) * static_cast<size_t>(inSize) + static_cast<size_t>(x)];
      d = Rgba{s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)};
    }
  }
}

bool Paint(int inSize, const std::string& inPath) {
  rs::GameSprites::Register();  // the game's own pictures: the mask and the coin
  const rs::Sprite* mask = rs::SpriteLibrary::Find("progress_full_0");
  const rs::Sprite* coin = rs::SpriteLibrary::Find("coin");
  if (!mask || !coin) return false;
  const float s = static_cast<float>(inSize);
  std::vector<Rgba> pixels(static_cast<size_t>(inSize) * static_cast<size_t>(inSize));
  // The sky: #9fd3ff at the top to #ffc8e6 at the bottom, in a square with rounded corners.
  const float radius = 0.18f * s;
  for (int y = 0; y < inSize; ++y) {
    const float t = (static_cast<float>(y) + 0.5f) / s;
    for (int x = 0; x < inSize; ++x) {
      const float qx = std::max(std::abs(static_cast<float>(x) + 0.5f - s / 2) - (s / 2 - radius), 0.0f);
      const float qy = std::max(std::abs(static_cast<float>(y) + 0.5f - s / 2) - (s / 2 - radius), 0.0f);
      const float a = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(inSize) + static_cast<size_t>(x)] =
          Rgba{a * (0x9f + t * (0xff - 0x9f)) / 255.0f, a * (0xd3 + t * (0xc8 - 0xd3)) / 255.0f,
               a * (0xff + t * (0xe6 - 0xff)) / 255.0f, a};
    }
  }
  const float maskW = 0.8f * s, maskH = maskW * static_cast<float>(mask->height()) / static_cast<float>(mask->width());
  Over(pixels, inSize, *mask, (s - maskW) / 2, 0.16f * s, maskW, maskH);
  const float coinW = 0.34f * s;
  Over(pixels, inSize, *coin, (s - coinW) / 2, 0.6f * s, coinW, coinW);
  std::vector<uint8_t> out(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Rgba& p = pixels[i];
    const float a = p.a > 0 ? p.a : 1;
    out[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(p.r / a, 0.0f, 1.0f) * 255));
    out[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(p.g / a, 0.0f, 1.0f) * 255));
    out[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(p.b / a, 0.0f, 1.0f) * 255));
    out[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
  }
  return stbi_write_png(inPath.c_str(), inSize, inSize, 4, out.data(), inSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR\n");
    return 2;
  }
  // The game's sprites are registered where the game is set up: here by hand.
  rs::GameSprites::Register();
  const std::string dir = argv[1];
  for (int size : {192, 512}) {
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!Paint(size, path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
