// Paths, followers, positioners and the road mesh, on small headless scenes stepped in
// fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePositioner.h"
#include "platform/time/Time.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The fraction the game rewinds the player to on every load: single-precision 0.03.
constexpr double kLoadPercent = static_cast<double>(0.03f);

class SplineFixture : public ::testing::Test {
 protected:
  SplinePath* MakePath(std::vector<Vec3> inPoints, GameObject* inParent = nullptr) {
    GameObject* o = scene.CreateObject("Path", inParent);
    auto* p = o->AddComponent<SplinePath>();
    p->SetPoints(std::move(inPoints));
    return p;
  }
  SplineFollower* MakeFollower(SplinePath* inPath) {
    auto* f = scene.CreateObject("Runner")->AddComponent<SplineFollower>();
    f->SetPath(inPath);
    return f;
  }
  void Step(int inFrames) {
    for (int i = 0; i < inFrames; ++i) {
      Time::BeginFrame(kFrame);
      scene.UpdateComponents();
      scene.FlushDestroyed();
      Time::EndFrame();
    }
  }
  // A quarter circle of radius r around the origin, from (r, 0, 0) to (0, 0, r), through
  // inCount points.
  // An arc of radius r and the given length, starting at the origin heading +z and
  // bending right, through inCount points.
  static std::vector<Vec3> Arc(float r, float inLength, int inCount) {
    std::vector<Vec3> pts;
    for (int i = 0; i < inCount; ++i) {
      const double a = inLength / r * i / (inCount - 1);
      pts.emplace_back(r * (1.0 - std::cos(a)), 0.0f, r * std::sin(a));
    }
    return pts;
  }
  static std::vector<Vec3> QuarterCircle(float r, int inCount) {
    std::vector<Vec3> pts;
    for (int i = 0; i < inCount; ++i) {
      const double a = std::numbers::pi / 2.0 * i / (inCount - 1);
      pts.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
    }
    return pts;
  }

  Scene scene;
};

// ---- SplinePath ----------------------------------------------------------------------

struct StraightCase {
  const char* name;
  std::vector<Vec3> points;
};

TEST_F(SplineFixture, SplinePathStraightRunsAreExact) {
  // The same 100-unit run along +z, with different spacings of the control points.
  const std::vector<StraightCase> cases = {
      {"two points", {{0, 0, 0}, {0, 0, 100}}},
      {"even points", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}, {0, 0, 75}, {0, 0, 100}}},
      {"uneven points", {{0, 0, 0}, {0, 0, 10}, {0, 0, 35}, {0, 0, 36}, {0, 0, 100}}},
  };
  for (const StraightCase& c : cases) {
    SCOPED_TRACE(c.name);
    SplinePath* path = MakePath(c.points);
    EXPECT_NEAR(path->length(), 100.0f, 1e-3f);
    for (float d : {0.0f, 3.0f, 30.0f, 35.5f, 99.0f, 100.0f}) {
      const Vec3 p = path->EvaluateAtDistance(d);
      EXPECT_NEAR(p.z, d, 1e-3f) << "distance " << d;
      EXPECT_NEAR(p.x, 0.0f, 1e-5f);
      EXPECT_NEAR(p.y, 0.0f, 1e-5f);
      EXPECT_TRUE(NearlyEqual(path->Tangent(path->DistanceToPercent(d)), Vec3(0, 0, 1), 1e-4f));
    }
    EXPECT_NEAR(path->EvaluatePosition(0.3).z, 30.0f, 1e-3f);
    EXPECT_NEAR(path->DistanceToPercent(30.0f), 0.3, 1e-6);
    EXPECT_NEAR(path->PercentToDistance(0.3), 30.0f, 1e-3f);
  }
}

TEST_F(SplineFixture, SplinePathQuarterCircleLengthAndShape) {
  const float r = 20.0f;
  SplinePath* path = MakePath(QuarterCircle(r, 7));
  const float analytic = std::numbers::pi_v<float> * r / 2.0f;
  EXPECT_NEAR(path->length(), analytic, analytic * 0.01f);

  // The curve stays close to the circle and passes through every control point.
  for (int i = 0; i <= 100; ++i) {
    const Vec3 p = path->EvaluatePosition(i / 100.0);
    EXPECT_NEAR(std::hypot(p.x, p.z), r, r * 0.01f) << "at " << i << "%";
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
  }
  for (int i = 0; i < path->pointCount(); ++i) {
    const Vec3 cp = path->WorldPoint(i);
    float nearest = std::numeric_limits<float>::max();
    for (int k = 0; k <= 4000; ++k) nearest = std::min(nearest, glm::distance(path->EvaluatePosition(k / 4000.0), cp));
    EXPECT_LT(nearest, 0.02f) << "control point " << i;
  }
  // Ends are the first and last control points; the tangent follows the circle.
  EXPECT_TRUE(NearlyEqual(path->EvaluatePosition(0.0), Vec3(r, 0, 0), 1e-4f));
  EXPECT_TRUE(NearlyEqual(path->EvaluatePosition(1.0), Vec3(0, 0, r), 1e-3f));
  const Vec3 mid = path->EvaluatePosition(0.5);
  const Vec3 tangent = path->Tangent(0.5);
  EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(tangent, glm::normalize(mid)), 0.0f, 0.02f);  // square to the radius
}

TEST_F(SplineFixture, SplinePathRotationFacesAlongThePath) {
  SplinePath* alongX = MakePath({{0, 0, 0}, {50, 0, 0}});
  const Quat q = alongX->Rotation(0.5);
  EXPECT_TRUE(NearlyEqual(q * Vec3(0, 0, 1), Vec3(1, 0, 0), 1e-5f));
  EXPECT_TRUE(NearlyEqual(q * Vec3(0, 1, 0), Vec3(0, 1, 0), 1e-5f));
  const SplinePath::Frame f = alongX->FrameAtDistance(10.0f);
  EXPECT_TRUE(NearlyEqual(f.right, Vec3(0, 0, -1), 1e-5f));  // right of travel along +x
  EXPECT_TRUE(NearlyEqual(f.rotation * Vec3(1, 0, 0), f.right, 1e-5f));

  // A ramp: forward climbs, right stays level, up leans back.
  SplinePath* ramp = MakePath({{0, 0, 0}, {0, 10, 10}});
  const SplinePath::Frame rf = ramp->FrameAtPercent(0.5);
  EXPECT_TRUE(NearlyEqual(rf.forward, glm::normalize(Vec3(0, 1, 1)), 1e-5f));
  EXPECT_TRUE(NearlyEqual(rf.right, Vec3(1, 0, 0), 1e-5f));
  EXPECT_TRUE(NearlyEqual(rf.up, glm::normalize(Vec3(0, 1, -1)), 1e-5f));

  // Straight up: no horizontal side exists, the frame must still be a rotation.
  SplinePath* shaft = MakePath({{0, 0, 0}, {0, 10, 0}});
  const SplinePath::Frame sf = shaft->FrameAtPercent(0.5);
  EXPECT_TRUE(NearlyEqual(sf.rotation * Vec3(0, 0, 1), Vec3(0, 1, 0), 1e-5f));
  EXPECT_NEAR(glm::length(sf.rotation), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(sf.right, sf.forward), 0.0f, 1e-5f);
}

TEST_F(SplineFixture, SplinePathFollowsItsTransformAndEdits) {
  GameObject* parent = scene.CreateObject("Level");
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}}, parent);
  EXPECT_NEAR(path->EvaluateAtDistance(5.0f).z, 5.0f, 1e-4f);
  const int v0 = path->version();

  // Moving and turning the parent moves the world curve; the table notices by itself.
  parent->transform().SetLocalPosition({100, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_GT(path->version(), v0);
  EXPECT_TRUE(NearlyEqual(path->EvaluateAtDistance(5.0f), Vec3(105, 0, 0), 1e-3f));
  EXPECT_TRUE(NearlyEqual(path->WorldPoint(1), Vec3(110, 0, 0), 1e-3f));

  // Scale makes the path longer in world units.
  parent->transform().SetLocalScale(Vec3(2.0f));
  EXPECT_NEAR(path->length(), 20.0f, 1e-3f);

  // Editing the public points directly is seen at the next query.
  const int v1 = path->version();
  path->points.push_back({0, 0, 20});
  EXPECT_NEAR(path->length(), 40.0f, 1e-3f);
  EXPECT_GT(path->version(), v1);
  // Queries without any change do not rebuild.
  const int v2 = path->version();
  (void)path->EvaluatePosition(0.5);
  EXPECT_EQ(path->version(), v2);
}

struct DegenerateCase {
  const char* name;
  std::vector<Vec3> points;
  float length;
  Vec3 start, end;
};

TEST_F(SplineFixture, SplinePathDegenerateInputsStayFinite) {
  const std::vector<DegenerateCase> cases = {
      {"no points", {}, 0.0f, {0, 0, 0}, {0, 0, 0}},
      {"one point", {{1, 2, 3}}, 0.0f, {1, 2, 3}, {1, 2, 3}},
      {"all in one place", {{4, 0, 4}, {4, 0, 4}, {4, 0, 4}}, 0.0f, {4, 0, 4}, {4, 0, 4}},
      {"not a number inside", {{0, 0, 0}, {0, std::nanf(""), 3}, {0, 0, 10}}, 10.0f, {0, 0, 0}, {0, 0, 10}},
      {"repeated point inside", {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, 10.0f, {0, 0, 0},
       {0, 0, 10}},
  };
  for (const DegenerateCase& c : cases) {
    SCOPED_TRACE(c.name);
    SplinePath* path = MakePath(c.points);
    EXPECT_NEAR(path->length(), c.length, 1e-3f);
    for (double pct : {0.0, 0.5, 1.0}) {
      const SplinePath::Frame f = path->FrameAtPercent(pct);
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isfinite(f.position[k]));
        EXPECT_TRUE(std::isfinite(f.forward[k]));
        EXPECT_TRUE(std::isfinite(f.right[k]));
      }
    }
    EXPECT_TRUE(NearlyEqual(path->EvaluatePosition(0.0), c.start, 1e-4f));
    EXPECT_TRUE(NearlyEqual(path->EvaluatePosition(1.0), c.end, 1e-4f));
    EXPECT_EQ(path->DistanceToPercent(3.0f), c.length > 0 ? 3.0 / c.length : 0.0);
  }
}

TEST_F(SplineFixture, SplinePathClampsOutOfRangeQueries) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 50}});
  EXPECT_NEAR(path->EvaluatePosition(-0.5).z, 0.0f, 1e-5f);
  EXPECT_NEAR(path->EvaluatePosition(7.0).z, 50.0f, 1e-4f);
  EXPECT_NEAR(path->EvaluatePosition(std::numeric_limits<double>::quiet_NaN()).z, 0.0f, 1e-5f);
  EXPECT_NEAR(path->EvaluateAtDistance(-3.0f).z, 0.0f, 1e-5f);
  EXPECT_NEAR(path->EvaluateAtDistance(80.0f).z, 50.0f, 1e-4f);
  EXPECT_EQ(path->DistanceToPercent(80.0f), 1.0);
  EXPECT_EQ(path->PercentToDistance(-1.0), 0.0f);
}

// ---- SplineFollower --------------------------------------------------------------------

TEST_F(SplineFixture, SplineFollowerMovesAtItsSpeed) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
  SplineFollower* f = MakeFollower(path);
  f->SetPercent(kLoadPercent);
  EXPECT_NEAR(f->transform().position().z, 3.0f, 1e-4f);
  f->followSpeed = 10.0f;
  Step(60);
  EXPECT_NEAR(f->transform().position().z, 13.0f, 1e-3f);
  EXPECT_NEAR(f->distance(), 13.0f, 1e-3f);

  // Speed 0 stops it where it is.
  f->followSpeed = 0.0f;
  Step(30);
  EXPECT_NEAR(f->transform().position().z, 13.0f, 1e-3f);

  // A negative speed moves back, no further than the start.
  f->followSpeed = -100.0f;
  Step(60);
  EXPECT_EQ(f->percent, 0.0);
  EXPECT_NEAR(f->transform().position().z, 0.0f, 1e-5f);
}

TEST_F(SplineFixture, SplineFollowerTriggersFireOnceWhenCrossedForward) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
  int behind = 0, ahead = 0, atEnd = 0;
  path->triggers.push_back({0.01, [&] { ++behind; }});
  path->triggers.push_back({0.05, [&] { ++ahead; }});
  path->triggers.push_back({1.0, [&] { ++atEnd; }});
  SplineFollower* f = MakeFollower(path);

  // The load jump past 0.01 fires nothing.
  f->SetPercent(kLoadPercent);
  EXPECT_EQ(behind, 0);
  Step(10);  // standing still
  EXPECT_EQ(behind + ahead + atEnd, 0);

  f->followSpeed = 10.0f;  // 2 units (0.02) ahead of 0.03 takes 12 frames
  Step(11);
  EXPECT_EQ(ahead, 0);
  Step(2);
  EXPECT_EQ(ahead, 1);
  Step(60);
  EXPECT_EQ(ahead, 1);
  EXPECT_EQ(behind, 0);

  // Rewinding (as a reload does) and running again crosses it again, once.
  f->SetPercent(kLoadPercent);
  Step(30);
  EXPECT_EQ(ahead, 2);

  // A trigger at the very end fires on arrival and never again while standing there.
  f->followSpeed = 1000.0f;
  Step(20);
  EXPECT_TRUE(f->atEnd());
  EXPECT_EQ(atEnd, 1);
  EXPECT_EQ(behind, 0);
}

TEST_F(SplineFixture, SplineFollowerFiresTriggersInPathOrder) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
  std::vector<int> order;
  path->triggers.push_back({0.6, [&] { order.push_back(3); }});
  path->triggers.push_back({0.2, [&] { order.push_back(1); }});
  path->triggers.push_back({0.4, [&] { order.push_back(2); }});
  path->triggers.push_back({0.4, [&] { order.push_back(22); }});
  SplineFollower* f = MakeFollower(path);
  f->SetPercent(0.9, /*inFireTriggers=*/true);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));

  // Jumping back fires nothing, even with triggers asked for.
  order.clear();
  f->SetPercent(0.1, true);
  EXPECT_TRUE(order.empty());
}

TEST_F(SplineFixture, SplineFollowerTriggerActionMayEditTheTriggerList) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
  int fired = 0;
  path->triggers.push_back({0.1, [&] {
                              ++fired;
                              path->triggers.clear();
                              for (int i = 0; i < 64; ++i) path->triggers.push_back({0.95, [&] { ++fired; }});
                            }});
  path->triggers.push_back({0.2, [&] { ++fired; }});
  SplineFollower* f = MakeFollower(path);
  f->SetPercent(0.5, true);  // both crossed; the action rewrites the list mid-walk
  EXPECT_EQ(fired, 2);
  f->SetPercent(1.0, true);
  EXPECT_EQ(fired, 66);
}

TEST_F(SplineFixture, SplineFollowerStopsAtTheEnd) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 20}, {10, 0, 30}});
  SplineFollower* f = MakeFollower(path);
  f->followSpeed = 50.0f;
  Step(120);
  EXPECT_EQ(f->percent, 1.0);
  EXPECT_TRUE(f->atEnd());
  EXPECT_TRUE(NearlyEqual(f->transform().position(), Vec3(10, 0, 30), 1e-3f));
  Step(10);
  EXPECT_TRUE(NearlyEqual(f->transform().position(), Vec3(10, 0, 30), 1e-3f));
}

TEST_F(SplineFixture, SplineFollowerPlacesWithOffsetAndRotation) {
  SplinePath* path = MakePath({{0, 0, 0}, {40, 0, 0}});  // runs along +x: right is -z
  SplineFollower* f = MakeFollower(path);
  f->offset = Vec2(2.0f, 0.5f);
  f->SetPercent(0.25);
  EXPECT_TRUE(NearlyEqual(f->transform().position(), Vec3(10, 0.5f, -2), 1e-4f));
  EXPECT_TRUE(NearlyEqual(f->transform().forward(), Vec3(1, 0, 0), 1e-5f));

  // Without applyRotation the object keeps its own rotation.
  SplineFollower* g = MakeFollower(path);
  g->applyRotation = false;
  g->transform().SetEulerAngles({0, 45, 0});
  g->SetPercent(0.5);
  EXPECT_NEAR(g->transform().eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(g->transform().position().x, 20.0f, 1e-4f);
}

TEST_F(SplineFixture, SplineFollowerRebindKeepsFractionAndSurvivesALostPath) {
  // The load order of a level: the old path is gone, the rewind arrives first, the new
  // path is bound afterwards and must put the runner at the rewound fraction.
  SplinePath* oldPath = MakePath({{0, 0, 0}, {0, 0, 100}});
  SplineFollower* f = MakeFollower(oldPath);
  f->SetPercent(0.7);
  scene.Destroy(oldPath->gameObject());
  Step(1);
  EXPECT_FALSE(f->path);
  f->followSpeed = 10.0f;
  Step(5);  // no path: nothing moves, nothing crashes
  f->transform().SetPosition({0, 0, 0});
  f->SetPercent(kLoadPercent);
  EXPECT_TRUE(NearlyEqual(f->transform().position(), Vec3(0, 0, 0), 1e-6f));

  SplinePath* newPath = MakePath({{0, 0, 0}, {0, 0, 200}});
  f->SetPath(newPath);
  EXPECT_NEAR(f->transform().position().z, 6.0f, 1e-3f);
}

TEST_F(SplineFixture, SplineFollowerIsDeterministic) {
  auto run = [](std::vector<Vec3> inPoints) {
    Scene s;
    auto* p = s.CreateObject("Path")->AddComponent<SplinePath>();
    p->SetPoints(std::move(inPoints));
    auto* f = s.CreateObject("Runner")->AddComponent<SplineFollower>();
    f->SetPath(p);
    f->followSpeed = 7.5f;
    std::vector<Vec3> trail;
    for (int i = 0; i < 300; ++i) {
      Time::BeginFrame(kFrame);
      s.UpdateComponents();
      Time::EndFrame();
      trail.push_back(f->transform().position());
    }
    return trail;
  };
  const std::vector<Vec3> pts = {{0, 0, 0}, {3, 0, 20}, {-4, 1, 45}, {0, 0, 70}};
  const auto a = run(pts);
  Time::Reset();
  const auto b = run(pts);
  EXPECT_EQ(a, b);
}

// ---- SplinePositioner ------------------------------------------------------------------

TEST_F(SplineFixture, SplinePositionerPlacesAtDistancePlusOffset) {
  const float r = 30.0f;
  SplinePath* path = MakePath(QuarterCircle(r, 9));
  for (const Vec2 offset : {Vec2(0, 0), Vec2(2, 0), Vec2(-2.5f, 0), Vec2(1, 0.75f)}) {
    auto* pos = scene.CreateObject("Coin")->AddComponent<SplinePositioner>();
    pos->SetPath(path);
    pos->offset = offset;
    pos->SetDistance(20.0f);
    pos->Rebuild();

    const Vec3 centre = path->EvaluateAtDistance(20.0f);
    const Vec3 forward = path->TangentAtDistance(20.0f);
    const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
    const Vec3 expected = centre + right * offset.x + Vec3(0, 1, 0) * offset.y;  // the path is level
    EXPECT_TRUE(NearlyEqual(pos->transform().position(), expected, 1e-4f))
        << "offset " << offset.x << "," << offset.y;
    EXPECT_TRUE(NearlyEqual(pos->transform().forward(), forward, 1e-4f));
    // Travelling counter-clockwise seen from above, right points away from the centre.
    if (offset.x > 0) {
      EXPECT_GT(std::hypot(pos->transform().position().x, pos->transform().position().z), r);
    }
  }
}

TEST_F(SplineFixture, SplinePositionerHoldsItsPlaceOnlyAgainstPathChanges) {
  GameObject* level = scene.CreateObject("Level");
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}}, level);
  auto* pos = scene.CreateObject("Obstacle")->AddComponent<SplinePositioner>();
  pos->SetPath(path);
  pos->SetDistance(150.0f);  // beyond the end: stands at the end
  pos->Rebuild();
  EXPECT_NEAR(pos->transform().position().z, 100.0f, 1e-3f);
  pos->SetDistance(40.0f);
  pos->Rebuild();
  EXPECT_NEAR(pos->transform().position().z, 40.0f, 1e-3f);

  // Another mover (a tween, say) is not fought while the path stays put.
  pos->transform().SetPosition({3, 0, 40});
  Step(5);
  EXPECT_TRUE(NearlyEqual(pos->transform().position(), Vec3(3, 0, 40), 1e-5f));

  // When the path moves, the object is carried to its place on it.
  level->transform().SetLocalPosition({0, 0, 10});
  Step(1);
  EXPECT_TRUE(NearlyEqual(pos->transform().position(), Vec3(0, 0, 50), 1e-3f));
}

TEST_F(SplineFixture, SplinePositionerDistanceTriggersOnlyWhenAsked) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
  int fired = 0;
  path->triggers.push_back({0.25, [&] { ++fired; }});
  auto* pos = scene.CreateObject("Marker")->AddComponent<SplinePositioner>();
  pos->SetPath(path);
  pos->SetDistance(30.0f);
  EXPECT_EQ(fired, 0);
  pos->SetDistance(10.0f);
  pos->SetDistance(30.0f, true);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(pos->percent(), 0.3, 1e-6);
}

// ---- SplineMesh ------------------------------------------------------------------------

struct Bounds {
  float maxLateral = 0;  // distance from the nearest centre-line point
  bool windingAgrees = true;
};

// Checks every vertex (in world space) against the path, and every triangle's winding
// against its vertex normals.
Bounds Measure(const SplineMesh& inMesh, const SplinePath& inPath) {
  Bounds b;
  const MeshData& m = inMesh.mesh();
  const Mat4 toWorld = inMesh.transform().localToWorld();
  std::vector<Vec3> centre;
  for (int k = 0; k <= 1000; ++k) centre.push_back(inPath.EvaluatePosition(k / 1000.0));
  for (const Vec3& local : m.positions) {
    const Vec3 w(toWorld * Vec4(local, 1.0f));
    float nearest = std::numeric_limits<float>::max();
    for (const Vec3& c : centre) nearest = std::min(nearest, glm::distance(w, c));
    b.maxLateral = std::max(b.maxLateral, nearest);
  }
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], p1 = m.positions[m.indices[i + 1]], p2 = m.positions[m.indices[i + 2]];
    if (glm::dot(glm::cross(p1 - a, p2 - a), m.normals[m.indices[i]]) <= 0.0f) b.windingAgrees = false;
  }
  return b;
}

TEST_F(SplineFixture, SplineMeshGrowsWithLengthAndStaysOnTheRoad) {
  int previous = 0;
  for (float len : {10.0f, 25.0f, 60.0f}) {
    SCOPED_TRACE(len);
    SplinePath* path = MakePath(Arc(40.0f, len, 6));
    auto* road = scene.CreateObject("Road")->AddComponent<SplineMesh>();
    road->Bind(path);
    const MeshData& m = road->mesh();
    ASSERT_TRUE(m.IsValid());
    EXPECT_GT(m.vertexCount(), previous);
    previous = m.vertexCount();
    EXPECT_GE(road->segmentCount(), static_cast<int>(std::ceil(path->length() / road->segmentLength)));

    const Bounds b = Measure(*road, *path);
    const float lateral = road->halfWidth() + road->kerbWidth;
    const float vertical = std::max(road->kerbHeight, road->roadThickness);
    EXPECT_LE(b.maxLateral, std::hypot(lateral, vertical) + 1e-3f);
    EXPECT_GT(b.maxLateral, lateral - 1e-3f);  // the kerbs really reach out there
    EXPECT_TRUE(b.windingAgrees);
  }
}

TEST_F(SplineFixture, SplineMeshRoadTopLiesOnThePath) {
  SplinePath* path = MakePath({{0, 2, 0}, {0, 2, 30}});
  auto* road = scene.CreateObject("Road")->AddComponent<SplineMesh>();
  road->Bind(path);
  EXPECT_EQ(road->halfWidth(), 3.0f);
  // Every vertex is on one of the section's levels, and the whole road width is covered
  // at the top level.
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < road->mesh().positions.size(); ++i) {
    const Vec3 p = road->mesh().positions[i];
    const float y = p.y - 2.0f;
    const bool onLevel = std::fabs(y) < 1e-4f || std::fabs(y - road->kerbHeight) < 1e-4f ||
                         std::fabs(y + road->roadThickness) < 1e-4f;
    EXPECT_TRUE(onLevel) << "vertex " << i << " at y " << p.y;
    if (std::fabs(y) < 1e-4f && road->mesh().normals[i].y > 0.99f) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
    }
  }
  EXPECT_NEAR(minX, -3.0f, 1e-4f);
  EXPECT_NEAR(maxX, 3.0f, 1e-4f);
}

TEST_F(SplineFixture, SplineMeshIsLocalAndRebuildsOnChange) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 20}});
  GameObject* holder = scene.CreateObject("Track");
  holder->transform().SetPosition({5, 0, 0});
  auto* road = holder->AddComponent<SplineMesh>();
  road->Bind(path);
  const int v1 = road->version();
  EXPECT_GT(v1, 0);
  // Local space: the road centred on world x = 0 lies at local x = -5.
  float minX = 1e9f, maxX = -1e9f;
  for (const Vec3& p : road->mesh().positions) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR((minX + maxX) * 0.5f, -5.0f, 1e-4f);

  Step(3);  // nothing changed: no rebuild
  EXPECT_EQ(road->version(), v1);

  const int count = road->mesh().vertexCount();
  path->points.push_back({0, 0, 40});
  Step(1);
  EXPECT_GT(road->version(), v1);
  EXPECT_GT(road->mesh().vertexCount(), count);
  EXPECT_TRUE(Measure(*road, *path).windingAgrees);

  // The path goes away with its level: the road goes with it.
  scene.Destroy(path->gameObject());
  Step(2);
  EXPECT_TRUE(road->mesh().empty());
}

// A lead-in lays straight road behind the start, along the start's direction, at the
// path's height, its kerb blocks alternating on from the path's; none or a negative one
// leaves the road as the path alone makes it.
TEST_F(SplineFixture, SplineMeshLeadInLaysStraightRoadBeforeTheStart) {
  struct Case {
    Vec3 direction;
    float leadIn;
    int extraSegments;
  };
  for (const Case& c : {Case{{0, 0, 1}, 5.5f, 6}, Case{{1, 0, 0}, 3.0f, 3}, Case{{0, 0, 1}, 0.0f, 0},
                        Case{{0, 0, 1}, -4.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction.x << "," << c.direction.z << " lead-in " << c.leadIn);
    const Vec3 start(0, 2, 0);
    SplinePath* path = MakePath({start, start + c.direction * 20.0f});
    auto* road = scene.CreateObject("Road")->AddComponent<SplineMesh>();
    road->leadIn = c.leadIn;
    road->Bind(path);
    const MeshData& m = road->mesh();
    ASSERT_TRUE(m.IsValid());
    EXPECT_EQ(road->segmentCount(), 20 + c.extraSegments);
    EXPECT_TRUE(Measure(*road, *path).windingAgrees);

    const Vec3 side = glm::cross(Vec3(0, 1, 0), c.direction);
    float nearest = 1e9f;  // the least distance along the direction: the road's back end
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const Vec3 p = m.positions[i];
      const float along = glm::dot(p - start, c.direction);
      nearest = std::min(nearest, along);
      const float y = p.y - 2.0f;
      EXPECT_TRUE(std::fabs(y) < 1e-4f || std::fabs(y - road->kerbHeight) < 1e-4f || std::fabs(y + road->roadThickness) < 1e-4f)
          << "vertex " << i << " at y " << p.y;
      EXPECT_LE(std::fabs(glm::dot(p - start, side)), road->halfWidth() + road->kerbWidth + 1e-4f);
    }
    // The kerb tops' colours, by the triangle's middle: the block just behind the start is
    // the other colour from the path's first one.
    int behind = 0, after = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
      const Vec3 middle = (m.positions[a] + m.positions[b] + m.positions[d]) / 3.0f;
      const bool kerbTop = std::fabs(middle.y - 2.0f - road->kerbHeight) < 1e-4f && m.normals[a].y > 0.99f;
      const float along = glm::dot(middle - start, c.direction);
      if (kerbTop && along > -0.5f && along < 0.0f) {
        EXPECT_EQ(m.colors[a], road->kerbAltColor) << "triangle at " << along;
        ++behind;
      }
      if (kerbTop && along > 0.0f && along < 0.5f) {
        EXPECT_EQ(m.colors[a], road->kerbColor) << "triangle at " << along;
        ++after;
      }
    }
    EXPECT_EQ(behind > 0, c.extraSegments > 0);
    EXPECT_GT(after, 0);
    EXPECT_NEAR(nearest, -std::max(c.leadIn, 0.0f), 1e-4f);
  }
}

TEST_F(SplineFixture, SplineMeshSurvivesBadSettings) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
  auto* road = scene.CreateObject("Road")->AddComponent<SplineMesh>();
  road->segmentLength = 0.0f;  // would never end without a floor
  road->kerbWidth = 0.0f;      // no kerb faces
  road->Bind(path);
  EXPECT_TRUE(road->mesh().IsValid());
  EXPECT_GT(road->mesh().vertexCount(), 0);
  EXPECT_TRUE(Measure(*road, *path).windingAgrees);

  SplinePath* dot = MakePath({{1, 1, 1}});
  road->Bind(dot);
  EXPECT_TRUE(road->mesh().empty());
  road->Bind(nullptr);
  EXPECT_TRUE(road->mesh().empty());
}

// ---- MeshData --------------------------------------------------------------------------

MeshData UnitQuadFacingUp() {
  MeshData m;
  m.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, Color(1, 0, 0));
  return m;
}

TEST(MeshDataTest, AppendTransformsAndOffsets) {
  MeshData target = UnitQuadFacingUp();
  const MeshData quad = UnitQuadFacingUp();
  const Mat4 m = glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * glm::mat4_cast(EulerToQuat({90, 0, 0})) *
                 glm::scale(Mat4(1.0f), Vec3(1, 3, 1));
  target.Append(quad, m);
  ASSERT_TRUE(target.IsValid());
  EXPECT_EQ(target.vertexCount(), 8);
  EXPECT_EQ(target.triangleCount(), 4);
  for (size_t i = 6; i < target.indices.size(); ++i) EXPECT_GE(target.indices[i], 4u);
  // Pitch 90 turns +y onto +z: the normal follows, still unit length despite the scale.
  EXPECT_TRUE(NearlyEqual(target.normals[4], Vec3(0, 0, 1), 1e-5f));
  EXPECT_TRUE(NearlyEqual(target.positions[5], Vec3(11, 0, 0), 1e-5f));
  EXPECT_EQ(target.colors[4], Color(1, 0, 0));
}

TEST(MeshDataTest, WindingStaysFrontFacing) {
  struct Case {
    const char* name;
    Mat4 transform;
  };
  const std::vector<Case> cases = {
      {"identity", Mat4(1.0f)},
      {"mirror x", glm::scale(Mat4(1.0f), Vec3(-1, 1, 1))},
      {"squash", glm::scale(Mat4(1.0f), Vec3(4, 0.25f, 2))},
      {"turn and mirror", glm::mat4_cast(EulerToQuat({30, 60, 10})) * glm::scale(Mat4(1.0f), Vec3(1, 1, -2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData out;
    out.Append(UnitQuadFacingUp(), c.transform);
    for (size_t i = 0; i < out.indices.size(); i += 3) {
      const Vec3 a = out.positions[out.indices[i]];
      const Vec3 n = glm::cross(out.positions[out.indices[i + 1]] - a, out.positions[out.indices[i + 2]] - a);
      EXPECT_GT(glm::dot(n, out.normals[out.indices[i]]), 0.0f);
    }
  }
  // A quad given the other way round still faces its normal.
  MeshData reversed;
  reversed.AddQuad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}, Color());
  const Vec3 a = reversed.positions[reversed.indices[0]];
  EXPECT_GT(glm::cross(reversed.positions[reversed.indices[1]] - a, reversed.positions[reversed.indices[2]] - a).y, 0.0f);
}

TEST(MeshDataTest, AppendFillsMissingArraysAndHandlesItself) {
  MeshData bare;
  bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bare.indices = {0, 1, 2};
  EXPECT_FALSE(bare.IsValid());
  MeshData out;
  out.Append(bare);
  EXPECT_TRUE(out.IsValid());
  EXPECT_EQ(out.colors[2], Color());

  out.Append(out);  // doubling itself must not read moved memory
  EXPECT_TRUE(out.IsValid());
  EXPECT_EQ(out.vertexCount(), 6);
  EXPECT_EQ(out.indices[3], 3u);

  out.indices.push_back(99);
  EXPECT_FALSE(out.IsValid());
  out.Clear();
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(out.IsValid());
}

}  // namespace
}  // namespace rs
