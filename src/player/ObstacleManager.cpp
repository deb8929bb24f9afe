/*
 * Lets an obstacle raise its event once per level run at most: isTriggered is set before the bus
 * is called, so a handler that causes another touch finds it spent.
 */
#include "player/ObstacleManager.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void ObstacleManager::OnTriggerEnter(GameObject& inOther) {
  const GameManager* game = GameManager::Instance();
  if (!inOther.CompareTag("Player") || isTriggered || game == nullptr || !game->GameActive) return;
  isTriggered = true;
  if (EventManager* bus = EventManager::Instance()) bus->Obstacle();
  gameObject()->SetActive(false);
}

void ObstacleManager::Describe(FieldWriter& ioOut) const { ioOut.Field("isTriggered", isTriggered); }

}  // namespace rs
