// The surface program, pixel stage: the distance fog (the vertex stage's ramp, clamped), and
// with SPLIT the albedo, light and additions put together (plus the shimmer's sparkle and
// the base map).
#if SPLIT || TRANSLUCENT
in float vFog;
#endif
in vec4 vColor;
#if SPLIT
flat in vec3 vLight;
in vec3 vAdd;
in float vHaze;
uniform vec4 uHeightFogColor;
#endif
#if BASE_MAP
in vec2 vUv;
uniform sampler2D uBaseMap;
uniform vec2 uBaseMapOffset;
#endif
#if SHIMMER
in vec3 vLocalPos;
flat in float vSeed;
uniform float uTime;
#endif
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // start, 1 / (end - start), on
out vec4 fragColor;

#if SHIMMER
float Hash(vec2 c) { return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453); }
#endif

void main() {
#if SPLIT
  vec4 albedo = vColor;
#if BASE_MAP
  albedo *= texture(uBaseMap, vUv + uBaseMapOffset);
#endif
  vec3 color = albedo.rgb * vLight + vAdd;
#if SHIMMER
  // Shimmer: a highlight band sweeping across the object plus small twinkling stars, one
  // at a random spot of some cells of a grid, in the object's own space so the pattern
  // travels with it.
  float phase = vSeed * 6.2831853;
  float band = max(sin(dot(vLocalPos, vec3(6.0, 8.0, 3.0)) - uTime * 4.5 + phase), 0.0);
  band *= band;
  band *= band;
  band *= band;
  vec2 grid = (vLocalPos.xy + vLocalPos.zz * 0.7) * 9.0;
  vec2 cell = floor(grid);
  float h = Hash(cell + vec2(vSeed * 17.0));
  vec2 spot = vec2(0.25) + 0.5 * vec2(Hash(cell + vec2(3.1, 7.7)), Hash(cell + vec2(9.3, 1.9)));
  float star = 1.0 - smoothstep(0.0, 0.2, length(fract(grid) - spot));
  float tw = max(sin(uTime * 4.0 + h * 60.0), 0.0);
  float twinkle = step(0.6, h) * star * tw * tw * tw * tw * tw * tw;
  color = color * 1.1 + albedo.rgb * 0.15 + vec3(1.0, 0.97, 0.85) * (band * 0.6 + twinkle * 1.5);
#endif
  color = mix(color, uHeightFogColor.rgb, vHaze);
  float alpha = albedo.a;
  float fogRamp = vFog;
#elif TRANSLUCENT
  vec3 color = vColor.rgb;
  float alpha = vColor.a;
  float fogRamp = vFog;
#else
  vec3 color = vColor.rgb;
  float alpha = 1.0;
  float fogRamp = vColor.a;
#endif
  float fog = clamp(fogRamp, 0.0, 1.0) * uFogParams.z;
  color = mix(color, uFogColor, fog);
  // The alpha matters to blended (translucent) draws only; opaque ones are drawn unblended.
  fragColor = vec4(color, alpha);
}
