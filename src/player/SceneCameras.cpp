/*
 * Looks the camera provider up on each call instead of keeping a pointer, so an absent provider or
 * camera just skips the work or falls through to the engine's camera.
 */
#include "player/SceneCameras.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Scene.h"
#include "player/TrackCameras.h"

namespace rs {

Camera* SceneMainCamera() {
  if (const TrackCameras* cameras = TrackCameras::Instance()) {
    if (Camera* c = cameras->mainCamera()) return c;
  }
  // Also reached when a manager exists but has no main camera.
  return Camera::main();
}

void ActivateFinishCamera() {
  if (const TrackCameras* cameras = TrackCameras::Instance()) {
    if (VirtualCamera* shot = cameras->finishCamera()) shot->gameObject()->SetActive(true);
  }
}

void AimFinishCamera(GameObject& inFinish) {
  if (const TrackCameras* cameras = TrackCameras::Instance()) {
    if (VirtualCamera* shot = cameras->finishCamera()) {
      shot->follow = &inFinish;
      shot->lookAt = &inFinish;
    }
  }
}

}  // namespace rs
