// The scene's cameras as the track triggers see them, provided by the camera switching of
// the controls (controls/CameraManager), which sits above the player. See SceneCameras for
// what a scene without one gets.
#pragma once

#include "platform/base/Manager.h"

namespace rs {

class Camera;
class VirtualCamera;

class TrackCameras : public Manager<TrackCameras> {
 public:
  // The scene's main camera; may be null.
  virtual Camera* mainCamera() const = 0;
  // The finish camera (switched on at every mask point, aimed at each finish); may be null.
  virtual VirtualCamera* finishCamera() const = 0;

 protected:
  TrackCameras() = default;
  ~TrackCameras() = default;
};

}  // namespace rs
