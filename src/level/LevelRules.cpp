#include "level/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/GameManager.h"
#include "level/LevelLimits.h"
#include "level/LevelValidator.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace rs {

namespace {

constexpr float kGateDepth = 0.6f;     // path units: the depth of a gate's volume
constexpr float kItemWidth = 1.0f;     // world units: an item passes no narrower opening
constexpr float kGateWidth = 6.0f;     // a gate's width when its file gives none
constexpr float kRunnerHeight = 2.5f;  // world units: the runner with its masks stays below
constexpr float kSlack = 1e-3f;
// World units a path may stray from the finish's line: the runner, its body about a unit
// wide, stays inside the mask points' 6-unit triggers with half a unit to spare.
constexpr float kFinishStray = 2.0f;
constexpr float kFinishSampleStep = 0.5f;  // path units between the points checked

std::string Num(double inValue) { return LevelProblem::Number(inValue); }

// ---- paint first -------------------------------------------------------------------------

struct Span {
  float lo, hi;
};

Span GateSpan(const PlacedObjectData& inGate) {
  const float half = 0.5f * inGate.params.Float("width", kGateWidth);
  return Span{inGate.offset - half, inGate.offset + half};
}

// The widest stretch of road [-inHalf, inHalf] that the spans leave open.
Span WidestOpening(std::vector<Span> ioSpans, float inHalf) {
  std::sort(ioSpans.begin(), ioSpans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  Span best{0, 0};
  float reached = -inHalf;
  auto open = [&](float inTo) {
    if (inTo - reached > best.hi - best.lo) best = Span{reached, inTo};
  };
  for (const Span& s : ioSpans) {
    if (s.lo > reached) open(std::min(s.lo, inHalf));
    reached = std::max(reached, s.hi);
    if (reached >= inHalf) break;
  }
  if (reached < inHalf) open(inHalf);
  return best;
}

// ---- a clear road ------------------------------------------------------------------------

// Where a scenery object stands: the sideways spans (world units, from the centre line) of
// the parts that reach down to the runner's height.
std::vector<Span> StandingSpans(const PlacedObjectData& inObject) {
  const PrefabParams& p = inObject.params;
  const float x = inObject.offset;
  std::vector<Span> spans;
  auto at = [&](float inCentre, float inHalf) { spans.push_back(Span{inCentre - inHalf, inCentre + inHalf}); };
  // Kinds that come alone or as a pair at +-spread.
  auto paired = [&](float inDefaultSpread, float inHalf) {
    if (p.Bool("pair")) {
      const float spread = p.Float("spread", inDefaultSpread);
      at(x - spread, inHalf);
      at(x + spread, inHalf);
    } else {
      at(x, inHalf);
    }
  };
  const std::string& k = inObject.kind;
  const float scale = p.Float("scale", 1.0f);
  if (k == "tree") {
    paired(9.0f, 0.95f * scale);
  } else if (k == "bush") {
    paired(6.0f, 0.7f * scale);
  } else if (k == "lamp") {
    paired(4.6f, 0.25f);
  } else if (k == "flag") {
    paired(4.8f, 0.1f);  // the cloth waves above the runner's head
  } else if (k == "rock") {
    at(x, 0.7f * scale);
  } else if (k == "hill") {
    at(x, 7.0f * scale);
  } else if (k == "cloud") {
    if (inObject.height - 1.2f * scale < kRunnerHeight) at(x, 2.0f * scale);
  } else if (k == "arch") {
    const float half = 0.5f * p.Float("width", 8.0f);
    at(x - half, 0.3f);
    at(x + half, 0.3f);
  } else if (k == "banner") {
    const float spread = p.Float("spread", 4.2f);
    at(x - spread, 0.1f);
    at(x + spread, 0.1f);
  } else if (k == "windmill") {
    at(x, 1.2f);
  } else if (k == "balloon") {
    at(x, 0.6f);
  } else if (k == "conveyor") {
    at(x, 0.95f);
  } else if (k == "blocks") {
    at(x, 0.6f);
  } else if (k == "beacon" || k == "confetti") {
    at(x, 0.3f);
  } else if (k == "cart") {
    const float travel = p.Float("travel", 3.0f);
    spans.push_back(Span{x + std::min(0.0f, travel) - 0.8f, x + std::max(0.0f, travel) + 0.8f});
  } else if (k == "flowerbed") {
    at(x, 1.2f);
  } else {
    at(x, 0.5f);  // a kind registered elsewhere: assume a small footprint at its place
  }
  return spans;
}

}  // namespace

float LevelRules::RoadHalfWidth(const LevelData& inLevel) {
  return (inLevel.pathMeshes.empty() ? 6.0f : inLevel.pathMeshes.front().roadWidth) * 0.5f;
}

void LevelRules::Check(const LevelData& inLevel, ReadParts inRead, std::vector<LevelProblem>& ioProblems) const {
  // The curves the game lays through the candidate paths' points.
  Scene scratch;
  std::vector<const SplinePath*> curves;
  if (inRead.paths) {
    for (const std::vector<Vec3>& points : inLevel.paths) {
      auto* path = scratch.CreateObject("Path")->AddComponent<SplinePath>();
      path->SetPoints(points);
      curves.push_back(path);
    }
  }
  CheckRoom(inLevel, inRead, ioProblems);
  if (inRead.paths) CheckCanEnd(inLevel, inRead, curves, ioProblems);
  if (inRead.paths && inRead.finish) CheckStraightFinish(inLevel, curves, ioProblems);
  // Rules of taste: the level plays without them.
  const size_t before = ioProblems.size();
  CheckPaintFirst(inLevel, ioProblems);
  CheckClearRoad(inLevel, ioProblems);
  for (size_t i = before; i < ioProblems.size(); ++i) ioProblems[i].warning = true;
}

void LevelRules::CheckCanEnd(const LevelData& inLevel, ReadParts inRead, const std::vector<const SplinePath*>& inCurves,
                             std::vector<LevelProblem>& ioProblems) const {
  auto fail = [&](std::string inPointer, std::string inExpected, std::string inFound) {
    ioProblems.push_back(LevelProblem{inLevel.file, std::move(inPointer), std::move(inExpected), std::move(inFound)});
  };
  // Where the runner starts on each candidate path: a fraction of the curve's length.
  float latest = 0.0f, earliest = std::numeric_limits<float>::max();
  size_t latestPath = 0;
  for (size_t i = 0; i < inCurves.size(); ++i) {
    const float start = static_cast<float>(GameManager::kStartPercent * inCurves[i]->length());
    if (start > latest) {
      latest = start;
      latestPath = i;
    }
    earliest = std::min(earliest, start);
  }
  if (inCurves.empty()) return;
  const std::string startText = "the runner's start at " + Num(latest) + " (" + Num(GameManager::kStartPercent) +
                                " of path " + std::to_string(latestPath) + ", " +
                                Num(inCurves[latestPath]->length()) + " long)";
  // Whatever stands behind the start is never reached, and a finish there never ends.
  std::set<std::string> reported;  // one problem per entry, not per copy
  for (const PlacedObjectData& o : inLevel.objects) {
    const PrefabRegistry::Kind* kind = kinds_.Find(o.kind);
    if (kind == nullptr || !kind->onRoad || o.distance > latest || !reported.insert(o.pointer).second) continue;
    fail(o.pointer + "/distance", "a gameplay object after " + startText, Num(o.distance));
  }
  // Objects crowded into one path unit.
  std::vector<const PlacedObjectData*> byDistance;
  for (const PlacedObjectData& o : inLevel.objects) byDistance.push_back(&o);
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [](const PlacedObjectData* a, const PlacedObjectData* b) { return a->distance < b->distance; });
  for (size_t from = 0, to = 0; to < byDistance.size(); ++to) {
    while (byDistance[to]->distance - byDistance[from]->distance >= 1.0f) ++from;
    if (to - from + 1 > LevelLimits::kMaxObjectsPerUnit) {
      fail(byDistance[to]->pointer + "/distance",
           "at most " + std::to_string(LevelLimits::kMaxObjectsPerUnit) +
               " objects within one path unit (objects in one place pair up in the physics world)",
           std::to_string(to - from + 1) + " from " + Num(byDistance[from]->distance) + " to " +
               Num(byDistance[to]->distance));
      break;
    }
  }
  if (inRead.finish) {
    if (inLevel.finish.distance <= latest) {
      fail("/finish/distance", "a finish after " + startText, Num(inLevel.finish.distance));
    } else {
      // The run from the earliest start to the end of the finish, at the level's speed.
      const double end = inLevel.finish.distance + kinds_.ExtentOf("finish", inLevel.finish.params);
      const double seconds = (end - earliest) / inLevel.splineFollowSpeed;
      if (!(seconds <= LevelLimits::kMaxRunSeconds)) {
        fail("/splineFollowSpeed",
             "a speed that runs the " + Num(end - earliest) + " path units from the start to the end of the finish within " +
                 Num(LevelLimits::kMaxRunSeconds) + " seconds (at least " +
                 Num((end - earliest) / LevelLimits::kMaxRunSeconds) + ")",
             Num(inLevel.splineFollowSpeed));
      }
    }
  }
  // Scattered copies stand from the second point's z to the last point's, one per spacing.
  if (!inLevel.scatter.empty() && inLevel.scatterDistance > 0) {
    for (size_t i = 0; i < inLevel.paths.size(); ++i) {
      const std::vector<Vec3>& points = inLevel.paths[i];
      if (points.size() < 2) continue;
      const double span = static_cast<double>(points.back().z) - points[1].z;
      const double copies = span / inLevel.scatterDistance;
      if (copies > LevelLimits::kMaxScattered) {
        fail("/scatter/distance",
             "a spacing that scatters at most " + Num(LevelLimits::kMaxScattered) + " copies along path " +
                 std::to_string(i) + " (" + Num(span) + " units: a spacing of at least " +
                 Num(std::ceil(span / LevelLimits::kMaxScattered)) + ")",
             std::to_string(inLevel.scatterDistance));
        break;
      }
    }
  }
}

void LevelRules::CheckRoom(const LevelData& inLevel, ReadParts inRead, std::vector<LevelProblem>& ioProblems) const {
  auto fail = [&](std::string inPointer, std::string inExpected, std::string inFound) {
    ioProblems.push_back(LevelProblem{inLevel.file, std::move(inPointer), std::move(inExpected), std::move(inFound)});
  };
  if (inRead.paths) {
    float shortest = std::numeric_limits<float>::max();
    for (const auto& p : inLevel.paths) shortest = std::min(shortest, LevelValidator::PolylineLength(p));
    for (const PlacedObjectData& o : inLevel.objects) {
      const PrefabRegistry::Kind* kind = kinds_.Find(o.kind);
      const float extent = kinds_.ExtentOf(o.kind, o.params);
      const bool onRoad = kind != nullptr && kind->onRoad;
      const std::string where = o.pointer + "/distance";
      if (o.distance + extent > shortest + kSlack) {
        fail(where, "a distance within the shortest path's " + Num(shortest) + " path units", Num(o.distance));
      } else if (inRead.finish && onRoad && o.distance + extent >= inLevel.finish.distance) {
        fail(where, "a gameplay object before the finish at " + Num(inLevel.finish.distance), Num(o.distance));
      }
    }
    if (inRead.finish) {
      const float need = kinds_.ExtentOf("finish", inLevel.finish.params);
      if (inLevel.finish.distance + need > shortest + kSlack) {
        fail("/finish/distance",
             "room for the finish: it needs " + Num(need) + " path units before the end of the shortest path (" +
                 Num(shortest) + " long), so a distance of at most " + Num(std::max(0.0f, shortest - need)),
             Num(inLevel.finish.distance));
      }
    }
  }
  if (inRead.finish) {
    const auto items = std::count_if(inLevel.objects.begin(), inLevel.objects.end(),
                                     [](const PlacedObjectData& o) { return o.kind == "item"; });
    const int maskPoints = inLevel.finish.params.Int("maskPoints", 0);
    if (maskPoints < items) {
      fail("/finish/maskPoints",
           "at least as many mask points as the level's " + std::to_string(items) +
               " items (each mask point hands out one item)",
           std::to_string(maskPoints));
    }
  }
}

void LevelRules::CheckStraightFinish(const LevelData& inLevel, const std::vector<const SplinePath*>& inCurves,
                                     std::vector<LevelProblem>& ioProblems) const {
  // The finish stands in the path's direction at its distance, and its mask points follow
  // in a straight line: where the path bends away under them, the runner passes beside the
  // points and the level never ends. Measured on the curve the game lays through the
  // points (a path begins to turn before the point it turns at).
  const float start = inLevel.finish.distance;
  const float length = kinds_.ExtentOf("finish", inLevel.finish.params);
  for (size_t i = 0; i < inCurves.size(); ++i) {
    const SplinePath* path = inCurves[i];
    const float end = std::min(start + length, path->length());  // a short path: the room rule
    const SplinePath::Frame base = path->FrameAtDistance(start);
    float worst = 0.0f, worstAt = start;
    // Counted samples: a step added to a large distance could leave it where it was.
    const double samples = std::floor((static_cast<double>(end) + kSlack - start) / kFinishSampleStep);
    for (int k = 0; k <= static_cast<int>(std::min(samples, 100000.0)); ++k) {
      const float at = std::min(start + static_cast<float>(k) * kFinishSampleStep, end);
      const Vec3 offset = path->EvaluateAtDistance(at) - base.position;
      const float stray = glm::length(offset - base.forward * glm::dot(offset, base.forward));
      if (stray > worst) {
        worst = stray;
        worstAt = at;
      }
    }
    if (worst > kFinishStray) {
      ioProblems.push_back(LevelProblem{
          inLevel.file, "/finish/distance",
          "a straight path under the finish: its entry and mask points stand in a line along the path's direction at " +
              Num(start) + " for " + Num(length) + " path units, and the path may stray at most " + Num(kFinishStray) +
              " from it (move the finish to a straight stretch or straighten the path)",
          "path " + std::to_string(i) + " " + Num(worst) + " away at distance " + Num(worstAt)});
      return;  // one problem for the finish, from the first path that strays
    }
  }
}

void LevelRules::CheckPaintFirst(const LevelData& inLevel, std::vector<LevelProblem>& ioProblems) const {
  const float half = RoadHalfWidth(inLevel);
  std::vector<const PlacedObjectData*> paints;
  for (const PlacedObjectData& o : inLevel.objects) {
    if (o.kind == "gate_paint") paints.push_back(&o);
  }
  std::stable_sort(paints.begin(), paints.end(),
                   [](const PlacedObjectData* a, const PlacedObjectData* b) { return a->distance < b->distance; });
  // Rows: paint gates whose volumes overlap along the track, from the first one's distance.
  struct Row {
    float distance;  // of its first gate
    Span opening;    // the widest stretch it leaves open (empty: closed)
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < paints.size();) {
    std::vector<Span> spans;
    const float from = paints[i]->distance;
    // The first gate opens the row whatever its distance, so every pass takes at least one.
    do {
      spans.push_back(GateSpan(*paints[i]));
      ++i;
    } while (i < paints.size() && paints[i]->distance < from + kGateDepth);
    rows.push_back(Row{from, WidestOpening(std::move(spans), half)});
  }
  std::set<std::string> reported;  // a repeated gate is reported once
  for (const PlacedObjectData& g : inLevel.objects) {
    const bool shimmer = g.kind == "gate_shimmer";
    if (!shimmer && g.kind != "gate_feather") continue;
    const Row* open = nullptr;  // the nearest row before the gate, when none closes the road
    bool closed = false;
    for (const Row& r : rows) {
      if (r.distance + kGateDepth > g.distance + kSlack) break;
      if (r.opening.hi - r.opening.lo < kItemWidth) {
        closed = true;
        break;
      }
      open = &r;
    }
    if (closed || !reported.insert(g.pointer).second) continue;
    std::string found;
    if (open != nullptr) {
      found = "the paint gates at " + Num(open->distance) + " leave the road open from " + Num(open->opening.lo) +
              " to " + Num(open->opening.hi);
    } else if (!rows.empty()) {
      found = "the first paint gate at " + Num(rows.front().distance);
    } else {
      found = "no paint gate in the level";
    }
    ioProblems.push_back(LevelProblem{inLevel.file, g.pointer + "/distance",
                                      std::string("a row of paint gates across the whole road before this ") +
                                          (shimmer ? "shimmer" : "feather") + " gate at " + Num(g.distance) + " (" +
                                          (shimmer ? "shimmer shows" : "feathers show") + " only on painted items)",
                                      std::move(found)});
  }
}

void LevelRules::CheckClearRoad(const LevelData& inLevel, std::vector<LevelProblem>& ioProblems) const {
  const float half = RoadHalfWidth(inLevel);
  std::set<std::string> reported;  // a repeated object is reported once
  auto check = [&](const PlacedObjectData& inObject, const char* inWhat) {
    const PrefabRegistry::Kind* kind = kinds_.Find(inObject.kind);
    if (kind == nullptr || kind->onRoad) return;  // gameplay objects belong on the road
    for (const Span& s : StandingSpans(inObject)) {
      if (s.hi <= -half + kSlack || s.lo >= half - kSlack) continue;
      if (!reported.insert(inObject.pointer).second) return;
      ioProblems.push_back(LevelProblem{inLevel.file, inObject.pointer,
                                        std::string(inWhat) + " off the road: the \"" + inObject.kind +
                                            "\" must stand clear of the " + Num(half) +
                                            " units of road on each side of the centre line",
                                        "a part standing from " + Num(s.lo) + " to " + Num(s.hi)});
      return;
    }
  };
  for (const PlacedObjectData& o : inLevel.objects) check(o, "scenery");
  for (const PlacedObjectData& t : inLevel.scatter) check(t, "scattered scenery");
}

}  // namespace rs
