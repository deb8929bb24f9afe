// The row of dots that shows the predicted flight of a throw.
//
// Dot i sits where a body launched from `ballPos` with the velocity `forceApplied` (the
// force taken as the launch velocity, true for a mass of 1 without drag) would be
// (i + 1) × dotSpacing seconds later, under the physics world's gravity. The dots are made
// once, before the first frame; showing, hiding and moving them allocates nothing.
//
// Scales fall linearly from dotMaxScale by dotMaxScale / dotsNumber per dot while they are
// above dotMinScale; the first scale not above it serves for the rest.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class ThrowTrajectory : public Component {
 public:
  int dotsNumber = 0;                  // dots in the row; typical 15..30
  ObjRef dotsParent;                   // shown and hidden as a whole
  Recipe dotTemplate;                  // builds one dot (no volume: the dots are not hit)
  float dotSpacing = 0.0f;             // seconds of flight between two dots (and to the first)
  float dotMinScale = 0.0f;            // smallest dot scale (see above)
  float dotMaxScale = 0.0f;            // scale of the first dot
  std::vector<TransformRef> dotsList;  // the dots, nearest first
  Vec3 pos{0.0f};                      // position of the dot being placed
  float timeStamp = 0.0f;              // flight time of the dot being placed, seconds

  // Moves the dots along the flight from inBallPos at the launch velocity inForceApplied.
  void UpdateDots(const Vec3& inBallPos, const Vec3& inForceApplied);
  void Show();
  void Hide();

  void Start() override;
  const char* TypeName() const override { return "ThrowTrajectory"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void PrepareDots();
};

}  // namespace rs
