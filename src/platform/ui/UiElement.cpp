/*
 * Works out how large a canvas object is and which screen rectangle it covers. Sizes resolve
 * upwards: ResolvedSize asks ParentSize, which may call ResolvedSize on an ancestor, until an
 * element with a fixed size or the canvas ends the chain. RectOf then applies world scale,
 * rotation and pivot to that size, and Contains tests points against the result.
 */
#include "platform/ui/UiElement.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/base/FieldWriter.h"
#include "platform/ui/Image.h"

namespace rs {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

Vec2 Rotate(const Vec2& inV, float inDegrees) {
  const float c = std::cos(inDegrees * kDeg), s = std::sin(inDegrees * kDeg);
  return {inV.x * c - inV.y * s, inV.x * s + inV.y * c};
}

}  // namespace

bool UiRect::Contains(const Vec2& inCanvasPoint) const {
  if (size.x <= 0.0f || size.y <= 0.0f) return false;
  // Turns the point back into the rectangle's own axes. For a 100 by 20 rectangle turned 90
  // degrees, a point 40 above the centre becomes (40, 0) and is inside.
  const Vec2 local = Rotate(inCanvasPoint - centre, -rotation);
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

Vec2 UiElement::ResolvedSize() const {
  if (!stretch && minShareOfParent.x <= 0.0f && minShareOfParent.y <= 0.0f) return size;
  const Vec2 parent = ParentSize();
  if (stretch) return parent;
  // Per axis: size (300, 400) with shares (0.5, 1) of a 1000 by 800 parent gives (500, 800).
  return glm::max(size, parent * minShareOfParent);
}

Vec2 UiElement::ParentSize() const {
  // Ancestors without a UiElement are passed over. The canvas is tested first, so a UiElement on
  // the canvas object itself is not used.
  for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    GameObject* o = t->gameObject();
    if (o->GetComponent<Canvas>() != nullptr) break;
    if (const UiElement* u = o->GetComponent<UiElement>()) return u->ResolvedSize();
  }
  return Canvas::SizeOf(*gameObject());
}

bool UiElement::RectOf(const GameObject& inObject, UiRect& outRect) {
  const Canvas* canvas = Canvas::Of(inObject);
  if (canvas == nullptr) return false;
  const Transform& t = inObject.transform();

  Vec2 size(0.0f), pivot(0.5f);
  if (const UiElement* u = inObject.GetComponent<UiElement>()) {
    size = u->ResolvedSize();
    pivot = u->pivot;
  } else if (const Image* image = inObject.GetComponent<Image>()) {
    size = image->PreferredSize();
  }

  // The canvas sits unturned and unscaled at the screen centre, so positions relative to
  // it are canvas pixels.
  const Vec3 rel = t.position() - canvas->transform().position();
  const Vec3 xAxis = t.rotation() * Vec3(1, 0, 0);
  const Vec3 scale = t.lossyScale();
  // A mirrored object has a negative scale; the absolute value keeps the size positive, as
  // Contains rejects anything else.
  outRect.scale = Vec2(std::abs(scale.x), std::abs(scale.y));
  outRect.rotation = std::atan2(xAxis.y, xAxis.x) / kDeg;
  outRect.size = size * outRect.scale;
  // The pivot sits at the object's position, so the centre is offset from it: pivot (0.5, 0) on a
  // 400 by 200 pixel rectangle puts the centre 100 above, or 100 to the left after a 90 degree
  // turn.
  outRect.centre = Vec2(rel) + Rotate((Vec2(0.5f) - pivot) * outRect.size, outRect.rotation);
  return true;
}

void UiElement::Describe(FieldWriter& ioOut) const {
  ioOut.Field("size", Vec3(size, 0.0f));
  ioOut.Field("pivot", Vec3(pivot, 0.0f));
  ioOut.Field("stretch", stretch);
  ioOut.Field("minShareOfParent", Vec3(minShareOfParent, 0.0f));
}

}  // namespace rs
