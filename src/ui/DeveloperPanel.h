// The developer panel's read-out: frame time, the level being played and the game state,
// rewritten every frame into one label ("16.7 ms  Level 3  State 1").
//
// The text is assembled in a reused buffer with the number writer, so the read-out
// allocates nothing per frame once its buffer has grown to the longest line. The panel is
// shown only when `UIManager.isPanelDeveloperActive` is set; while its object is hidden the
// component does not run.
#pragma once

#include <string>

#include "platform/scene/Scene.h"

namespace rs {

class Text;

class DeveloperPanel : public Component {
 public:
  Ref<Text> label;  // the read-out

  void Awake() override;
  void Update() override;
  const char* TypeName() const override { return "DeveloperPanel"; }
  void Describe(FieldWriter& ioOut) const override;

  // Writes the read-out for a frame of inFrameSeconds, level number inLevel (as the player
  // sees it) and game state inState (-1: none yet) into ioText, reusing its buffer.
  static void Format(std::string& ioText, float inFrameSeconds, int inLevel, int inState);

 private:
  std::string buffer_;
};

}  // namespace rs
