/*
 * Places a label in three steps each frame: get it under a canvas, decide whether it may show,
 * then move it to the projected point. A frame that finds no canvas ends early and leaves the
 * label's visibility and place untouched.
 */
#include "player/WorldLabel.h"

#include "core/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/base/FieldWriter.h"
#include "platform/ui/Text.h"
#include "player/SceneCameras.h"

namespace rs {

namespace {
constexpr int kSearchInterval = 15;  // frames between looks for a canvas
}

void WorldLabel::Update() {
  Text* text = label.get();
  if (text == nullptr) return;
  GameObject* labelObject = text->gameObject();
  if (Canvas::Of(*labelObject) == nullptr) {
    // The counter starts at 0, so the first frame searches at once; after a failed search 14
    // frames are skipped and the 15th looks again.
    if (--framesToSearch_ > 0) return;
    framesToSearch_ = kSearchInterval;
    Canvas* canvas = scene().FindComponent<Canvas>();
    if (canvas == nullptr) return;
    labelObject->transform().SetParent(&canvas->transform(), false);
  }
  const GameManager* game = GameManager::Instance();
  const Camera* camera = SceneMainCamera();
  bool show = game != nullptr && game->GameActive && camera != nullptr;
  Vec3 screen(0.0f);
  if (show) {
    screen = camera->WorldToScreenPoint(transform().position());
    show = screen.z > 0.0f;
  }
  if (labelObject->activeSelf() != show) labelObject->SetActive(show);
  // A canvas object's world position is its screen point.
  if (show) labelObject->transform().SetPosition(Vec3(screen.x, screen.y, 0.0f));
}

void WorldLabel::Describe(FieldWriter& ioOut) const { ioOut.Field("label", label ? label->gameObject() : nullptr); }

}  // namespace rs
