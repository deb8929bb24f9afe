// The sky: a grid on the far plane (only pixels nothing else covered pass), its colour
// worked out per vertex from the view direction through it; the pixel stage only passes
// the colour on. The grid runs from a little below the horizon to the top of the screen:
// under the horizon the ground covers the view, and a pass over the whole screen costs a
// software rasteriser as much as a copy of it. Six vertices a cell, no vertex buffer.
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec3 uFogColor;
uniform float uFogOn;
uniform vec2 uGrid;            // columns, rows
uniform float uBottom;         // the grid's lowest NDC y
out vec3 vColor;
const vec2 kCorner[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
  int cell = gl_VertexID / 6;
  int columns = int(uGrid.x);
  vec2 corner = vec2(float(cell % columns), float(cell / columns)) + kCorner[gl_VertexID % 6];
  vec2 t = corner / uGrid;
  vec2 ndc = vec2(t.x * 2.0 - 1.0, mix(uBottom, 1.0, t.y));
  vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 c = mix(uSkyBottom, uSkyTop, smoothstep(0.0, 0.32, dir.y));
  if (uFogOn > 0.5) c = mix(c, uFogColor, (1.0 - smoothstep(0.0, 0.1, abs(dir.y))) * 0.7);
  vColor = c;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
