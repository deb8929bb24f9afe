#include "controls/CameraManager.h"

#include "core/EventManager.h"
#include "platform/camera/Camera.h"
#include "platform/base/Assert.h"
#include "platform/base/FieldWriter.h"
#include "platform/scene/StateMachine.h"
#include "platform/camera/VirtualCamera.h"

namespace rs {

Camera* CameraManager::mainCamera() const { return MainCamera.get(); }
VirtualCamera* CameraManager::finishCamera() const { return ShotCam02.get(); }

void CameraManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&CameraManager::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&CameraManager::GameLose>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&CameraManager::LoadLevel>(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&CameraManager::TapToPlay>(this));
}

void CameraManager::Start() {
  // The first level loads inside frame 0, before the camera machine's own start-up; the
  // machine keeps a state entered that early. Make sure that state's cameras show.
  StateMachine* machine = cameraStateMachine.get();
  // Required by the scene; without it a release build switches no camera.
  RS_ASSERT(machine != nullptr, "CameraManager has no cameraStateMachine: the scene must set it");
  if (machine == nullptr) return;
  const int current = machine->currentState();
  if (current >= 0 && current < machine->stateCount()) {
    if (GameObject* state = machine->gameObject()->child(current); state && !state->activeSelf()) {
      state->SetActive(true);
    }
  }
}

void CameraManager::Request(int inState) {
  // cameraStateMachine is required by the scene; a missing one changes nothing.
  if (StateMachine* machine = cameraStateMachine.get()) machine->ChangeState(inState);
}

void CameraManager::GameWin(int32_t) { Request(kFinishState); }
void CameraManager::GameLose(int32_t) { Request(kFinishState); }
void CameraManager::LoadLevel() { Request(kStartState); }
void CameraManager::TapToPlay() { Request(kRunState); }

void CameraManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("MainCamera", MainCamera ? MainCamera->gameObject() : nullptr);
  ioOut.Field("cameraStateMachine", cameraStateMachine ? cameraStateMachine->gameObject() : nullptr);
  ioOut.Field("ShotCam00", ShotCam00 ? ShotCam00->gameObject() : nullptr);
  ioOut.Field("ShotCam01", ShotCam01 ? ShotCam01->gameObject() : nullptr);
  ioOut.Field("ShotCam02", ShotCam02 ? ShotCam02->gameObject() : nullptr);
}

}  // namespace rs
