/*
 * Paints the game's 2D pictures (icons, buttons, the slider, mask badges, a sunburst) by code
 * instead of loading image files. Each drawing function makes a SpritePainter canvas, lays shapes
 * on it from back to front and hands the result over through Finish. A shape is a function from a
 * pixel position to a signed distance, negative inside, so shapes are joined, cut or thickened by
 * arithmetic on those numbers. Coordinates are pixels with y pointing up. Register ties the
 * drawing functions to the names in SpriteLibrary, and those names repeat the ones given to
 * Finish.
 */
#include "art/GameSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "art/Palette.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpritePainter.h"

namespace rs {

namespace {

using namespace sdf;
using namespace palette;

// ---- icons -------------------------------------------------------------------------

constexpr float kIconOutline = 3.0f;

// A white icon shape with the dark outline that keeps it readable on any button.
template <class Sdf>
void Icon(SpritePainter& ioP, const Sdf& inSdf) {
  // Later layers lie over earlier ones, so the outline goes down first and the white fill then
  // covers whatever part of it falls within the shape.
  ioP.Outline(inSdf, kIconOutline, kOutline);
  ioP.Fill(inSdf, kWhite);
}

// ---- the sprites ---------------------------------------------------------------------

Sprite DrawCoin() {
  SpritePainter p(128, 128);
  const Vec2 c(64, 64);
  // Three layers from the back: a dark disc of radius 62, a lighter one of 53 that leaves a 9
  // pixel rim showing, then a thin dark ring. Taking abs() of the distance to the circle of radius
  // 47 and subtracting 1.5 turns the disc into a ring from 45.5 to 48.5.
  p.Fill([&](Vec2 q) { return Circle(q, c, 62); }, kGoldDark);
  p.Paint([&](Vec2 q) { return Circle(q, c, 53); }, [&](Vec2 q) { return p.Vertical(q, kCoinGold, kGoldLight); });
  p.Fill([&](Vec2 q) { return std::abs(Circle(q, c, 47)) - 1.5f; }, kGoldDark);
  // "$": two bowls of an S and a bar through them.
  const float bowl = 13.0f, stroke = 9.0f;
  auto dollar = [&](Vec2 q) {
    // The bowl centres sit 13 above and below the coin's centre, which is also the bowl radius, so
    // the upper arc's end at 270 degrees and the lower arc's end at 450 (the same direction as 90)
    // both land on the centre and join into one S. Changing the offset without the radius would
    // break the S apart.
    const float upper = Arc(q, c + Vec2(0, bowl), bowl, 15.0f, 270.0f, stroke);
    const float lower = Arc(q, c - Vec2(0, bowl), bowl, 195.0f, 450.0f, stroke);
    const float s = std::min(upper, lower);
    return Union(s, Segment(q, c - Vec2(0, 36), c + Vec2(0, 36), 6.0f));
  };
  p.Fill(dollar, kGoldInk);
  return p.Finish("coin");
}

Sprite DrawStar() {
  SpritePainter p(128, 128);
  auto star = [](Vec2 q) { return Star5(q, {64, 60}, 60, 0.5f); };
  p.Outline(star, 3.0f, kGoldDark);
  p.Paint(star, [&](Vec2 q) { return p.Vertical(q, kCoinGold, kGoldLight); });
  return p.Finish("star");
}

Sprite DrawGear() {
  SpritePainter p(128, 128);
  const Vec2 c(64, 64);
  auto gear = [&](Vec2 q) {
    const Vec2 d = q - c;
    const float angle = std::atan2(d.y, d.x);
    // cos(8 * angle) makes eight teeth per turn. Multiplying by 2.5 before clamping flattens tips
    // and gaps and steepens the sides: from cos = 0.4 upwards the value is 1 and the radius 53,
    // from -0.4 downwards it is 0 and the radius 42.
    const float tooth = std::clamp(std::cos(8.0f * angle) * 2.5f, -1.0f, 1.0f) * 0.5f + 0.5f;
    // On the sides of the teeth the gap measured along the radius is larger than the true distance
    // to the edge; the factor 0.8 shrinks it somewhat.
    const float outer = (glm::length(d) - (42.0f + 11.0f * tooth)) * 0.8f;
    return Subtract(outer, Circle(q, c, 17));
  };
  Icon(p, gear);
  return p.Finish("gear");
}

// The speaker of the two sound icons.
float Speaker(Vec2 q) {
  // Static, because the function runs again for every position sampled and the corner list need
  // not be rebuilt each time.
  static const std::array<Vec2, 6> cone = {Vec2(22, 50), Vec2(44, 50), Vec2(68, 28), Vec2(68, 100), Vec2(44, 78),
                                           Vec2(22, 78)};
  return Polygon(q, cone) - 2.0f;  // slightly rounded corners
}

Sprite DrawSound(bool inOn) {
  SpritePainter p(128, 128);
  if (inOn) {
    Icon(p, [](Vec2 q) {
      // The waves are joined with the speaker into one shape, so a single Icon call outlines and
      // fills them together. Both arcs share the centre (70, 64), at the mouth of the cone, which
      // keeps them concentric.
      const float waves = std::min(Arc(q, {70, 64}, 16, -50, 50, 8), Arc(q, {70, 64}, 32, -50, 50, 8));
      return Union(Speaker(q), waves);
    });
  } else {
    Icon(p, Speaker);
    auto cross = [](Vec2 q) {
      return Union(Segment(q, {82, 48}, {108, 80}, 9), Segment(q, {82, 80}, {108, 48}, 9));
    };
    p.Outline(cross, kIconOutline, kOutline);
    p.Fill(cross, kRed);
  }
  return p.Finish(inOn ? "sound_on" : "sound_off");
}

Sprite DrawVibrate(bool inOn) {
  SpritePainter p(128, 128);
  const Vec2 c(64, 64);
  auto phone = [&](Vec2 q) { return Box(q, c, {21, 36}, 7); };
  Icon(p, phone);
  // The dark screen is painted over the finished phone and sits 2 pixels above its centre, leaving
  // a wider white margin below (12 pixels) than above (8).
  p.Fill([&](Vec2 q) { return Box(q, c + Vec2(0, 2), {14, 26}, 3); }, Color(0.22f, 0.27f, 0.38f, 1));
  if (inOn) {
    // Shaking lines on both sides.
    auto zigzag = [](Vec2 q, float x, float dir) {
      // Starts above any distance on the canvas, so the first segment always replaces it.
      float d = 1e9f;
      const std::array<float, 4> ys = {44, 56, 72, 84};
      for (size_t i = 0; i + 1 < ys.size(); ++i) {
        // Even and odd steps swap the two x values, so each segment starts where the previous one
        // ended. For x = 32 and dir = -1 the corners run 32, 25, 32, 25 at heights 44, 56, 72, 84;
        // dir = 1 leans the other way for the right side.
        const float xa = x + (i % 2 == 0 ? 0.0f : dir * 7.0f), xb = x + (i % 2 == 0 ? dir * 7.0f : 0.0f);
        d = std::min(d, Segment(q, {xa, ys[i]}, {xb, ys[i + 1]}, 6));
      }
      return d;
    };
    Icon(p, [&](Vec2 q) { return Union(zigzag(q, 32, -1), zigzag(q, 96, 1)); });
  } else {
    auto slash = [](Vec2 q) { return Segment(q, {30, 28}, {98, 100}, 9); };
    p.Outline(slash, kIconOutline, kOutline);
    p.Fill(slash, kRed);
  }
  return p.Finish(inOn ? "vibrate_on" : "vibrate_off");
}

Sprite DrawMarket() {
  SpritePainter p(128, 128);
  static const std::array<Vec2, 4> basket = {Vec2(26, 96), Vec2(112, 96), Vec2(98, 54), Vec2(38, 54)};
  Icon(p, [](Vec2 q) {
    // Basket, handle, frame and the two wheels become one distance, so the outline runs around the
    // whole cart and not around each piece where they overlap.
    float d = Polygon(q, basket) - 2.0f;
    d = Union(d, Segment(q, {10, 106}, {28, 98}, 8));
    d = Union(d, Segment(q, {38, 54}, {40, 42}, 7));
    d = Union(d, Segment(q, {40, 42}, {100, 42}, 7));
    d = Union(d, Circle(q, {48, 28}, 10));
    return Union(d, Circle(q, {92, 28}, 10));
  });
  // Slats of the basket.
  p.Fill([](Vec2 q) {
    return std::min({Segment(q, {54, 62}, {52, 88}, 4), Segment(q, {69, 62}, {69, 88}, 4),
                     Segment(q, {84, 62}, {86, 88}, 4)});
  }, kOutline);
  return p.Finish("market");
}

Sprite DrawButtonRound() {
  SpritePainter p(256, 256);
  const Vec2 c(128, 130);
  // The same disc 8 pixels lower and darker shows as a lip below the button. With c.y = 130 the
  // pair spans y = 4 to 248, so both fit the 256 pixel canvas; a larger radius or offset has to be
  // checked against that.
  p.Fill([&](Vec2 q) { return Circle(q, c - Vec2(0, 8), 118); }, Color(0.09f, 0.40f, 0.14f, 1));
  p.Paint([&](Vec2 q) { return Circle(q, c, 118); },
          [&](Vec2 q) { return p.Vertical(q, Color(0.18f, 0.62f, 0.22f, 1), Color(0.42f, 0.88f, 0.40f, 1)); });
  p.Fill([&](Vec2 q) { return std::abs(Circle(q, c, 110)) - 2.0f; }, Color(1, 1, 1, 0.35f));
  p.Fill([&](Vec2 q) { return Ellipse(q, c + Vec2(0, 58), {64, 26}); }, Color(1, 1, 1, 0.22f));
  return p.Finish("button_round");
}

Sprite DrawButtonWide() {
  SpritePainter p(384, 128);
  // The grey box lies 8 pixels below the light one and stays visible as the button's lower edge;
  // together they span y = 4 to 120 of 128.
  p.Fill([](Vec2 q) { return Box(q, {192, 58}, {184, 54}, 44); }, Color(0.62f, 0.62f, 0.66f, 1));
  p.Paint([](Vec2 q) { return Box(q, {192, 66}, {184, 54}, 44); },
          [&](Vec2 q) { return p.Vertical(q, Color(0.86f, 0.86f, 0.88f, 1), kWhite); });
  p.Fill([](Vec2 q) { return Ellipse(q, {192, 96}, {140, 14}); }, Color(1, 1, 1, 0.45f));
  return p.Finish("button_wide");
}

// Drawn at half resolution: a panel is always shown stretched, and its flat inside gains
// nothing from more pixels.
Sprite DrawPanel() {
  SpritePainter p(256, 256);
  // The border is what the white box leaves uncovered: half sizes 127 and 123 give 4 pixels on
  // each side.
  p.Fill([](Vec2 q) { return Box(q, {128, 128}, {127, 127}, 24); }, Color(0.80f, 0.82f, 0.88f, 1));
  p.Fill([](Vec2 q) { return Box(q, {128, 128}, {123, 123}, 21); }, kWhite);
  return p.Finish("panel");  // registered with its native size
}

Sprite DrawArrow() {
  SpritePainter p(48, 240);
  static const std::array<Vec2, 3> head = {Vec2(6, 176), Vec2(42, 176), Vec2(24, 236)};
  // The shaft runs to y = 184 while the head's base is at 176; the overlap keeps the two from
  // parting at the joint.
  auto arrow = [](Vec2 q) { return Union(Segment(q, {24, 14}, {24, 184}, 12), Polygon(q, head) - 1.0f); };
  p.Outline(arrow, 3.0f, kOutline);
  p.Fill(arrow, kWhite);
  p.Fill([](Vec2 q) { return Circle(q, {24, 14}, 10); }, kOutline);
  return p.Finish("arrow");
}

Sprite DrawSlider() {
  SpritePainter p(256, 256);
  // The ring's centre is the middle of the canvas's bottom edge, and angles count from straight
  // up, to both sides. Radii and half angle come from GameSprites, so the picture follows those
  // constants.
  const Vec2 c(128, 0);
  const float r0 = GameSprites::kSliderInnerRadius, r1 = GameSprites::kSliderOuterRadius;
  const float half = GameSprites::kSliderHalfAngle;
  p.Outline([&](Vec2 q) { return RingSector(q, c, r0, r1, half); }, 3.0f, kOutline);
  // Widest sector first: each narrower one covers the middle of the one before. What stays visible
  // is x5 up to 5 degrees, x3 from 5 to 17 and x2 from 17 to the half angle. The separators below
  // repeat the 5 and 17, so change them together.
  p.Fill([&](Vec2 q) { return RingSector(q, c, r0, r1, half); }, Color(1.0f, 0.55f, 0.15f, 1));   // x2
  p.Fill([&](Vec2 q) { return RingSector(q, c, r0, r1, 17.0f); }, Color(1.0f, 0.85f, 0.20f, 1));  // x3
  p.Fill([&](Vec2 q) { return RingSector(q, c, r0, r1, 5.0f); }, Color(0.30f, 0.80f, 0.32f, 1));  // x5
  // Thin separators on the band's boundaries.
  auto ray = [&](Vec2 q, float deg) {
    const Vec2 dir(std::sin(deg * kDeg), std::cos(deg * kDeg));
    return Segment(q, c + dir * r0, c + dir * r1, 2.0f);
  };
  p.Fill([&](Vec2 q) { return std::min({ray(q, 5), ray(q, -5), ray(q, 17), ray(q, -17)}); }, kOutline);
  return p.Finish("slider");
}

// The three carnival masks of the progress pictures, in a 256x160 frame.
float MaskShape(Vec2 q, int inKind) {
  float face = 0.0f;
  switch (inKind) {
    case 0:  // plain oval
      // The two ellipses overlap between x = 94 and 162. Their crossing at x = 128 lies near y =
      // 129, below the tops at 138, and that gives the brow its dip.
      face = Union(Ellipse(q, {88, 84}, {74, 54}), Ellipse(q, {168, 84}, {74, 54}));
      break;
    case 1: {  // cat-eye with pointed tips
      static const std::array<Vec2, 3> left = {Vec2(14, 138), Vec2(34, 80), Vec2(84, 116)};
      static const std::array<Vec2, 3> right = {Vec2(242, 138), Vec2(222, 80), Vec2(172, 116)};
      face = Union(Ellipse(q, {92, 80}, {70, 48}), Ellipse(q, {164, 80}, {70, 48}));
      face = Union(face, Union(Polygon(q, left) - 4.0f, Polygon(q, right) - 4.0f));
      break;
    }
    default: {  // diamond cut
      static const std::array<Vec2, 6> cut = {Vec2(8, 86),    Vec2(64, 146), Vec2(192, 146),
                                              Vec2(248, 86), Vec2(190, 22), Vec2(66, 22)};
      face = Polygon(q, cut) - 3.0f;
      break;
    }
  }
  const float eyes = Union(Ellipse(q, {90, 90}, {26, 15}), Ellipse(q, {166, 90}, {26, 15}));
  // Cut from all three kinds, like the eyes. The ellipse reaches up to y = 48, while the oval's
  // lower edge at x = 128 is near 39, so it leaves a notch there.
  const float nose = Ellipse(q, {128, 22}, {20, 26});
  return Subtract(Subtract(face, eyes), nose);
}

Sprite DrawProgress(int inKind, bool inFull) {
  static const std::array<Color, 3> colours = {Color(0.30f, 0.56f, 0.96f, 1), Color(0.96f, 0.45f, 0.70f, 1),
                                               Color(1.0f, 0.78f, 0.25f, 1)};
  SpritePainter p(256, 160);
  auto mask = [inKind](Vec2 q) { return MaskShape(q, inKind); };
  if (inFull) {
    // Only 0, 1 and 2 are valid here, since the kind indexes the three colours; MaskShape itself
    // would take any other number as the diamond cut.
    const Color base = colours[static_cast<size_t>(inKind)];
    const Color light = SpritePainter::Mix(base, kWhite, 0.45f);
    p.Outline(mask, 3.0f, kOutline);
    p.Paint(mask, [&](Vec2 q) { return p.Vertical(q, base, light); });
    // A glint along the upper rim.
    p.Fill([&](Vec2 q) { return std::max(std::abs(mask(q) + 8.0f) - 2.0f, 100.0f - q.y); }, Color(1, 1, 1, 0.6f));
  } else {
    p.Outline(mask, 3.0f, Color(0.25f, 0.25f, 0.30f, 0.6f));
    p.Fill(mask, Color(0.62f, 0.62f, 0.68f, 0.55f));
  }
  return p.Finish((inFull ? "progress_full_" : "progress_empty_") + std::to_string(inKind));
}

// A mask's shape in white (tinted by the image showing it), outlined, with its eye holes:
// the market's previews of the mask looks.
Sprite DrawMaskShape(int inKind) {
  SpritePainter p(256, 160);
  // The same outline as in DrawProgress, so an edit to MaskShape changes both the progress
  // pictures and these previews.
  auto mask = [inKind](Vec2 q) { return MaskShape(q, inKind); };
  p.Outline(mask, 4.0f, kInk);
  p.Fill(mask, kWhite);
  return p.Finish("mask_shape_" + std::to_string(inKind));
}

// One half of a sunburst centred on the screen: the left half has the centre on its right
// edge, the right half on its left edge. Quarter resolution, drawn stretched.
Sprite DrawRewardBackground(bool inLeft) {
  SpritePainter p(180, 640);
  const Vec2 centre(inLeft ? 180.0f : 0.0f, 320.0f);
  const float far = glm::length(Vec2(180, 320));
  // A constant negative distance counts every pixel as inside, so the colour function paints the
  // whole canvas.
  p.Paint([](Vec2) { return -1.0f; },
          [&](Vec2 q) {
            const Vec2 d = (q - centre) * Vec2(1.0f, 0.5f);  // rays evenly spread on the tall screen
            const float angle = std::atan2(d.y, d.x);
            // The whole number 18 matters: the left half's angles jump from 180 to -180 degrees
            // straight left of the centre, and only a whole number of waves per turn hides that
            // jump. The cosine is also the same for mirrored directions, so the two halves match
            // along their shared edge.
            const float wave = std::cos(18.0f * angle);
            // The wave changes by at most 18 / radius per pixel: that turns it into a distance.
            const float ray = std::clamp(wave * glm::length(d) / 18.0f + 0.5f, 0.0f, 1.0f);
            const Color light = SpritePainter::Mix(Color(0.88f, 0.88f, 0.92f, 1), kWhite, ray);
            // Reaches 1 in the outer corners, as far is the distance from the centre to them.
            // Squaring keeps the middle bright: halfway out only a quarter of the dark tone is
            // mixed in.
            const float vignette = std::clamp(glm::length(q - centre) / far, 0.0f, 1.0f);
            return SpritePainter::Mix(light, Color(0.70f, 0.70f, 0.78f, 1), vignette * vignette);
          });
  return p.Finish(inLeft ? "reward_bg_left" : "reward_bg_right");  // registered with its native size
}

Sprite DrawHand() {
  SpritePainter p(128, 160);
  auto hand = [](Vec2 q) {
    // Palm, fingers and thumb are merged before painting so that no outline shows where they meet.
    float d = Box(q, {66, 58}, {30, 30}, 16);
    d = Union(d, Segment(q, {58, 80}, {58, 142}, 22));  // pointing finger
    d = Union(d, Segment(q, {78, 76}, {80, 92}, 18));
    d = Union(d, Segment(q, {92, 70}, {92, 84}, 16));
    return Union(d, Segment(q, {40, 56}, {24, 84}, 18));  // thumb
  };
  p.Outline(hand, 4.0f, kOutline);
  p.Fill(hand, kWhite);
  auto cuff = [](Vec2 q) { return Box(q, {66, 16}, {30, 12}, 4); };
  // The cuff's top edge touches the palm's bottom at y = 28; painted after the hand, its outline
  // lies over the palm and separates the two.
  p.Outline(cuff, 3.0f, kOutline);
  p.Fill(cuff, Color(0.45f, 0.65f, 0.95f, 1));
  return p.Finish("hand");
}

Sprite DrawSwipe() {
  SpritePainter p(256, 96);
  static const std::array<Vec2, 3> left = {Vec2(8, 48), Vec2(52, 12), Vec2(52, 84)};
  static const std::array<Vec2, 3> right = {Vec2(248, 48), Vec2(204, 12), Vec2(204, 84)};
  Icon(p, [](Vec2 q) {
    // The heads mirror each other about x = 128, and the bar ends 8 pixels inside each of them so
    // that no gap opens.
    return Union(Segment(q, {44, 48}, {212, 48}, 16), Union(Polygon(q, left) - 2.0f, Polygon(q, right) - 2.0f));
  });
  return p.Finish("swipe");
}

}  // namespace

void GameSprites::Register() {
  SpriteLibrary::Register("coin", DrawCoin);
  SpriteLibrary::Register("star", DrawStar);
  SpriteLibrary::Register("gear", DrawGear);
  // The registered functions take no arguments, so the variants are wrapped in lambdas that fix
  // theirs.
  SpriteLibrary::Register("sound_on", [] { return DrawSound(true); });
  SpriteLibrary::Register("sound_off", [] { return DrawSound(false); });
  SpriteLibrary::Register("vibrate_on", [] { return DrawVibrate(true); });
  SpriteLibrary::Register("vibrate_off", [] { return DrawVibrate(false); });
  SpriteLibrary::Register("market", DrawMarket);
  SpriteLibrary::Register("button_round", DrawButtonRound);
  SpriteLibrary::Register("button_wide", DrawButtonWide);
  // The declared size is twice the 256 x 256 canvas that DrawPanel paints, so keep the two in step
  // when changing either.
  SpriteLibrary::Register("panel", DrawPanel, {512, 512});
  SpriteLibrary::Register("arrow", DrawArrow);
  SpriteLibrary::Register("slider", DrawSlider);
  SpriteLibrary::Register("progress_empty_0", [] { return DrawProgress(0, false); });
  SpriteLibrary::Register("progress_full_0", [] { return DrawProgress(0, true); });
  SpriteLibrary::Register("progress_empty_1", [] { return DrawProgress(1, false); });
  SpriteLibrary::Register("progress_full_1", [] { return DrawProgress(1, true); });
  SpriteLibrary::Register("progress_empty_2", [] { return DrawProgress(2, false); });
  SpriteLibrary::Register("progress_full_2", [] { return DrawProgress(2, true); });
  // The backdrop halves are measured while the interface is built: their declared size
  // spares painting them before the reward screen opens.
  SpriteLibrary::Register("reward_bg_left", [] { return DrawRewardBackground(true); }, {360, 1280});
  SpriteLibrary::Register("reward_bg_right", [] { return DrawRewardBackground(false); }, {360, 1280});
  SpriteLibrary::Register("mask_shape_0", [] { return DrawMaskShape(0); });
  SpriteLibrary::Register("mask_shape_1", [] { return DrawMaskShape(1); });
  SpriteLibrary::Register("mask_shape_2", [] { return DrawMaskShape(2); });
  SpriteLibrary::Register("hand", DrawHand);
  SpriteLibrary::Register("swipe", DrawSwipe);
}

}  // namespace rs
