// The saved looks: what the preference store holds after buying and wearing, and how a
// damaged or hand-edited store loads (the defaults for what is wrong, the rest kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "market/MarketCatalogue.h"
#include "market/MarketState.h"
#include "platform/storage/PreferenceStore.h"

namespace rs {
namespace {

// Gives each test its own catalogue of two outfits and four masks and an empty store. A
// MarketState refers to looks by their index in the catalogue, while the store refers to them by
// id; the tests go from one to the other with IndexOf and Worn.
class MarketStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<LevelProblem> problems;
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on an empty
    // catalogue.
    ASSERT_TRUE(catalogue.Parse("c.json", R"({"items": [
      {"id": "outfit_classic", "name": "Classic", "kind": "outfit", "price": 0, "unlock": "coins", "default": true,
       "suit": "runner_suit", "shoes": "runner_shoes", "pattern": "plain"},
      {"id": "outfit_red", "name": "Red", "kind": "outfit", "price": 150, "unlock": "coins",
       "suit": "hazard_red", "shoes": "mask_white", "pattern": "plain"},
      {"id": "mask_classic", "name": "White", "kind": "mask", "price": 0, "unlock": "coins", "default": true,
       "mesh": "mask_oval", "color": "mask_white", "pattern": "plain"},
      {"id": "mask_sky", "name": "Sky", "kind": "mask", "price": 200, "unlock": "coins",
       "mesh": "mask_oval", "color": "figure_2", "pattern": "plain"},
      {"id": "mask_gold", "name": "Gold", "kind": "mask", "price": 900, "unlock": "coins",
       "mesh": "mask_diamond", "color": "coin_gold", "pattern": "shimmer"},
      {"id": "mask_blue", "name": "Blue", "kind": "mask", "price": 0, "unlock": "progress", "picture": "progress_full_0",
       "mesh": "mask_oval", "color": "mask_blue", "pattern": "shimmer"}
    ]})",
                                problems));
  }

  // Loads a store holding exactly these keys.
  std::vector<std::string> LoadFrom(const std::vector<std::pair<std::string, int>>& inKeys, MarketState& ioState) {
    // Clears keys left by an earlier load or by Buy and Equip; otherwise they would be loaded
    // along with the new ones.
    prefs.DeleteAll();
    for (const auto& [k, v] : inKeys) prefs.SetInt(k, v);
    std::vector<std::string> warnings;
    ioState.Load(prefs, warnings);
    return warnings;
  }

  std::string Worn(const MarketState& inState, MarketKind inKind) {
    const int i = inState.Equipped(inKind);
    // Equipped gives an index into the items, and a negative one means nothing to name. The sign
    // is checked first, because the cast to size_t would turn it into a huge index.
    return i < 0 ? "" : catalogue.items()[static_cast<size_t>(i)].id;
  }

  MarketCatalogue catalogue;
  PreferenceStore prefs;  // memory only
};

TEST_F(MarketStateTest, FreshPlayerOwnsAndWearsTheDefaultsAndNothingIsWritten) {
  MarketState state(catalogue);
  EXPECT_TRUE(LoadFrom({}, state).empty());
  EXPECT_EQ(Worn(state, MarketKind::Outfit), "outfit_classic");
  EXPECT_EQ(Worn(state, MarketKind::Mask), "mask_classic");
  // The second argument is the number of levels won; a default look is owned even at 0.
  EXPECT_TRUE(state.Owns(catalogue.IndexOf("outfit_classic"), 0));
  EXPECT_FALSE(state.Owns(catalogue.IndexOf("outfit_red"), 0));
  // The defaults are worn because there are no keys at all, and loading must not write any to say
  // so.
  EXPECT_TRUE(prefs.KeysWithPrefix("market.").empty());
}

TEST_F(MarketStateTest, BoughtAndWornLooksSurviveAReloadAndAReorderedCatalogue) {
  MarketState state(catalogue);
  LoadFrom({}, state);
  // The store holds no coins, yet this buys a look of 200: MarketState only records the purchase,
  // and payment is left to its caller.
  state.Buy(catalogue.IndexOf("mask_sky"), prefs);
  state.Equip(catalogue.IndexOf("mask_sky"), prefs);
  state.Buy(catalogue.IndexOf("mask_gold"), prefs);
  // Wearing the second mask clears the flag of the first, while mask_sky stays bought.
  state.Equip(catalogue.IndexOf("mask_gold"), prefs);
  // At most one worn flag per kind is ever left set.
  EXPECT_EQ(prefs.GetInt("market.equip.mask_sky"), 0);
  EXPECT_EQ(prefs.GetInt("market.equip.mask_gold"), 1);

  // The same looks in another order.
  MarketCatalogue reordered;
  std::vector<LevelProblem> problems;
  // mask_gold moves from index 4 to index 0, so a store that kept positions would put on the wrong
  // look. outfit_red and mask_blue are missing here, but the store has no key for them, so no
  // warning is due.
  ASSERT_TRUE(reordered.Parse("c.json", R"({"items": [
      {"id": "mask_gold", "name": "Gold", "kind": "mask", "price": 900, "unlock": "coins",
       "mesh": "mask_diamond", "color": "coin_gold", "pattern": "shimmer"},
      {"id": "mask_classic", "name": "White", "kind": "mask", "price": 0, "unlock": "coins", "default": true,
       "mesh": "mask_oval", "color": "mask_white", "pattern": "plain"},
      {"id": "mask_sky", "name": "Sky", "kind": "mask", "price": 200, "unlock": "coins",
       "mesh": "mask_oval", "color": "figure_2", "pattern": "plain"},
      {"id": "outfit_classic", "name": "Classic", "kind": "outfit", "price": 0, "unlock": "coins", "default": true,
       "suit": "runner_suit", "shoes": "runner_shoes", "pattern": "plain"}
    ]})",
                              problems));
  MarketState again(reordered);
  std::vector<std::string> warnings;
  again.Load(prefs, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(reordered.items()[static_cast<size_t>(again.Equipped(MarketKind::Mask))].id, "mask_gold");
  EXPECT_TRUE(again.Bought(reordered.IndexOf("mask_sky")));
}

TEST_F(MarketStateTest, ProgressLooksAreOwnedOnceTheirPictureHasFilled) {
  MarketState state(catalogue);
  const int blue = catalogue.IndexOf("mask_blue");
  // mask_blue names progress_full_0, which fills after 5 levels: 4 are too few and 5 are enough.
  EXPECT_FALSE(state.Owns(blue, 4));
  EXPECT_TRUE(state.Owns(blue, 5));
  // Worn by a player who has won enough levels.
  LoadFrom({{"level", 7}, {"market.equip.mask_blue", 1}}, state);
  // There is no market.owned key: a progress look needs no purchase, and Load judges it by the
  // saved level, here 7 against the 5 needed.
  EXPECT_EQ(Worn(state, MarketKind::Mask), "mask_blue");
}

struct Corruption {
  const char* what;
  std::vector<std::pair<std::string, int>> keys;
  const char* outfit;  // worn after the load
  const char* mask;
  std::vector<const char*> bought;  // coin looks owned after the load
  // The exact number of warnings, which can be lower than the number of bad keys.
  size_t warnings;
};

// A look worn without being owned, or two of one kind worn at once, sends only that kind back to
// its default; the other kind and the bought looks stay. With two worn masks the load does not
// pick one of them, but both remain bought.
TEST_F(MarketStateTest, DamagedStateLoadsDefaultsForWhatIsWrongAndKeepsTheRest) {
  // Keys that fit no look of the catalogue share one warning, as with the owned and worn flags of
  // mask_old. Each value other than 0 or 1 gets its own and counts as not set: 7 does not make
  // mask_sky owned and -1 does not put outfit_red on. A flag of 0 is valid and gives no warning.
  const Corruption cases[] = {
      {"a look the catalogue no longer has",
       {{"market.owned.mask_old", 1},
        {"market.equip.mask_old", 1},
        {"market.owned.mask_sky", 1},
        {"market.equip.mask_sky", 1}},
       "outfit_classic",
       "mask_sky",
       {"mask_sky"},
       1},
      {"worn but never bought",
       {{"market.equip.mask_gold", 1}, {"market.owned.outfit_red", 1}, {"market.equip.outfit_red", 1}},
       "outfit_red",
       "mask_classic",
       {"outfit_red"},
       1},
      {"a progress look worn too early",
       {{"level", 4}, {"market.equip.mask_blue", 1}},
       "outfit_classic",
       "mask_classic",
       {},
       1},
      {"two worn looks of one kind",
       {{"market.owned.mask_sky", 1},
        {"market.owned.mask_gold", 1},
        {"market.equip.mask_sky", 1},
        {"market.equip.mask_gold", 1}},
       "outfit_classic",
       "mask_classic",
       {"mask_sky", "mask_gold"},
       1},
      {"values other than 0 or 1",
       {{"market.owned.mask_sky", 7}, {"market.owned.outfit_red", 1}, {"market.equip.outfit_red", -1}},
       "outfit_classic",
       "mask_classic",
       {"outfit_red"},
       2},
      {"an unknown market key",
       {{"market.wallet", 5}, {"market.owned.mask_gold", 1}},
       "outfit_classic",
       "mask_classic",
       {"mask_gold"},
       1},
      {"flags cleared by hand",
       {{"market.owned.mask_sky", 0}, {"market.equip.mask_sky", 0}},
       "outfit_classic",
       "mask_classic",
       {},
       0},
      {"an id with odd characters",
       {{"market.owned.", 1}, {"market.equip.../x", 1}},
       "outfit_classic",
       "mask_classic",
       {},
       1},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    MarketState state(catalogue);
    const std::vector<std::string> warnings = LoadFrom(c.keys, state);
    EXPECT_EQ(warnings.size(), c.warnings) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_EQ(Worn(state, MarketKind::Outfit), c.outfit);
    EXPECT_EQ(Worn(state, MarketKind::Mask), c.mask);
    // Every look is checked, so one wrongly taken as bought fails too. The two defaults are
    // expected as not bought: Bought tells of purchases, while Owns also counts the defaults.
    for (const MarketItem& item : catalogue.items()) {
      bool expected = false;
      for (const char* id : c.bought) expected = expected || item.id == id;
      EXPECT_EQ(state.Bought(catalogue.IndexOf(item.id)), expected) << item.id;
    }
    // Loading never rewrites the store: what the player saved stays on disk.
    EXPECT_EQ(prefs.KeysWithPrefix("market.").size(),
              static_cast<size_t>(std::count_if(c.keys.begin(), c.keys.end(),
                                                [](const auto& k) { return k.first.starts_with("market."); })));
  }
}

}  // namespace
}  // namespace rs
