// What the renderer measured in the last drawn frame, for the developer panel. Zero in a
// headless run, where nothing is drawn.
#pragma once

namespace rs {

struct RenderStats {
  static inline int drawCalls = 0;     // GL draw calls of the last frame
  static inline double frameMs = 0;    // wall time of the last whole frame, milliseconds
  static inline double renderMs = 0;   // CPU time of the last draw, milliseconds
  static inline float sceneScale = 1;  // the 3D scene's share of the screen's pixels across, last draw
};

}  // namespace rs
