/*
 * Assembles the main camera and a camera manager whose state machine holds three virtual cameras,
 * then hands back pointers to the parts. The shots leave here unaimed: the caller sets their
 * targets, offsets and blends through the returned rig. The scene creates the objects, so the
 * rig's pointers are plain handles that delete nothing.
 */
#include "controls/CameraRig.h"

#include "controls/CameraManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/ObjectDef.h"
#include "platform/scene/StateMachine.h"

namespace rs {

CameraRig BuildCameraRig(Scene& ioScene, const std::array<const char*, 3>& inNames) {
  CameraRig rig;
  GameObject* cameraObject = CreateObject(ioScene, nullptr, {.name = "Main Camera", .tag = "MainCamera"});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  camera->farClip = 600.0f;
  // Framed for a 9:16 phone; taller phones see more above and below, never less of the road.
  camera->referenceAspect = 9.0f / 16.0f;
  auto* brain = cameraObject->AddComponent<CameraBrain>();
  brain->blendTime = 0.6f;
  brain->blendEase = Ease::InOutQuad;
  rig.brain = brain;

  rig.manager = ioScene.CreateObject("CameraManager");
  GameObject* machineObject = CreateChild(rig.manager, {.name = "cameraStateMachine"});
  auto* machine = machineObject->AddComponent<StateMachine>();
  machine->machineName = "cameraStateMachine";
  // CameraManager selects states by child index, so the creation order is the state number:
  // inNames[0] becomes the start state, inNames[1] running and inNames[2] the finish.
  for (size_t i = 0; i < rig.shots.size(); ++i) {
    // Inactive: the machine enters the states.
    GameObject* shot = CreateChild(machineObject, {.name = inNames[i], .active = false});
    rig.shots[i] = shot->AddComponent<VirtualCamera>();
  }
  rig.cameras = rig.manager->AddComponent<CameraManager>();
  rig.cameras->MainCamera = camera;
  rig.cameras->cameraStateMachine = machine;
  rig.cameras->ShotCam00 = rig.shots[0];
  rig.cameras->ShotCam01 = rig.shots[1];
  rig.cameras->ShotCam02 = rig.shots[2];
  return rig;
}

}  // namespace rs
