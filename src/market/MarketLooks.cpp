/*
 * Resolves the names a catalogue entry may use through small fixed tables and applies an equipped
 * look to materials that are fetched by name. The lookups only answer whether a name exists and
 * what it stands for; the two PutOn methods use the same lookups through Dress, so a name that
 * passes a check here also resolves when worn. No record of the worn look is kept here: the result
 * lives in the materials and in the active flags of the runner's extra pieces.
 */
#include "market/MarketLooks.h"

#include <algorithm>
#include <array>

#include "core/GameManager.h"
#include "market/MarketCatalogue.h"
#include "player/PlayerLooks.h"

namespace rs {

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

// The runner's materials get their colours where the runner is built; these are the same
// values (a test compares them with the built runner).
constexpr Color kRunnerSuit(0.36f, 0.56f, 0.98f, 1);
constexpr Color kRunnerShoes(0.98f, 0.97f, 0.95f, 1);
constexpr Color kFigureSkin(0.98f, 0.86f, 0.74f, 1);
constexpr Color kCoinGold(1.0f, 0.80f, 0.25f, 1);

// Built on the first call and kept, so each colour is a copy taken at that moment and a later
// change to one of these materials does not alter the table. The array size is part of the type: a
// new entry needs 19 raised here and in PaletteNames, which copies the names index by index.
const std::array<NamedColor, 19>& Palette() {
  static const std::array<NamedColor, 19> palette = {{
      {"runner_suit", kRunnerSuit},
      {"runner_shoes", kRunnerShoes},
      {"figure_skin", kFigureSkin},
      {"coin_gold", kCoinGold},
      {"mask_white", PlayerLooks::LookColor(0)},
      {"mask_blue", PlayerLooks::LookColor(1)},
      {"mask_pink", PlayerLooks::LookColor(2)},
      {"feather_white", PlayerLooks::FeatherMaterial(0)->color},
      {"feather_blue", PlayerLooks::FeatherMaterial(1)->color},
      {"feather_pink", PlayerLooks::FeatherMaterial(2)->color},
      {"hazard_red", PlayerLooks::HazardRed()->color},
      {"hazard_orange", PlayerLooks::HazardOrange()->color},
      {"hazard_dark", PlayerLooks::HazardDark()->color},
      {"figure_0", PlayerLooks::FigureColor(0)},
      {"figure_1", PlayerLooks::FigureColor(1)},
      {"figure_2", PlayerLooks::FigureColor(2)},
      {"figure_3", PlayerLooks::FigureColor(3)},
      {"figure_4", PlayerLooks::FigureColor(4)},
      {"figure_5", PlayerLooks::FigureColor(5)},
  }};
  return palette;
}

const std::array<std::string_view, 19>& PaletteNames() {
  static const std::array<std::string_view, 19> names = [] {
    std::array<std::string_view, 19> n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = Palette()[i].name;
    return n;
  }();
  return names;
}

constexpr std::array<std::string_view, 3> kPatterns = {"plain", "flat", "shimmer"};
// Runs parallel to kPatterns, so a pattern's index picks its shading: "flat" is at 1, which gives
// Unlit. Both arrays have to be extended or reordered together.
constexpr std::array<Material::Shading, 3> kPatternShading = {Material::Shading::Lit, Material::Shading::Unlit,
                                                              Material::Shading::Shimmer};
constexpr std::array<std::string_view, 3> kMaskMeshes = {"mask_oval", "mask_cateye", "mask_diamond"};
constexpr std::array<std::string_view, 3> kExtras = {"cap", "cape", "crown"};
// In the order the progress bar shows them, one pair per block of five levels.
constexpr std::array<std::string_view, 3> kPictures = {"progress_full_0", "progress_full_1", "progress_full_2"};

// Colour and shading are set independently, and a name that does not resolve leaves that property
// as the material has it, which may be the value from the look worn before.
void Dress(const char* inMaterial, Color inToday, std::string_view inColor, std::string_view inPattern) {
  Material* m = PlayerLooks::Get(inMaterial, inToday);
  if (std::optional<Color> c = MarketLooks::FindColor(inColor)) m->color = *c;
  if (std::optional<Material::Shading> s = MarketLooks::FindPattern(inPattern)) m->shading = *s;
}

}  // namespace

std::optional<Color> MarketLooks::FindColor(std::string_view inName) {
  for (const NamedColor& c : Palette()) {
    if (c.name == inName) return c.color;
  }
  return std::nullopt;
}

// The span points into a static array of views on string literals, so callers may keep it.
std::span<const std::string_view> MarketLooks::ColorNames() { return PaletteNames(); }

std::optional<Material::Shading> MarketLooks::FindPattern(std::string_view inName) {
  for (size_t i = 0; i < kPatterns.size(); ++i) {
    if (kPatterns[i] == inName) return kPatternShading[i];
  }
  return std::nullopt;
}

std::span<const std::string_view> MarketLooks::PatternNames() { return kPatterns; }

bool MarketLooks::IsMaskMesh(std::string_view inName) {
  return std::find(kMaskMeshes.begin(), kMaskMeshes.end(), inName) != kMaskMeshes.end();
}

std::span<const std::string_view> MarketLooks::MaskMeshes() { return kMaskMeshes; }

std::span<const std::string_view> MarketLooks::OutfitExtras() { return kExtras; }

std::string MarketLooks::ExtraObjectName(std::string_view inExtra) { return "Extra_" + std::string(inExtra); }

// The index is also the input of LevelsToFill: "progress_full_1" is at 1 and gives 5 * 2 = 10
// wins. For -1 that formula gives 0 wins, so a name has to be checked before its position is used
// that way.
int MarketLooks::PicturePosition(std::string_view inName) {
  const auto it = std::find(kPictures.begin(), kPictures.end(), inName);
  return it == kPictures.end() ? -1 : static_cast<int>(it - kPictures.begin());
}

std::span<const std::string_view> MarketLooks::ProgressPictures() { return kPictures; }

void MarketLooks::PutOnOutfit(const MarketItem& inOutfit) {
  if (inOutfit.kind != MarketKind::Outfit) return;
  // The clothes are coloured before the runner is looked up, so this part works even when there is
  // no game or runner yet. One pattern covers both suit and shoes.
  Dress("runner_suit", kRunnerSuit, inOutfit.suit, inOutfit.pattern);
  Dress("runner_shoes", kRunnerShoes, inOutfit.shoes, inOutfit.pattern);
  const GameManager* game = GameManager::Instance();
  const GameObject* body = game ? game->PlayerChildObject.get() : nullptr;
  GameObject* extras = body ? body->FindDescendant("Extras") : nullptr;
  if (extras == nullptr) return;
  for (std::string_view e : kExtras) {
    // Visits all pieces rather than only the chosen one, which also hides the piece of the
    // previous outfit. An outfit without an extra matches none of them, so all are hidden. A piece
    // the runner does not carry is skipped.
    if (GameObject* piece = extras->FindDescendant(ExtraObjectName(e))) piece->SetActive(e == inOutfit.extra);
  }
}

void MarketLooks::PutOnMask(const MarketItem& inMask) {
  if (inMask.kind != MarketKind::Mask) return;
  Dress("mask_white", PlayerLooks::LookColor(0), inMask.color, inMask.pattern);
}

}  // namespace rs
