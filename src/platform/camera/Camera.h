// The scene camera: a perspective view from an object's pose, and the conversions between
// world points and screen pixels that the game needs (coin pickups fly from the point where
// they were touched; the throw mode casts its pick ray through the pointer).
//
// Conventions
// - The camera looks along its object's forward axis (+z of its world rotation), with +y up
//   and +x to the right of the picture. Scale of the object is ignored.
// - Screen points are pixels with the origin at the BOTTOM-LEFT corner, x right, y up, in a
//   screen of `screenWidth()` x `screenHeight()` pixels (720 x 1280 until the backend says
//   otherwise). The z of a screen point is the distance in world units in front of the
//   camera, measured along its view axis (negative behind it).
// - `view()` maps world points into an OpenGL-style eye space (x right, y up, looking down
//   -z); `projection()` is the usual OpenGL clip transform with depth -1..1. A renderer uses
//   projection() * view() as is. Projection and the conversions use verticalFieldOfView().
//
// `Camera::main()` is the enabled camera tagged "MainCamera", or else the first enabled
// camera; cameras register while enabled, so the answer never dangles.
#pragma once

#include "platform/base/Math.h"
#include "platform/base/Screen.h"
#include "platform/scene/Scene.h"

namespace rs {

// A half-line: origin and unit direction, world units.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 GetPoint(float inDistance) const { return origin + direction * inDistance; }
};

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees; typical 40..70
  // Width / height of the screen the field of view is set for; 0: none. On a narrower
  // screen (a tall phone) the vertical view opens up so that the picture keeps the width it
  // has at this aspect, instead of cropping the sides of the road. Wider screens keep
  // fieldOfView as it is.
  float referenceAspect = 0.0f;
  float nearClip = 0.3f;      // world units in front of the camera
  float farClip = 1000.0f;    // world units

  // The camera the game sees through, or null when no camera is enabled.
  static Camera* main();

  // The engine context's screen (see Screen.h), pixels; headless runs keep 720 x 1280.
  static int screenWidth() { return Screen::Get().width(); }
  static int screenHeight() { return Screen::Get().height(); }
  static float aspect() { return static_cast<float>(screenWidth()) / static_cast<float>(screenHeight()); }

  // World point -> (x, y) in pixels from the bottom-left, z = distance in front (world units).
  // Points behind the camera come out mirrored with a negative z, as in the common engines.
  Vec3 WorldToScreenPoint(const Vec3& inWorld) const;
  // Screen pixel (+ distance in front as z) -> world point; the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& inScreen) const;
  // The ray from the near plane through a pixel (bottom-left origin), direction unit length.
  Ray ScreenPointToRay(const Vec2& inPixel) const;

  // The vertical field of view the picture is drawn with, degrees: fieldOfView, opened up
  // on screens narrower than referenceAspect.
  float verticalFieldOfView() const;

  Mat4 view() const;        // world -> eye space (OpenGL style, looking down -z)
  Mat4 projection() const;  // eye -> clip space, from fieldOfView, aspect() and the clips

  const char* TypeName() const override { return "Camera"; }
  void Describe(FieldWriter& ioOut) const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();
};

}  // namespace rs
