// A particle: a soft disc with a bright core, fogged like the surfaces.
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // start, 1 / (end - start), on
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (a <= 0.004) discard;
  vec3 c = vColor.rgb + vec3(0.3) * (1.0 - smoothstep(0.0, 0.45, d));
  // The surfaces' fog: by depth in front of the camera.
  c = mix(c, uFogColor, clamp(vFog, 0.0, 1.0) * uFogParams.z);
  fragColor = vec4(c, a);
}
