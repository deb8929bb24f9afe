// The camera objects every scene of the game starts with: "Main Camera" (tag "MainCamera":
// Camera framed for 9:16 + CameraBrain with 0.6 s in-out blends) and "CameraManager" with its
// three-state machine "cameraStateMachine", whose states are the virtual cameras themselves
// (inactive until the machine enters them). The runner and the throw scene aim the shots
// their way and set the blends between them.
#pragma once

#include <array>

#include "platform/scene/Scene.h"

namespace rs {

class CameraBrain;
class CameraManager;
class VirtualCamera;

struct CameraRig {
  GameObject* manager = nullptr;  // "CameraManager"
  CameraManager* cameras = nullptr;
  CameraBrain* brain = nullptr;  // on "Main Camera"; its blends are the scene's to set
  std::array<VirtualCamera*, 3> shots{};
};

// Builds the rig with the shots named inNames. The CameraManager component comes after the
// machine, so that its Start runs after the machine's own start-up (see CameraManager::Start).
CameraRig BuildCameraRig(Scene& ioScene, const std::array<const char*, 3>& inNames);

}  // namespace rs
