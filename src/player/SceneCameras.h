// The two cameras the track triggers need, reached through the scene's CameraManager: the
// main camera (coin pickups turn world points into screen points with it) and the finish
// camera, switched on at every mask point and framed on the finish of the level being
// played (each finish aims it at itself when it is built).
//
// Without a CameraManager in the scene (a test scene) the
// main camera is the engine's main camera and the finish camera is nothing.
#pragma once

namespace rs {

class Camera;
class GameObject;

// CameraManager.MainCamera, or Camera::main() when there is no manager; may be null.
Camera* SceneMainCamera();
// Activates the object of CameraManager.ShotCam02; nothing without a manager.
void ActivateFinishCamera();
// Makes CameraManager.ShotCam02 keep its offsets from, and look at, inFinish (its offsets
// are in the finish's heading frame); nothing without a manager.
void AimFinishCamera(GameObject& inFinish);

}  // namespace rs
