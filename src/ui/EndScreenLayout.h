// Places the end-of-level screens for the shape of the screen they are shown on.
//
// The win and lose screens are two pieces: a heading block (title, message and, on a win,
// the progress mask) and the reward card (meter, collect, next). Each sits on a holder
// object whose position and scale this component sets; what animates them (a panel's drop,
// the card's pop by scale) moves the objects under the holders, so layout and animation
// never fight.
//
// - Portrait (the design screen, a tablet, a small or tall phone): the heading blocks keep
//   their design place and the card keeps its design gap above the bottom edge of the safe
//   area, so on a tall phone the card and its buttons come down into thumb reach and the
//   heading stays centred in the room between the HUD and the card. The card never rises
//   above its design place.
// - Wide (a landscape window or tablet, when each half of the safe area holds the card with
//   a margin on both sides): heading on the left half, card on the right, both centred in
//   the room under the HUD row and scaled up together, so their text reads as large as it
//   would on a portrait phone of the same height.
//
// Everything is in canvas units about the canvas centre, y up. Layout runs on Awake and
// whenever Update sees the canvas size or its safe area change (one comparison a frame
// otherwise). Lives on the root canvas's object, after its CanvasScaler.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class EndScreenLayout : public Component {
 public:
  ObjRef winHeading;    // holds the win panel's title, message and progress mask
  ObjRef loseHeading;   // holds the lose panel's title and message
  ObjRef rewardsPlace;  // holds the reward card

  // The design screen's pieces (canvas units).
  Vec2 cardSize{620.0f, 640.0f};
  float cardY = -250.0f;         // the card's centre on the design screen
  float cardGap = 70.0f;         // the design screen's room under the card
  float winHeadingY = 286.0f;    // the middle of the win heading block
  float loseHeadingY = 395.0f;   // the middle of the lose heading block
  float hudRoom = 140.0f;        // kept free under the top of the safe area for the HUD row
  float margin = 40.0f;          // kept free at the other edges, and each side of the card
  float maxScale = 1.6f;         // the most a wide screen enlarges the pieces

  struct Place {
    Vec2 position{0.0f};
    float scale = 1.0f;
    bool operator==(const Place&) const = default;
  };
  struct Arrangement {
    Place win, lose, rewards;
    bool sideBySide = false;
  };
  // Where the holders go on a safe area with those corners (canvas units).
  Arrangement For(const Vec2& inSafeMin, const Vec2& inSafeMax) const;

  // Places the holders for the current screen.
  void Refresh();

  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Update() override;
  const char* TypeName() const override { return "EndScreenLayout"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  // The corners of the screen's safe area in this canvas's units; false off a canvas.
  bool SafeArea(Vec2& outMin, Vec2& outMax) const;
  Vec2 appliedMin_{0.0f}, appliedMax_{0.0f};  // what the last layout was made for
};

}  // namespace rs
