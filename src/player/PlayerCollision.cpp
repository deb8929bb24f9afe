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
      inOther.SetLayer(kStackedItemLayer);
      break;
    }
    case kFinishEntryLayer: {
      if (LateralDrag* drag = player->LateralDrag.get()) drag->SetEnabled(false);
      // Centred on the road: the body's x across the track, so a finish that the road's
      // bends carried away from the world's x = 0 still lines the runner up with its mask
      // points (on a road along x = 0 this is world x 0).
      if (GameObject* body = gameObject()->child(0)) Tweens::Get().MoveLocalX(body, 0.0f, kCentreTime);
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
