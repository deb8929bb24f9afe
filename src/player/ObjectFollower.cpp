/*
 * Eases an item's sideways position toward another transform and runs its scale pulse and delayed
 * layer change. Start records the resting and peak scales that the pulse later uses, so it must
 * run before ScaleUp or ScaleDown. Following is switched by one flag and read each frame, while
 * the pulse and the layer change run on their own once started.
 */
#include "player/ObjectFollower.h"

#include <algorithm>

#include "core/DataManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/time/Time.h"
#include "platform/time/Tweens.h"

namespace rs {

void ObjectFollower::Start() {
  // The x scale stands for all three axes, because the tweens write one value to each of them.
  startScale = transform().localScale().x;
  const DataManager* data = DataManager::Instance();
  maxScale = startScale + (data ? data->ScaleBuffer : 0.0f);
}

void ObjectFollower::Update() {
  if (!follow) return;
  const Transform* target = followObject.get();
  if (target == nullptr) return;
  Transform& t = transform();
  const Vec3 current = t.position();
  desiredPos = current;
  desiredPos.x = target->position().x;
  const DataManager* data = DataManager::Instance();
  const float rate = data ? data->LerpSpeed : 0.0f;
  // At a rate of 10 and a frame of 0.02 s, k is 0.2, so a gap of 1 closes by 0.2. The clamp keeps
  // a long frame from overshooting the target.
  const float k = std::clamp(rate * Time::deltaTime(), 0.0f, 1.0f);
  if (desiredPos.x == current.x || k == 0.0f) return;
  Vec3 next = current + (desiredPos - current) * k;
  // Only x moves: keep y and z exactly as the parent carries them.
  next.y = current.y;
  next.z = current.z;
  // Takes the target's x directly, because the sum above can miss it by a rounding error.
  if (k >= 1.0f) next.x = desiredPos.x;
  t.SetPosition(next);
}

void ObjectFollower::EnableFollow(Transform* _followObject) {
  followObject = _followObject;
  follow = true;
}

void ObjectFollower::DisableFollow(bool change) {
  if (change) StartSequence(this, ChangeLayer());
  // `followObject` keeps its old value; Update ignores it while the flag is false.
  follow = false;
}

void ObjectFollower::ScaleUp() {
  const DataManager* data = DataManager::Instance();
  if (data == nullptr) return;
  Tweens::Get().ScaleTo(gameObject(), Vec3(maxScale), data->ScaleTime).SetEase(data->ScaleEase).OnComplete([this] {
    ScaleDown();
  });
}

void ObjectFollower::ScaleDown() {
  const DataManager* data = DataManager::Instance();
  if (data == nullptr) return;
  Tweens::Get().ScaleTo(gameObject(), Vec3(startScale), data->ScaleTime).SetEase(data->ScaleEase);
}

Sequence ObjectFollower::ChangeLayer() {
  co_await Wait(kChangeLayerDelay);
  gameObject()->SetLayer(kLooseLayer);
}

void ObjectFollower::Describe(FieldWriter& ioOut) const {
  ioOut.Field("follow", follow);
  const Transform* target = followObject.get();
  ioOut.Field("followObject", target ? target->gameObject() : nullptr);
  ioOut.Field("startScale", startScale);
  ioOut.Field("maxScale", maxScale);
}

}  // namespace rs
