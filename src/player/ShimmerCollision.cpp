/*
 * Forwards a layer 7 object's entry to its ObjectFormations; objects without that component are
 * ignored.
 */
#include "player/ShimmerCollision.h"

#include "player/ObjectFormations.h"

namespace rs {

void ShimmerCollision::OnTriggerEnter(GameObject& inOther) {
  if (inOther.layer() != 7) return;
  if (auto* formations = inOther.GetComponent<ObjectFormations>()) formations->ActivateSimmer();
}

}  // namespace rs
