#include "player/SceneCameras.h"

#include <type_traits>

#include "platform/camera/Camera.h"
#include "platform/scene/Scene.h"

#if __has_include("controls/CameraManager.h")
#include "controls/CameraManager.h"
#define RS_HAS_CAMERA_MANAGER 1
#endif
#if __has_include("platform/camera/VirtualCamera.h")
#include "platform/camera/VirtualCamera.h"
#endif

namespace rs {

namespace {
template <class T>
T* Raw(T* inPointer) {
  return inPointer;
}
template <class T>
T* Raw(const Ref<T>& inRef) {
  return inRef.get();
}
template <class T>
GameObject* ObjectOf(T* inTarget) {
  if (inTarget == nullptr) return nullptr;
  if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>) {
    return inTarget;
  } else {
    return inTarget->gameObject();
  }
}
}  // namespace

Camera* SceneMainCamera() {
#if RS_HAS_CAMERA_MANAGER
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (Camera* c = Raw(cameras->MainCamera)) return c;
  }
#endif
  return Camera::main();
}

void ActivateFinishCamera() {
#if RS_HAS_CAMERA_MANAGER
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (GameObject* shot = ObjectOf(Raw(cameras->ShotCam02))) shot->SetActive(true);
  }
#endif
}

void AimFinishCamera(GameObject& inFinish) {
#if RS_HAS_CAMERA_MANAGER
  if (CameraManager* cameras = CameraManager::Instance()) {
    if (VirtualCamera* shot = Raw(cameras->ShotCam02)) {
      shot->follow = &inFinish;
      shot->lookAt = &inFinish;
    }
  }
#else
  (void)inFinish;
#endif
}

}  // namespace rs
