// Masks stand out from the road: every colour a mask can show on the road (the plain mask,
// the two paint colours and their shimmer materials, every mask look of the market) has a
// contrast of at least 3:1 against the road of every bundled level (relative luminance as
// the accessibility guidelines define it). Themes colour the sky and the fog, not the road,
// so the road colours are the levels' own. Read from the bundled data, so a later change of
// a colour, a level's road or the catalogue that makes masks fade into the road fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "level/LevelLibrary.h"
#include "level/PrefabRegistry.h"
#include "market/MarketCatalogue.h"
#include "market/MarketLooks.h"
#include "player/PlayerLooks.h"

namespace rs {
namespace {

constexpr double kMinContrast = 3.0;

double Linear(float inChannel) {
  const double c = inChannel;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& inColor) {
  return 0.2126 * Linear(inColor.r) + 0.7152 * Linear(inColor.g) + 0.0722 * Linear(inColor.b);
}

double Contrast(const Color& inA, const Color& inB) {
  const double a = Luminance(inA) + 0.05, b = Luminance(inB) + 0.05;
  return a > b ? a / b : b / a;
}

struct Named {
  std::string name;
  Color color;
};

TEST(MaskContrast, TheFormulaMatchesKnownPairs) {
  EXPECT_NEAR(Contrast(Color(0, 0, 0, 1), Color(1, 1, 1, 1)), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1)), 1.0, 1e-9);
  // #777777 on white, the classic borderline grey: 4.48:1.
  EXPECT_NEAR(Contrast(Color(0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1), Color(1, 1, 1, 1)), 4.48, 0.01);
}

TEST(MaskContrast, EveryMaskColourStandsOutFromEveryRoad) {
  GameScene::RegisterPrefabs();
  LevelLibrary library;
  ASSERT_TRUE(library.Load(RUNSTACK_TEST_ASSETS, PrefabRegistry::Get())) << library.Report();
  std::vector<LevelProblem> problems;
  MarketCatalogue catalogue;
  ASSERT_TRUE(catalogue.Load(RUNSTACK_TEST_ASSETS, problems));
  ASSERT_FALSE(catalogue.empty());

  std::vector<Named> masks;
  const char* looks[] = {"mask_white", "mask_blue", "mask_pink"};
  for (int l = 0; l < 3; ++l) masks.push_back({looks[l], PlayerLooks::LookColor(l)});
  for (const Material* m : PlayerLooks::ShimmerMaterials()) masks.push_back({m->name, m->color});
  for (const MarketItem& item : catalogue.items()) {
    if (item.kind != MarketKind::Mask) continue;
    const std::optional<Color> c = MarketLooks::FindColor(item.color);
    ASSERT_TRUE(c.has_value()) << item.id;
    masks.push_back({"market " + item.id, *c});
  }

  std::vector<Named> roads;
  auto addRoads = [&](const auto& inLevels) {
    for (const auto& level : inLevels) {
      for (size_t i = 0; i < level->pathMeshes.size(); ++i) {
        roads.push_back({level->file + " road " + std::to_string(i), level->pathMeshes[i].roadColor});
      }
    }
  };
  addRoads(library.levels());
  addRoads(library.proLevels());
  ASSERT_GE(roads.size(), 15u);

  for (const Named& road : roads) {
    for (const Named& mask : masks) {
      EXPECT_GE(Contrast(mask.color, road.color), kMinContrast) << mask.name << " on " << road.name;
    }
  }
}

}  // namespace
}  // namespace rs
