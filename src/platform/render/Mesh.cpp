#include "platform/render/Mesh.h"

#include "platform/base/Context.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/render/MeshBuilder.h"

namespace rs {

namespace {

// Versions of geometry, unique in the process (see Mesh.h).
std::atomic<uint64_t> gNextVersion{1};

const Color kWhite(1, 1, 1, 1);

// ---- primitives -------------------------------------------------------------------------

void BuildBox(MeshData& m) { MeshBuilder(m, &MeshBuilder::FaceUv).Box(Vec3(0.0f), Vec3(1.0f)); }

// The round primitives come in two resolutions: the distant version (`*_far`) has half the
// segments around or fewer (the sphere: the plain icosahedron), drawn from far enough that
// it covers only a few dozen pixels (see kPrimitiveFarDistance), where the silhouettes
// differ by a pixel or two. A software rasteriser pays for every small triangle of the
// many trees and bushes along the track.
void Cylinder(MeshData& m, int inSegments) {
  MeshBuilder(m).Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, inSegments);
}
void BuildCylinder(MeshData& m) { Cylinder(m, 16); }
void BuildCylinderFar(MeshData& m) { Cylinder(m, 8); }

void Cone(MeshData& m, int inSegments) { MeshBuilder(m).Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, inSegments); }
void BuildCone(MeshData& m) { Cone(m, 16); }
void BuildConeFar(MeshData& m) { Cone(m, 8); }

// inStep: degrees between the profile's points on each half sphere.
void Capsule(MeshData& m, int inSegments, int inStep) {
  std::vector<Vec2> profile;
  profile.emplace_back(0.0f, -1.0f);
  for (int k = inStep; k < 90; k += inStep) {
    const float a = glm::radians(-90.0f + static_cast<float>(k));
    profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
  }
  for (int k = 0; k < 90; k += inStep) {
    const float a = glm::radians(static_cast<float>(k));
    profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  profile.emplace_back(0.0f, 1.0f);
  MeshBuilder(m).Lathe(profile, inSegments);
}
void BuildCapsule(MeshData& m) { Capsule(m, 12, 30); }
void BuildCapsuleFar(MeshData& m) { Capsule(m, 8, 45); }

void BuildDiamond(MeshData& m) {
  // Culet, girdle, crown, table: a brilliant cut reduced to eight facets around.
  MeshBuilder(m).Lathe({{0, -0.5f}, {0.5f, 0.12f}, {0.5f, 0.18f}, {0.3f, 0.45f}, {0, 0.45f}}, 8);
}

// Icosahedron, subdivided once (inSubdivide) or not, pushed onto the sphere: even faces, no poles.
void Sphere(MeshData& m, bool inSubdivide) {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  MeshBuilder b(m);
  auto onSphere = [](const Vec3& p) { return glm::normalize(p) * 0.5f; };
  for (const auto& f : faces) {
    const Vec3 a = v[static_cast<size_t>(f[0])], c1 = v[static_cast<size_t>(f[1])], c2 = v[static_cast<size_t>(f[2])];
    const Vec3 ab = onSphere(a + c1), bc = onSphere(c1 + c2), ca = onSphere(c2 + a);
    const Vec3 pa = onSphere(a), pb = onSphere(c1), pc = onSphere(c2);
    if (!inSubdivide) {
      // Grown so it holds the subdivided sphere's volume: the same size on screen.
      constexpr float kGrow = 1.14f;
      b.Tri(pa * kGrow, pb * kGrow, pc * kGrow, pa + pb + pc);
      continue;
    }
    b.Tri(pa, ab, ca, pa + ab + ca);
    b.Tri(ab, pb, bc, ab + pb + bc);
    b.Tri(ca, bc, pc, ca + bc + pc);
    b.Tri(ab, bc, ca, ab + bc + ca);
  }
}

void BuildSphere(MeshData& m) { Sphere(m, true); }
void BuildSphereFar(MeshData& m) { Sphere(m, false); }

void BuildPlane(MeshData& m) {
  m.AddQuad(Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0, 1, 0),
            kWhite, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

void BuildQuad(MeshData& m) {
  m.AddQuad(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0, 0, -1),
            kWhite, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

// The engine's primitives; the game adds its own with MeshLibrary::Register.
struct Recipe {
  std::string name;
  MeshLibrary::Build build;
  std::string far;  // drawn instead from farDistance world units on; empty: none
  float farDistance = 0.0f;
  bool farPerScale = false;  // farDistance is for scale 1 and grows with the object's scale
};

// The distance, per unit of the object's largest scale factor, from which a round
// primitive is drawn as its distant version: a unit-sized object there is about 35 pixels
// across on a 1280-pixel-high screen, and the fog (from 35 units on) has begun to soften
// it. Measured on a run at 720x1280: about 0.3% of the pixels change by more than a tenth
// of their range, while the software rasteriser's work per frame drops by about a sixth.
constexpr float kPrimitiveFarDistance = 35.0f;

std::deque<Recipe>& Recipes() {
  constexpr float kFar = kPrimitiveFarDistance;
  static std::deque<Recipe> recipes = {
      {"box", BuildBox, {}, 0.0f, false},
      {"cylinder", BuildCylinder, "cylinder_far", kFar, true},
      {"cone", BuildCone, "cone_far", kFar, true},
      {"sphere", BuildSphere, "sphere_far", kFar, true},
      {"capsule", BuildCapsule, "capsule_far", kFar, true},
      {"diamond", BuildDiamond, {}, 0.0f, false},
      {"plane", BuildPlane, {}, 0.0f, false},
      {"quad", BuildQuad, {}, 0.0f, false},
      {"cylinder_far", BuildCylinderFar, {}, 0.0f, false},
      {"cone_far", BuildConeFar, {}, 0.0f, false},
      {"sphere_far", BuildSphereFar, {}, 0.0f, false},
      {"capsule_far", BuildCapsuleFar, {}, 0.0f, false},
  };
  return recipes;
}

const Recipe* FindRecipe(std::string_view inName) {
  for (const Recipe& r : Recipes()) {
    if (r.name == inName) return &r;
  }
  return nullptr;
}

}  // namespace

// ---- MeshLibrary --------------------------------------------------------------------------

MeshLibrary& MeshLibrary::Get() { return Context::Current().Get<MeshLibrary>(); }

MeshBounds MeshLibrary::ComputeBounds(const MeshData& inData) {
  MeshBounds b;
  if (inData.positions.empty()) return b;
  b.min = b.max = inData.positions.front();
  for (const Vec3& p : inData.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

MeshId MeshLibrary::Add(MeshData inData, std::string inName) {
  Entry& e = entries_.emplace_back();
  e.bounds = ComputeBounds(inData);
  e.data = std::move(inData);
  e.name = std::move(inName);
  e.version = gNextVersion.fetch_add(1);
  e.alive = true;
  return static_cast<MeshId>(entries_.size());
}

bool MeshLibrary::Replace(MeshId inId, MeshData inData) {
  if (!Contains(inId)) return false;
  Entry& e = entries_[static_cast<size_t>(inId - 1)];
  if (e.builtin) return false;  // shared by every renderer that asked for it
  e.bounds = ComputeBounds(inData);
  e.data = std::move(inData);
  e.version = gNextVersion.fetch_add(1);
  return true;
}

void MeshLibrary::Remove(MeshId inId) {
  if (!Contains(inId)) return;
  Entry& e = entries_[static_cast<size_t>(inId - 1)];
  if (e.builtin) return;  // shared by every renderer that asked for it
  e.data = MeshData();
  e.bounds = MeshBounds();
  e.version = 0;
  e.alive = false;
}

bool MeshLibrary::Contains(MeshId inId) const { return Lookup(inId) != nullptr; }

const MeshLibrary::Entry* MeshLibrary::Lookup(MeshId inId) const {
  if (inId <= 0 || static_cast<size_t>(inId) > entries_.size()) return nullptr;
  const Entry& e = entries_[static_cast<size_t>(inId - 1)];
  return e.alive ? &e : nullptr;
}

const MeshData& MeshLibrary::Data(MeshId inId) const {
  static const MeshData empty;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->data : empty;
}

const MeshBounds& MeshLibrary::Bounds(MeshId inId) const {
  static const MeshBounds none;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->bounds : none;
}

const std::string& MeshLibrary::Name(MeshId inId) const {
  static const std::string none;
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->name : none;
}

uint64_t MeshLibrary::Version(MeshId inId) const {
  const Entry* e = Lookup(inId);
  return e != nullptr ? e->version : 0;
}

MeshId MeshLibrary::Find(std::string_view inName) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].alive && entries_[i].name == inName) return static_cast<MeshId>(i + 1);
  }
  return kNoMesh;
}

bool MeshLibrary::Register(std::string_view inName, Build inBuild, std::string_view inFar, float inFarDistance) {
  if (inBuild == nullptr || FindRecipe(inName) != nullptr) return false;
  Recipes().push_back({std::string(inName), inBuild, std::string(inFar), inFarDistance});
  return true;
}

bool MeshLibrary::BuildBuiltin(std::string_view inName, MeshData& outData) {
  const Recipe* recipe = FindRecipe(inName);
  if (recipe == nullptr) return false;
  outData.Clear();
  recipe->build(outData);
  return true;
}

MeshId MeshLibrary::Builtin(std::string_view inName) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].builtin && entries_[i].name == inName) return static_cast<MeshId>(i + 1);
  }
  const Recipe* recipe = FindRecipe(inName);
  if (recipe == nullptr) {
    Log::Error("MeshLibrary: no built-in mesh '" + std::string(inName) + "'");
    return kNoMesh;
  }
  MeshData data;
  recipe->build(data);
  const MeshId id = Add(std::move(data), std::string(inName));
  entries_[static_cast<size_t>(id - 1)].builtin = true;
  if (!recipe->far.empty()) SetLod(id, Builtin(recipe->far), recipe->farDistance, recipe->farPerScale);
  return id;
}

void MeshLibrary::SetLod(MeshId inMesh, MeshId inFar, float inDistance, bool inPerScale) {
  if (!Contains(inMesh)) return;
  Entry& e = entries_[static_cast<size_t>(inMesh - 1)];
  e.lod = Contains(inFar) ? inFar : kNoMesh;
  e.lodDistance = inDistance;
  e.lodPerScale = inPerScale;
}

MeshId MeshLibrary::Lod(MeshId inMesh, float inDistance, float inScale) const {
  const Entry* e = Lookup(inMesh);
  if (e == nullptr || e->lod == kNoMesh || !Contains(e->lod)) return inMesh;
  const float from = e->lodPerScale ? e->lodDistance * inScale : e->lodDistance;
  return inDistance < from ? inMesh : e->lod;
}

std::vector<std::string_view> MeshLibrary::BuiltinNames() {
  std::vector<std::string_view> names;
  for (const Recipe& r : Recipes()) names.push_back(r.name);
  return names;
}

}  // namespace rs
