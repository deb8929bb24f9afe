// The limits that keep a level file playable: every number a data file gives is finite and
// within a stated range, and what a level asks the game to build fits the frame and memory
// budgets and can be run to its end. The bundled levels use a small part of each (a few
// hundred path units, a hundred or so objects, runs of 15 to 40 seconds), so generated
// levels of several kilometres and a few thousand objects still fit. docs/levels.md lists
// them for level designers.
#pragma once

#include <cstddef>

namespace rs {

struct LevelLimits {
  // Any number a data file gives whose field names no narrower range: well inside float
  // precision, and sums of a few of them stay finite.
  static constexpr double kMaxMagnitude = 100000.0;
  // World units from the origin along each axis: path points, decorations, the ground.
  static constexpr double kMaxCoordinate = 10000.0;
  // Path units: the length of each candidate path, and so every distance along one.
  static constexpr double kMaxPathLength = 10000.0;
  static constexpr size_t kMaxPaths = 16;        // candidate paths of a level
  static constexpr size_t kMaxPathPoints = 2000;  // control points of one path
  static constexpr size_t kMaxPathMeshes = 8;     // road meshes laid along the path
  // Objects a level places, repeats expanded, and scattered copies along the longest path.
  static constexpr size_t kMaxObjects = 4000;
  static constexpr double kMaxScattered = 2000.0;
  // Placed objects whose distances lie within one path unit: overlapping objects pair up
  // in the physics world, and the pairs grow with the square of their number (1,000
  // coins in one place took half a gigabyte).
  static constexpr size_t kMaxObjectsPerUnit = 32;
  // Seconds the runner may need at the level's speed from its start to the end of the
  // finish.
  static constexpr double kMaxRunSeconds = 600.0;
  // Decorations of an environment, repeats and mirrors expanded.
  static constexpr size_t kMaxDecorations = 4000;
  // Level files of a folder (both lists together).
  static constexpr size_t kMaxLevelFiles = 2000;
  // Bytes of one data file (levels, environments, themes, the manifest, the catalogue).
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  // Looks of the market catalogue: each is a row of the market panel and a set of
  // preference keys.
  static constexpr size_t kMaxLooks = 500;
};

}  // namespace rs
