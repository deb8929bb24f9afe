// Switches the camera framing with the game flow by driving a three-state machine whose
// states hold the scene's virtual cameras, and holds the main camera for the components
// that need it (coin pickups turn world points into screen points with it; the throw mode
// casts its pick ray from it).
//
// States requested: 0 on every level load (the framing behind the start panel), 1 on the
// tap that starts the level (running), 2 on a win and on a loss (the finish). The finish
// camera ShotCam02 is also switched on directly by the player's trigger at each mask point,
// before the win arrives; the camera brain keeps the most recently enabled camera live.
#pragma once

#include <cstdint>

#include "platform/base/Manager.h"
#include "core/BusListener.h"
#include "player/TrackCameras.h"

namespace rs {

class Camera;
class StateMachine;
class VirtualCamera;

class CameraManager : public BusListener, public Manager<CameraManager>, public TrackCameras {
 public:
  using Manager<CameraManager>::Instance;  // CameraManager::Instance() is the CameraManager, not the TrackCameras
  // Camera states, as child indexes of cameraStateMachine.
  static constexpr int kStartState = 0;
  static constexpr int kRunState = 1;
  static constexpr int kFinishState = 2;

  Ref<Camera> MainCamera;                 // the scene's main camera
  Ref<StateMachine> cameraStateMachine;   // states 0, 1, 2: start, running, finish; required
  Ref<VirtualCamera> ShotCam00;           // start framing (scene set-up)
  Ref<VirtualCamera> ShotCam01;           // running framing (scene set-up)
  Ref<VirtualCamera> ShotCam02;           // finish camera: the mask points switch it on

  Camera* mainCamera() const override;
  VirtualCamera* finishCamera() const override;

  void Start() override;
  const char* TypeName() const override { return "CameraManager"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void GameWin(int32_t addedCoin);
  void GameLose(int32_t addedCoin);
  void LoadLevel();
  void TapToPlay();
  void Request(int inState);
};

}  // namespace rs
