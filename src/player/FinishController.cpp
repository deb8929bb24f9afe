/*
 * Reports how many finish entries hold a live reference, so the counts can be lower than the list
 * sizes.
 */
#include "player/FinishController.h"

#include "platform/base/FieldWriter.h"

namespace rs {

void FinishController::Describe(FieldWriter& ioOut) const {
  int characters = 0;
  for (const LevelEndCharacters& c : levelEndCharacter) {
    if (c.stickPos) ++characters;
  }
  int poses = 0;
  for (const TransformRef& t : maskTransforms) {
    if (t) ++poses;
  }
  ioOut.Field("levelEndCharacter", characters);
  ioOut.Field("maskTransforms", poses);
}

}  // namespace rs
