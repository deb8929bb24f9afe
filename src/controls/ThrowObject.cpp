#include "controls/ThrowObject.h"

#include "platform/base/FieldWriter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Tweens.h"

namespace rs {

void ThrowObject::Awake() {
  rb = GetComponent<Rigidbody>();
  startPosition = transform().position();
}

void ThrowObject::Start() { DesactivateRb(); }

void ThrowObject::DesactivateRb() {
  Rigidbody* body = rb.get();
  if (body == nullptr) return;  // a throwable without a body is a scene set-up error
  body->SetVelocity(Vec3(0.0f));
  body->SetAngularVelocity(Vec3(0.0f));
  body->SetKinematic(true);
}

void ThrowObject::ActivateRb() {
  if (Rigidbody* body = rb.get()) body->SetKinematic(false);
}

void ThrowObject::Push(const Vec3& inForce) {
  if (Rigidbody* body = rb.get()) body->AddImpulse(inForce);
  ObjectThrowed = true;
}

void ThrowObject::GoStartPosition() {
  // A hop still under way (the pick that brought it to the throw position) stops here, so
  // two hops never fight over the object and the old one's completion never fires.
  Tweens& tweens = Tweens::Get();
  tweens.Kill(gameObject());
  tweens.Jump(gameObject(), startPosition, kJumpPower, 1, kJumpTime);
  tweens.Rotate(gameObject(), Vec3(0.0f), kJumpTime, RotateMode::Fast);
}

void ThrowObject::Describe(FieldWriter& ioOut) const {
  ioOut.Field("startPosition", startPosition);
  ioOut.Field("ObjectThrowed", ObjectThrowed);
}

}  // namespace rs
