/*
 * Computes where the heading and card holders go from the safe area's corners, then writes that to
 * their transforms. SafeArea converts the corners to canvas units, For turns them into an
 * arrangement without touching the scene, and Refresh applies it. Update repeats this when the
 * corners differ from those last applied.
 */
#include "ui/EndScreenLayout.h"

#include <algorithm>

#include "platform/base/FieldWriter.h"
#include "platform/base/Screen.h"
#include "platform/ui/Canvas.h"

namespace rs {

EndScreenLayout::Arrangement EndScreenLayout::For(const Vec2& inSafeMin, const Vec2& inSafeMax) const {
  Arrangement a;
  const Vec2 safe = inSafeMax - inSafeMin;
  const float column = safe.x * 0.5f;  // each half of a side-by-side layout
  // With the default card of 620 and margin of 40, each half needs 700 units, so the safe area
  // must be 1400 wide.
  a.sideBySide = column >= cardSize.x + 2.0f * margin;
  if (!a.sideBySide) {
    // Portrait: the card down to its design gap above the bottom, never higher than designed.
    a.rewards.position = Vec2(0.0f, std::min(cardY, inSafeMin.y + cardGap + cardSize.y * 0.5f));
    // The headings keep the default Place, which also undoes an earlier wide layout.
    return a;
  }
  // Wide: both pieces centred in the room under the HUD row, the card on the right half.
  const float top = inSafeMax.y - hudRoom, bottom = inSafeMin.y + margin;
  // The tightest limit wins: a 1600 x 900 safe area gives min(1.6, 720 / 620, 720 / 640) = 1.125.
  const float k = std::min({maxScale, (column - 2.0f * margin) / cardSize.x, (top - bottom) / cardSize.y});
  const float middle = (top + bottom) * 0.5f;
  const float left = inSafeMin.x + column * 0.5f, right = inSafeMax.x - column * 0.5f;
  a.rewards = {Vec2(right, middle), k};
  // The block's middle lies winHeadingY above its holder's origin, so the holder drops by that
  // distance, scaled.
  a.win = {Vec2(left, middle - k * winHeadingY), k};
  a.lose = {Vec2(left, middle - k * loseHeadingY), k};
  return a;
}

bool EndScreenLayout::SafeArea(Vec2& outMin, Vec2& outMax) const {
  const GameObject* o = gameObject();
  const Canvas* canvas = o != nullptr ? Canvas::Of(*o) : nullptr;
  if (canvas == nullptr) return false;
  const Screen& screen = Screen::Get();
  const Vec2 centre = screen.size() * 0.5f;
  const float k = canvas->scaleFactor();
  outMin = (screen.safeAreaMin() - centre) / k;
  outMax = (screen.safeAreaMax() - centre) / k;
  return true;
}

void EndScreenLayout::Refresh() {
  // Stores the corners directly as the applied ones; off a canvas the holders stay untouched.
  if (!SafeArea(appliedMin_, appliedMax_)) return;
  const Arrangement a = For(appliedMin_, appliedMax_);
  const auto place = [](const ObjRef& inHolder, const Place& inPlace) {
    GameObject* holder = inHolder.get();
    if (holder == nullptr) return;
    Transform& t = holder->transform();
    t.SetLocalPosition(Vec3(inPlace.position, t.localPosition().z));
    t.SetLocalScale(Vec3(inPlace.scale, inPlace.scale, 1.0f));
  };
  place(winHeading, a.win);
  place(loseHeading, a.lose);
  place(rewardsPlace, a.rewards);
}

void EndScreenLayout::Update() {
  Vec2 min, max;
  if (SafeArea(min, max) && (min != appliedMin_ || max != appliedMax_)) Refresh();
}

void EndScreenLayout::Describe(FieldWriter& ioOut) const {
  ioOut.Field("winHeading", winHeading.get());
  ioOut.Field("loseHeading", loseHeading.get());
  ioOut.Field("rewardsPlace", rewardsPlace.get());
  ioOut.Field("cardSize", Vec3(cardSize, 0.0f));
  ioOut.Field("cardY", cardY);
  ioOut.Field("cardGap", cardGap);
  ioOut.Field("winHeadingY", winHeadingY);
  ioOut.Field("loseHeadingY", loseHeadingY);
  ioOut.Field("hudRoom", hudRoom);
  ioOut.Field("margin", margin);
  ioOut.Field("maxScale", maxScale);
}

}  // namespace rs
