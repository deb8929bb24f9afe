/*
 * Keeps canvases centred on the screen at their scale and walks their objects to record a frame.
 * Each canvas registers itself on construction, and both the resize and the draw walk go through
 * that registry. Scale changes, waking and enabling all end in Pin, which writes the transform.
 * RecordFrame starts the list's frame, then DrawAll adds images and texts to it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/render/Canvas2D.h"
#include "platform/base/Context.h"
#include "platform/base/FieldWriter.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rs {

namespace {
// Every live canvas of an engine context, in creation order.
struct CanvasList {
  std::vector<Canvas*> canvases;
};
}  // namespace

std::vector<Canvas*>& Canvas::Registry() { return Context::Current().Own<CanvasList>().canvases; }

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() {
  // Registry() goes through the current context, so a canvas that outlives it has no list to
  // leave.
  if (!Context::installed()) return;
  std::vector<Canvas*>& r = Registry();
  // Keeps the order of the rest, which decides between canvases of equal sortingOrder.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::ScreenResized() {
  for (Canvas* c : Registry()) {
    if (c->gameObject() == nullptr) continue;
    if (CanvasScaler* scaler = c->GetComponent<CanvasScaler>()) {
      scaler->Refresh();
    } else {
      c->Pin();
    }
  }
}

void Canvas::SetScaleFactor(float inFactor) {
  scaleFactor_ = inFactor > 0.0f ? inFactor : 1.0f;
  if (gameObject() != nullptr) Pin();
}

Vec2 Canvas::ScreenToCanvas(const Vec2& inScreen) {
  // On a 720 x 1280 screen the corner (0, 0) gives (-360, -640); the scale factor plays no part.
  return inScreen - Screen::Get().size() * 0.5f;
}

Vec2 Canvas::CanvasToScreen(const Vec2& inCanvas) {
  return inCanvas + Screen::Get().size() * 0.5f;
}

Canvas* Canvas::Of(const GameObject& inObject) {
  for (const Transform* t = &inObject.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

Vec2 Canvas::SizeOf(const GameObject& inObject) {
  const Canvas* c = Of(inObject);
  return c != nullptr ? c->size() : Screen::Get().size();
}

bool Canvas::IsRootOf(const Scene& inScene) const {
  const GameObject* o = gameObject();
  if (o == nullptr || &o->scene() != &inScene || !o->activeInHierarchy() || o->isPendingDestroy()) return false;
  const Transform* parent = o->transform().parent();
  // A nested canvas is no root: its objects are reached through the outer one and would otherwise
  // be visited twice.
  return parent == nullptr || Of(*parent->gameObject()) == nullptr;
}

void Canvas::Pin() {
  Transform& t = transform();
  t.SetRotation(Quat(1, 0, 0, 0));
  const Transform* parent = t.parent();
  const Vec3 parentScale = parent != nullptr ? parent->lossyScale() : Vec3(1.0f);
  const float k = scaleFactor_;
  // Divides out the parent's scale so that the world scale is k: factor 1.5 under a parent scaled
  // 2 gives 0.75. An axis the parent scales to 0 takes k itself, which avoids a division by zero.
  t.SetLocalScale(Vec3(parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k,
                       parentScale.z != 0 ? k / parentScale.z : k));
  t.SetPosition(Vec3(CanvasToScreen(Vec2(0.0f)), 0.0f));
}

void Canvas::Awake() { Pin(); }
void Canvas::OnEnable() { Pin(); }

void Canvas::RecordFrame(const Scene& inScene, Canvas2D& ioList, int inWidth, int inHeight) {
  ioList.BeginFrame(inWidth, inHeight);
  DrawAll(inScene, ioList);
}

void Canvas::DrawAll(const Scene& inScene, Canvas2D& ioList) {
  ForEachInDrawOrder(inScene, [&ioList](GameObject& o) {
    for (const auto& c : o.components()) {
      Component* comp = c.get();
      // Skips just this component; the object's children are still visited.
      if (!comp->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(comp)) {
        image->Draw(ioList);
      } else if (const auto* text = dynamic_cast<const Text*>(comp)) {
        text->Draw(ioList);
      }
    }
  });
}

void Canvas::Describe(FieldWriter& ioOut) const {
  ioOut.Field("sortingOrder", sortingOrder);
  ioOut.Field("scaleFactor", scaleFactor_);
}

}  // namespace rs
