// The 2D canvas's pixel stage. One body, built once per mode (MODE 0 colour, 1 image,
// 2 text, 3 disc, 4 outlined text): a software rasteriser runs every side of a branch on a
// varying for every pixel, so the nine fetches of the outline would otherwise be paid by
// every rectangle on screen.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uOutlineColor;
out vec4 fragColor;
void main() {
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
#if MODE == 4
  // Outlined text: the glyph (.r) over the grown coverage (.g) around it, in dark.
  vec2 t = texture(uTex, vUv).rg;
  float rim = t.g * (1.0 - t.r);
  c = vec4(vColor.rgb * t.r + uOutlineColor * rim, t.r + rim) * vColor.a;
#elif MODE == 3
  float d = length(vUv);
  float aa = max(fwidth(d), 1e-4);
  c *= 1.0 - smoothstep(1.0 - aa, 1.0, d);
#elif MODE == 2
  c *= texture(uTex, vUv).r;
#elif MODE == 1
  c *= texture(uTex, vUv);
#endif
  fragColor = c;
}
