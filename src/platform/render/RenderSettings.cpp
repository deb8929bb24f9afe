/*
 * Picks the sky gradient's two colours from the skybox material or the defaults, and restores the
 * shared settings. The getters read the static fields at each call, so a new skybox counts from
 * the next one.
 */
#include "platform/render/RenderSettings.h"

namespace rs {

Color RenderSettings::SkyTop() {
  if (skybox == nullptr) return defaultSkyTop;
  return skybox->GetColor("_SkyTop", skybox->color);
}

Color RenderSettings::SkyBottom() {
  if (skybox == nullptr) return defaultSkyBottom;
  return skybox->GetColor("_SkyBottom", defaultSkyBottom);
}

void RenderSettings::Reset() {
  // These values repeat the initialisers in the header, so a default changed there must be changed
  // here too.
  skybox = nullptr;
  fog = true;
  fogColor = Color(0.98f, 0.87f, 0.86f, 1.0f);
  fogStart = 35.0f;
  fogEnd = 160.0f;
  heightFogTop = 0.0f;
  heightFogBottom = -8.0f;
  lightDirection = Vec3(-0.35f, -0.85f, 0.4f);
  lightColor = Color(1.0f, 0.94f, 0.84f, 1.0f);
  lightIntensity = 0.62f;
  ambientSky = Color(0.50f, 0.55f, 0.72f, 1.0f);
  ambientGround = Color(0.50f, 0.46f, 0.54f, 1.0f);
  defaultSkyTop = Color(0.54f, 0.72f, 0.97f, 1.0f);
  defaultSkyBottom = Color(1.0f, 0.86f, 0.84f, 1.0f);
}

}  // namespace rs
