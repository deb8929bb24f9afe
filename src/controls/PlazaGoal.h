// The free-roam plaza's small goal and its edge: coins lie on the plaza for the buddy to
// walk over, a label counts the ones found ("3/5", shown with the mode's joystick), and the
// buddy cannot leave the plaza (it stops at `radius` from the plaza's centre, sliding along
// the edge rather than sticking to it). A found coin vanishes; all found, the label says so. The coins are the plaza's own: they pay nothing and save nothing.
//
// Runs on the buddy's object after the buddy's own step (built after IdleController), so
// the edge holds in the frame the buddy moved.
#pragma once

#include <vector>

#include "platform/scene/Scene.h"

namespace rs {

class Text;

class PlazaGoal : public Component {
 public:
  ObjRef plaza;                // its position is the plaza's centre
  float radius = 3.0f;         // world units the buddy may go from the centre
  float reach = 0.6f;          // world units within which the buddy picks a coin up
  std::vector<ObjRef> coins;   // inactive once found
  Ref<Text> label;             // the count; may be empty

  int found() const { return found_; }

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "PlazaGoal"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void ShowCount();
  int found_ = 0;
};

}  // namespace rs
