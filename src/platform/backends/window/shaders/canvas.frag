// The 2D canvas's pixel stage. One body, built once per mode (MODE 0 shape: a plain colour
// cut to a disc by the uv, where rectangles carry uv 0 so every pixel passes; 1 image;
// 2 text, outlined when uOutline is 1): a software rasteriser runs every side of a branch
// on a varying for every pixel, so an image fetch or the outline's arithmetic would
// otherwise be paid by every rectangle on screen. Three programs, not one per kind: each
// program the driver compiles and keeps costs memory and start-up time.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uOutlineColor;
uniform float uOutline;
out vec4 fragColor;
void main() {
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
#if MODE == 2
  // The glyph (.r) over the grown coverage (.g) around it, in dark when outlined.
  vec2 t = texture(uTex, vUv).rg;
  float rim = t.g * (1.0 - t.r) * uOutline;
  c = vec4(vColor.rgb * t.r + uOutlineColor * rim, t.r + rim) * vColor.a;
#elif MODE == 1
  c *= texture(uTex, vUv);
#else
  float d = length(vUv);
  float aa = max(fwidth(d), 1e-4);
  c *= 1.0 - smoothstep(1.0 - aa, 1.0, d);
#endif
  fragColor = c;
}
