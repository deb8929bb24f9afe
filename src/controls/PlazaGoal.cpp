/*
 * Holds the buddy inside a circle first, then collects coins around the corrected position, so
 * reach is measured from where the buddy ends the step. The label is rewritten only at start and
 * after a find. Without a plaza object, Update does neither.
 */
#include "controls/PlazaGoal.h"

#include <cmath>

#include "platform/base/FieldWriter.h"
#include "platform/ui/Text.h"

namespace rs {

void PlazaGoal::Start() { ShowCount(); }

void PlazaGoal::Update() {
  const GameObject* centre = plaza.get();
  if (centre == nullptr) return;
  // The edge: back onto the circle, along the line to the centre (flat, y kept).
  const Vec3 c = centre->transform().position();
  Vec3 at = transform().position();
  const Vec2 off(at.x - c.x, at.z - c.z);
  const float far = glm::length(off);
  // With radius 3 and the buddy 4 out, off shrinks by 0.75 and keeps its bearing.
  if (far > radius && far > 0.0f) {
    const Vec2 edge = off * (radius / far);
    at = Vec3(c.x + edge.x, at.y, c.z + edge.y);
    transform().SetPosition(at);
  }
  // The coins within reach.
  bool changed = false;
  for (const ObjRef& ref : coins) {
    GameObject* coin = ref.get();
    // Skipping inactive coins keeps a found one from counting twice.
    if (coin == nullptr || !coin->activeSelf()) continue;
    const Vec3 p = coin->transform().position();
    if (std::hypot(p.x - at.x, p.z - at.z) > reach) continue;
    coin->SetActive(false);
    ++found_;
    changed = true;
  }
  if (changed) ShowCount();
}

void PlazaGoal::ShowCount() {
  Text* t = label.get();
  if (t == nullptr) return;
  const int total = static_cast<int>(coins.size());
  // An empty coin list gives 0 >= 0, so total > 0 stops it from announcing success.
  if (found_ >= total && total > 0) {
    t->SetText("All coins found!");
  } else {
    t->SetNumber(found_, "Coins found: ");
    t->text += "/" + std::to_string(total);
  }
}

void PlazaGoal::Describe(FieldWriter& ioOut) const {
  ioOut.Field("radius", radius);
  ioOut.Field("coins", static_cast<int>(coins.size()));
  ioOut.Field("found", found_);
}

}  // namespace rs
