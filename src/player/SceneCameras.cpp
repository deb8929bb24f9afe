/*
 * Finds the camera in use and controls the finish shot through CameraManager; the finish functions
 * do nothing if the manager or its ShotCam02 is absent.
 */
#include "player/SceneCameras.h"

#include "controls/CameraManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Scene.h"

namespace rs {

Camera* SceneMainCamera() {
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (Camera* c = cameras->MainCamera.get()) return c;
  }
  return Camera::main();
}

void ActivateFinishCamera() {
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (VirtualCamera* shot = cameras->ShotCam02.get()) shot->gameObject()->SetActive(true);
  }
}

// Only sets the shot's targets; switching it on is left to ActivateFinishCamera.
void AimFinishCamera(GameObject& inFinish) {
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (VirtualCamera* shot = cameras->ShotCam02.get()) {
      shot->follow = &inFinish;
      shot->lookAt = &inFinish;
    }
  }
}

}  // namespace rs
