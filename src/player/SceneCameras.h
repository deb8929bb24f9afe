// The two cameras the track triggers need, reached through the scene's CameraManager: the
// main camera (coin pickups turn world points into screen points with it) and the finish
// camera, switched on at every mask point.
//
// Without a CameraManager in the scene (a test scene, a build without the controls) the
// main camera is the engine's main camera and the finish camera is nothing.
#pragma once

namespace rs {

class Camera;

// CameraManager.MainCamera, or Camera::main() when there is no manager; may be null.
Camera* SceneMainCamera();
// Activates the object of CameraManager.ShotCam02; nothing without a manager.
void ActivateFinishCamera();

}  // namespace rs
