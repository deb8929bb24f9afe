// Particles: camera-facing quads, one instance per particle (position and size, colour),
// four vertices a quad from gl_VertexID.
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uFogParams;     // start, 1 / (end - start), on
out vec2 vCorner;
out vec4 vColor;
out float vFog;              // the surfaces' fog ramp, before its clamp
void main() {
  vec2 c = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec3 w = iPosSize.xyz + (uCamRight * c.x + uCamUp * c.y) * (iPosSize.w * 0.5);
  vCorner = c;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
  vFog = (gl_Position.w - uFogParams.x) * uFogParams.y;
}
