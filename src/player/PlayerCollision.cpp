/*
 * Turns what enters the player's trigger into bus events, chosen by layer, and leaves the stack
 * and the money to the listeners. Without both a bus and a player the touch is dropped whole, and
 * the item stays loose.
 */
#include "player/PlayerCollision.h"

#include "core/EventManager.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Tweens.h"
#include "player/ObjectFormations.h"
#include "player/PlayerController.h"
#include "player/SceneCameras.h"

namespace rs {

void PlayerCollision::OnTriggerEnter(GameObject& inOther) {
  EventManager* bus = EventManager::Instance();
  PlayerController* player = PlayerController::Instance();
  if (bus == nullptr || player == nullptr) return;
  switch (inOther.layer()) {
    case kLooseItemLayer: {
      // An item without its formations is a set-up error the level build reports.
      const auto* formations = inOther.GetComponent<ObjectFormations>();
      if (formations == nullptr) return;
      bus->CollectableHit(&inOther.transform());
      bus->AddMoney(formations->Money);
      // From here the item no longer matches the loose case, so a second contact neither collects
      // it nor pays for it again.
      inOther.SetLayer(kStackedItemLayer);
      break;
    }
    case kFinishEntryLayer: {
      if (LateralDrag* drag = player->LateralDrag.get()) drag->SetEnabled(false);
      if (GameObject* body = gameObject()->child(0)) Tweens::Get().MoveX(body, 0.0f, kCentreTime);
      // A count of 1 is the head alone, so the runner arrived empty-handed.
      if (player->ReturnIndex() == 1) {
        bus->GameLose(PlayerController::kLevelEndCoins);
        if (ParticleSystem* sad = player->sadParticle.get()) sad->Play();
      }
      break;
    }
    case kMaskPointLayer:
      ActivateFinishCamera();
      bus->PutMask();
      break;
    default:
      break;
  }
}

}  // namespace rs
