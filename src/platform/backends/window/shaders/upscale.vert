// The scene drawn at a reduced size, stretched over the whole screen: one quad (a strip of
// four vertices, no vertex buffer), texture coordinates 0..1. A screen-aligned rectangle
// that only copies texels is what a software rasteriser has its fastest path for.
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
