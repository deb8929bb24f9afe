/*
 * Turns the screen size into a canvas scale and moves anchored objects to fit the safe area.
 * Refresh does the whole layout: it records the inputs in applied_, scales the canvas, then
 * converts the safe area with the new factor and walks the object tree. Update rebuilds the inputs
 * and calls Refresh only when they differ from applied_.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FieldWriter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiAnchor.h"

namespace rs {

namespace {

// inRoot lets the walk start on the scaler's own canvas, which the check for a nested one would
// otherwise stop at once.
void PlaceAnchored(GameObject& ioObject, const Vec2& inMin, const Vec2& inMax, bool inRoot) {
  // A canvas further down lays out on its own.
  if (!inRoot && ioObject.GetComponent<Canvas>() != nullptr) return;
  if (const UiAnchor* a = ioObject.GetComponent<UiAnchor>()) {
    const Vec2 at = a->PlaceOn(inMin, inMax);
    Transform& t = ioObject.transform();
    const Vec3 now = t.localPosition();
    if (now.x != at.x || now.y != at.y) t.SetLocalPosition(Vec3(at, now.z));
  }
  for (int i = 0; i < ioObject.childCount(); ++i) PlaceAnchored(*ioObject.child(i), inMin, inMax, false);
}

}  // namespace

float CanvasScaler::ScaleFor(const Vec2& inScreen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || inScreen.x <= 0.0f || inScreen.y <= 0.0f) {
    return 1.0f;
  }
  const float byWidth = inScreen.x / referenceResolution.x;
  const float byHeight = inScreen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
      return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  if (m == 0.0f) return byWidth;
  if (m == 1.0f) return byHeight;
  // Halfway in log space is the geometric mean: a width ratio of 2 and a height ratio of 1 at m =
  // 0.5 give exp2(0.5), about 1.41. The two ends return earlier, so they stay exact instead of
  // going through the logarithm and back.
  return std::exp2(std::log2(byWidth) * (1.0f - m) + std::log2(byHeight) * m);
}

CanvasScaler::Applied CanvasScaler::Current() const {
  const Screen& screen = Screen::Get();
  // The resulting scale covers the settings: a change that leaves it the same needs no new layout.
  // The insets are compared as well, since they can change while the size does not.
  return {screen.width(), screen.height(), screen.safeAreaInsets(), ScaleFor(screen.size())};
}

void CanvasScaler::Refresh() {
  GameObject* o = gameObject();
  Canvas* canvas = o != nullptr ? o->GetComponent<Canvas>() : nullptr;
  if (canvas == nullptr) return;
  applied_ = Current();
  canvas->SetScaleFactor(applied_.scale);

  // The safe area in canvas units about the canvas centre.
  const Screen& screen = Screen::Get();
  const Vec2 centre = screen.size() * 0.5f;
  const float k = canvas->scaleFactor();
  // With a 1080 x 1920 screen, k = 1.5 and a safe minimum of (0, 90), this gives (-360, -580).
  const Vec2 min = (screen.safeAreaMin() - centre) / k;
  const Vec2 max = (screen.safeAreaMax() - centre) / k;
  PlaceAnchored(*o, min, max, true);
}

void CanvasScaler::Update() {
  if (!(Current() == applied_)) Refresh();
}

void CanvasScaler::Describe(FieldWriter& ioOut) const {
  ioOut.Field("uiScaleMode", std::string_view(uiScaleMode == ScaleMode::ConstantPixelSize ? "ConstantPixelSize"
                                                                                            : "ScaleWithScreenSize"));
  ioOut.Field("screenMatchMode",
              std::string_view(screenMatchMode == ScreenMatchMode::Expand   ? "Expand"
                               : screenMatchMode == ScreenMatchMode::Shrink ? "Shrink"
                                                                            : "MatchWidthOrHeight"));
  ioOut.Field("referenceResolution", Vec3(referenceResolution, 0.0f));
  ioOut.Field("matchWidthOrHeight", matchWidthOrHeight);
  ioOut.Field("scaleFactor", scaleFactor);
}

}  // namespace rs
