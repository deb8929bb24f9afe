/*
 * Passes a colour number to the ObjectFormations of an entering layer 7 object; one without that
 * component goes through unchanged.
 */
#include "player/PaintBlue.h"

#include "platform/base/FieldWriter.h"
#include "player/ObjectFormations.h"

namespace rs {

void PaintBlue::OnTriggerEnter(GameObject& inOther) {
  if (inOther.layer() != 7) return;
  if (auto* formations = inOther.GetComponent<ObjectFormations>()) formations->ChangeColor(isBlue ? 1 : 2);
}

void PaintBlue::Describe(FieldWriter& ioOut) const { ioOut.Field("isBlue", isBlue); }

}  // namespace rs
