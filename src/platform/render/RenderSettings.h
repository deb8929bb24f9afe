// The scene's global look: sky, fog and light. A theme changes the sky material and the
// fog colour; everything else keeps the defaults below unless a scene sets it.
//
// - Sky: a vertical gradient from the sky material's "_SkyBottom" colour at the horizon to
//   its "_SkyTop" colour overhead (without "_SkyTop" the material's main colour is the top;
//   without a sky material the default colours below). Near the horizon the sky melts into
//   the fog colour while fog is on.
// - Fog: linear with depth in front of the camera, from `fogStart` (none) to `fogEnd`
//   (full fog colour), in world units. The renderer leaves out objects lying wholly
//   beyond `fogEnd`.
// - Height fog: materials with a "_HeightFogColor" property are hazed towards that colour
//   below `heightFogTop`, fully (times the colour's alpha) at `heightFogBottom` (world y).
// - Light: one warm directional light and a cool two-tone ambient (sky above, ground
//   below), the low-poly pastel look.
//
// Plain global state, read by the renderer every frame; main thread only.
#pragma once

#include "platform/render/Material.h"
#include "platform/base/Math.h"

namespace rs {

class RenderSettings {
 public:
  static inline Material* skybox = nullptr;  // library-owned; null = default sky colours

  static inline bool fog = true;
  static inline Color fogColor{0.98f, 0.87f, 0.86f, 1.0f};
  static inline float fogStart = 35.0f;  // world units from the camera
  static inline float fogEnd = 160.0f;

  static inline float heightFogTop = 0.0f;      // world y where the haze starts
  static inline float heightFogBottom = -8.0f;  // world y where it is full

  static inline Vec3 lightDirection{-0.35f, -0.85f, 0.4f};   // direction the light travels
  static inline Color lightColor{1.0f, 0.94f, 0.84f, 1.0f};  // warm
  static inline float lightIntensity = 0.62f;
  static inline Color ambientSky{0.50f, 0.55f, 0.72f, 1.0f};     // cool, from above
  static inline Color ambientGround{0.50f, 0.46f, 0.54f, 1.0f};  // from below

  static inline Color defaultSkyTop{0.54f, 0.72f, 0.97f, 1.0f};
  static inline Color defaultSkyBottom{1.0f, 0.86f, 0.84f, 1.0f};

  // The two colours of the sky gradient after the rules above.
  static Color SkyTop();
  static Color SkyBottom();
  // Back to the defaults (tests).
  static void Reset();
};

}  // namespace rs
