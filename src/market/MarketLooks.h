// What a look of the market may name, and how an equipped look is put on.
//
// Looks are drawn by our own code, so a catalogue entry does not carry pictures: it names
// things the game already has.
// - Colours: the colours of the game's own materials, by material name ("runner_suit",
//   "mask_white", "coin_gold", "figure_3", ...). The values are the ones the player and
//   item builders give those materials, so a look made of them matches the world.
// - Patterns: how a surface is shaded: "plain" (lit, today's look), "flat" (colour only,
//   a cartoon look) and "shimmer" (lit with the moving sparkle of shimmering masks).
// - Mask shapes: the mask meshes "mask_oval", "mask_cateye" and "mask_diamond".
// - Progress pictures: the full pictures of the level progress bar, "progress_full_0"
//   (filled by the 5th level won), "progress_full_1" (10th) and "progress_full_2" (15th).
//
// Putting a look on changes shared materials, so every object that uses them follows at
// once and nothing in the scene is rebuilt: an outfit colours "runner_suit" and
// "runner_shoes" (the runner's clothes), a mask look colours "mask_white" (the undecorated
// mask every item starts as; painted and shimmering items keep the gates' colours). The
// mask's shape is kept for the item builder, which reads it from Market::equippedMask().
// Main thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/render/Material.h"

namespace rs {

struct MarketItem;

class MarketLooks {
 public:
  // The colour of a game material by name, or nothing for a name the game does not have.
  static std::optional<Color> FindColor(std::string_view inName);
  static std::span<const std::string_view> ColorNames();

  // The shading of a pattern, or nothing for an unknown pattern.
  static std::optional<Material::Shading> FindPattern(std::string_view inName);
  static std::span<const std::string_view> PatternNames();

  static bool IsMaskMesh(std::string_view inName);
  static std::span<const std::string_view> MaskMeshes();

  // The extra pieces an outfit may add to the runner: "cap" (a cap in the shoes' colour),
  // "cape" (a cape in the shoes' colour), "crown" (a golden crown). The runner carries each
  // piece, hidden, in its "Extras" group as "Extra_<name>".
  static std::span<const std::string_view> OutfitExtras();
  // The runner's object name of an extra piece ("Extra_cap").
  static std::string ExtraObjectName(std::string_view inExtra);

  // The place of a full picture in the progress bar (0 for the first pair), or -1.
  static int PicturePosition(std::string_view inName);
  static std::span<const std::string_view> ProgressPictures();
  // Levels won by which the picture at that place of the bar has filled: the bar fills one
  // fifth per win and pair i fills completely at 5i + 5 wins.
  static int LevelsToFill(int inPosition) { return 5 * (inPosition + 1); }

  // Colours the runner's clothes (and shows the outfit's extra piece, hiding the others) /
  // the plain mask after the look (a look of the other kind is ignored). Names the
  // catalogue check let through always resolve.
  static void PutOnOutfit(const MarketItem& inOutfit);
  static void PutOnMask(const MarketItem& inMask);
};

}  // namespace rs
