// Rendering data without a GPU: the procedural meshes, camera math, materials and property
// blocks, blend shapes, particle bursts, the 2D draw list and font measuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art/GameMeshes.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/time/Time.h"

namespace rs {
namespace {

// ---- meshes ---------------------------------------------------------------------------

// The checks below hold for the engine's primitives and the game's meshes alike.
MeshData Built(std::string_view inName) {
  // Registration happens here and not in a shared set-up, so a test that calls Built works when it
  // runs alone or in any order. Later calls in the same process only repeat it.
  GameMeshes::Register();
  MeshData m;
  // This is EXPECT_ because gtest's ASSERT_ macros return void and cannot be used in a function
  // with a result. After a failed build the caller carries on with whatever m holds.
  EXPECT_TRUE(MeshLibrary::BuildBuiltin(inName, m)) << inName;
  return m;
}

// Every edge of a closed, consistently wound surface is used once in each direction.
// Positions are snapped to a 1e-4 grid so duplicated flat-shading vertices compare equal.
int OpenOrMiswoundEdges(const MeshData& inMesh) {
  // Rounding to integers makes the keys comparable and gives the map an order. For example 0.50003
  // and 0.5 both become 5000, while 0.5001 becomes 5001.
  auto key = [](const Vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  using Key = decltype(key(Vec3()));
  // Counts how often each ordered pair of corner positions occurs, so a to b and b to a are
  // separate entries.
  std::map<std::pair<Key, Key>, int> directed;
  // Testing t + 2 against the size skips an incomplete last triangle. It also avoids size() - 2,
  // which would wrap to a huge unsigned value for an empty mesh.
  for (size_t t = 0; t + 2 < inMesh.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      const Key a = key(inMesh.positions[inMesh.indices[t + static_cast<size_t>(e)]]);
      // The remainder closes the loop: e = 0, 1, 2 gives the edges 0-1, 1-2 and 2-0.
      const Key b = key(inMesh.positions[inMesh.indices[t + static_cast<size_t>((e + 1) % 3)]]);
      ++directed[{a, b}];
    }
  }
  int bad = 0;
  // Each direction is judged on its own. A lone triangle has three edges without a reverse and
  // scores 3. A triangle flipped against its neighbour makes their common edge appear twice the
  // same way with no reverse, which is also counted. Zero means closed and consistently wound.
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
  }
  return bad;
}

// Six times the enclosed volume, positive when every face is wound outwards.
float SignedVolume6(const MeshData& inMesh) {
  // Each triangle adds six times the signed volume of the tetrahedron it forms with the origin.
  // Over a closed surface the parts outside the solid cancel, so the origin need not lie inside. A
  // unit cube wound outwards gives 6. For a solid made of several closed pieces the volumes simply
  // add up.
  float v = 0;
  for (size_t t = 0; t + 2 < inMesh.indices.size(); t += 3) {
    const Vec3 a = inMesh.positions[inMesh.indices[t]], b = inMesh.positions[inMesh.indices[t + 1]],
               c = inMesh.positions[inMesh.indices[t + 2]];
    v += glm::dot(a, glm::cross(b, c));
  }
  return v;
}

// The result is not normalised. Its direction follows the winding and its length is twice the
// triangle's area, so the same helper serves the facing checks and the search for slivers.
// inTriangle counts triangles, not indices, and is not range-checked.
Vec3 FaceNormal(const MeshData& inMesh, size_t inTriangle) {
  const Vec3 a = inMesh.positions[inMesh.indices[inTriangle * 3]];
  const Vec3 b = inMesh.positions[inMesh.indices[inTriangle * 3 + 1]];
  const Vec3 c = inMesh.positions[inMesh.indices[inTriangle * 3 + 2]];
  return glm::cross(b - a, c - a);
}

TEST(RenderDataMesh, EveryBuiltinIsValidIndexedAndFreeOfSlivers) {
  // This has to come before BuiltinNames is read. Built registers the game's meshes too, but by
  // then the list has been taken, and a run of this test alone would miss them.
  GameMeshes::Register();
  // The registry is shared by the whole process, so meshes registered by tests that ran earlier
  // are listed and checked as well.
  for (std::string_view name : MeshLibrary::BuiltinNames()) {
    SCOPED_TRACE(std::string(name));
    const MeshData m = Built(name);
    ASSERT_TRUE(m.IsValid());
    ASSERT_GT(m.triangleCount(), 0);
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    for (size_t t = 0; t < static_cast<size_t>(m.triangleCount()); ++t) {
      // The measured length is twice the area, so this rejects triangles of area 5e-10 or less.
      // Such a triangle has no dependable face direction.
      ASSERT_GT(glm::length(FaceNormal(m, t)), 1e-9f) << "degenerate triangle " << t;
    }
    // Corners are shared between the triangles of a surface: far fewer vertices than corners.
    if (m.triangleCount() > 8) {
      // With no sharing at all there would be three vertices per triangle, and this asks for fewer
      // than two. Small meshes are exempt because they cannot meet the strict limit even when they
      // share: a rectangle of two triangles has 4 vertices, and 4 is not less than 2 * 2.
      EXPECT_LT(m.vertexCount(), 2 * m.triangleCount()) << "vertices are not shared";
    }
  }
}

TEST(RenderDataMesh, SolidsAreClosedAndWoundOutwards) {
  // Not listed: the flat plane and quad and the feather vanes (open surfaces), and the arch
  // and spinner, which are built from touching pieces (checked for orientation only).
  for (std::string_view name : {"box", "cylinder", "cone", "sphere", "capsule", "diamond", "coin", "mask_oval",
                                "mask_cateye", "mask_diamond"}) {
    SCOPED_TRACE(std::string(name));
    const MeshData m = Built(name);
    EXPECT_EQ(OpenOrMiswoundEdges(m), 0);
    // The edge check alone cannot see a mesh that is entirely inside out, because flipping every
    // triangle keeps all edges paired. The sign of the volume settles it.
    EXPECT_GT(SignedVolume6(m), 0.0f) << "inside out";
  }
  for (std::string_view name : {"arch", "spinner"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_GT(SignedVolume6(Built(name)), 0.0f) << "inside out";
  }
  // Open surfaces face the documented way.
  EXPECT_GT(FaceNormal(Built("plane"), 0).y, 0.0f);
  // Only the first triangle is examined, which is enough to tell the side of a flat mesh. The quad
  // faces -z and the plane +y.
  EXPECT_LT(FaceNormal(Built("quad"), 0).z, 0.0f);
}

TEST(RenderDataMesh, MasksStayLowPoly) {
  // Hundreds of masks are on screen at once; each must stay cheap to draw.
  for (std::string_view name : {"mask_oval", "mask_cateye", "mask_diamond", "plume"}) {
    SCOPED_TRACE(std::string(name));
    const MeshData m = Built(name);
    EXPECT_LE(m.triangleCount(), 400);
    EXPECT_LE(m.vertexCount(), 300);
  }
}

TEST(RenderDataMesh, BuiltinSizesMatchTheirDocumentation) {
  struct Case {
    const char* name;
    Vec3 min, max;
    float tolerance;
  };
  // Bounds come from the vertices alone, so a round shape reaches its full 0.5 only if a vertex
  // lies on the axis. A ring whose nearest vertex is 5 degrees off would stop at about 0.498 and
  // miss the 1e-4 tolerance.
  const Case cases[] = {
      {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1e-5f},
      {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1e-4f},
      {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1e-4f},
      {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1e-4f},
      {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 1e-4f},
      {"plane", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, 1e-6f},
      {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, 1e-6f},
      {"arch", {-3.5f, 0.0f, -0.3f}, {3.5f, 4.6f, 0.3f}, 1e-4f},
      {"coin", {-0.5f, -0.5f, -0.06f}, {0.5f, 0.5f, 0.06f}, 1e-4f},
      {"spinner", {-2.5f, -0.3f, -0.3f}, {2.5f, 0.3f, 0.3f}, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshBounds b = MeshLibrary::ComputeBounds(Built(c.name));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.min[i], c.min[i], c.tolerance) << "axis " << i;
      EXPECT_NEAR(b.max[i], c.max[i], c.tolerance) << "axis " << i;
    }
  }
}

// Whether a line along z through (x, y) meets any triangle of the mesh.
bool CoversPoint(const MeshData& inMesh, const Vec2& inPoint) {
  // Front, back and side faces are all tested, since the answer is about the silhouette seen along
  // z. Building a Vec2 from a position drops its z.
  for (size_t t = 0; t < inMesh.indices.size(); t += 3) {
    const Vec2 a(inMesh.positions[inMesh.indices[t]]), b(inMesh.positions[inMesh.indices[t + 1]]),
        c(inMesh.positions[inMesh.indices[t + 2]]);
    // Two-dimensional cross product: positive when inPoint is to the left of the line from p to q,
    // negative to the right, zero on it. With p (0,0), q (1,0) and the point (0,1) it gives 1.
    auto side = [&](const Vec2& p, const Vec2& q) {
      return (q.x - p.x) * (inPoint.y - p.y) - (q.y - p.y) * (inPoint.x - p.x);
    };
    const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
    // A point inside sees all three edges on the same side, and which side depends on the winding.
    // Only mixed signs mean outside, so triangles facing either way count, and a point exactly on
    // an edge is covered.
    const bool hasNeg = d0 < 0 || d1 < 0 || d2<0, hasPos = d0> 0 || d1 > 0 || d2 > 0;
    // The sum guards against triangles seen edge-on, such as the side walls of a slab. Those
    // project to a line, and a point on that line gives three zeros, which the sign test alone
    // would accept as covered.
    if (!(hasNeg && hasPos) && std::fabs(d0) + std::fabs(d1) + std::fabs(d2) > 0) return true;
  }
  return false;
}

// The eye and solid points are taken from the front view, so each outline is probed with a few
// lines along z and needs no knowledge of how the mesh was built.
TEST(RenderDataMesh, MasksHaveTwoEyeHolesAndFaceForward) {
  struct Case {
    const char* name;
    Vec2 eye;    // centre of the right eye hole
    Vec2 solid;  // a point on the material between the eyes
  };
  const Case cases[] = {{"mask_oval", {0.2f, 0.03f}, {0.0f, 0.1f}},
                        {"mask_cateye", {0.22f, 0.04f}, {0.0f, 0.08f}},
                        {"mask_diamond", {0.22f, 0.02f}, {0.0f, 0.1f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = Built(c.name);
    EXPECT_FALSE(CoversPoint(m, c.eye)) << "right eye is covered";
    EXPECT_FALSE(CoversPoint(m, {-c.eye.x, c.eye.y})) << "left eye is covered";
    EXPECT_TRUE(CoversPoint(m, c.solid));
    EXPECT_TRUE(CoversPoint(m, {0.4f, 0.0f}));
    EXPECT_FALSE(CoversPoint(m, {0.0f, 0.45f})) << "nothing above the brow";
    // Symmetric about x = 0, and wider than tall like a face mask.
    const MeshBounds b = MeshLibrary::ComputeBounds(m);
    EXPECT_NEAR(b.min.x, -b.max.x, 1e-5f);
    // Checks the proportions without fixing the size: a mask 1.0 wide has to be less than 0.625
    // tall.
    EXPECT_GT(b.size().x, 1.6f * b.size().y);
    // The front (+z) surface is what most of the area faces.
    float frontArea = 0, backArea = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.positions[m.indices[t]], p = m.positions[m.indices[t + 1]], q = m.positions[m.indices[t + 2]];
      // The z part of the cross product is twice the triangle's area as seen along z, signed by
      // the side it faces. Walls parallel to z add nothing.
      const Vec3 cr = glm::cross(p - a, q - a);
      if (cr.z > 0)
        frontArea += cr.z;
      else
        backArea -= cr.z;
    }
    // On a closed surface the projected areas facing +z and -z are equal, so the sums may differ
    // only slightly. A mask without its back would leave one of them at zero.
    EXPECT_NEAR(frontArea, backArea, 0.02f * frontArea);  // a closed slab
  }
}

// A game registers its meshes by name; a second registration of a name changes nothing,
// and a registered distant version is drawn from its distance on.
TEST(RenderDataMesh, RegisteredMeshesBuildOnFirstUseWithTheirDistantVersion) {
  // The two recipes build boxes of different size, so the bounds tell which of them was used for a
  // name.
  auto near = [](MeshData& m) { MeshBuilder(m).Box(Vec3(0.0f), Vec3(2.0f)); };
  auto far = [](MeshData& m) { MeshBuilder(m).Box(Vec3(0.0f), Vec3(1.0f)); };
  // The distant mesh is linked by name and may be registered afterwards, as the next line does.
  // Names stay taken for the life of the process, so each test has to use its own.
  ASSERT_TRUE(MeshLibrary::Register("test_near_box", near, "test_far_box", 12.0f));
  ASSERT_TRUE(MeshLibrary::Register("test_far_box", far));
  EXPECT_FALSE(MeshLibrary::Register("test_near_box", far)) << "a taken name is refused";
  EXPECT_FALSE(MeshLibrary::Register("box", far)) << "so are the primitives' names";
  MeshLibrary& lib = MeshLibrary::Get();
  const MeshId id = lib.Builtin("test_near_box");
  ASSERT_NE(id, kNoMesh);
  EXPECT_EQ(lib.Bounds(id).size(), Vec3(2.0f)) << "the first recipe stays";
  // Only the near mesh has been asked for through Builtin, yet the distant one has to be found by
  // name at this point.
  const MeshId distant = lib.Find("test_far_box");
  ASSERT_NE(distant, kNoMesh);
  // The switching distance belongs to the distant version: 11.9 still gives the near mesh and 12.0
  // the far one.
  EXPECT_EQ(lib.Lod(id, 11.9f), id);
  EXPECT_EQ(lib.Lod(id, 12.0f), distant);
  const auto names = MeshLibrary::BuiltinNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "test_near_box"), names.end());
}

// The round primitives have distant versions with fewer triangles, chosen by distance per
// unit of the object's scale: a small bush switches early, a hill of the same mesh keeps
// its detail, and a world-unit distance (the masks') ignores the scale.
TEST(RenderDataMesh, RoundPrimitivesSwitchToTheirDistantVersionByDistancePerScale) {
  MeshLibrary& lib = MeshLibrary::Get();
  for (const char* name : {"sphere", "cone", "cylinder", "capsule"}) {
    SCOPED_TRACE(name);
    const MeshId id = lib.Builtin(name);
    ASSERT_NE(id, kNoMesh);
    // A distance far beyond any threshold used here, so the result is the distant version if there
    // is one. Lod returns the id it was given when there is none.
    const MeshId far = lib.Lod(id, 1000.0f);
    ASSERT_NE(far, id) << "a distant version exists";
    EXPECT_LE(lib.Data(far).indices.size() * 2, lib.Data(id).indices.size()) << "at most half the triangles";
    const Vec3 near = lib.Bounds(id).size(), distant = lib.Bounds(far).size();
    // Compares the extents of the two bounding boxes. A coarser ring may cut a little off a round
    // shape, but a large difference would make the object visibly jump in size at the switch.
    EXPECT_LT(glm::length(distant - near), 0.1f) << "about the same size";
    const float from = 35.0f;
    EXPECT_EQ(lib.Lod(id, from - 0.1f), id);
    EXPECT_EQ(lib.Lod(id, from), far);
    // The distance is divided by the scale before it is compared: 489 / 14 is about 34.9, still
    // below 35. In the next check 17.5 / 0.5 is exactly 35, which already switches.
    EXPECT_EQ(lib.Lod(id, from * 14.0f - 1.0f, 14.0f), id) << "a hill-sized object keeps its detail";
    EXPECT_EQ(lib.Lod(id, from * 0.5f, 0.5f), far) << "a small object switches sooner";
  }
  auto near = [](MeshData& m) { MeshBuilder(m).Box(Vec3(0.0f), Vec3(2.0f)); };
  auto far = [](MeshData& m) { MeshBuilder(m).Box(Vec3(0.0f), Vec3(1.0f)); };
  ASSERT_TRUE(MeshLibrary::Register("test_world_near", near, "test_world_far", 12.0f));
  ASSERT_TRUE(MeshLibrary::Register("test_world_far", far));
  const MeshId id = lib.Builtin("test_world_near");
  // Were the scale applied here, 12 / 5 = 2.4 would be well below the threshold and the near mesh
  // would be returned. Getting the far one proves that the distance is taken as it is.
  EXPECT_EQ(lib.Lod(id, 12.0f, 5.0f), lib.Find("test_world_far")) << "world units whatever the scale";
}

TEST(RenderDataMesh, LibraryIdsVersionsAndRemoval) {
  MeshLibrary& lib = MeshLibrary::Get();
  const MeshId box = lib.Builtin("box");
  EXPECT_NE(box, kNoMesh);
  EXPECT_EQ(lib.Builtin("box"), box) << "built once, then shared";
  EXPECT_EQ(lib.Builtin("no_such_mesh"), kNoMesh);
  // kNoMesh and ids that were never handed out give empty data and version 0, so a renderer can
  // look up a stale id without checking first.
  EXPECT_TRUE(lib.Data(kNoMesh).empty());
  EXPECT_TRUE(lib.Data(987654).empty());
  EXPECT_EQ(lib.Version(kNoMesh), 0u);

  MeshData tri;
  tri.AddVertex({0, 0, 0}, {0, 0, 1}, Color());
  tri.AddVertex({1, 0, 0}, {0, 0, 1}, Color());
  tri.AddVertex({0, 1, 0}, {0, 0, 1}, Color());
  tri.AddTriangle(0, 1, 2);
  const MeshId id = lib.Add(tri, "test_triangle");
  // The version is what a renderer compares with its own copy. Real meshes start above 0, which
  // leaves 0 to mean that there is no such mesh.
  const uint64_t v1 = lib.Version(id);
  EXPECT_GT(v1, 0u);
  EXPECT_EQ(lib.Find("test_triangle"), id);
  EXPECT_NEAR(lib.Bounds(id).max.x, 1.0f, 1e-6f);

  // Only the positions grow, so the bounds checked below can reach 3 only if Replace works them
  // out again from the new data.
  MeshData bigger = tri;
  for (Vec3& p : bigger.positions) p *= 3.0f;
  EXPECT_TRUE(lib.Replace(id, bigger));
  EXPECT_GT(lib.Version(id), v1) << "a GPU copy must see the change";
  EXPECT_NEAR(lib.Bounds(id).max.x, 3.0f, 1e-6f);

  EXPECT_FALSE(lib.Replace(box, tri)) << "built-in meshes are shared and stay";
  // Removing a built-in has no effect, because other holders of the shared id would lose their
  // mesh.
  lib.Remove(box);
  EXPECT_TRUE(lib.Contains(box));

  lib.Remove(id);
  EXPECT_FALSE(lib.Contains(id));
  EXPECT_TRUE(lib.Data(id).empty());
  EXPECT_EQ(lib.Version(id), 0u);
  // The same data is added again right after the removal, the moment at which a freed slot would
  // be the obvious one to hand out.
  const MeshId next = lib.Add(tri);
  EXPECT_NE(next, id) << "ids are never reused, so a stale id cannot show other geometry";
}

// ---- camera ---------------------------------------------------------------------------

class RenderDataCamera : public ::testing::Test {
 protected:
  // The scene owns the object and its camera. The returned pointer is good until that object is
  // destroyed and flushed, or until the fixture's scene goes away at the end of the test.
  Camera* MakeCamera(const Vec3& inPosition, const Vec3& inEuler, const char* inName = "cam") {
    GameObject* o = scene_.CreateObject(inName);
    o->transform().SetLocalPosition(inPosition);
    o->transform().SetLocalEulerAngles(inEuler);
    return o->AddComponent<Camera>();
  }
  // gtest builds a new fixture for each test, so every test starts with an empty scene and no
  // cameras of its own.
  Scene scene_;
};

TEST_F(RenderDataCamera, WorldToScreenPointAxesAndDistance) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Half of a vertical field of view of 60 degrees. The tangent is about 0.577, so at depth 10 the
  // view reaches 5.77 units above and below the centre.
  const float tanHalf = std::tan(glm::radians(30.0f));
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // The expected pixels are for a 720 by 1280 screen with y counted from the bottom, and z is the
  // depth in front of the camera. In the last case half the width at depth 4 is about 1.30, so x =
  // -2 lands near pixel -194: points outside the view are not clamped to the screen.
  const Case cases[] = {
      {{0, 0, 10}, {360, 640, 10}},                                // straight ahead: the centre
      {{0, 10 * tanHalf, 10}, {360, 1280, 10}},                    // top edge at half the vertical fov
      {{0, -5 * tanHalf, 5}, {360, 0, 5}},                         // bottom edge
      {{10 * tanHalf * 720.0f / 1280.0f, 0, 10}, {720, 640, 10}},  // right edge: +x is right
      {{-2, 0, 4}, {360 - 2.0f / (4 * tanHalf * 720.0f / 1280.0f) * 360, 640, 4}},
  };
  for (const Case& c : cases) {
    const Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f);
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
  // A point behind the camera still gets x and y values, so a caller has to look at the sign of z
  // before using them.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0.0f) << "behind the camera";
}

TEST_F(RenderDataCamera, ScreenAndWorldRoundTripForAPosedCamera) {
  // Turning about all three axes and moving off the origin exposes a wrong order of rotations or a
  // missing translation, which a camera at rest would hide.
  Camera* cam = MakeCamera({3, 7, -9}, {25, -20, 5});
  cam->fieldOfView = 50;
  const Vec3 points[] = {{0, 0, 0}, {2, 1, 6}, {-4, 0.5f, 20}, {3, 7, 1}};
  for (const Vec3& p : points) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_GT(s.z, 0.0f);
    // The z of the screen point is the depth, and the way back needs it: x and y alone only fix a
    // ray.
    EXPECT_TRUE(NearlyEqual(cam->ScreenToWorldPoint(s), p, 1e-3f));
    // The pick ray through that pixel passes through the point.
    const Ray ray = cam->ScreenPointToRay(Vec2(s.x, s.y));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vec3 toP = p - ray.origin;
    // Projecting onto the ray gives its nearest point to p. This is correct only for a direction
    // of length 1, which is why the length is checked first.
    const Vec3 closest = ray.origin + ray.direction * glm::dot(toP, ray.direction);
    EXPECT_LT(glm::length(closest - p), 1e-3f);
    // Origin on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), cam->nearClip, 1e-4f);
  }
}

TEST_F(RenderDataCamera, ViewAndProjectionAgreeWithWorldToScreen) {
  Camera* cam = MakeCamera({1, 5, -6}, {30, 10, 0});
  // The size changes after the camera was made, so the projection has to follow the current screen
  // and not one remembered at creation.
  Screen::Get().SetSize(1080, 1920);
  const Vec3 p(2, 0, 8);
  // Repeats by hand what a vertex shader does with the two matrices, so drawing and picking cannot
  // drift apart. The view has to be applied before the projection.
  const Vec4 clip = cam->projection() * cam->view() * Vec4(p, 1.0f);
  const Vec3 s = cam->WorldToScreenPoint(p);
  // After the division by w the visible range is -1 to 1. Halving and adding 0.5 maps it to 0 to 1
  // and then to pixels: 0 becomes 540 on a screen 1080 wide.
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1080.0f, s.x, 0.01f);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 1920.0f, s.y, 0.01f);
  EXPECT_NEAR(clip.w, s.z, 1e-4f);
  const float depth = clip.z / clip.w;
  // The depth range is the OpenGL one, -1 at the near plane and 1 at the far plane. A point
  // between the planes lies strictly inside it.
  EXPECT_GT(depth, -1.0f);
  EXPECT_LT(depth, 1.0f);
}

TEST_F(RenderDataCamera, MainPrefersTheTaggedEnabledCameraAndNeverDangles) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, "first");
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "tagged");
  EXPECT_EQ(Camera::main(), first) << "no tag: the first enabled camera";
  tagged->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  // A tag is not enough by itself: the tagged camera loses its place when its component is
  // disabled and also when its object is inactive. Each state is undone before the next, so every
  // fallback has one cause.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->SetEnabled(true);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->gameObject()->SetActive(true);
  scene_.Destroy(tagged->gameObject());
  // Destroy is followed by a flush before main is asked again, so the check is made once the
  // removal has been carried out and a remembered pointer would be stale.
  scene_.FlushDestroyed();
  EXPECT_EQ(Camera::main(), first);
  scene_.Destroy(first->gameObject());
  scene_.FlushDestroyed();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderDataCamera, CamerasOfADestroyedSceneAreGone) {
  {
    Scene other;
    GameObject* o = other.CreateObject("cam");
    o->AddComponent<Camera>();
    EXPECT_NE(Camera::main(), nullptr);
  }
  // The fixture's own scene has no camera here, so anything but null would be a pointer into the
  // scene that has just gone.
  EXPECT_EQ(Camera::main(), nullptr);
}

// ---- materials and renderers ------------------------------------------------------------

TEST(RenderDataMaterial, NamedPropertiesAndTheMainColour) {
  Material m("test_props", Color(0.5f, 0.5f, 0.5f, 1));
  // The main colour has three ways in: the color member and the names _BaseColor and _Color. All
  // of them have to agree, whichever was used to write it.
  m.SetColor("_BaseColor", Color(1, 0, 0, 1));
  EXPECT_EQ(m.color, Color(1, 0, 0, 1)) << "_BaseColor is the main colour";
  EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_FALSE(m.HasColor("_HeightFogColor"));
  // The fallback is only returned. Asking for a missing property does not store it.
  EXPECT_EQ(m.GetColor("_HeightFogColor", Color(0, 0, 1, 1)), Color(0, 0, 1, 1));
  m.SetColor("_HeightFogColor", Color(0.2f, 0.3f, 0.4f, 0.5f));
  m.SetColor("_HeightFogColor", Color(0.1f, 0.1f, 0.1f, 1));
  EXPECT_EQ(m.GetColor("_HeightFogColor"), Color(0.1f, 0.1f, 0.1f, 1)) << "set again replaces";
  EXPECT_EQ(m.GetTextureOffset("_BaseMap"), Vec2(0, 0));
  m.SetTextureOffset("_BaseMap", Vec2(2, 0));
  EXPECT_EQ(m.GetTextureOffset("_BaseMap"), Vec2(2, 0));
  EXPECT_EQ(m.GetTextureOffset("_DetailMap"), Vec2(0, 0));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness", 0.3f), 0.3f);
}

TEST(RenderDataMaterial, LibraryFindsOrCreatesOneMaterialPerName) {
  MaterialLibrary& lib = MaterialLibrary::Get();
  // The library lives as long as the process, so this holds only while no other test uses the
  // name.
  EXPECT_EQ(lib.Find("test_library_gold"), nullptr);
  Material* gold = lib.GetOrCreate("test_library_gold", Color(1, 0.8f, 0.2f, 1), Material::Shading::Shimmer);
  ASSERT_NE(gold, nullptr);
  Material* again = lib.GetOrCreate("test_library_gold", Color(0, 0, 0, 1), Material::Shading::Lit);
  EXPECT_EQ(again, gold);
  EXPECT_EQ(gold->color, Color(1, 0.8f, 0.2f, 1)) << "an existing material is returned unchanged";
  EXPECT_EQ(gold->shading, Material::Shading::Shimmer);
  // Creating many more never moves the first (renderers hold raw pointers).
  for (int i = 0; i < 200; ++i) lib.GetOrCreate("test_library_filler_" + std::to_string(i));
  EXPECT_EQ(lib.Find("test_library_gold"), gold);
}

TEST(RenderDataMaterial, PropertyBlocksColourOneRendererWithoutTouchingTheSharedMaterial) {
  Scene scene;
  Material* shared = MaterialLibrary::Get().GetOrCreate("test_block_shared", Color(1, 1, 1, 1));
  // GetOrCreate returns an existing material unchanged, and this test recolours it further down.
  // Setting the colour here makes the start the same even if the material is already there.
  shared->color = Color(1, 1, 1, 1);
  const MeshId box = MeshLibrary::Get().Builtin("box");
  auto* a = scene.CreateObject("a")->AddComponent<MeshRenderer>(box, shared);
  auto* b = scene.CreateObject("b")->AddComponent<MeshRenderer>(box, shared);

  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", Color(0, 1, 0, 1));
  a->SetPropertyBlock(block);
  block.SetColor("_BaseColor", Color(1, 0, 0, 1));  // the renderer keeps its own copy
  EXPECT_EQ(a->EffectiveColor(), Color(0, 1, 0, 1));
  EXPECT_EQ(b->EffectiveColor(), Color(1, 1, 1, 1));
  EXPECT_EQ(shared->color, Color(1, 1, 1, 1));

  MaterialPropertyBlock read;
  a->GetPropertyBlock(read);
  EXPECT_EQ(read.GetColor("_BaseColor"), Color(0, 1, 0, 1));

  shared->color = Color(0.2f, 0.4f, 0.6f, 1);  // a shared change reaches every user but the overridden one
  EXPECT_EQ(b->EffectiveColor(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(a->EffectiveColor(), Color(0, 1, 0, 1));

  // Setting an empty block takes the override away, so the renderer follows the shared material
  // again, including the colour it was given in the meantime.
  a->SetPropertyBlock(MaterialPropertyBlock());
  EXPECT_FALSE(a->HasPropertyBlock());
  EXPECT_EQ(a->EffectiveColor(), Color(0.2f, 0.4f, 0.6f, 1));
}

// Each condition is switched off alone and then restored before the next one, so every refusal to
// draw has exactly one cause.
TEST(RenderDataMaterial, RendererDrawsOnlyWhenActiveEnabledVisibleAndMeshed) {
  Scene scene;
  GameObject* o = scene.CreateObject("r");
  auto* r = o->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin("sphere"), nullptr);
  EXPECT_TRUE(r->ShouldDraw());
  EXPECT_EQ(&r->EffectiveMaterial(), MaterialLibrary::Get().Default()) << "no material: the white default";
  r->visible = false;
  EXPECT_FALSE(r->ShouldDraw());
  r->visible = true;
  r->SetEnabled(false);
  EXPECT_FALSE(r->ShouldDraw());
  r->SetEnabled(true);
  o->SetActive(false);
  EXPECT_FALSE(r->ShouldDraw());
  o->SetActive(true);
  r->mesh = kNoMesh;
  EXPECT_FALSE(r->ShouldDraw());
}

TEST(RenderDataMaterial, BlendShapeWeightsAreStoredAsGivenAndBadIndicesAreReported) {
  Scene scene;
  auto* s = scene.CreateObject("shimmer")->AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(s->blendShapeCount(), 1);
  EXPECT_FLOAT_EQ(s->GetBlendShapeWeight(0), 0.0f);
  s->SetBlendShapeWeight(0, 101.5f);  // a driver may overshoot by one frame's step
  EXPECT_FLOAT_EQ(s->GetBlendShapeWeight(0), 101.5f);
  // The weight runs from 0 to 100 and the pulse from 0 to 1. The stored weight keeps its
  // overshoot, while the pulse stops at 1: 101.5 gives 1.0 and 50 gives 0.5.
  EXPECT_FLOAT_EQ(s->pulse(), 1.0f);
  s->SetBlendShapeWeight(0, 50.0f);
  EXPECT_FLOAT_EQ(s->pulse(), 0.5f);

  std::vector<std::string> warnings;
  // The hook is global and refers to a local vector, so it has to be removed before the vector
  // dies. The ASSERT_ checks come after the removal because a failing one leaves the function at
  // once.
  Log::SetHook([&](Severity sev, std::string_view m) {
    if (sev == Severity::Warning) warnings.emplace_back(m);
  });
  s->SetBlendShapeWeight(3, 20.0f);
  s->SetBlendShapeWeight(-1, 20.0f);
  Log::SetHook({});
  EXPECT_FLOAT_EQ(s->GetBlendShapeWeight(3), 0.0f);
  ASSERT_EQ(warnings.size(), 1u) << "reported once, not every frame";
  EXPECT_NE(warnings[0].find("shimmer"), std::string::npos);
}

TEST(RenderDataMaterial, SkySettingsFollowTheSkyMaterial) {
  // The settings are static and shared with other tests, so the test resets them first and again
  // at the end. Otherwise the sky chosen here would stay in force.
  RenderSettings::Reset();
  EXPECT_EQ(RenderSettings::SkyTop(), RenderSettings::defaultSkyTop);
  Material* sky =
      MaterialLibrary::Get().GetOrCreate("test_sky_theme", Color(0.1f, 0.2f, 0.9f, 1), Material::Shading::Unlit);
  RenderSettings::skybox = sky;
  EXPECT_EQ(RenderSettings::SkyTop(), Color(0.1f, 0.2f, 0.9f, 1)) << "without _SkyTop the main colour is the top";
  sky->SetColor("_SkyTop", Color(0.3f, 0.3f, 1, 1));
  sky->SetColor("_SkyBottom", Color(1, 0.9f, 0.8f, 1));
  EXPECT_EQ(RenderSettings::SkyTop(), Color(0.3f, 0.3f, 1, 1));
  EXPECT_EQ(RenderSettings::SkyBottom(), Color(1, 0.9f, 0.8f, 1));
  RenderSettings::Reset();
  EXPECT_EQ(RenderSettings::skybox, nullptr);
}

// ---- particles --------------------------------------------------------------------------

class RenderDataParticles : public ::testing::Test {
 protected:
  // Advances the scene by whole frames of 1/60 s without waiting. Components have to be updated
  // between BeginFrame and EndFrame, where the frame's time step is in force.
  void Step(int inFrames) {
    for (int i = 0; i < inFrames; ++i) {
      Time::BeginFrame(1.0f / 60.0f);
      scene_.UpdateComponents();
      Time::EndFrame();
    }
  }
  ParticleSystem* MakeEffect(const Vec3& inAt) {
    GameObject* o = scene_.CreateObject("fx");
    o->transform().SetLocalPosition(inAt);
    return o->AddComponent<ParticleSystem>();
  }
  Scene scene_;
};

TEST_F(RenderDataParticles, ABurstFliesFromTheObjectAndDiesOut) {
  ParticleSystem* fx = MakeEffect({1, 2, 3});
  fx->burstCount = 12;
  fx->lifetime = 0.5f;
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->playCount(), 1);
  // The whole burst exists as soon as Play returns, before any frame has run, and every particle
  // starts at the object.
  ASSERT_EQ(fx->particles().size(), 12u);
  for (const auto& p : fx->particles()) EXPECT_TRUE(NearlyEqual(p.position, {1, 2, 3}));
  // Six frames are 0.1 s, well within the 0.5 s lifetime, so the particles have moved but the
  // burst is still alive.
  Step(6);
  float spread = 0;
  for (const auto& p : fx->particles()) spread += glm::length(p.position - Vec3(1, 2, 3));
  EXPECT_GT(spread, 0.5f);
  fx->transform().SetLocalPosition({50, 0, 0});  // world space: the burst stays put
  for (const auto& p : fx->particles()) EXPECT_LT(glm::length(p.position - Vec3(1, 2, 3)), 3.0f);
  Step(30);  // 0.6 s > the longest life
  EXPECT_TRUE(fx->particles().empty());
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(RenderDataParticles, BurstsAreReproducibleAndStopClears) {
  ParticleSystem* a = MakeEffect({0, 0, 0});
  a->Play();
  // auto without a reference makes a copy. It is needed because Stop and the next Play replace the
  // contents of the system's own list.
  const auto first = a->particles();
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->particles().empty());
  a->Play();
  EXPECT_EQ(a->playCount(), 2);
  ASSERT_EQ(a->particles().size(), first.size());
  bool differs = false;
  for (size_t i = 0; i < first.size(); ++i) differs |= !NearlyEqual(first[i].velocity, a->particles()[i].velocity);
  EXPECT_TRUE(differs) << "each play is a new burst";

  // The same object history gives the same particles (no shared random source involved).
  Scene other;
  GameObject* o = other.CreateObject("fx");
  auto* b = o->AddComponent<ParticleSystem>();
  // The comparison below depends on this: both objects have to have the same index in their
  // scenes, which they do as the first object of each.
  ASSERT_EQ(o->id().index, a->gameObject()->id().index);
  // Two plays bring b to the same play count as a. The first burst would not match, since each
  // play gives different velocities.
  b->Play();
  b->Play();
  ASSERT_EQ(b->particles().size(), a->particles().size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(NearlyEqual(b->particles()[i].velocity, a->particles()[i].velocity));

  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying()) << "deactivating the object clears the burst";
}

TEST_F(RenderDataParticles, FrozenTimeFreezesTheBurst) {
  ParticleSystem* fx = MakeEffect({0, 0, 0});
  fx->Play();
  Time::SetTimeScale(0.0f);
  // Two seconds' worth of frames, run at time scale 0. No particle ages, so none can die and the
  // effect still counts as playing.
  Step(120);
  EXPECT_TRUE(fx->isPlaying());
  for (const auto& p : fx->particles()) EXPECT_FLOAT_EQ(p.age, 0.0f);
}

// ---- the 2D draw list ---------------------------------------------------------------------

TEST(RenderDataCanvas, RecordsItemsInOrderAndReusesItsStorage) {
  // The canvas is shared by all tests. BeginFrame empties the list, so item numbers count from 0
  // whatever was drawn before.
  Canvas2D& c = Canvas2D::Get();
  c.BeginFrame(720, 1280);
  c.Rect(0, 0, 100, 50, Color(1, 0, 0, 1));
  c.Text("Level 3", 0, 560, 48, Color(1, 1, 1, 1));
  c.Circle(-100, 0, 20, Color(0, 1, 0, 1));
  c.Text("125", 250, 600, 40, Color(1, 1, 0, 1), TextAlign::Right, false);
  ASSERT_EQ(c.items().size(), 4u);
  EXPECT_EQ(c.items()[0].kind, Canvas2D::Item::Kind::Rect);
  EXPECT_EQ(c.TextOf(c.items()[1]), "Level 3");
  EXPECT_EQ(c.TextOf(c.items()[3]), "125");
  EXPECT_EQ(c.items()[3].align, TextAlign::Right);
  EXPECT_FALSE(c.items()[3].outline);
  EXPECT_FLOAT_EQ(c.items()[2].width, 40.0f) << "a circle's box is its diameter";
  EXPECT_EQ(c.TextOf(c.items()[0]), "");

  // Equal address and capacity show that the list was emptied but not freed, so recording a frame
  // no larger than the last needs no new memory for its items.
  const auto* data = c.items().data();
  const size_t capacity = c.items().capacity();
  c.BeginFrame(720, 1280);
  EXPECT_TRUE(c.items().empty());
  c.Rect(0, 0, 1, 1, Color());
  EXPECT_EQ(c.items().data(), data) << "a new frame keeps the list's storage";
  EXPECT_EQ(c.items().capacity(), capacity);
}

TEST(RenderDataCanvas, ASpritesImageSharesItsPixelsAndAWriteAfterwardsLeavesTheImageAlone) {
  Sprite s("test_shared_sprite", 2, 1);
  // The pixels are four bytes each, red, green, blue and alpha. The non-const pixels() is the way
  // to write and gives the sprite bytes of its own if they are shared. Reads therefore go through
  // std::as_const, or looking at them could already split the sharing.
  s.pixels() = {10, 20, 30, 255, 40, 50, 60, 255};
  Canvas2D& c = Canvas2D::Get();
  const int id = c.RegisterImage(s.name(), s.width(), s.height(), s.sharedPixels());
  EXPECT_EQ(&c.image(id)->rgba(), &std::as_const(s).pixels()) << "the image keeps the sprite's bytes, no copy";
  EXPECT_TRUE(c.image(id)->opaque);

  // Painting the sprite again gives it bytes of its own: the registered image is unchanged.
  s.pixels()[0] = 99;
  EXPECT_EQ(c.image(id)->rgba()[0], 10);
  EXPECT_EQ(std::as_const(s).pixels()[0], 99);
  Sprite copy = s;
  copy.pixels()[1] = 77;
  EXPECT_EQ(std::as_const(copy).pixels()[0], 99);
  EXPECT_EQ(std::as_const(s).pixels()[1], 20) << "a copy written to leaves the original alone";

  // A buffer of the wrong size is fitted to the image, padded with transparent black.
  auto shortBuffer = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4});
  const int other = c.RegisterImage("test_short_buffer", 2, 1, shortBuffer);
  // Two pixels need 8 bytes and the buffer has 4. The first pixel keeps its bytes, and the second
  // is filled with zeros, so its alpha at byte 7 is 0 and the image cannot count as opaque.
  ASSERT_EQ(c.image(other)->rgba().size(), 8u);
  EXPECT_EQ(c.image(other)->rgba()[3], 4);
  EXPECT_EQ(c.image(other)->rgba()[7], 0);
  EXPECT_FALSE(c.image(other)->opaque);
  // A null pointer is treated like a buffer that is too short: the 1 by 1 image still gets its 4
  // bytes.
  const int empty = c.RegisterImage("test_null_buffer", 1, 1, std::shared_ptr<const std::vector<uint8_t>>());
  EXPECT_EQ(c.image(empty)->rgba().size(), 4u);
}

// A renderer that holds a picture in a texture lets the CPU bytes go: the list's record keeps
// everything but the bytes, which are freed with their last holder, and registering the name
// again brings new ones.
TEST(RenderDataCanvas, ReleasedPixelsGoWithTheirLastHolderAndTheRecordStays) {
  Sprite s("test_released_sprite", 2, 1);
  s.pixels() = {10, 20, 30, 255, 40, 50, 60, 255};
  Canvas2D& c = Canvas2D::Get();
  const int id = c.RegisterImage(s.name(), s.width(), s.height(), s.sharedPixels());
  // A weak pointer watches the bytes without being a holder itself. A shared one would keep them
  // alive and the later check for expiry could not succeed.
  const std::weak_ptr<const std::vector<uint8_t>> bytes = c.image(id)->pixels;
  const uint64_t version = c.image(id)->version;
  EXPECT_TRUE(c.image(id)->hasPixels());

  c.ReleasePixels(id);
  EXPECT_FALSE(bytes.expired()) << "the sprite still shares them";
  EXPECT_EQ(s.PixelAt(1, 0).a, 1.0f) << "and still shows them";
  s.ReleasePixels();
  EXPECT_TRUE(bytes.expired()) << "nobody holds them any more";
  EXPECT_FALSE(s.hasPixels());
  EXPECT_EQ(s.width(), 2);
  EXPECT_EQ(s.size(), Vec2(2, 1));
  EXPECT_TRUE(s.pixels().empty());
  EXPECT_EQ(s.PixelAt(0, 0), Color(0, 0, 0, 0)) << "a released sprite reads as transparent, in range too";

  const Canvas2D::ImageData& img = *c.image(id);
  EXPECT_FALSE(img.hasPixels());
  EXPECT_TRUE(img.rgba().empty());
  EXPECT_EQ(img.name, "test_released_sprite");
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 1);
  EXPECT_EQ(img.version, version) << "the texture made from it stays current";
  EXPECT_TRUE(img.opaque) << "what the list hides is still known";
  c.BeginFrame(720, 1280);
  // The image has no bytes left, so it can be recognised as covering the screen only through the
  // opaque flag kept in its record.
  c.Sprite("test_released_sprite", 0, 0, 720, 1280, Color(1, 1, 1, 1));
  EXPECT_TRUE(c.FindCover().screen);

  const std::vector<uint8_t> again = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(c.RegisterImage("test_released_sprite", 2, 1, again), id);
  EXPECT_TRUE(c.image(id)->hasPixels());
  EXPECT_EQ(c.image(id)->rgba(), again);
  EXPECT_GT(c.image(id)->version, version) << "a renderer uploads the new pixels";
  c.ReleasePixels(-1);  // unknown ids change nothing
  // The number of images is the first id past the end, the nearest wrong value above the valid
  // range, as -1 is below it.
  c.ReleasePixels(c.imageCount());
  EXPECT_TRUE(c.image(id)->hasPixels());
}

TEST(RenderDataCanvas, SpritesFindTheirImagesAndClampFills) {
  Canvas2D& c = Canvas2D::Get();
  const std::vector<uint8_t> red(4 * 4 * 4, 255);
  const int id = c.RegisterImage("test_sprite_red", 4, 4, red);
  ASSERT_GE(id, 0);
  const uint64_t v1 = c.image(id)->version;
  const std::vector<uint8_t> blue(2 * 2 * 4, 128);
  EXPECT_EQ(c.RegisterImage("test_sprite_red", 2, 2, blue), id) << "same name, same id";
  EXPECT_GT(c.image(id)->version, v1);
  EXPECT_EQ(c.image(id)->width, 2);
  EXPECT_EQ(c.image(id)->rgba().size(), 16u);
  EXPECT_EQ(c.image(-1), nullptr);

  c.BeginFrame(720, 1280);
  // Fills outside 0 to 1 are clamped when recorded: 1.7 becomes 1 here and -0.5 becomes 0 on the
  // next line.
  c.Sprite("test_sprite_red", 10, 20, 64, 32, Color(1, 1, 1, 1), 1.7f, FillMethod::Radial360, 15);
  c.Sprite("test_sprite_missing", 0, 0, 10, 10, Color(1, 0, 1, 1), -0.5f);
  ASSERT_EQ(c.items().size(), 2u);
  EXPECT_EQ(c.items()[0].image, id);
  EXPECT_FLOAT_EQ(c.items()[0].fill, 1.0f);
  EXPECT_EQ(c.items()[0].fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(c.items()[0].rotation, 15.0f);
  EXPECT_EQ(c.items()[1].image, -1) << "unknown images draw as a plain tinted rectangle";
  EXPECT_FLOAT_EQ(c.items()[1].fill, 0.0f);
}

TEST(RenderDataCanvas, CanvasOriginIsTheScreenCentreWithYUp) {
  Canvas2D& c = Canvas2D::Get();
  c.BeginFrame(720, 1280);
  // Going to the screen adds half the size: (-360, 640) becomes (-360 + 360, 640 + 640) = (0,
  // 1280). ToCanvas subtracts it again.
  EXPECT_EQ(c.ToScreen({0, 0}), Vec2(360, 640));
  EXPECT_EQ(c.ToScreen({-360, 640}), Vec2(0, 1280)) << "top-left corner";
  EXPECT_EQ(c.ToCanvas({720, 0}), Vec2(360, -640)) << "bottom-right corner";
  // Sizes below 1 are raised to 1, so later divisions by the width or height cannot meet a zero.
  c.BeginFrame(0, -5);
  EXPECT_EQ(c.width(), 1);
  EXPECT_EQ(c.height(), 1);
}

TEST(RenderDataCanvas, OpaquePanelsCoveringTheScreenHideWhatLiesBelow) {
  Canvas2D& c = Canvas2D::Get();
  const std::vector<uint8_t> solid(8 * 8 * 4, 255);
  std::vector<uint8_t> holed = solid;
  holed[3] = 0;  // one transparent pixel
  const int solidId = c.RegisterImage("test_cover_solid", 8, 8, solid);
  const int holedId = c.RegisterImage("test_cover_holed", 8, 8, holed);
  EXPECT_TRUE(c.image(solidId)->opaque);
  EXPECT_FALSE(c.image(holedId)->opaque);
  const Color white(1, 1, 1, 1);

  // record draws one frame's items, covered tells whether they hide everything below, and
  // firstVisible is the index of the first item still worth drawing. Without a cover it is 0, so
  // the whole list is drawn.
  struct Case {
    const char* what;
    std::function<void()> record;
    bool covered;
    size_t firstVisible;
  };
  const Case cases[] = {
      {"nothing drawn", [] {}, false, 0},
      {"a full-screen rectangle over a label",
       [&] {
         c.Text("under", 0, 0, 40, white);
         c.Rect(0, 0, 720, 1280, white);
         c.Text("over", 0, 0, 40, white);
       },
       true, 1},
      {"two opaque halves meeting in the middle (the reward backdrop)",
       [&] {
         c.Rect(0, 0, 100, 100, white);
         // The halves span -360 to 0 and 0 to 360 and leave no gap. Neither covers the screen
         // alone, so the first visible item is the earlier of the two, number 1, and only the
         // rectangle before them is hidden.
         c.Sprite(solidId, -180, 0, 360, 1280, white);
         c.Sprite(solidId, 180, 0, 360, 1280, white);
       },
       true, 1},
      {"the halves still sliding in", [&] {
         // Shifted by 10, the left half spans -370 to -10. The strip from -10 to 0 stays open, and
         // everything below has to be drawn.
         c.Sprite(solidId, -190, 0, 360, 1280, white);
         c.Sprite(solidId, 180, 0, 360, 1280, white);
       }, false, 0},
      {"a dimmer is not opaque", [&] { c.Rect(0, 0, 720, 1280, Color(0, 0, 0, 0.97f)); }, false, 0},
      {"an image with a transparent pixel", [&] { c.Sprite(holedId, 0, 0, 720, 1280, white); }, false, 0},
      {"a partly filled image", [&] { c.Sprite(solidId, 0, 0, 720, 1280, white, 0.9f); }, false, 0},
      {"a rotated panel", [&] { c.Rect(0, 0, 800, 1400, white, 2.0f); }, false, 0},
      {"a turned-round panel", [&] { c.Rect(0, 0, 720, 1280, white, 360.0f); }, true, 0},
      {"text never covers", [&] { c.Text("WWWW", 0, 0, 4000, white); }, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.BeginFrame(720, 1280);
    // The lambdas only describe the drawing. They run here, after BeginFrame has set the size and
    // emptied the list, so the indices of each case start at 0.
    k.record();
    const Canvas2D::Cover cover = c.FindCover();
    EXPECT_EQ(cover.screen, k.covered);
    EXPECT_EQ(cover.firstVisible, k.firstVisible);
  }
}

// ---- font ---------------------------------------------------------------------------------

TEST(RenderDataFont, DefaultFontLoadsAndMeasuresProportionally) {
  const Font& f = Font::Default();
  ASSERT_TRUE(f.loaded()) << "DejaVu Sans Bold is a build dependency";
  EXPECT_GT(f.atlasWidth(), 0);
  // One byte per pixel: the atlas holds coverage only, and the colour comes from elsewhere.
  EXPECT_EQ(f.atlas().size(), static_cast<size_t>(f.atlasWidth()) * static_cast<size_t>(f.atlasHeight()));
  EXPECT_FLOAT_EQ(f.MeasureWidth("", 40), 0.0f);
  const float w40 = f.MeasureWidth("Level 12", 40);
  EXPECT_GT(w40, 40.0f);
  // The text has 8 characters, so its width at size 40 has to stay below 320. These are loose
  // limits that catch a wrong unit without fixing the font's exact metrics.
  EXPECT_LT(w40, 8 * 40.0f);
  EXPECT_NEAR(f.MeasureWidth("Level 12", 80), 2 * w40, 0.01f * w40) << "width scales with size";
  EXPECT_LT(f.MeasureWidth("iiii", 40), f.MeasureWidth("WWWW", 40)) << "proportional, not fixed width";
  // The descent is negative, below the baseline, so subtracting it adds the two parts up to the
  // full height.
  EXPECT_NEAR(f.ascent() - f.descent(), f.bakeSize(), 1.0f) << "size = ascender to descender";
}

TEST(RenderDataFont, LinesAndCharactersOutsideAscii) {
  const Font& f = Font::Default();
  const Vec2 one = f.Measure("x5", 50);
  const Vec2 two = f.Measure("x5\nCOLLECT", 50);
  EXPECT_FLOAT_EQ(two.x, f.MeasureWidth("COLLECT", 50)) << "widest line";
  EXPECT_NEAR(two.y - one.y, f.LineHeight(50), 1e-3f);
  // "é" is two bytes of UTF-8 but one glyph.
  EXPECT_NEAR(f.MeasureWidth("\xC3\xA9", 64), f.GlyphFor(0xE9).advance * 64 / f.bakeSize(), 1e-3f);
  // Unknown and malformed input shows '?' and never runs past the end.
  const float q = f.MeasureWidth("?", 64);
  // Three bytes that form one valid character give one question mark, not three.
  EXPECT_NEAR(f.MeasureWidth("\xE2\x9C\x93", 64), q, 1e-3f);  // U+2713 is not baked
  EXPECT_NEAR(f.MeasureWidth("\xC3", 64), q, 1e-3f);          // cut-off sequence
  EXPECT_NEAR(f.MeasureWidth("\xFF", 64), q, 1e-3f);
  size_t pos = 0;
  // The sequence announces three bytes and ends after two. Both are consumed as a single question
  // mark and pos stops exactly at the end, so a loop over the text moves on and finishes.
  EXPECT_EQ(Font::NextCodepoint("\xE2\x82", pos), static_cast<uint32_t>('?'));
  EXPECT_EQ(pos, 2u);
}

// A renderer that holds the atlas in a texture lets its pixels go; whoever asks for them
// afterwards gets the same pixels baked again, and the metrics never went anywhere.
TEST(RenderDataFont, AReleasedAtlasIsBakedAgainWhenAskedFor) {
  // The test uses a font of its own, because releasing the atlas of the shared default font would
  // affect its other users.
  Font f;
  ASSERT_TRUE(f.Load(RUNSTACK_FONT_PATH));
  const std::vector<uint8_t> baked = f.atlas();
  const int w = f.atlasWidth(), h = f.atlasHeight();
  const float width = f.MeasureWidth("Level 12", 40);
  const Font::Glyph g = f.GlyphFor('W');
  f.ReleaseAtlas();
  EXPECT_TRUE(f.atlasReleased());
  EXPECT_EQ(f.atlasWidth(), w);
  EXPECT_EQ(f.atlasHeight(), h);
  EXPECT_FLOAT_EQ(f.MeasureWidth("Level 12", 40), width);
  EXPECT_FLOAT_EQ(f.GlyphFor('W').u1, g.u1);
  // Calling atlas() is what bakes the pixels again and clears the released state, so the metrics
  // have to be checked before this line to show that they do not need it.
  EXPECT_EQ(f.atlas(), baked);
  EXPECT_FALSE(f.atlasReleased());
}

TEST(RenderDataFont, AMissingFileFallsBackWithAnError) {
  std::vector<std::string> errors;
  Log::SetHook([&](Severity sev, std::string_view m) {
    if (sev == Severity::Error) errors.emplace_back(m);
  });
  Font f;
  EXPECT_FALSE(f.Load("/nonexistent/font.ttf", 32));
  // Removed before the ASSERT_ below, which may leave the function while the hook still refers to
  // the local vector.
  Log::SetHook({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(f.loaded());
  // Without a font every character counts as 0.6 of the size: three characters at size 10 make 18.
  // Layouts keep a plausible width instead of collapsing to zero.
  EXPECT_NEAR(f.MeasureWidth("abc", 10), 3 * 6.0f, 1e-4f);
  EXPECT_TRUE(f.atlas().empty());
  f.ReleaseAtlas();
  EXPECT_FALSE(f.atlasReleased()) << "no atlas, nothing to let go";
  EXPECT_TRUE(f.atlas().empty());
}

}  // namespace
}  // namespace rs
