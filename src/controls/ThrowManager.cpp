/*
 * Drives a slingshot throw from pointer input, one current object at a time. Picking an object
 * starts its hop, and the landing callback sets isCanThrow, which lets Ready() pass and a drag
 * begin. While the button is held, the pull points feed OnDrag, which computes the force and
 * places the dots; release launches with that stored force. The points, the force and the flags
 * persist between frames, so the order of the steps in Update matters.
 */
#include "controls/ThrowManager.h"

#include "controls/CameraManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowTrajectory.h"
#include "core/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "platform/time/Tweens.h"

namespace rs {

namespace {
constexpr const char* kThrowTag = "tag_ThrowObject";
}

Vec3 ThrowManager::ThrowPoint() const {
  const Transform* p = throwPosition.get();
  return p != nullptr ? p->position() : Vec3(0.0f);  // required by the scene
}

// Gates press, release and hold alike. Once Push marks the object as thrown this turns false, so
// nothing can be dragged until another object has been picked and has landed.
bool ThrowManager::Ready() const {
  const GameManager* game = GameManager::Instance();
  const rs::ThrowObject* current = ThrowObject.get();
  return game != nullptr && game->GameActive && current != nullptr && trajectory && isCanThrow &&
         !current->ObjectThrowed;
}

void ThrowManager::Update() {
  const GameManager* game = GameManager::Instance();
  if (game == nullptr || !game->GameActive) return;
  // 1. Press.
  if (Input::GetMouseButtonDown(0) && Ready() && !isDragging) {
    isDragging = true;
    OnDragStart();
    trajectory->Hide();
    ResetPull();
  }
  // 2. Release.
  if (Input::GetMouseButtonUp(0) && Ready() && isDragging) {
    isDragging = false;
    OnDragEnd();
    trajectory->Hide();
    ResetPull();
  }
  // 3. Hold.
  if (Input::GetMouseButton(0) && isDragging && Ready()) {
    // Runs before the new movement is added, so it works on the points of the frame before. Right
    // after ResetPull both points coincide and the force comes out zero.
    OnDrag();
    const float dt = Time::deltaTime();
    mouseX += Input::GetAxis("Mouse X") * dt;
    mouseZ += Input::GetAxis("Mouse Y") * dt;
    const Vec3 p = ThrowPoint();
    startPoint = p;
    endPoint = Vec3(p.x + mouseX * throwControlSpeed, p.y + mouseZ * throwControlSpeed, p.z - kPullBack);
  }
  // 4. Pick.
  if (Input::GetMouseButtonDown(0)) Pick();
}

void ThrowManager::OnDragStart() {
  startPoint = ThrowObject->pos();
  mouseX = 0.0f;
  mouseZ = kPullStartZ;
}

// Since direction × distance is the pull itself, force equals pull × pushForce. With
// throwControlSpeed 10, pushForce 4 and mouseZ still -0.15, the pull is (0, 1.5, 0.5) and the
// force (0, 6, 2). The zero check keeps coinciding points from causing a division by zero.
void ThrowManager::OnDrag() {
  const Vec3 pull = startPoint - endPoint;
  distance = glm::length(pull);
  direction = distance > 0.0f ? pull / distance : Vec3(0.0f);
  force = direction * distance * pushForce;
  trajectory->UpdateDots(ThrowObject->pos(), force);
  trajectory->Show();
}

void ThrowManager::OnDragEnd() {
  rs::ThrowObject* current = ThrowObject.get();
  // The body has to stop being kinematic first, because an impulse does not move a kinematic body.
  current->ActivateRb();
  current->Push(force);
}

void ThrowManager::ResetPull() {
  mouseX = 0.0f;
  mouseZ = kPullStartZ;
  startPoint = ThrowPoint();
  endPoint = startPoint;
}

void ThrowManager::Pick() {
  if (ThrowTrajectory* dots = trajectory.get()) dots->Hide();
  const CameraManager* cameras = CameraManager::Instance();
  const Camera* camera = cameras != nullptr && cameras->MainCamera ? cameras->MainCamera.get() : Camera::main();
  PhysicsWorld* world = PhysicsWorld::Get();
  if (camera == nullptr || world == nullptr) return;
  const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
  RaycastHit hit;
  if (!world->Raycast(ray.origin, ray.direction, PhysicsWorld::kMaxRayLength, hit)) return;
  GameObject* object = hit.gameObject;
  if (object == nullptr || !object->CompareTag(kThrowTag)) return;
  auto* picked = object->GetComponent<rs::ThrowObject>();
  // Tapping the current object changes nothing here, so a press on it can start a drag without
  // setting off a new hop.
  if (picked == nullptr || picked->ObjectThrowed || picked == ThrowObject.get()) return;

  if (rs::ThrowObject* old = ThrowObject.get(); old != nullptr && !old->ObjectThrowed) old->GoStartPosition();
  isCanThrow = false;
  ThrowObject = picked;
  ResetPull();
  Tweens& tweens = Tweens::Get();
  tweens.Kill(object);  // a hop back to its start still under way
  // Only the hop of the object that is still current when it lands makes it throwable.
  tweens.Jump(object, ThrowPoint(), rs::ThrowObject::kJumpPower, 1, rs::ThrowObject::kJumpTime)
      .OnComplete([self = Ref<ThrowManager>(this), landed = Ref<rs::ThrowObject>(picked)] {
        // This runs when the hop ends, by which time the manager or the ball may be gone, so both
        // are held as Ref and tested first.
        ThrowManager* manager = self.get();
        if (manager != nullptr && landed && manager->ThrowObject == landed) manager->isCanThrow = true;
      });
  tweens.Rotate(object, Vec3(0.0f), rs::ThrowObject::kJumpTime, RotateMode::Fast);
}

void ThrowManager::Describe(FieldWriter& ioOut) const {
  ioOut.Field("ThrowObject", ThrowObject ? ThrowObject->gameObject() : nullptr);
  ioOut.Field("trajectory", trajectory ? trajectory->gameObject() : nullptr);
  ioOut.Field("pushForce", pushForce);
  ioOut.Field("isDragging", isDragging);
  ioOut.Field("isCanThrow", isCanThrow);
  ioOut.Field("startPoint", startPoint);
  ioOut.Field("endPoint", endPoint);
  ioOut.Field("direction", direction);
  ioOut.Field("force", force);
  ioOut.Field("distance", distance);
  ioOut.Field("mouseX", mouseX);
  ioOut.Field("mouseZ", mouseZ);
  ioOut.Field("throwPosition", throwPosition ? throwPosition->gameObject() : nullptr);
  ioOut.Field("throwControlSpeed", throwControlSpeed);
}

}  // namespace rs
