// The rules on parsed level data that no file could give any more (the readers refuse such
// numbers): distances beyond float precision or at infinity must still end the check, with
// every loop bounded by the data's size. A paint gate at infinity once kept the row loop
// from advancing, growing a list until memory ran out.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "level/LevelRules.h"
#include "level/PrefabRegistry.h"
#include "level/SceneryPrefabs.h"
#include "player/PlayerPrefabs.h"

namespace rs {
namespace {

PlacedObjectData Placed(const std::string& inKind, float inDistance, const std::string& inPointer) {
  PlacedObjectData o;
  o.kind = inKind;
  o.distance = inDistance;
  o.pointer = inPointer;
  return o;
}

TEST(LevelRules, DistancesBeyondFloatPrecisionEndTheCheck) {
  PrefabRegistry kinds;
  RegisterLevelPrefabs(kinds);
  RegisterPlayerPrefabs(kinds);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> paints;  // distances of paint gates across the whole road
    float finish;               // on a path of 4e7: steps of half a unit vanish there
    bool shimmerWarned;         // the shimmer gate at 5 has no row before it
  };
  const Case cases[] = {
      {"a paint gate at infinity", {inf}, 60.0f, true},
      {"two paint gates at infinity and one before the shimmer", {inf, 2.0f, inf}, 60.0f, false},
      {"a paint gate at the largest float", {std::numeric_limits<float>::max()}, 60.0f, true},
      {"a finish where half a unit is below float precision", {2.0f}, 3e7f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelData level;
    level.file = "levels/t.json";
    level.paths = {{Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 4e7f)}};
    level.pathMeshes.push_back(LevelData::PathMesh());
    for (size_t i = 0; i < c.paints.size(); ++i) {
      level.objects.push_back(Placed("gate_paint", c.paints[i], "/objects/" + std::to_string(i)));
    }
    level.objects.push_back(Placed("gate_shimmer", 5.0f, "/objects/shimmer"));
    level.finish = Placed("finish", c.finish, "/finish");
    level.finish.params.Set("maskPoints", PrefabParams::Value(4.0));
    std::vector<LevelProblem> problems;
    LevelRules(kinds).Check(level, LevelRules::ReadParts{true, true}, problems);
    bool warned = false;
    for (const LevelProblem& p : problems) {
      if (p.pointer == "/objects/shimmer/distance") warned = p.warning;
    }
    EXPECT_EQ(warned, c.shimmerWarned);
  }
}

}  // namespace
}  // namespace rs
