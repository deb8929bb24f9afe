/*
 * Turns a scene and a camera into GL draw calls, holding GPU copies of the geometry between
 * frames. Draw culls the renderers, makes an item and an instance record of each one left, sorts
 * the items, rewrites the records in that order and uploads them in one go; the passes then point
 * the attributes at their part of that buffer. MeshFor and RoadFor refill a GPU copy when its
 * version differs from the source's. Programs are compiled in two steps, started together and
 * finished later, and Init has to succeed before the first Draw. The item lists, the frame counter
 * and the remembered lit program are shared by the methods, so the order of steps inside Draw
 * matters.
 */
#include "platform/backends/window/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/spline/SplineMesh.h"
#include "platform/backends/window/GlTextures.h"
#include "shaders/particles.frag.h"
#include "shaders/particles.vert.h"
#include "shaders/sky.frag.h"
#include "shaders/sky.vert.h"
#include "shaders/surface.frag.h"
#include "shaders/surface.vert.h"

namespace rs {

namespace {

// ---- shaders: sources in shaders/, embedded at build time --------------------------------

// The sky grid: kSkyColumns x kSkyRows cells from a little below the horizon to the top of
// the screen (shaders/sky.vert).
constexpr int kSkyColumns = 4;
constexpr int kSkyRows = 48;

constexpr GLsizei kVertexStride = 12 * sizeof(float);  // position 3, normal 3, colour 4, uv 2

void SetVec3(GLint inLoc, const Vec3& v) { gl::Uniform3f(inLoc, v.x, v.y, v.z); }
void SetRgb(GLint inLoc, const Color& c) { gl::Uniform3f(inLoc, c.r, c.g, c.b); }

// The fog as the shaders take it: colour, and (start, 1 / (end - start), on).
void SetFog(GLint inColorLoc, GLint inParamsLoc) {
  SetRgb(inColorLoc, RenderSettings::fogColor);
  // The floor keeps the division below finite when fogEnd equals or lies under fogStart. Start 20
  // and end 120 give a span of 100, sent as 0.01.
  const float span = std::max(RenderSettings::fogEnd - RenderSettings::fogStart, 0.001f);
  gl::Uniform3f(inParamsLoc, RenderSettings::fogStart, 1.0f / span, RenderSettings::fog ? 1.0f : 0.0f);
}

// Planes of the view volume (Gribb-Hartmann), normalised: dot(xyz, p) + w >= 0 inside.
void FrustumPlanes(const Mat4& inViewProj, Vec4 outPlanes[6]) {
  // GLM stores columns, so after the transpose m[0] to m[3] are the x, y, z and w rows. Each sum
  // or difference below is one clip inequality: m[3] + m[0] stands for w + x >= 0, the left side.
  const Mat4 m = glm::transpose(inViewProj);  // rows of the clip matrix as columns
  outPlanes[0] = m[3] + m[0];
  outPlanes[1] = m[3] - m[0];
  outPlanes[2] = m[3] + m[1];
  outPlanes[3] = m[3] - m[1];
  outPlanes[4] = m[3] + m[2];
  outPlanes[5] = m[3] - m[2];
  // Divides w as well, so the plane's value for a point is a true distance in world units, which
  // SphereVisible needs to compare it with a radius.
  for (int i = 0; i < 6; ++i) outPlanes[i] /= glm::length(Vec3(outPlanes[i]));
}

// Conservative: a sphere is dropped only when it lies wholly behind one plane. With radius 3, a
// centre 2 units outside is kept and one 4 units outside is dropped; a sphere near a corner may
// pass though none of it shows.
bool SphereVisible(const Vec4 inPlanes[6], const Vec3& inCentre, float inRadius) {
  for (int i = 0; i < 6; ++i) {
    if (glm::dot(Vec3(inPlanes[i]), inCentre) + inPlanes[i].w < -inRadius) return false;
  }
  return true;
}

// The lowest NDC y the sky needs: a margin below the lowest point of the horizon in view,
// or the bottom of the screen when the camera looks (nearly) straight up or down.
float SkyBottomNdc(const Mat4& inViewProj, const Vec3& inForward) {
  const Vec3 flat(inForward.x, 0.0f, inForward.z);
  // For a unit forward vector this is within about 3 degrees of vertical. It also keeps normalize
  // away from a zero vector.
  if (glm::length(flat) < 0.05f) return -1.0f;
  const Vec3 ahead = glm::normalize(flat);
  // Horizontal and at right angles to ahead. The loop goes 3 units to each side in steps of 0.75,
  // which reaches about 72 degrees left and right.
  const Vec3 side(ahead.z, 0.0f, -ahead.x);
  float lowest = 1.0f;
  for (int i = -4; i <= 4; ++i) {
    // Directions along the horizon (points at infinity: w = 0), across more than the view.
    const Vec4 clip = inViewProj * Vec4(ahead + side * (0.75f * static_cast<float>(i)), 0.0f);
    // A direction at or behind the camera plane has no usable screen position, as dividing by its
    // w would flip or blow up y, so the sky takes the whole screen.
    if (clip.w <= 1e-4f) return -1.0f;
    lowest = std::min(lowest, clip.y / clip.w);
  }
  // The margin is in NDC, where the screen is 2 high: a level horizon at 0 gives -0.15.
  return std::clamp(lowest - 0.15f, -1.0f, 1.0f);
}

// The generation sits in the high 32 bits, so an object that reuses an index gets a road entry of
// its own. Index 5 with generation 2 gives 8589934597.
uint64_t ObjectKey(const GameObject& inObject) {
  return (static_cast<uint64_t>(inObject.id().generation) << 32) | inObject.id().index;
}

}  // namespace

// Without loaded GL functions there is nothing to call. Otherwise the context that made these
// objects must still be current; names still 0 were never created and are skipped.
SceneDrawer::~SceneDrawer() {
  if (!gl::loaded()) return;
  for (auto& [id, m] : meshes_) Release(m);
  for (auto& [id, m] : roads_) Release(m);
  if (instanceBuffer_ != 0) gl::DeleteBuffers(1, &instanceBuffer_);
  if (particleBuffer_ != 0) gl::DeleteBuffers(1, &particleBuffer_);
  if (particleVao_ != 0) gl::DeleteVertexArrays(1, &particleVao_);
  if (emptyVao_ != 0) gl::DeleteVertexArrays(1, &emptyVao_);
}

// Turns the variant's bits into defines put before both shader sources. Variant 3 (shimmer and
// base map) gives SHIMMER 1, BASE_MAP 1, SPLIT 1 and TRANSLUCENT 0. Reads es_, so that must be set
// first.
void SceneDrawer::StartVariant(int inVariant) {
  const bool shimmer = (inVariant & kShimmerVariant) != 0, baseMap = (inVariant & kBaseMapVariant) != 0;
  const bool translucent = (inVariant & kTranslucentVariant) != 0;
  const std::string defines = std::string("#define SHIMMER ") + (shimmer ? "1" : "0") + "\n#define BASE_MAP " +
                              (baseMap ? "1" : "0") + "\n#define SPLIT " + (shimmer || baseMap ? "1" : "0") +
                              "\n#define TRANSLUCENT " + (translucent ? "1" : "0") + "\n";
  lit_[inVariant].program.Start("lit", shaders::kSurfaceVert, shaders::kSurfaceFrag, es_, defines);
}

// Each variant is a program of its own with its own uniform locations, so they are looked up per
// variant, and only once the program has finished; on failure loc stays as it was.
bool SceneDrawer::FinishVariant(int inVariant, std::string& outError) {
  LitProgram& v = lit_[inVariant];
  if (!v.program.Finish(outError)) return false;
  const GlProgram& p = v.program;
  v.loc.viewProj = p.Location("uViewProj");
  v.loc.cameraPos = p.Location("uCameraPos");
  v.loc.lightDir = p.Location("uLightDir");
  v.loc.lightColor = p.Location("uLightColor");
  v.loc.ambientSky = p.Location("uAmbientSky");
  v.loc.ambientGround = p.Location("uAmbientGround");
  v.loc.fogColor = p.Location("uFogColor");
  v.loc.fogParams = p.Location("uFogParams");
  v.loc.heightFogRange = p.Location("uHeightFogRange");
  v.loc.heightFogColor = p.Location("uHeightFogColor");
  v.loc.time = p.Location("uTime");
  v.loc.baseMap = p.Location("uBaseMap");
  v.loc.baseMapOffset = p.Location("uBaseMapOffset");
  v.loc.emission = p.Location("uEmission");
  v.loc.gloss = p.Location("uGloss");
  v.loc.lit = p.Location("uLit");
  return true;
}

// Keeps inEs for variants compiled later, and sets started_ so that Init does not start everything
// a second time.
void SceneDrawer::StartPrograms(bool inEs, bool inPlainSurfaceOnly) {
  es_ = inEs;
  // Every program is started before any is finished (see GlProgram::Start).
  for (int variant : kAtStart) {
    if (variant == 0 || !inPlainSurfaceOnly) StartVariant(variant);
  }
  sky_.Start("sky", shaders::kSkyVert, shaders::kSkyFrag, inEs);
  particles_.Start("particles", shaders::kParticlesVert, shaders::kParticlesFrag, inEs);
  started_ = true;
}

bool SceneDrawer::Init(bool inEs, std::string& outError) {
  // After an earlier StartPrograms the inEs given here has no effect; the choice made there
  // stands.
  if (!started_) StartPrograms(inEs);
  for (int variant : kAtStart) {
    // Variants held back by inPlainSurfaceOnly are not started yet; they are passed over here and
    // left to ApplyMaterial.
    if (lit_[variant].program.started() && !FinishVariant(variant, outError)) return false;
  }
  if (!sky_.Finish(outError) || !particles_.Finish(outError)) return false;

  skyLoc_.invViewProj = sky_.Location("uInvViewProj");
  skyLoc_.cameraPos = sky_.Location("uCameraPos");
  skyLoc_.skyTop = sky_.Location("uSkyTop");
  skyLoc_.skyBottom = sky_.Location("uSkyBottom");
  skyLoc_.fogColor = sky_.Location("uFogColor");
  skyLoc_.fogOn = sky_.Location("uFogOn");
  skyLoc_.grid = sky_.Location("uGrid");
  skyLoc_.bottom = sky_.Location("uBottom");

  particleLoc_.viewProj = particles_.Location("uViewProj");
  particleLoc_.camRight = particles_.Location("uCamRight");
  particleLoc_.camUp = particles_.Location("uCamUp");
  particleLoc_.fogColor = particles_.Location("uFogColor");
  particleLoc_.fogParams = particles_.Location("uFogParams");

  gl::GenBuffers(1, &instanceBuffer_);
  // The core profile needs a vertex array bound for any draw, even one that reads no attributes.
  // The sky is drawn with this one.
  gl::GenVertexArrays(1, &emptyVao_);
  gl::GenVertexArrays(1, &particleVao_);
  gl::GenBuffers(1, &particleBuffer_);
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // Eight floats per particle: attribute 0 holds position and size, attribute 1 the colour with
  // alpha. The divisor of 1 advances them per particle, not per corner, and Draw must fill
  // particleData_ in this same order.
  for (GLuint a = 0; a < 2; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(a * 4 * sizeof(float))));
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  return true;
}

// Creates the vertex array and buffer on the first call and only refills the buffer later, so the
// attribute layout set up once stays valid. Expands the indexed mesh to plain triangles and, with
// inChunks, also records bounds for each run of triangles.
void SceneDrawer::Upload(GpuMesh& ioMesh, const MeshData& inData, bool inChunks) {
  if (ioMesh.vao == 0) {
    gl::GenVertexArrays(1, &ioMesh.vao);
    gl::GenBuffers(1, &ioMesh.vbo);
    gl::BindVertexArray(ioMesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, ioMesh.vbo);
    // Position, normal, colour and uv start at bytes 0, 12, 24 and 40 and end at 48, which is
    // kVertexStride.
    const GLint sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kVertexStride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    // The per-instance attributes: 4 to 7 are the matrix columns, 8 the colour, 9 the params.
    // Their pointers are not set here; BindInstances must do it before each draw of this mesh.
    for (GLuint a = 4; a <= 9; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
  } else {
    gl::BindVertexArray(ioMesh.vao);
  }
  // Every triangle gets its own three vertices carrying the normal of its plane: the
  // surfaces are shaded flat, per vertex, and the meshes' shared vertices cannot carry a
  // normal for each face around them.
  const size_t n = inData.positions.size();
  const size_t triangles = inData.indices.size() / 3;
  vertexScratch_.clear();
  vertexScratch_.reserve(triangles * 3 * 12);
  for (size_t t = 0; t < triangles; ++t) {
    const uint32_t* idx = &inData.indices[t * 3];
    // A triangle with an index out of range is dropped whole, so the vertex count is taken from
    // what was written, not from the index count.
    if (idx[0] >= n || idx[1] >= n || idx[2] >= n) continue;
    const Vec3 a = inData.positions[idx[0]], b = inData.positions[idx[1]], c = inData.positions[idx[2]];
    const Vec3 cross = glm::cross(b - a, c - a);
    const float length = glm::length(cross);
    // A triangle without area has no plane; it gets an upward normal, since dividing by its zero
    // length would put NaN into the buffer.
    const Vec3 face = length > 1e-12f ? cross / length : Vec3(0, 1, 0);
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = idx[k];
      const Vec3 p = inData.positions[i];
      // Colours and uvs may be absent or shorter than the positions; the vertices beyond their end
      // take the defaults.
      const Color col = i < inData.colors.size() ? inData.colors[i] : Color();
      const Vec2 uv = i < inData.uvs.size() ? inData.uvs[i] : Vec2(0.0f);
      const float v[12] = {p.x, p.y, p.z, face.x, face.y, face.z, col.r, col.g, col.b, col.a, uv.x, uv.y};
      vertexScratch_.insert(vertexScratch_.end(), v, v + 12);
    }
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, ioMesh.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)), vertexScratch_.data(),
                 GL_STATIC_DRAW);
  ioMesh.vertexCount = static_cast<GLsizei>(vertexScratch_.size() / 12);
  ioMesh.chunks.clear();
  if (inChunks) {
    // 64 triangles are 192 vertices, and the last chunk may be shorter: 210 vertices make chunks
    // of 192 and 18. Draw relies on chunk c starting at vertex c * 192.
    const GLsizei perChunk = kChunkTriangles * 3;
    for (GLsizei first = 0; first < ioMesh.vertexCount; first += perChunk) {
      const GLsizei end = std::min(first + perChunk, ioMesh.vertexCount);
      Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (GLsizei v = first; v < end; ++v) {
        const float* p = &vertexScratch_[static_cast<size_t>(v) * 12];
        lo = glm::min(lo, Vec3(p[0], p[1], p[2]));
        hi = glm::max(hi, Vec3(p[0], p[1], p[2]));
      }
      // The sphere around the chunk's box, with half the diagonal as radius: a box of 2 by 4 by 4
      // has a diagonal of 6 and a radius of 3.
      ioMesh.chunks.push_back({(lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)});
    }
  }
  gl::BindVertexArray(0);
}

// Resetting the whole struct puts the names and the version back to 0, so a later Upload into it
// would create fresh objects.
void SceneDrawer::Release(GpuMesh& ioMesh) {
  if (ioMesh.vao != 0) gl::DeleteVertexArrays(1, &ioMesh.vao);
  if (ioMesh.vbo != 0) gl::DeleteBuffers(1, &ioMesh.vbo);
  ioMesh = GpuMesh{};
}

// Null when the library gives version 0 for the id or the mesh has no triangles to draw. An empty
// mesh still records its version, so it is not uploaded again every frame. The pointer stays good
// while other meshes are added, because unordered_map does not move its elements; erasing the
// entry ends it.
SceneDrawer::GpuMesh* SceneDrawer::MeshFor(MeshId inId) {
  const MeshLibrary& lib = MeshLibrary::Get();
  const uint64_t version = lib.Version(inId);
  if (version == 0) return nullptr;
  GpuMesh& m = meshes_[inId];
  if (m.version != version) {
    Upload(m, lib.Data(inId));
    m.version = version;
  }
  m.lastUsedFrame = frame_;
  return m.vertexCount > 0 ? &m : nullptr;
}

// Works like MeshFor, but keyed by the road's object and its own version counter, and uploaded
// with chunks so that Draw can send parts of it.
SceneDrawer::GpuMesh* SceneDrawer::RoadFor(const SplineMesh& inRoad) {
  if (inRoad.version() == 0 || inRoad.mesh().empty()) return nullptr;
  GpuMesh& m = roads_[ObjectKey(*inRoad.gameObject())];
  if (m.version != static_cast<uint64_t>(inRoad.version())) {
    Upload(m, inRoad.mesh(), true);
    m.version = static_cast<uint64_t>(inRoad.version());
  }
  m.lastUsedFrame = frame_;
  return m.vertexCount > 0 ? &m : nullptr;
}

// Appends one record and returns its index. For renderers this is the place in collection order,
// which Draw later replaces; roads are pushed after that step and keep theirs.
uint32_t SceneDrawer::PushInstance(const Mat4& inModel, const Color& inColor, const Vec4& inParams) {
  Instance& in = instances_.emplace_back();
  const float* m = &inModel[0][0];
  std::copy(m, m + 16, in.model);
  in.color[0] = inColor.r, in.color[1] = inColor.g, in.color[2] = inColor.b, in.color[3] = inColor.a;
  in.params[0] = inParams.x, in.params[1] = inParams.y, in.params[2] = inParams.z, in.params[3] = inParams.w;
  return static_cast<uint32_t>(instances_.size() - 1);
}

// Neither GL 3.3 nor ES 3.0 can start a draw at a given instance, so the attribute pointers are
// moved instead. They are stored in the bound vertex array, so the mesh's own must be bound first.
// An Instance is 96 bytes: inFirst 3 gives base 288, with the colour at 352 and the params at 368.
void SceneDrawer::BindInstances(uint32_t inFirst) {
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = static_cast<size_t>(inFirst) * sizeof(Instance);
  auto attrib = [&](GLuint inLoc, size_t inOffset) {
    gl::VertexAttribPointer(inLoc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(base + inOffset)));
  };
  for (GLuint c = 0; c < 4; ++c) attrib(4 + c, offsetof(Instance, model) + c * 4 * sizeof(float));
  attrib(8, offsetof(Instance, color));
  attrib(9, offsetof(Instance, params));
}

// Passes over programs already finished or under way. Call it after StartPrograms, which sets the
// es_ that the shaders are built for.
void SceneDrawer::StartOtherVariants() {
  for (int variant : kAtStart) {
    const GlProgram& p = lit_[variant].program;
    if (!p.valid() && !p.started()) StartVariant(variant);
  }
}

// Binds the variant that fits the material and sets the material's uniforms. Frame uniforms are
// set only when the variant changes and has not had this frame's yet, so callers must clear
// current_ after binding any other program.
void SceneDrawer::ApplyMaterial(const Material& inMaterial, GlTextures& ioTextures) {
  const bool shimmer = inMaterial.shading == Material::Shading::Shimmer;
  const bool translucent = inMaterial.shading == Material::Shading::Translucent;
  const int image = inMaterial.baseMap.empty() ? -1 : Canvas2D::Get().FindImage(inMaterial.baseMap);
  // A translucent material with a base map gives 2 | 4 = 6, which is not among kAtStart and so is
  // compiled here, in the middle of a frame, when first drawn.
  const int variant =
      (shimmer ? kShimmerVariant : 0) | (image >= 0 ? kBaseMapVariant : 0) | (translucent ? kTranslucentVariant : 0);
  LitProgram& v = lit_[variant];
  if (!v.program.valid() && !v.tried) {
    v.tried = true;
    std::string error;
    // StartOtherVariants may have started it already; then only the finishing is left to do.
    if (!v.program.started()) StartVariant(variant);
    if (!FinishVariant(variant, error)) Log::Error("SceneDrawer: " + error);
    current_ = nullptr;
  }
  if (&v != current_) {
    v.program.Use();
    current_ = &v;
    // GL keeps uniform values with each program, so switching back to a variant within the same
    // frame needs no second upload.
    if (v.frame != frame_) {
      SetFrameUniforms(v);
      v.frame = frame_;
    }
  }
  ioTextures.BindForSurface(image >= 0 ? ioTextures.Image(image) : ioTextures.White());
  const Vec2 offset = inMaterial.GetTextureOffset("_BaseMap");
  gl::Uniform2f(v.loc.baseMapOffset, offset.x, offset.y);
  const Color haze = inMaterial.GetColor("_HeightFogColor", Color(0, 0, 0, 0));
  gl::Uniform4f(v.loc.heightFogColor, haze.r, haze.g, haze.b, haze.a);
  const Color emission = inMaterial.GetColor("_EmissionColor", Color(0, 0, 0, 0));
  gl::Uniform3f(v.loc.emission, emission.r, emission.g, emission.b);
  const float defaultGloss = inMaterial.shading == Material::Shading::Shimmer ? 0.6f : 0.12f;
  gl::Uniform1f(v.loc.gloss, inMaterial.GetFloat("_Glossiness", defaultGloss));
  // The shimmer variants are left out; among the others this switch lets one program serve both
  // lit and unlit materials.
  if (!shimmer) gl::Uniform1f(v.loc.lit, inMaterial.shading == Material::Shading::Unlit ? 0.0f : 1.0f);
}

// The variant's program must be in use, since the uniform calls write to the current one.
void SceneDrawer::SetFrameUniforms(LitProgram& ioVariant) {
  const auto& loc = ioVariant.loc;
  gl::UniformMatrix4fv(loc.viewProj, 1, GL_FALSE, &frameViewProj_[0][0]);
  SetVec3(loc.cameraPos, frameCamPos_);
  // Sent reversed and at unit length, so lightDirection must not be zero.
  SetVec3(loc.lightDir, -glm::normalize(RenderSettings::lightDirection));
  const Color lc = RenderSettings::lightColor;
  const float li = RenderSettings::lightIntensity;
  gl::Uniform3f(loc.lightColor, lc.r * li, lc.g * li, lc.b * li);
  SetRgb(loc.ambientSky, RenderSettings::ambientSky);
  SetRgb(loc.ambientGround, RenderSettings::ambientGround);
  SetFog(loc.fogColor, loc.fogParams);
  gl::Uniform2f(loc.heightFogRange, RenderSettings::heightFogTop, RenderSettings::heightFogBottom);
  gl::Uniform1f(loc.time, frameTime_);
  gl::Uniform1i(loc.baseMap, 0);
}

// Collects, sorts and uploads everything before the first draw call, then issues the passes. On
// return depth writes are on, blending is off and no vertex array is bound, while the depth test
// stays on and face culling stays off.
void SceneDrawer::Draw(Scene& ioScene, const Camera& inCamera, float inTime, GlTextures& ioTextures) {
  ++frame_;
  stats_ = Stats{};
  const Mat4 view = inCamera.view();
  const Mat4 proj = inCamera.projection();
  const Mat4 viewProj = proj * view;
  const Vec3 camPos = inCamera.transform().position();
  const Quat camRot = inCamera.transform().rotation();
  Vec4 planes[6];
  FrustumPlanes(viewProj, planes);
  const Vec3 camForward = inCamera.transform().forward();
  // With fog off no depth exceeds the limit. With fogEnd 100, an object 120 ahead with radius 10
  // begins at 110 and is skipped; with radius 30 it begins at 90 and is kept.
  const float fogLimit = RenderSettings::fog ? RenderSettings::fogEnd : std::numeric_limits<float>::max();

  // ---- collect -------------------------------------------------------------------------
  instances_.clear();
  opaque_.clear();
  translucent_.clear();
  renderers_.clear();
  ioScene.FindComponents<MeshRenderer>(renderers_, false);
  const MeshLibrary& lib = MeshLibrary::Get();
  for (MeshRenderer* r : renderers_) {
    if (!r->ShouldDraw()) continue;
    Mat4 model = r->transform().localToWorld();
    Vec4 params(0.0f);
    // Scatters the object index into a fixed seed from 0 up to but not including 1: the product
    // wraps at 32 bits and its top 24 bits are divided by 2^24. Index 1 gives about 0.618 and
    // index 2 about 0.236, so neighbours differ.
    params.z = static_cast<float>((r->gameObject()->id().index * 2654435761u) >> 8) / 16777216.0f;
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
      const float pulse = skinned->pulse();
      // Done before the bounds are taken, so culling sees the swollen size. A pulseScale of 0.2 at
      // pulse 0.5 scales by 1.1.
      model = glm::scale(model, Vec3(1.0f + skinned->pulseScale * pulse));
      params.x = pulse;
      params.y = skinned->pulseGlow * pulse;
    }
    const MeshBounds& b = lib.Bounds(r->mesh);
    const Vec3 centre = Vec3(model * Vec4(b.center(), 1.0f));
    // The longest axis, so the sphere still covers the mesh under uneven scaling: a scale of (1,
    // 3, 2) counts as 3.
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = 0.5f * glm::length(b.size()) * scale;
    // Outside the view, or so deep in front of the camera that the fog covers all of it.
    if (!SphereVisible(planes, centre, radius) || glm::dot(centre - camPos, camForward) - radius > fogLimit) {
      ++stats_.culled;
      continue;
    }
    const float distance = glm::length(centre - camPos);
    // The chosen version is a mesh of its own, so near and far copies of one object type land in
    // different batches.
    GpuMesh* mesh = MeshFor(lib.Lod(r->mesh, distance, scale));
    if (mesh == nullptr) continue;
    const Material& mat = r->EffectiveMaterial();
    Item item;
    item.mesh = mesh;
    // Only the address is kept, and batching compares addresses: two materials with equal settings
    // are still drawn apart.
    item.material = &mat;
    // A scale such as (-1, 1, 1) has a negative determinant and turns the triangles' winding
    // round, so these items need the other front face and cannot share a batch with the rest.
    item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    item.distance = distance;
    item.instance = PushInstance(model, r->EffectiveColor(), params);
    (mat.shading == Material::Shading::Translucent ? translucent_ : opaque_).push_back(item);
  }
  // Opaque: group by mesh, material and winding, each group near to far, and the groups by
  // their nearest member, so near surfaces fill the depth buffer first and the pixels they
  // hide are rejected before shading. Translucent: far to near.
  auto sameBatch = [](const Item& a, const Item& b) {
    return a.mesh == b.mesh && a.material == b.material && a.mirrored == b.mirrored;
  };
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    if (a.distance != b.distance) return a.distance < b.distance;
    // std::sort does not keep the order of equals; the collection index settles ties, so the
    // result is the same each time.
    return a.instance < b.instance;
  });
  batches_.clear();
  for (size_t i = 0; i < opaque_.size();) {
    size_t j = i + 1;
    while (j < opaque_.size() && sameBatch(opaque_[j], opaque_[i])) ++j;
    // The members are sorted by distance, so the first one is the nearest. Items A A B give the
    // ranges 0 to 2 and 2 to 3.
    batches_.push_back({i, j, opaque_[i].distance});
    i = j;
  }
  std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
    return a.nearest != b.nearest ? a.nearest < b.nearest : a.begin < b.begin;
  });
  // The batches hold positions in opaque_, which therefore must not change until every range has
  // been copied out. Swapping afterwards lets both vectors keep their memory.
  sorted_.clear();
  for (const Batch& batch : batches_) sorted_.insert(sorted_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(batch.begin),
                                                     opaque_.begin() + static_cast<std::ptrdiff_t>(batch.end));
  opaque_.swap(sorted_);
  std::sort(translucent_.begin(), translucent_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  // Instance data in draw order, so every batch is one contiguous range.
  instances_.swap(collected_);
  instances_.clear();
  auto reorder = [&](std::vector<Item>& ioItems) {
    for (Item& it : ioItems) {
      // Fetches the record by its old index, then stores the new one: the item drawn first gets 0,
      // whatever its place in collection order was.
      instances_.push_back(collected_[it.instance]);
      it.instance = static_cast<uint32_t>(instances_.size() - 1);
    }
  };
  reorder(opaque_);
  reorder(translucent_);
  // Roads, one instance each after the rest.
  roadComponents_.clear();
  roadItems_.clear();
  ioScene.FindComponents<SplineMesh>(roadComponents_, false);
  for (SplineMesh* road : roadComponents_) {
    if (!road->isActiveAndEnabled()) continue;
    GpuMesh* mesh = RoadFor(*road);
    if (mesh == nullptr) continue;
    Item item;
    item.mesh = mesh;
    // Appended after the reordering, so the indices given to the other items stay right. The
    // item's material stays null, as all roads share the default one.
    item.instance = PushInstance(road->transform().localToWorld(), Color(1, 1, 1, 1), Vec4(0.0f));
    roadItems_.push_back(item);
  }

  if (!instances_.empty()) {
    // By now every item's index is final. Specifying the whole buffer anew lets the driver hand
    // out fresh storage instead of waiting for draws that still read last frame's.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                   GL_STREAM_DRAW);
  }

  // ---- frame state -------------------------------------------------------------------
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // The view flips z to reach OpenGL's eye space, which mirrors the picture's winding:
  // outward faces arrive clockwise.
  gl::FrontFace(GL_CW);

  // Each lit variant takes the frame's uniforms when a material first selects it.
  frameViewProj_ = viewProj;
  frameCamPos_ = camPos;
  frameTime_ = inTime;
  // The sky and particle passes bind their own programs without touching current_, so what it held
  // from the last frame no longer tells what is bound.
  current_ = nullptr;

  // ---- roads -------------------------------------------------------------------------
  // First: the road under the camera is the nearest surface over much of the screen, so
  // the ground and whatever else lies behind it fail the depth test there before shading.
  if (!roadItems_.empty()) {
    ApplyMaterial(*MaterialLibrary::Get().Default(), ioTextures);
    for (const Item& road : roadItems_) {
      // The runs of chunks whose bounds are not wholly outside a plane of the view: every
      // triangle left out lies outside the view, so the picture is the same.
      const GpuMesh& mesh = *road.mesh;
      ranges_.clear();
      if (mesh.chunks.empty()) {
        ranges_.emplace_back(0, mesh.vertexCount);
      } else {
        Mat4 model(1.0f);
        std::memcpy(&model[0][0], instances_[road.instance].model, sizeof(float) * 16);
        // Chunk bounds are in the road's own space; the centre goes through the matrix and the
        // radius grows by the longest axis, as for the renderers above.
        const float scale =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const GLsizei perChunk = kChunkTriangles * 3;
        for (size_t c = 0; c < mesh.chunks.size(); ++c) {
          const Chunk& chunk = mesh.chunks[c];
          if (!SphereVisible(planes, Vec3(model * Vec4(chunk.centre, 1.0f)), chunk.radius * scale)) continue;
          const GLint first = static_cast<GLint>(c) * perChunk;
          const GLsizei count = std::min(perChunk, mesh.vertexCount - first);
          // A chunk that begins where the last range ends extends it, which saves a draw call.
          // Chunks 2, 3 and 5 in view give the ranges (384, 384) and (960, 192).
          if (!ranges_.empty() && ranges_.back().first + ranges_.back().second == first) {
            ranges_.back().second += count;
          } else {
            ranges_.emplace_back(first, count);
          }
        }
      }
      if (ranges_.empty()) continue;
      gl::BindVertexArray(mesh.vao);
      BindInstances(road.instance);
      for (const auto& [first, count] : ranges_) {
        gl::DrawArraysInstanced(GL_TRIANGLES, first, count, 1);
        stats_.triangles += count / 3;
        ++stats_.drawCalls;
      }
      ++stats_.roads;
    }
  }

  // Hands the roads over now rather than with the whole frame: a software rasteriser's
  // drawing threads then shade them, most frames' largest surface, while this thread goes
  // on with the props, whose many vertices the driver transforms here. On llvmpipe this
  // takes about a fifth off the slowest frames; a GPU driver just gets an early submit.
  if (!roadItems_.empty()) gl::Flush();

  // The material applied last in the passes below, so batches that differ only in mesh skip
  // setting its uniforms again.
  const Material* bound = nullptr;
  // ---- opaque batches ----------------------------------------------------------------
  for (size_t i = 0; i < opaque_.size();) {
    size_t j = i + 1;
    while (j < opaque_.size() && sameBatch(opaque_[j], opaque_[i])) ++j;
    const Item& first = opaque_[i];
    if (first.material != bound) {
      ApplyMaterial(*first.material, ioTextures);
      bound = first.material;
    }
    gl::FrontFace(first.mirrored ? GL_CCW : GL_CW);
    gl::BindVertexArray(first.mesh->vao);
    BindInstances(first.instance);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, first.mesh->vertexCount, static_cast<GLsizei>(j - i));
    ++stats_.drawCalls;
    ++stats_.batches;
    stats_.instances += static_cast<int>(j - i);
    stats_.triangles += static_cast<int>(j - i) * first.mesh->vertexCount / 3;
    i = j;
  }
  gl::FrontFace(GL_CW);

  // ---- sky ---------------------------------------------------------------------------
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  sky_.Use();
  const Mat4 invViewProj = glm::inverse(viewProj);
  gl::UniformMatrix4fv(skyLoc_.invViewProj, 1, GL_FALSE, &invViewProj[0][0]);
  SetVec3(skyLoc_.cameraPos, camPos);
  SetRgb(skyLoc_.skyTop, RenderSettings::SkyTop());
  SetRgb(skyLoc_.skyBottom, RenderSettings::SkyBottom());
  SetRgb(skyLoc_.fogColor, RenderSettings::fogColor);
  gl::Uniform1f(skyLoc_.fogOn, RenderSettings::fog ? 1.0f : 0.0f);
  gl::Uniform2f(skyLoc_.grid, static_cast<float>(kSkyColumns), static_cast<float>(kSkyRows));
  gl::Uniform1f(skyLoc_.bottom, SkyBottomNdc(viewProj, camForward));
  gl::BindVertexArray(emptyVao_);
  // Two triangles for each cell: 4 * 48 * 6 = 1152 vertices.
  gl::DrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
  ++stats_.drawCalls;

  // ---- translucent -------------------------------------------------------------------
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!translucent_.empty()) {
    current_ = nullptr;  // the sky's program is bound
    bound = nullptr;
    // One draw per item, since joining equal meshes would break the far to near order that
    // blending needs. Culling is still off from the sky, so mirrored items need no change of
    // winding.
    for (const Item& it : translucent_) {
      if (it.material != bound) {
        ApplyMaterial(*it.material, ioTextures);
        bound = it.material;
      }
      gl::BindVertexArray(it.mesh->vao);
      BindInstances(it.instance);
      gl::DrawArraysInstanced(GL_TRIANGLES, 0, it.mesh->vertexCount, 1);
      stats_.triangles += it.mesh->vertexCount / 3;
      ++stats_.drawCalls;
      ++stats_.translucent;
    }
  }

  // ---- particles ---------------------------------------------------------------------
  effects_.clear();
  ioScene.FindComponents<ParticleSystem>(effects_, false);
  particleData_.clear();
  for (const ParticleSystem* fx : effects_) {
    if (!fx->isActiveAndEnabled() || !fx->isPlaying()) continue;
    for (const ParticleSystem::Particle& p : fx->particles()) {
      const float age = std::clamp(ParticleSystem::NormalizedAge(p), 0.0f, 1.0f);
      // Dots shrink to 0.4 of their size while they fade, slowly at first: at half their age the
      // size is 0.7 and the alpha 0.75 of the start.
      const float size = p.size * (1.0f - 0.6f * age);
      const float alpha = fx->color.a * (1.0f - age * age);
      const float v[8] = {p.position.x, p.position.y, p.position.z, size, fx->color.r, fx->color.g, fx->color.b, alpha};
      particleData_.insert(particleData_.end(), v, v + 8);
    }
  }
  if (!particleData_.empty()) {
    const GLsizei count = static_cast<GLsizei>(particleData_.size() / 8);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                   GL_STREAM_DRAW);
    particles_.Use();
    gl::UniformMatrix4fv(particleLoc_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    // The camera's right and up axes in world space, from which the corners are spread so that
    // each dot faces the viewer.
    SetVec3(particleLoc_.camRight, camRot * Vec3(1, 0, 0));
    SetVec3(particleLoc_.camUp, camRot * Vec3(0, 1, 0));
    SetFog(particleLoc_.fogColor, particleLoc_.fogParams);
    gl::BindVertexArray(particleVao_);
    // Four strip corners per particle, one instance each. The particles go in the order they were
    // collected, not by distance.
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats_.drawCalls;
    stats_.particles = count;
  }

  gl::BindVertexArray(0);
  // Clearing the depth buffer obeys this mask too, so leaving it off would make the next clear do
  // nothing.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);

  // Drop GPU copies of geometry nobody drew for a while (levels come and go).
  if (frame_ % 300 == 0) {
    for (auto it = roads_.begin(); it != roads_.end();) {
      // The sweep runs every 300 frames: a road last drawn in frame 290 survives the one at 300
      // and goes at 600. Sweeping comes after all passes because the items point into these maps.
      if (frame_ - it->second.lastUsedFrame > 300) {
        Release(it->second);
        it = roads_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      // Unlike roads, meshes go only when the library reports version 0 for them, however long
      // they have been out of view.
      if (lib.Version(it->first) == 0) {
        Release(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace rs
