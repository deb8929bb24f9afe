/*
 * Turns the player's first touch during active play into two bus events and a deactivated pickup.
 */
#include "player/CollectibleManager.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/base/FieldWriter.h"
#include "player/SceneCameras.h"

namespace rs {

void CollectibleManager::OnTriggerEnter(GameObject& inOther) {
  const GameManager* game = GameManager::Instance();
  if (!inOther.CompareTag("Player") || isTriggered || game == nullptr || !game->GameActive) return;
  // Set before the events go out, so a contact raised while their listeners run stops at the guard
  // above.
  isTriggered = true;
  EventManager* bus = EventManager::Instance();
  if (bus) bus->Collectible(0);
  const Vec3 world = transform().position();
  const Camera* camera = SceneMainCamera();
  // Without a main camera the coins are still announced, with a zero screen point.
  const Vec3 screen = camera ? camera->WorldToScreenPoint(world) : Vec3(0.0f);
  if (bus) bus->JustGainCoin(kCoins, screen);
  gameObject()->SetActive(false);
}

void CollectibleManager::Describe(FieldWriter& ioOut) const { ioOut.Field("isTriggered", isTriggered); }

}  // namespace rs
