// Draws the 3D scene as seen by a camera into the bound framebuffer.
//
// Each frame it walks the scene's active renderers and draws, in this order:
//   1. the track roads (`SplineMesh` components, drawn with their vertex colours): the
//      road under the camera covers much of the screen nearest of all, so what lies
//      behind it (the ground) is rejected by the depth test before it is shaded; only
//      the runs of 64 triangles whose bounds reach into the view are sent, and then
//      flushed, so a software rasteriser's threads shade them while the rest is issued;
//   2. opaque mesh renderers, batched by (mesh, material, mirrored): one instanced draw
//      per batch, so the draw count depends on how many different meshes and materials
//      are in view, not on how many objects use them (a stack of 100 masks is one draw);
//      batches go near to far by their nearest member, and so do instances in a batch;
//   3. the sky gradient, behind everything (only pixels nothing else covered);
//   4. translucent renderers, back to front, blended, both faces;
//   5. particles of playing effects as soft camera-facing dots, all in one draw.
// Renderers whose bounds lie outside the view are skipped; far objects use the mesh's
// distant version when it has one (MeshLibrary::Lod).
//
// Per-object data (world matrix, colour with the property block applied, shimmer pulse)
// travels as instance attributes; materials set uniforms per batch and pick one of the
// surface program's variants (lit, unlit, shimmer, translucent; with or without a base
// map; unlit by a uniform). Surfaces are shaded flat: meshes are uploaded with three
// vertices per triangle, each carrying the triangle's normal, and lit per vertex, so the
// pixel stage stays short (even the distance fog's ramp comes from the vertices; a pixel
// only clamps it). Meshes are uploaded on first use and again when their version changes;
// roads when their version changes. Buffers keep their capacity between frames.
//
// Needs the renderer's current GL context with `gl::Load` done. Not copyable.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/backends/window/GlFunctions.h"
#include "platform/backends/window/GlProgram.h"

namespace rs {

class Camera;
class GlTextures;
class Material;
class MeshRenderer;
class ParticleSystem;
class Scene;
class SplineMesh;

class SceneDrawer {
 public:
  struct Stats {
    int drawCalls = 0;  // GL draw calls issued by the last Draw
    int batches = 0;    // opaque instanced batches
    int instances = 0;  // mesh renderers drawn
    int triangles = 0;  // triangles sent (instances times their mesh's triangles)
    int culled = 0;     // renderers skipped as outside the view
    int translucent = 0;
    int roads = 0;
    int particles = 0;
  };

  SceneDrawer() = default;
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Starts compiling the programs (GlProgram::Start); Init finishes them, starting them
  // first where this was not called, and creates the buffers; false with a message on
  // failure. With inPlainSurfaceOnly only the plain surface variant of the lit program is
  // started (with the sky and the particles): StartOtherVariants starts the rest later,
  // and each is finished when a material first needs it.
  void StartPrograms(bool inEs, bool inPlainSurfaceOnly = false);
  void StartOtherVariants();
  bool Init(bool inEs, std::string& outError);
  // Draws the scene. inTime (seconds, real time) drives the shimmer animation.
  void Draw(Scene& ioScene, const Camera& inCamera, float inTime, GlTextures& ioTextures);
  const Stats& stats() const { return stats_; }

 private:
  // Bounds of a run of kChunkTriangles consecutive triangles of a mesh, in its own space.
  struct Chunk {
    Vec3 centre{0.0f};
    float radius = 0.0f;
  };
  static constexpr GLsizei kChunkTriangles = 64;
  struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei vertexCount = 0;  // three per triangle
    uint64_t version = 0;
    int lastUsedFrame = 0;
    // Roads only: a road runs the whole track, mostly behind the camera or beside the
    // view, so it is drawn by the runs of chunks in view (empty: drawn whole).
    std::vector<Chunk> chunks;
  };
  struct Instance {
    float model[16];
    float color[4];
    float params[4];  // x pulse 0..1, y glow, z sparkle seed 0..1, w unused
  };
  struct Item {
    GpuMesh* mesh = nullptr;
    const Material* material = nullptr;
    bool mirrored = false;
    float distance = 0;  // from the camera, world units (translucent sorting)
    uint32_t instance = 0;
  };

  GpuMesh* MeshFor(MeshId inId);
  GpuMesh* RoadFor(const SplineMesh& inRoad);
  void Upload(GpuMesh& ioMesh, const MeshData& inData, bool inChunks = false);
  void Release(GpuMesh& ioMesh);
  void BindInstances(uint32_t inFirst);
  void ApplyMaterial(const Material& inMaterial, GlTextures& ioTextures);
  uint32_t PushInstance(const Mat4& inModel, const Color& inColor, const Vec4& inParams);

  // The surface program in variants, by bits: shimmer, base map, translucent. So no pixel
  // runs the sparkle or a texture fetch it does not need, and an opaque pixel interpolates
  // no alpha (its fog ramp travels there instead); lit and unlit are uniforms (each
  // program the driver keeps costs memory and start-up time). Shimmer is never
  // translucent. Init compiles the variants the game's materials use (kAtStart); the rest
  // are compiled on first use.
  static constexpr int kShimmerVariant = 1, kBaseMapVariant = 2, kTranslucentVariant = 4;
  static constexpr int kVariants = 8;
  static constexpr int kAtStart[] = {0, kShimmerVariant, kBaseMapVariant, kTranslucentVariant};
  struct LitProgram {
    GlProgram program;
    struct {
      GLint viewProj, cameraPos, lightDir, lightColor, ambientSky, ambientGround, fogColor, fogParams, heightFogRange,
          heightFogColor, time, baseMap, baseMapOffset, emission, gloss, lit;
    } loc{};
    int frame = -1;      // the frame whose uniforms it holds
    bool tried = false;  // compiled on first use, once, even when that failed
  };
  void StartVariant(int inVariant);
  bool FinishVariant(int inVariant, std::string& outError);
  void SetFrameUniforms(LitProgram& ioVariant);
  LitProgram lit_[kVariants];
  bool es_ = false;
  bool started_ = false;
  LitProgram* current_ = nullptr;
  Mat4 frameViewProj_{1.0f};
  Vec3 frameCamPos_{0.0f};
  float frameTime_ = 0.0f;
  GlProgram sky_, particles_;
  struct {
    GLint invViewProj, cameraPos, skyTop, skyBottom, fogColor, fogOn, grid, bottom;
  } skyLoc_{};
  struct {
    GLint viewProj, camRight, camUp, fogColor, fogParams;
  } particleLoc_{};

  GLuint instanceBuffer_ = 0;
  GLuint particleVao_ = 0, particleBuffer_ = 0;
  GLuint emptyVao_ = 0;
  std::unordered_map<MeshId, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuMesh> roads_;  // by object id (index, generation)

  std::vector<MeshRenderer*> renderers_;
  std::vector<SplineMesh*> roadComponents_;
  std::vector<ParticleSystem*> effects_;
  struct Batch {
    size_t begin, end;  // range of opaque_ while sorting
    float nearest;      // distance of its nearest member
  };
  std::vector<Item> opaque_, translucent_, roadItems_, sorted_;
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;  // in draw order, uploaded once per frame
  std::vector<Instance> collected_;  // in collection order
  std::vector<float> particleData_;
  std::vector<float> vertexScratch_;
  std::vector<std::pair<GLint, GLsizei>> ranges_;  // a road's runs of chunks in view
  Stats stats_;
  int frame_ = 0;
};

}  // namespace rs
