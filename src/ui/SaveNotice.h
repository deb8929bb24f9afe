// The notice that the player's progress is not being saved: a small strip below the HUD
// ("Progress not saved: disk full") shown while any save keeps failing and hidden again
// once the files are written. The saves themselves are retried by their owners; this
// only tells the player, who can free space or close the game before losing more.
//
// Lives on an object that stays active; `panel` (hidden at first) holds the strip and
// `label` its text. The text is rewritten only when the reason changes.
#pragma once

#include <string>

#include "platform/scene/Scene.h"

namespace rs {

class Text;

class SaveNotice : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Text> label;

  void Update() override;
  const char* TypeName() const override { return "SaveNotice"; }
  void Describe(FieldWriter& ioOut) const override;

  // The words shown for a failure of reason `inReason` ("disk full").
  static std::string Words(std::string_view inReason);

 private:
  std::string shownReason_;  // empty: the notice is hidden
};

}  // namespace rs
