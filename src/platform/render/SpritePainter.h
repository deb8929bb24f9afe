// Paints sprites from signed distance functions: the tool the sprites of SpriteLibrary are
// drawn with, so no image files are needed.
//
// A shape is a function from a point to its signed distance in pixels (negative inside);
// `sdf` holds the usual ones and their combinations. Edges are antialiased (a pixel's
// coverage is 0.5 - distance, clamped to 0..1) and layers are composited with the "over"
// operator on premultiplied colour. Points are pixel coordinates with the origin at the
// picture's BOTTOM-LEFT corner and y up; a pixel's centre is at (column + 0.5,
// height - row - 0.5). Painting a 256x256 picture takes a few milliseconds in an optimised
// build: compile the files that paint with optimisation even in debug builds.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace rs {

namespace sdf {

// Distances in pixels, angles in degrees.

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg = kPi / 180.0f;

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// Box of half size h about c with corners rounded by r (r <= min(h)).
inline float Box(Vec2 p, Vec2 c, Vec2 h, float r = 0.0f) {
  const Vec2 q = glm::abs(p - c) - h + Vec2(r);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A stroke from a to b of the given width with round ends.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float width) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width * 0.5f;
}

// Ellipse of radii r about c; close to a true distance near the outline, enough for edges.
inline float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
  const Vec2 q = (p - c) / r;
  const float k = glm::length(q);
  if (k < 1e-6f) return -std::min(r.x, r.y);
  const Vec2 grad = q / (r * k);  // gradient of |q|
  return (k - 1.0f) / glm::length(grad);
}

// A simple polygon (any winding).
inline float Polygon(Vec2 p, std::span<const Vec2> v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A stroke along the circle of radius r about c, from angle a0 counter-clockwise to a1
// (degrees, 0 = +x), with round ends.
inline float Arc(Vec2 p, Vec2 c, float r, float a0, float a1, float width) {
  const Vec2 q = p - c;
  float rel = std::atan2(q.y, q.x) / kDeg - a0;
  rel -= 360.0f * std::floor(rel / 360.0f);
  if (rel <= a1 - a0) return std::abs(glm::length(q) - r) - width * 0.5f;
  const Vec2 e0 = c + r * Vec2(std::cos(a0 * kDeg), std::sin(a0 * kDeg));
  const Vec2 e1 = c + r * Vec2(std::cos(a1 * kDeg), std::sin(a1 * kDeg));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
}

// Five-pointed star about c pointing up: outer radius r, inner radius factor rf.
inline float Star5(Vec2 p, Vec2 c, float r, float rf) {
  const Vec2 k1(0.809016994f, -0.587785252f);
  const Vec2 k2(-k1.x, k1.y);
  p -= c;
  p.x = std::abs(p.x);
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  const Vec2 ba = rf * Vec2(-k1.y, k1.x) - Vec2(0, 1);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  const float side = p.y * ba.x - p.x * ba.y;
  return glm::length(p - ba * h) * (side < 0 ? -1.0f : 1.0f);
}

// Part of the ring between radii r0 and r1 about c within halfAngle degrees of straight up.
inline float RingSector(Vec2 p, Vec2 c, float r0, float r1, float halfAngle) {
  const Vec2 q = p - c;
  const float rho = glm::length(q);
  const float ring = std::abs(rho - (r0 + r1) * 0.5f) - (r1 - r0) * 0.5f;
  const float phi = std::atan2(std::abs(q.x), q.y);  // 0 straight up
  const float wedge = rho * std::sin(std::clamp(phi - halfAngle * kDeg, -kPi * 0.5f, kPi * 0.5f));
  return std::max(ring, wedge);
}

inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }

}  // namespace sdf

// Accumulates premultiplied colour per pixel; shapes are composited "over" what is there.
class SpritePainter {
 public:
  SpritePainter(int inWidth, int inHeight)
      : w_(inWidth), h_(inHeight), px_(static_cast<size_t>(inWidth) * static_cast<size_t>(inHeight), Vec4(0.0f)) {}

  // Shape sdf(p) painted with colour shade(p).
  template <class Sdf, class Shade>
  void Paint(const Sdf& inSdf, const Shade& inShade) {
    // Tiles of 8x8 pixels far outside the shape are skipped and tiles deep inside it are
    // covered without measuring each pixel: the distance at a tile's centre bounds every
    // pixel's (the 1.5 allows for the approximate distances).
    constexpr int kTile = 8;
    const float skip = 1.5f * (kTile * 0.7072f + 1.0f);
    for (int ty = 0; ty < h_; ty += kTile) {
      for (int tx = 0; tx < w_; tx += kTile) {
        const Vec2 centre(static_cast<float>(tx) + kTile * 0.5f, static_cast<float>(h_ - ty) - kTile * 0.5f);
        const float centreDistance = inSdf(centre);
        if (centreDistance > skip) continue;
        const bool inside = centreDistance < -skip;  // the whole tile is covered
        for (int row = ty; row < std::min(ty + kTile, h_); ++row) {
          for (int col = tx; col < std::min(tx + kTile, w_); ++col) {
            const Vec2 p(static_cast<float>(col) + 0.5f, static_cast<float>(h_ - row) - 0.5f);
            const float coverage = inside ? 1.0f : std::clamp(0.5f - inSdf(p), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const Color c = inShade(p);
            const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
            Vec4& dst = px_[static_cast<size_t>(row) * static_cast<size_t>(w_) + static_cast<size_t>(col)];
            dst = Vec4(c.r * a, c.g * a, c.b * a, a) + dst * (1.0f - a);
          }
        }
      }
    }
  }
  template <class Sdf>
  void Fill(const Sdf& inSdf, const Color& inColor) {
    Paint(inSdf, [&](Vec2) { return inColor; });
  }
  // The shape grown by inWidth pixels, for an outline painted under the shape itself.
  template <class Sdf>
  void Outline(const Sdf& inSdf, float inWidth, const Color& inColor) {
    Fill([&](Vec2 p) { return inSdf(p) - inWidth; }, inColor);
  }
  // The colour a share t (clamped to 0..1) of the way from a to b.
  static Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // A vertical gradient from inBottom to inTop across the picture.
  Color Vertical(Vec2 p, const Color& inBottom, const Color& inTop) const {
    return Mix(inBottom, inTop, p.y / static_cast<float>(h_));
  }

  // The picture so far as a sprite (straight alpha, 8 bits a channel).
  Sprite Finish(std::string inName) const;

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  std::vector<Vec4> px_;
};

}  // namespace rs
