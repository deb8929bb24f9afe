// The follower on every collectable item: while `follow` is set, the item's world x is
// pulled toward the world x of the stack entry before it, a fraction of the gap per frame
// (DataManager.LerpSpeed per second), so sideways moves of the runner ripple down the
// stack with a growing lag. It also gives the item its scale pulse and the timed return of
// a knocked-off item to the loose-item layer.
//
// Only world x is touched: the item's y and z stay where its parent (the player) carries
// it. Forward motion is not this component's job.
//
// Lifetime: lives on the item root for as long as the item does; the pulse tweens and the
// layer change end with the item.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"

namespace rs {

class PlayerController;

class ObjectFollower : public Component {
 public:
  bool follow = false;        // chase followObject this frame
  Vec3 desiredPos{0.0f};      // working value: where the item moves toward this frame
  TransformRef followObject;  // the stack entry this item chases (set at pickup)
  float startScale = 0.0f;    // resting uniform scale, read before the first frame
  float maxScale = 0.0f;      // scale at the top of a pulse

  // Follow a stack entry.
  void EnableFollow(Transform* _followObject);
  // Stop following; with `change` the item returns to the loose-item layer 0.3 s later.
  void DisableFollow(bool change);
  // Swell to maxScale over DataManager.ScaleTime, then shrink back (ScaleDown).
  void ScaleUp();
  // Back to startScale over DataManager.ScaleTime.
  void ScaleDown();

  void Start() override;
  void Update() override;
  void Describe(FieldWriter& ioOut) const override;

  // The loose-item layer a knocked-off item returns to, and the delay, seconds.
  static constexpr int kLooseLayer = 6;
  static constexpr float kChangeLayerDelay = 0.3f;

 private:
  friend class PlayerController;  // knocks items off and starts the layer change itself
  Sequence ChangeLayer();
};

}  // namespace rs
