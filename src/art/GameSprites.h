// The game's sprites, painted by code into the engine's SpriteLibrary (no image files).
//
// Sprites (native size in pixels):
//   "coin" 128x128 (gold disc, rim, "$"), "star" 128x128, "gear", "sound_on", "sound_off",
//   "vibrate_on", "vibrate_off", "market" (cart) 128x128 white icons with a dark outline,
//   "button_round" 256x256 (green), "button_wide" 384x128 (rounded, near white: tint it),
//   "panel" 512x512 (rounded, white), "arrow" 48x240 and "slider" 256x256 (the multiplier
//   arrow and its scale, below), "progress_empty_N" / "progress_full_N" 256x160 for N = 0,
//   1, 2 (a carnival mask silhouette, grey and coloured; the pairs share their outline so a
//   fill lines up), "reward_bg_left" / "reward_bg_right" 360x1280 (the two halves of a light
//   sunburst backdrop, each half the size of the 720x1280 screen; tint them), "hand"
//   128x160 (the tutorial finger), "swipe" 256x96 (left-right arrows). The engine's own
//   "white" and "circle" complete the set.
//
// The multiplier pair: the arrow points up from its pivot, the centre of its bottom edge,
// and the scale is a band curved about the centre of ITS bottom edge, from 160 to 250
// pixels out and 25 degrees either side of straight up: green within 5 degrees (x5),
// yellow to 17 degrees (x3), orange to 25 degrees (x2). Give both images the pivot (0.5, 0)
// at the same point and the arrow, swinging +-25 degrees about z, sweeps the band.
//
// Register is called where the game is set up (and by tests that show the game's
// pictures); calling it again changes nothing. Each sprite is painted on first use.
#pragma once

namespace rs {

class GameSprites {
 public:
  // Adds every sprite above to the SpriteLibrary.
  static void Register();

  // Geometry of the "slider" band, degrees and pixels (see above).
  static constexpr float kSliderHalfAngle = 25.0f;
  static constexpr float kSliderInnerRadius = 160.0f;
  static constexpr float kSliderOuterRadius = 250.0f;
};

}  // namespace rs
