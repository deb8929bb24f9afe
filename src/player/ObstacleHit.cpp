#include "player/ObstacleHit.h"

#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/feedback/Haptics.h"

namespace rs {

void ObstacleHit::OnTriggerEnter(GameObject& inOther) {
  if (inOther.layer() != 7 || isHit) return;
  isHit = true;
  if (EventManager* bus = EventManager::Instance()) bus->ObstacleHit(&inOther.transform());
  Haptics::Get().Play(HapticRequest{HapticType::Failure, false, true, -1, this});
  StartSequence(this, Rearm());
}

// Deactivation ends the re-arm wait; an obstacle that comes back is armed.
void ObstacleHit::OnDisable() { isHit = false; }

Sequence ObstacleHit::Rearm() {
  co_await Wait(kLockTime);
  isHit = false;
}

void ObstacleHit::Describe(FieldWriter& ioOut) const { ioOut.Field("isHit", isHit); }

}  // namespace rs
