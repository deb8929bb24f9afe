// The player's trigger handler, on the player's root. The body's volume (child 0, tagged
// "Player") reports here; stacked items carry bodies of their own and do not.
//
// By the layer of what entered:
//   6  a loose item: OnCollectableHit with it, OnAddMoney with its value, then layer 7
//   10 the finish entry: drag off, body centred (world x 0 over 0.5 s); with no item
//      carried OnGameLose with 50, then the sad effect
//   11 a mask point: the finish camera on, then OnPutMask
// Anything else is ignored. The game state is not looked at.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class PlayerCollision : public Component {
 public:
  // Layers the player reacts to.
  static constexpr int kLooseItemLayer = 6;
  static constexpr int kStackedItemLayer = 7;
  static constexpr int kFinishEntryLayer = 10;
  static constexpr int kMaskPointLayer = 11;
  // Seconds of the body's centring move at the finish entry.
  static constexpr float kCentreTime = 0.5f;

  void OnTriggerEnter(GameObject& inOther) override;
};

}  // namespace rs
