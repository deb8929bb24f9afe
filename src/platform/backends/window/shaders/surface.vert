// The surface program, vertex stage. Lighting and height haze are worked out per vertex:
// the meshes are uploaded with a vertex per triangle corner carrying the triangle's normal,
// so surfaces stay flat-shaded while the pixel stage is a handful of operations (a software
// rasteriser pays for every pixel on the CPU). The distance fog's ramp is worked out here
// too, from the vertex's depth in front of the camera, and only clamped per pixel: that
// depth is linear over a triangle, so the interpolated ramp is the pixel's own and large
// faces such as the ground fade exactly as from a per-pixel depth, for one varying instead
// of a division a pixel. Built in variants by defines: SHIMMER 1 (lit plus a moving sparkle
// worked out per pixel) or 0; BASE_MAP 0 or 1; TRANSLUCENT 1 (blended, with a rim that grows
// at grazing angles; never with SHIMMER) or 0 (opaque: the alpha is not needed, and the fog
// ramp takes its place, one varying less for every pixel); SPLIT (see below). Without
// SHIMMER, a uniform chooses lit (uLit 1) or unlit (0: the albedo as it is). Every variant
// is a program the driver compiles and keeps, and this choice costs a vertex a few
// multiplications.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;     // the triangle's normal, object space
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;     // x pulse 0..1, y glow, z sparkle seed 0..1
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;        // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec2 uHeightFogRange;  // top, bottom (world y)
uniform vec4 uHeightFogColor;  // alpha = strength, 0 = none
uniform vec3 uEmission;
uniform float uGloss;
uniform vec3 uFogParams;     // start, 1 / (end - start), on
#if !SHIMMER
uniform float uLit;
#endif
// SPLIT (set with the variant): with a base map or a per-pixel pattern the albedo, light
// and additions travel apart; otherwise the whole colour is made here and the pixel stage
// only adds the fog.
#if SPLIT || TRANSLUCENT
out float vFog;                // the fog ramp, before its clamp (0 at the start, 1 at the end)
#endif
out vec4 vColor;               // SPLIT: the albedo; else the finished colour, with the fog
                               // ramp as its alpha unless TRANSLUCENT
#if SPLIT
flat out vec3 vLight;          // multiplies the albedo: ambient, diffuse and glow
out vec3 vAdd;                 // added on top: highlight and emission
out float vHaze;
#endif
#if BASE_MAP
out vec2 vUv;
#endif
#if SHIMMER
out vec3 vLocalPos;
flat out float vSeed;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
  float fogRamp = (gl_Position.w - uFogParams.x) * uFogParams.y;  // w: the depth in front of the camera
#if SPLIT || TRANSLUCENT
  vFog = fogRamp;
#endif
  vec4 albedo = aColor * iColor;
#if BASE_MAP
  vUv = aUv;
#endif
#if SHIMMER
  vLocalPos = aPosition;
  vSeed = iParams.z;
#endif
  // The cofactor of the model matrix carries normals through any scale; the normal is
  // turned to the side being seen (the same for the three corners of a triangle).
  mat3 m = mat3(model);
  vec3 n = normalize(cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z);
  vec3 toCamera = normalize(uCameraPos - world.xyz);
  float facing = dot(n, toCamera);
  if (facing < 0.0) { n = -n; facing = -facing; }
  // Wrapped diffuse keeps the shadow side soft; the ambient is a cool sky over a warm-grey ground.
  float wrap = clamp((dot(n, uLightDir) + 0.3) / 1.3, 0.0, 1.0);
  vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * wrap;
  float s1 = max(dot(n, normalize(uLightDir + toCamera)), 0.0);
  float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s32 = s8 * s8 * s8 * s8;
  vec3 add = uLightColor * (s32 * s8 * uGloss);
#if TRANSLUCENT
  float rim = (1.0 - facing) * (1.0 - facing);
  albedo.a = clamp(albedo.a + rim * 0.45, 0.0, 1.0);
  add += vec3(rim * 0.3);
#endif
#if !SHIMMER
  add *= uLit;
  light = mix(vec3(1.0), light, uLit);
#endif
  light += vec3(iParams.y);
  add += uEmission;
  float haze = 0.0;
  if (uHeightFogColor.a > 0.0) {
    float span = max(uHeightFogRange.x - uHeightFogRange.y, 0.001);
    haze = clamp((uHeightFogRange.x - world.y) / span, 0.0, 1.0) * uHeightFogColor.a;
  }
#if SPLIT
  vColor = albedo;
  vLight = light;
  vAdd = add;
  vHaze = haze;
#elif TRANSLUCENT
  vColor = vec4(mix(albedo.rgb * light + add, uHeightFogColor.rgb, haze), albedo.a);
#else
  vColor = vec4(mix(albedo.rgb * light + add, uHeightFogColor.rgb, haze), fogRamp);
#endif
}
