// The level file checks: every problem named with file, JSON pointer and expectation, all
// of them in one pass, and the set-up errors that would otherwise break a level mid-game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelValidator.h"
#include "level/PrefabRegistry.h"
#include "level/SceneryPrefabs.h"
#include "player/PlayerPrefabs.h"

namespace rs {
namespace {

// A small level: a straight path z = 0..100, one item, a finish at 60 with 4 mask points.
struct Parts {
  // Each member holds one complete "key": value fragment of the level's JSON object, or nothing. A
  // case swaps or clears one member and leaves the rest valid, so a problem that turns up can be
  // traced to that edit.
  std::string speed = R"("splineFollowSpeed": 8)";
  std::string paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 100]]}])";
  // One item against the 4 mask points of the default finish. A case that adds items has to stay
  // at 4 or fewer, or the mask point rule reports it as well.
  std::string objects = R"("objects": [{"kind": "item", "distance": 20}])";
  std::string finish = R"("finish": {"distance": 60, "maskPoints": 4})";
  // Empty by default; holds optional top-level fields such as scatter or pathMeshes.
  std::string extra;
  // Joins the non-empty fragments with commas inside one pair of braces. Clearing a member
  // therefore removes its whole field, which is how the "no finish" case gets a level without the
  // key rather than one with an empty value.
  std::string Text() const {
    std::string s = "{";
    bool first = true;
    for (const std::string* p : {&speed, &paths, &objects, &finish, &extra}) {
      // An empty fragment must be skipped before the comma is added; otherwise the default empty
      // extra would leave a trailing comma and every level here would be a syntax error.
      if (p->empty()) continue;
      if (!first) s += ", ";
      s += *p;
      first = false;
    }
    return s + "}";
  }
};

// Holds the registry of kinds that the validator checks names and settings against. GoogleTest
// builds a new fixture for each test, so a kind registered again in one test doesn't reach the
// others.
class LevelValidatorTest : public ::testing::Test {
 protected:
  LevelValidatorTest() {
    RegisterLevelPrefabs(kinds);
    RegisterPlayerPrefabs(kinds);
  }
  // Runs the check without keeping the parsed level. The file name is only a label here, as the
  // text is passed in directly.
  std::vector<LevelProblem> Check(const std::string& inText) { return LevelValidator(kinds).CheckLevel("levels/t.json", inText); }
  // Every problem of the level, a line each; empty when it is valid.
  std::string ProblemsOf(const Parts& inLevel) {
    std::string all;
    for (const LevelProblem& problem : Check(inLevel.Text())) all += problem.ToString() + "\n";
    return all;
  }
  PrefabRegistry kinds;
};

TEST_F(LevelValidatorTest, TheSmallLevelIsValidAndParsed) {
  Parts p;
  // Three items stay under the 4 mask points, and their offsets of -1, 0 and 1 stay on the road.
  // The windmill stands at -8, clear of the road, so the list raises neither errors nor warnings.
  p.objects = R"("objects": [
      {"kind": "item", "distance": 20, "offset": -1, "count": 3, "spacing": 2.5, "offsetStep": 1},
      {"kind": "gate_paint", "distance": 40, "isBlue": false, "width": 3, "offset": 1.5},
      {"kind": "windmill", "distance": 30, "offset": -8, "animators": {"ObstacleRotation": {"speed": 45}}}])";
  p.extra = R"("scatter": {"distance": 20, "templates": [{"kind": "lamp", "pair": true},
      {"kind": "flag", "offset": 8, "pair": true, "spread": 2}]})";
  std::vector<LevelProblem> problems;
  LevelData level;
  // ASSERT rather than EXPECT, because the lines below index into lists that a refused level may
  // not have filled.
  ASSERT_TRUE(LevelValidator(kinds).ParseLevel("levels/05_small.json", p.Text(), level, problems));
  EXPECT_TRUE(problems.empty());
  // The id is the file name without folder and extension. The text gives no name, so the name
  // takes the same value.
  EXPECT_EQ(level.id, "05_small");
  EXPECT_EQ(level.name, "05_small");
  ASSERT_EQ(level.paths.size(), 1u);
  EXPECT_EQ(level.paths[0].size(), 3u);
  ASSERT_EQ(level.pathMeshes.size(), 1u);  // one road of default settings when none is given
  // The repeat expands to three items, spaced along the path and stepping sideways.
  ASSERT_EQ(level.objects.size(), 5u);
  // The copies lie at 20, 22.5 and 25 with offsets -1, 0 and 1: copy i adds i times the spacing
  // and i times the offset step to the first one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(level.objects[static_cast<size_t>(i)].kind, "item");
    EXPECT_FLOAT_EQ(level.objects[static_cast<size_t>(i)].distance, 20.0f + 2.5f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(level.objects[static_cast<size_t>(i)].offset, -1.0f + static_cast<float>(i));
  }
  // The objects keep the order of the file, not of distance, so the gate at 40 comes before the
  // windmill at 30. The fallback is true, so a lost isBlue setting would fail here instead of
  // passing as false.
  EXPECT_FALSE(level.objects[3].params.Bool("isBlue", true));
  EXPECT_FLOAT_EQ(level.objects[3].params.Float("width"), 3.0f);
  // Animators are kept as pairs of name and settings, apart from the object's own params.
  ASSERT_EQ(level.objects[4].animators.size(), 1u);
  EXPECT_EQ(level.objects[4].animators[0].first, "ObstacleRotation");
  EXPECT_FLOAT_EQ(level.objects[4].animators[0].second.Float("speed"), 45.0f);
  // The list position matters: entry 0 is the lamp without an offset, entry 1 the flag with its
  // own.
  ASSERT_EQ(level.scatter.size(), 2u);
  EXPECT_EQ(level.scatter[1].kind, "flag");
  EXPECT_FLOAT_EQ(level.scatter[1].offset, 8.0f);
  EXPECT_TRUE(level.scatter[1].params.Bool("pair"));
  EXPECT_EQ(level.scatterDistance, 20);
  EXPECT_EQ(level.finish.kind, "finish");
  EXPECT_EQ(level.finish.params.Int("maskPoints"), 4);
}

// One faulty level text and the problem it must raise. The text is an owned string because most
// are assembled at run time, while the other members point at literals.
struct BadCase {
  const char* what;
  std::string text;
  const char* pointer;
  const char* expected;  // a piece of the expectation
  bool warning = false;  // a rule of taste: the level still loads
};

// Builds the table of faulty levels. A case may raise further problems beside the one it names,
// since the test only searches for a match, but the named one must have exactly this pointer and
// contain this piece of the expectation.
std::vector<BadCase> BadCases() {
  std::vector<BadCase> c;
  // Applies an edit to a fresh valid level and returns its text, so no edit carries over into the
  // next case. The parameter is auto because each lambda has its own type.
  auto with = [](auto inEdit) {
    Parts p;
    inEdit(p);
    return p.Text();
  };
  // An empty pointer means the whole document, as JSON Pointer defines it. It fits both a text
  // that can't be parsed and one whose top value isn't an object.
  c.push_back({"not JSON", R"({"paths": [)", "", "valid JSON"});
  c.push_back({"not an object", "[1, 2]", "", "an object describing a level"});
  // A missing list and an empty one give the same pointer and expectation.
  c.push_back({"no path list", with([](Parts& p) { p.paths.clear(); }), "/paths", "at least one candidate path"});
  c.push_back({"empty path list", with([](Parts& p) { p.paths = R"("paths": [])"; }), "/paths", "at least one candidate path"});
  c.push_back({"a path of one point", with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0]]}])"; }),
               "/paths/0/points", "at least two control points"});
  // Two points satisfy the count, but the path between them has no length, so this needs a rule of
  // its own.
  c.push_back({"all points in one place",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 5], [0, 0, 5]]}])"; }), "/paths/0/points",
               "not all in one place"});
  c.push_back({"a point of two numbers",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 100]]}])"; }), "/paths/0/points/1",
               "three numbers"});
  c.push_back({"a distance of the wrong type",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "item", "distance": "ten"}])"; }),
               "/objects/0/distance", "a number from 0 to 10000"});
  // The pointer names the field that should be there, even though the text has nothing at that
  // place.
  c.push_back({"a missing distance", with([](Parts& p) { p.objects = R"("objects": [{"kind": "coin"}])"; }),
               "/objects/0/distance", "distance along the path"});
  c.push_back({"an unknown kind", with([](Parts& p) { p.objects = R"("objects": [{"kind": "dragon", "distance": 5}])"; }),
               "/objects/0/kind", "a kind: one of"});
  // The correct distance stands beside the misspelt one, so the unknown name is what is wrong, not
  // a missing distance.
  c.push_back({"a misspelt field",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "item", "distnace": 5, "distance": 5}])"; }),
               "/objects/0/distnace", "no such field"});
  // The number 1 is not accepted as true; the JSON type has to match.
  c.push_back({"a kind setting of the wrong type",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "gate_paint", "distance": 5, "isBlue": 1}])"; }),
               "/objects/0/isBlue", "true or false"});
  // A template may be written as a bare name instead of an object. The pointer still ends in
  // /kind, as if the name had been written out in the long form.
  c.push_back({"an unknown template name",
               with([](Parts& p) { p.extra = R"("scatter": {"distance": 10, "templates": ["lamp", "street_lamp"]})"; }),
               "/scatter/templates/1/kind", "a template name"});
  c.push_back({"a scatter spacing of 0 with templates",
               with([](Parts& p) { p.extra = R"("scatter": {"distance": 0, "templates": ["lamp"]})"; }),
               "/scatter/distance", "a whole number from 1 to 10000"});
  c.push_back({"a negative scatter spacing",
               with([](Parts& p) { p.extra = R"("scatter": {"distance": -5, "templates": ["lamp"]})"; }),
               "/scatter/distance", "a whole number from 1 to 10000"});
  c.push_back({"scatter templates without a spacing",
               with([](Parts& p) { p.extra = R"("scatter": {"templates": ["lamp"]})"; }), "/scatter/distance",
               "spacing of scattered objects"});
  c.push_back({"no finish", with([](Parts& p) { p.finish.clear(); }), "/finish", "every level ends in one"});
  c.push_back({"five finish characters",
               with([](Parts& p) { p.finish = R"("finish": {"distance": 60, "maskPoints": 4, "characters": 5})"; }),
               "/finish/characters", "a whole number from 6 to 12"});
  c.push_back({"a finish in the object list",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "finish", "distance": 10, "maskPoints": 2}])"; }),
               "/objects/0/kind", "the finish goes in /finish"});
  // The repeat is counted by its copies: one entry with a count of 5 makes 5 items against 4 mask
  // points. The problem is placed on the finish, not on the items.
  c.push_back({"fewer mask points than items",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "item", "distance": 10, "count": 5}])"; }),
               "/finish/maskPoints", "at least as many mask points as the level's 5 items"});
  // The finish takes up 22 units, so starting at 90 it would reach 112 on a path of 100.
  c.push_back({"a finish too close to the end of the path",
               with([](Parts& p) { p.finish = R"("finish": {"distance": 90, "maskPoints": 4})"; }), "/finish/distance",
               "room for the finish"});
  // The finish runs 60..82; the path turns at 70, or climbs from 66, or only the second of
  // two candidate paths turns.
  c.push_back({"a finish on a bend",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 70], [20, 0, 100]]}])"; }),
               "/finish/distance", "a straight path under the finish"});
  c.push_back({"a finish on a slope",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 66], [0, 8, 100]]}])"; }),
               "/finish/distance", "a straight path under the finish"});
  // The corner at 83 lies just past the finish's end at 82, so comparing control points alone
  // would let this through. The shape of the curve between the points has to be checked.
  c.push_back({"a finish just before a corner (the curve turns before the point)",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 83], [30, 0, 100]]}])"; }),
               "/finish/distance", "a straight path under the finish"});
  c.push_back({"a finish on a bend of one candidate path", with([](Parts& p) {
                 p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 100]]}, {"points": [[0, 0, 0], [0, 0, 75], [-30, 0, 100]]}])";
               }),
               "/finish/distance", "a straight path under the finish"});
  c.push_back({"an object beyond the end of the path",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "tree", "distance": 120, "offset": 8}])"; }),
               "/objects/0/distance", "within the shortest path's 100 path units"});
  // 70 still lies on the path of 100, so this is caught by the finish at 60 and not by the path's
  // length.
  c.push_back({"an item past the finish",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "item", "distance": 70}])"; }),
               "/objects/0/distance", "before the finish at 60"});
  c.push_back({"an item off the road",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "item", "distance": 10, "offset": 3.5}])"; }),
               "/objects/0/offset", "within the road's half width of 3"});
  // The copies stand at 0, 1, 2, 3 and 4. Copies are counted from 1 in the message, so copy 5 at 4
  // is the one beyond the half width of 3, and the step is named because the first copy's offset
  // is fine.
  c.push_back({"a repeat that steps off the road",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "coin", "distance": 10, "count": 5, "offsetStep": 1}])";
               }),
               "/objects/0/offsetStep", "copy 5 lies at 4"});
  c.push_back({"an unknown animator",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 8, "animators": {"Wobble": {}}}])";
               }),
               "/objects/0/animators/Wobble", "an animator: one of"});
  c.push_back({"an unknown easing",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 8,
                     "animators": {"ObjectMove": {"time": 1, "ease": "Bouncy"}}}])";
               }),
               "/objects/0/animators/ObjectMove/ease", "one of Linear, OutQuad"});
  c.push_back({"a swing without its target",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 8, "animators": {"SwingTween": {"time": 1}}}])";
               }),
               "/objects/0/animators/SwingTween/rotAxis", "required field"});
  // The trailing true marks a warning, so this level must still load. The paint gate at 40 comes
  // after the shimmer gate at 20, and its place earlier or later in the list makes no difference
  // to that.
  c.push_back({"a shimmer gate before any paint gate",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "gate_shimmer", "distance": 20}, {"kind": "gate_paint", "distance": 40}])";
               }),
               "/objects/0/distance", "paint gates across the whole road before this shimmer gate at 20", true});
  // A width of 3 centred on -1.5 covers -3 to 0, which leaves the half from 0 to 3 open to pass
  // unpainted.
  c.push_back({"a feather gate behind a paint gate that covers one side",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "gate_paint", "distance": 10, "width": 3, "offset": -1.5},
                     {"kind": "gate_feather", "distance": 30}])";
               }),
               "/objects/1/distance", "before this feather gate at 30", true});
  // Equal distances don't count as before: the paint gate has to come strictly earlier on the
  // path.
  c.push_back({"a feather gate abreast of its paint gates",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "gate_paint", "distance": 30}, {"kind": "gate_feather", "distance": 30}])";
               }),
               "/objects/1/distance", "before this feather gate", true});
  c.push_back({"a lamp post scattered on the centre line",
               with([](Parts& p) { p.extra = R"("scatter": {"distance": 20, "templates": ["lamp"]})"; }),
               "/scatter/templates/0", "off the road", true});
  // With a spread of 2 both lamps still stand within the road's half width of 3.
  c.push_back({"a pair of lamps spread too little",
               with([](Parts& p) {
                 p.extra = R"("scatter": {"distance": 20, "templates": [{"kind": "lamp", "pair": true, "spread": 2}]})";
               }),
               "/scatter/templates/0", "off the road", true});
  // 3.5 is already beyond the half width of 3, yet it is still too near for a tree. The pointer
  // names the whole object rather than its offset.
  c.push_back({"a tree on the road's edge",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 3.5}])"; }),
               "/objects/0", "off the road", true});
  c.push_back({"a speed of 0", with([](Parts& p) { p.speed = R"("splineFollowSpeed": 0)"; }), "/splineFollowSpeed",
               "greater than 0"});
  // Numbers no float holds, or that would make a level that never ends or never fits.
  c.push_back({"a paint gate beyond any float",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "gate_paint", "distance": 1.1e61}])"; }),
               "/objects/0/distance", "a number from 0 to 10000"});
  // 2e30 would fit in a float; it is the world limit of 10000 that refuses it.
  c.push_back({"a path point far out",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 2e30]]}])"; }),
               "/paths/0/points/2", "three numbers [x, y, z] from -10000 to 10000"});
  // Each point lies within 10000 of the origin, but the path is 9000 + 9000 = 18000 long, so the
  // length is limited separately from the points.
  c.push_back({"a path longer than the limit",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, -9000], [0, 0, 0], [0, 0, 9000]]}])"; }),
               "/paths/0/points", "a path of at most 10000 units"});
  // One more than the 16 allowed. The separator is written before each entry except the first,
  // which keeps the list valid JSON.
  c.push_back({"seventeen candidate paths", with([](Parts& p) {
                 std::string paths;
                 for (int i = 0; i < 17; ++i) paths += std::string(i ? ", " : "") + R"({"points": [[0, 0, 0], [0, 0, 100]]})";
                 p.paths = R"("paths": [)" + paths + "]";
               }),
               "/paths", "(at most 16)"});
  // The runner starts at 0.03 of the path: 0.03 * 4000 = 120, past the default finish at 60.
  // Lengthening a path can thus break a finish that nobody moved.
  c.push_back({"a finish behind the runner's start",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 4000]]}])"; }),
               "/finish/distance", "a finish after the runner's start at 120 (0.03 of path 0"});
  // Here the start is 0.03 * 1000 = 30. The item at 20 lies behind it while the finish at 60 does
  // not.
  c.push_back({"an item behind the runner's start",
               with([](Parts& p) { p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 1000]]}])"; }),
               "/objects/0/distance", "a gameplay object after the runner's start at 30"});
  // The start is 0.03 * 2000 = 60 and the finish stands at 30. The object list is emptied because
  // the default item at 20 would lie behind the start too.
  c.push_back({"a start past every mask point", with([](Parts& p) {
                 p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 2000]]}])";
                 p.objects = R"("objects": [])";
                 p.finish = R"("finish": {"distance": 30, "maskPoints": 4})";
               }),
               "/finish/distance", "a finish after the runner's start at 60"});
  // The value is greater than 0, so the rule for a speed of 0 lets it pass. Only the limit on
  // running time catches it.
  c.push_back({"a speed that never gets there", with([](Parts& p) { p.speed = R"("splineFollowSpeed": 1e-30)"; }),
               "/splineFollowSpeed", "within 600 seconds"});
  // The first eight entries make 8 * 500 = 4000 coins, exactly the limit. The ninth goes over it,
  // hence the index 8 in the pointer.
  c.push_back({"more objects than a level holds", with([](Parts& p) {
                 std::string many;
                 for (int i = 0; i < 9; ++i) many += std::string(i ? ", " : "") + R"({"kind": "coin", "distance": 20, "count": 500})";
                 p.objects = R"("objects": [)" + many + "]";
               }),
               "/objects/8", "at most 4000 placed objects"});
  // 33 coins at steps of 0.01 span 0.32 units, so all of them fall within one unit, one more than
  // the 32 allowed.
  c.push_back({"a heap of coins in one place",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "coin", "distance": 20, "count": 33, "spacing": 0.01}])"; }),
               "/objects/0/distance", "at most 32 objects within one path unit"});
  // A copy every 2 units along 5000 makes about 2500, above the limit of 2000. The single template
  // is harmless in itself; the count comes from path length over spacing.
  c.push_back({"scattered copies past the limit", with([](Parts& p) {
                 p.paths = R"("paths": [{"points": [[0, 0, 0], [0, 0, 10], [0, 0, 5000]]}])";
                 p.extra = R"("scatter": {"distance": 2, "templates": [{"kind": "lamp", "offset": 8}]})";
               }),
               "/scatter/distance", "at most 2000 copies along path 0"});
  // Copy n lies at 8 + (n - 1), so copy 43 is at 50, still allowed, and copy 44 at 51 is the first
  // one out.
  c.push_back({"copies that step out of the world",
               with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 8, "count": 100, "offsetStep": 1}])";
               }),
               "/objects/0/offsetStep", "an offset from -50 to 50 for every copy (copy 44 lies at 51)"});
  // This setting falls under a general range of 100000 either way, so 1e300 is refused before it
  // can become a float.
  c.push_back({"a kind setting without its own range",
               with([](Parts& p) { p.objects = R"("objects": [{"kind": "windmill", "distance": 5, "offset": 9, "speed": 1e300}])"; }),
               "/objects/0/speed", "a number from -100000 to 100000"});
  // 1e39 is just above the largest float. Vectors inside an animator's settings are checked like
  // the settings themselves.
  c.push_back({"an animator target beyond any float", with([](Parts& p) {
                 p.objects = R"("objects": [{"kind": "tree", "distance": 5, "offset": 8,
                     "animators": {"ObstacleTween": {"goPos": [0, 0, 1e39]}}}])";
               }),
               "/objects/0/animators/ObstacleTween/goPos", "three numbers [x, y, z] from -100000 to 100000"});
  // Five digits after the # make no complete colour.
  c.push_back({"a bad colour",
               with([](Parts& p) { p.extra = R"("pathMeshes": [{"roadColor": "#12345"}])"; }), "/pathMeshes/0/roadColor",
               "a colour"});
  return c;
}

TEST_F(LevelValidatorTest, EachBadFileIsReportedWithPointerAndExpectation) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    std::vector<LevelProblem> problems;
    // A new level and problem list for every case keeps one case's results out of the next.
    LevelData level;
    // A file with only warnings loads; one with an error does not.
    EXPECT_EQ(LevelValidator(kinds).ParseLevel("levels/t.json", c.text, level, problems), c.warning);
    // A failed ASSERT returns from the test function, so the cases after this one would not run;
    // the EXPECTs let the loop go on.
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const LevelProblem& p : problems) {
      EXPECT_EQ(p.file, "levels/t.json");
      // The pointer must match in full, but only a piece of the expectation is looked for, so the
      // rest of the wording may change freely. The warning flag is compared on matching problems
      // only, as others may differ in severity.
      if (p.pointer == c.pointer && p.expected.find(c.expected) != std::string::npos) {
        found = true;
        EXPECT_EQ(p.warning, c.warning) << p.ToString();
      }
    }
    // Gathered for the failure message, which then shows what was reported in place of the wanted
    // problem.
    std::string all;
    for (const LevelProblem& p : problems) all += p.ToString() + "\n";
    EXPECT_TRUE(found) << "wanted " << c.pointer << ": " << c.expected << "\ngot:\n" << all;
  }
}

// Layouts the road, paint and finish rules must let through.
TEST_F(LevelValidatorTest, FairLayoutsPassTheRoadPaintAndFinishRules) {
  // The blue and pink gates cover -3 to 0 and 0 to 3, which together close the road of half width
  // 3. In the second list the feather gate is one unit behind its paint gate, and that is enough.
  const char* objects[] = {
      // A blue and a pink gate side by side close the road: every item arrives painted.
      R"([{"kind": "gate_paint", "distance": 10, "width": 3, "offset": -1.5, "isBlue": true},
          {"kind": "gate_paint", "distance": 10, "width": 3, "offset": 1.5, "isBlue": false},
          {"kind": "gate_shimmer", "distance": 30}, {"kind": "gate_feather", "distance": 40}])",
      // One gate across the whole road, then both decorations.
      R"([{"kind": "gate_paint", "distance": 10}, {"kind": "gate_feather", "distance": 11}])",
      // Scenery that spans the road or stands beside it.
      R"([{"kind": "arch", "distance": 5}, {"kind": "banner", "distance": 8},
          {"kind": "lamp", "distance": 12, "pair": true}, {"kind": "tree", "distance": 14, "offset": -8},
          {"kind": "cloud", "distance": 16, "height": 12}, {"kind": "cart", "distance": 18, "offset": 5, "travel": 2}])",
  };
  for (const char* o : objects) {
    Parts p;
    p.objects = std::string(R"("objects": )") + o;
    // Comparing with "" also rules out warnings, which a check of the return value of ParseLevel
    // would let through.
    EXPECT_EQ(ProblemsOf(p), "") << o;
  }
  // Paths that bend before the finish (60..82) and after it, or only a little under it.
  const char* paths[] = {
      R"([{"points": [[0, 0, 0], [10, 0, 30], [10, 0, 55], [10, 0, 90], [40, 0, 110]]}])",
      R"([{"points": [[0, 0, 0], [0, 0, 100]]}, {"points": [[0, 0, 0], [0, 0, 90], [0, 0, 100], [30, 0, 120]]}])",
      R"([{"points": [[0, 0, 0], [0, 0, 70], [1, 0, 100]]}])",
  };
  // Each route is paired with the default finish at 60. In the second list the turning path has
  // points at 90 and 100 on the straight line, which keeps the bend clear of 82. The third drifts
  // 1 unit sideways over 30, about 2 degrees, and counts as straight.
  for (const char* route : paths) {
    Parts p;
    p.paths = std::string(R"("paths": )") + route;
    EXPECT_EQ(ProblemsOf(p), "") << route;
  }
}

// The list is compared whole, so it fixes the order as well as the contents: the scatter spacing
// comes before the objects although it is written after them, and the scatter template comes last.
// A refused spacing must not stop the template from being checked.
TEST_F(LevelValidatorTest, EveryProblemOfAFileIsReportedInOnePass) {
  Parts p;
  p.speed = R"("splineFollowSpeed": "fast")";
  p.objects = R"("objects": [{"kind": "dragon", "distance": 5}, {"kind": "coin", "distance": -1}, {"kind": "item"}])";
  p.extra = R"("scatter": {"distance": 0, "templates": ["lamp"]})";
  const std::vector<LevelProblem> problems = Check(p.Text());
  std::vector<std::string> pointers;
  for (const LevelProblem& q : problems) pointers.push_back(q.pointer);
  EXPECT_EQ(pointers, (std::vector<std::string>{"/splineFollowSpeed", "/scatter/distance", "/objects/0/kind",
                                                "/objects/1/distance", "/objects/2/distance",
                                                "/scatter/templates/0"}));
}

// The stray comma stands on the third line of the text. The line number is part of what was found,
// because there is no parsed document for a pointer to refer to.
TEST_F(LevelValidatorTest, ASyntaxErrorNamesTheLine) {
  const std::vector<LevelProblem> problems = Check("{\n  \"paths\": [\n    ,\n]}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].pointer, "");
  EXPECT_NE(problems[0].found.find("line 3"), std::string::npos) << problems[0].found;
  // An empty pointer is printed as "(document)". Calling rfind with position 0 matches only at the
  // very start, so this tests the prefix of the message.
  EXPECT_EQ(problems[0].ToString().rfind("levels/t.json: (document): expected valid JSON", 0), 0u);
}

// The counterpart of the refused spacing of 0 with templates: the lower limit of 1 applies only
// when something would be placed.
TEST_F(LevelValidatorTest, ScatterSpacingMayBeZeroWhenThereIsNothingToScatter) {
  Parts p;
  p.extra = R"("scatter": {"distance": 0, "templates": []})";
  EXPECT_TRUE(Check(p.Text()).empty());
}

TEST_F(LevelValidatorTest, AReplacedBuilderKeepsTheLevelFormat) {
  // A builder replaced without restating the fields keeps the kind's level format.
  PrefabRegistry::Kind real;
  // Only the builder is set; the field list and the onRoad flag are left at their defaults on
  // purpose, to see them carried over by Register.
  real.build = [](Scene& s, GameObject* p, const PrefabParams&) { return s.CreateObject("real_gate", p); };
  kinds.Register("gate_paint", real);
  Parts p;
  p.objects = R"("objects": [{"kind": "gate_paint", "distance": 10, "isBlue": true, "width": 4}])";
  EXPECT_TRUE(Check(p.Text()).empty());
  EXPECT_TRUE(kinds.Find("gate_paint")->onRoad);
  // The field name differs only in case. The first check alone would also pass if the kind had
  // lost its fields and accepted anything; this one shows that unknown names are still refused.
  p.objects = R"("objects": [{"kind": "gate_paint", "distance": 10, "isblue": true}])";
  EXPECT_FALSE(Check(p.Text()).empty());
}

TEST_F(LevelValidatorTest, EnvironmentsTakeSceneryOnlyAndExpandRepeats) {
  LevelValidator v(kinds);
  std::vector<LevelProblem> problems;
  EnvironmentData env;
  ASSERT_TRUE(v.ParseEnvironment("environments/e.json", R"({"name": "E", "ground": {"color": "#80ff00"},
      "decorations": [{"kind": "tree", "x": 9, "z": 5, "count": 3, "stepZ": 10, "mirror": true, "yaw": 30}]})",
                                 env, problems));
  // Three copies, each followed at once by its mirror image, give six entries: copy k is at index
  // 2k and its mirror at 2k + 1, counting from 0.
  ASSERT_EQ(env.decorations.size(), 6u);
  EXPECT_EQ(env.decorations[0].position, Vec3(9, 0, 5));
  EXPECT_EQ(env.decorations[1].position, Vec3(-9, 0, 5));
  // Mirroring negates the yaw together with x, so the two sides face each other symmetrically.
  EXPECT_FLOAT_EQ(env.decorations[1].yaw, -30.0f);
  // The last copy has z = 5 + 2 * 10 = 25, and index 5 is its mirror.
  EXPECT_EQ(env.decorations[5].position, Vec3(-9, 0, 25));
  EXPECT_NEAR(env.groundColor.g, 1.0f, 1e-6f);
  // Hex 80 is 128, which is divided by 255 and not 256, so it comes out slightly above one half.
  EXPECT_NEAR(env.groundColor.r, 128.0f / 255.0f, 1e-6f);

  // The list is reused, and the size check below must count only the problems of the second text.
  problems.clear();
  EXPECT_FALSE(v.ParseEnvironment("environments/e.json", R"({"decorations": [{"kind": "item", "x": 9}]})", env, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].pointer, "/decorations/0/kind");
  EXPECT_NE(problems[0].expected.find("a scenery kind"), std::string::npos);
}

// Each of these texts must raise exactly one problem, so a value out of range may not set off
// further complaints about the same decoration.
TEST_F(LevelValidatorTest, EnvironmentDecorationsStayWithinTheWorldAndTheirCount) {
  struct Case {
    const char* decorations;
    const char* pointer;
    const char* expected;
  };
  // The stepped trees reach z = 5 + 499 * 100 = 49905, far beyond 10000. In the third case
  // mirroring doubles each 500 to 1000, so four entries make exactly 4000 and the single tree at
  // index 4 goes over.
  const Case cases[] = {
      {R"([{"kind": "tree", "x": 1.1e61}])", "/decorations/0/x", "a number from -10000 to 10000"},
      {R"([{"kind": "tree", "x": 9, "z": 5, "count": 500, "stepZ": 100}])", "/decorations/0/stepZ",
       "steps that keep every copy within 10000 of the origin"},
      {R"([{"kind": "tree", "x": 9, "count": 500, "mirror": true}, {"kind": "tree", "x": 9, "count": 500, "mirror": true},
           {"kind": "tree", "x": 9, "count": 500, "mirror": true}, {"kind": "tree", "x": 9, "count": 500, "mirror": true},
           {"kind": "tree", "x": 9, "count": 1}])",
       "/decorations/4", "at most 4000 decorations"},
      {R"([{"kind": "tree", "x": 9, "yaw": 1e300}])", "/decorations/0/yaw", "a number from -3600 to 3600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decorations);
    std::vector<LevelProblem> problems;
    EnvironmentData env;
    EXPECT_FALSE(LevelValidator(kinds).ParseEnvironment(
        "environments/e.json", std::string(R"({"decorations": )") + c.decorations + "}", env, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].pointer, c.pointer);
    EXPECT_NE(problems[0].expected.find(c.expected), std::string::npos) << problems[0].ToString();
  }
}

TEST_F(LevelValidatorTest, ThemesNeedAllFourColours) {
  LevelValidator v(kinds);
  std::vector<LevelProblem> problems;
  ThemeData theme;
  // The four colours use four notations: three numbers, six hex digits, four numbers with alpha,
  // and eight hex digits whose last two are the alpha.
  ASSERT_TRUE(v.ParseTheme("themes/t.json",
                           R"({"skyTop": [0.1, 0.2, 0.3], "skyBottom": "#ffffff", "fog": [1, 1, 1, 0.5], "heightFog": "#00000080"})",
                           theme, problems));
  EXPECT_FLOAT_EQ(theme.skyTop.b, 0.3f);
  EXPECT_FLOAT_EQ(theme.fog.a, 0.5f);
  EXPECT_NEAR(theme.heightFog.a, 128.0f / 255.0f, 1e-6f);
  // skyTop has a component above 1, skyBottom and heightFog are missing, and fog is valid. The
  // problem list isn't cleared first, so the exact comparison below also fails if the valid theme
  // left anything in it.
  EXPECT_FALSE(v.ParseTheme("themes/t.json", R"({"skyTop": [0.1, 0.2, 1.5], "fog": "#ffffff"})", theme, problems));
  std::vector<std::string> pointers;
  for (const LevelProblem& p : problems) pointers.push_back(p.pointer);
  // The order is that of the theme's fields, with wrong and missing colours mixed, not first the
  // wrong ones and then the missing ones.
  EXPECT_EQ(pointers, (std::vector<std::string>{"/skyTop", "/skyBottom", "/heightFog"}));
}

}  // namespace
}  // namespace rs
