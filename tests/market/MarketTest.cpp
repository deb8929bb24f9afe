// The market in the running game: buying pays through the user interface exactly once and
// only with coins enough, wearing recolours the runner and the masks at once, and what the
// player chose comes back with the next start.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameScene.h"
#include "core/EventManager.h"
#include "market/Market.h"
#include "market/MarketLooks.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/ObjectFormations.h"
#include "ui/UIManager.h"

namespace rs {
namespace {

// Every test must call Start before it touches coins(), market() or Frames(), since these
// dereference the engine or the Market instance unchecked.
class MarketGame : public ::testing::Test {
 protected:
  void TearDown() override {
    // Materials are shared by the whole process: leave today's look for the next test.
    if (Market* m = Market::Instance()) {
      // The default looks are read from the live Market's catalogue, so they go back on before the
      // engine is released. A test that has no Market skips the step.
      MarketLooks::PutOnOutfit(*m->catalogue().DefaultOf(MarketKind::Outfit));
      MarketLooks::PutOnMask(*m->catalogue().DefaultOf(MarketKind::Mask));
    }
    engine.reset();
    Log::SetHook({});
  }

  // The runner game on the bundled data, with these saved values, after its first frame.
  void Start(const std::vector<std::pair<std::string, int>>& inSaved) {
    // The old engine has to be gone before the new one is constructed. Plain assignment would
    // build the second while the first still lived, which matters when a test calls Start twice to
    // imitate a restart.
    engine.reset();
    engine = std::make_unique<Engine>(Engine::Config{});
    // The values go into the store before the scene is built, so the game finds them as it would
    // find an earlier run's save.
    for (const auto& [k, v] : inSaved) engine->prefs().SetInt(k, v);
    std::string report;
    // A failed assertion here returns from Start only; the calling test goes on.
    ASSERT_TRUE(GameScene::BuildRunner(engine->scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
    Frames(1);
  }
  void Frames(int inCount) {
    // The step is fixed at a sixtieth of a second, so frame counts in the tests read as time: 120
    // frames are two seconds.
    for (int i = 0; i < inCount; ++i) engine->Frame(1.0f / 60.0f);
  }
  // Calls entry points within one frame, as two presses of one frame would.
  void CallInOneFrame(const std::vector<std::pair<const char*, std::string>>& inCalls) {
    // The handler holds inCalls by reference. That works because the one frame that uses it runs
    // before this method returns, and the handler is removed straight after, so no later frame
    // repeats the calls.
    engine->onInput = [&inCalls](int) {
      for (const auto& [target, arg] : inCalls) EntryPoints::Get().Call(target, std::vector<std::string>{arg});
    };
    Frames(1);
    engine->onInput = nullptr;
  }
  // This reads the saved balance, not the number on the screen. While the counter is still moving
  // the two differ, and several tests compare them.
  int coins() { return engine->prefs().GetInt("coin"); }
  Market& market() { return *Market::Instance(); }
  static Color MaterialColor(const char* inName) { return MaterialLibrary::Get().Find(inName)->color; }

  std::unique_ptr<Engine> engine;
};

// The market looks up colours and pictures by name in tables of its own. This test ties those
// tables to the materials and sprites of the running game, so a change on one side alone fails
// here.
TEST_F(MarketGame, PaletteAndPicturesMatchTheGameTheyName) {
  Start({});
  for (const char* name : {"runner_suit", "runner_shoes", "figure_skin", "mask_white", "mask_blue", "hazard_red"}) {
    SCOPED_TRACE(name);
    const Color c = *MarketLooks::FindColor(name);
    const Color m = MaterialColor(name);
    EXPECT_EQ(glm::vec4(c.r, c.g, c.b, c.a), glm::vec4(m.r, m.g, m.b, m.a));
  }
  const UIManager& ui = *UIManager::Instance();
  ASSERT_EQ(ui.listFilledSpriteFull.size(), MarketLooks::ProgressPictures().size());
  for (size_t i = 0; i < ui.listFilledSpriteFull.size(); ++i) {
    EXPECT_EQ(ui.listFilledSpriteFull[i].name(), MarketLooks::ProgressPictures()[i]);
  }
}

// Two presses arrive in the same frame and the mask costs 200. The second must find it already
// owned: 1000 - 200 leaves 800, where a double payment would leave 600. One revision confirms that
// only one change took place.
TEST_F(MarketGame, BuyingPaysOnceAndCountsTheCounterDown) {
  Start({{"coin", 1000}});
  CallInOneFrame({{"Market.Buy", "mask_sky"}, {"Market.Buy", "mask_sky"}});
  EXPECT_EQ(coins(), 800);
  EXPECT_EQ(market().revision(), 1);
  EXPECT_EQ(engine->prefs().GetInt("market.owned.mask_sky"), 1);
  EXPECT_TRUE(market().Owns("mask_sky"));
  // The saved coins have already dropped at this point; the two seconds are for the displayed
  // counter to catch up.
  Frames(120);
  EXPECT_EQ(UIManager::Instance()->textCoin->text, "800");
  EXPECT_EQ(UIManager::Instance()->coin, 800);
}

// Coins come in half a second and one second after the purchase. The counter must end on the saved
// balance, 5000 - 2400 + 10 = 2610, and not on the target it had when the purchase was made.
TEST_F(MarketGame, CoinsGainedWhileTheCounterCountsDownShowInTheEnd) {
  Start({{"coin", 5000}});
  ASSERT_TRUE(market().Buy("outfit_golden"));  // 2,400 coins: seconds of counting
  Frames(30);
  EventManager::Instance()->JustGainCoin(5, Vec3(0.0f));
  Frames(30);
  EventManager::Instance()->JustGainCoin(5, Vec3(0.0f));
  Frames(60 * 12);
  EXPECT_EQ(coins(), 5000 - 2400 + 10);
  EXPECT_EQ(UIManager::Instance()->textCoin->text, std::to_string(coins()));
}

TEST_F(MarketGame, ADearBuyIsCountedWithinASecondWithBothCountersAlike) {
  Start({{"coin", 5000}});
  ASSERT_TRUE(EntryPoints::Get().Call("UIManager.MarketOnOff"));
  Frames(2);
  const UIManager& ui = *UIManager::Instance();
  ASSERT_NE(ui.textMarketCoins.get(), nullptr);
  ASSERT_TRUE(market().Buy("outfit_golden"));  // 2,400 coins
  // -1 means the final number has not been seen yet. The first frame that shows 5000 - 2400 = 2600
  // is kept as a count from one, and the loop still runs to its end so that both counters are
  // compared after they settle too.
  int framesToCount = -1;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    ASSERT_EQ(ui.textMarketCoins->text, ui.textCoin->text) << "frame " << frame;
    if (framesToCount < 0 && ui.textCoin->text == "2600") framesToCount = frame + 1;
  }
  // A counter that never reached 2600 leaves -1 and fails here, so it cannot slip through the
  // upper limit below.
  EXPECT_GT(framesToCount, 10) << "a count, not a jump";
  EXPECT_LE(framesToCount, 60) << "counted within a second";
}

// With 160 coins the 200-coin mask is out of reach while outfit_coral can be bought, and level 3
// is too early for the blue picture. One start thus gives four different offers.
TEST_F(MarketGame, RefusedBuysTakeNothing) {
  Start({{"coin", 160}, {"level", 3}});
  EXPECT_EQ(market().OfferFor("mask_sky"), MarketOffer::TooDear);
  EXPECT_EQ(market().OfferFor("mask_picture_blue"), MarketOffer::Locked);
  EXPECT_EQ(market().OfferFor("mask_classic"), MarketOffer::Owned);
  EXPECT_EQ(market().OfferFor("outfit_coral"), MarketOffer::ForSale);
  EXPECT_FALSE(market().Buy("mask_sky"));           // 200 coins
  EXPECT_FALSE(market().Buy("mask_picture_blue"));  // progress, not coins
  EXPECT_FALSE(market().Buy("mask_classic"));       // owned from the start
  EXPECT_FALSE(market().Equip("mask_sky"));         // not owned
  Frames(2);
  EXPECT_EQ(coins(), 160);
  // An empty list shows that refusals write nothing, and also that mask_classic counts as owned
  // without any saved key.
  EXPECT_TRUE(engine->prefs().KeysWithPrefix("market.").empty());
  EXPECT_EQ(market().equippedMask()->id, "mask_classic");
}

TEST_F(MarketGame, UnknownLookIsOneErrorLineAndChangesNothing) {
  Start({{"coin", 1000}});
  std::vector<std::string> errors;
  // The hook is set after Start, so error lines logged while the game is built are not counted.
  Log::SetHook([&](Severity s, std::string_view m) {
    if (s == Severity::Error) errors.emplace_back(m);
  });
  CallInOneFrame({{"Market.Buy", "mask_unicorn"}});
  CallInOneFrame({{"Market.Equip", "outfit_unicorn"}});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("mask_unicorn"), std::string::npos);
  EXPECT_EQ(coins(), 1000);
  EXPECT_TRUE(engine->prefs().KeysWithPrefix("market.").empty());
}

TEST_F(MarketGame, NoPaymentWhileTheEndScreensAreUp) {
  Start({{"coin", 1000}});
  EventManager::Instance()->TapToPlay();
  Frames(2);
  EventManager::Instance()->GameWin(50);
  Frames(2);
  // The balance is taken after the win, because the win itself may change it; only the refused
  // purchase is being measured.
  const int afterWin = coins();
  EXPECT_EQ(market().OfferFor("mask_sky"), MarketOffer::Closed);
  EXPECT_FALSE(market().Buy("mask_sky"));
  EXPECT_EQ(coins(), afterWin);
}

TEST_F(MarketGame, WearingRecoloursAtOnceAndTheChoiceComesBackNextStart) {
  const Color white = *MarketLooks::FindColor("mask_white");
  // Level 12 lies between the two progress looks used below: enough for the one that needs 10
  // wins, too low for the one that needs 15.
  Start({{"coin", 5000}, {"level", 12}});
  ASSERT_TRUE(market().Buy("mask_gold"));
  ASSERT_TRUE(market().Equip("mask_gold"));
  ASSERT_TRUE(market().Buy("outfit_golden"));
  ASSERT_TRUE(market().Equip("outfit_golden"));
  const Color gold = *MarketLooks::FindColor("coin_gold");
  // No frame has run since Equip, so the recolouring has to be immediate. The material keeps the
  // name mask_white while it carries the gold colour.
  EXPECT_EQ(MaterialColor("mask_white").g, gold.g);
  EXPECT_EQ(MaterialLibrary::Get().Find("runner_suit")->shading, Material::Shading::Shimmer);
  // A progress look whose picture has filled (10 wins) is worn without buying.
  ASSERT_TRUE(market().Equip("mask_picture_pink"));
  EXPECT_FALSE(market().Equip("mask_picture_gold"));  // needs 15 wins
  // Gold goes back on so that it, and not the pink picture, is the last choice saved.
  ASSERT_TRUE(market().Equip("mask_gold"));
  Frames(1);

  // Back to today's look, then a new start of the game on the same store puts the choice on.
  MarketLooks::PutOnMask(*market().catalogue().DefaultOf(MarketKind::Mask));
  // These calls go round Market::Equip, so the saved choice stays as it was. Checking for white
  // next proves that the gold seen after the restart was put on by the new start and is no
  // leftover in the shared materials.
  MarketLooks::PutOnOutfit(*market().catalogue().DefaultOf(MarketKind::Outfit));
  EXPECT_EQ(MaterialColor("mask_white").g, white.g);
  std::vector<std::pair<std::string, int>> saved;
  // The empty prefix matches every key. The values are copied out because Start releases the
  // engine together with its store; they travel as integers, the only kind Start writes.
  for (const std::string& k : engine->prefs().KeysWithPrefix("")) saved.emplace_back(k, engine->prefs().GetInt(k));
  Start(saved);
  EXPECT_EQ(market().equippedMask()->id, "mask_gold");
  EXPECT_EQ(market().equippedOutfit()->id, "outfit_golden");
  EXPECT_EQ(MaterialColor("mask_white").g, gold.g);
  // The mask cost 1800 and the outfit 2400, which leaves 800. The pink picture took nothing, and
  // the restart did not charge again.
  EXPECT_EQ(coins(), 5000 - 1800 - 2400);
}

// The shape of the undecorated mask of every item of the level, counted by mesh name; the
// gates' shapes (formations 1 and 2) must stay the cat-eye and the diamond.
std::map<std::string, int> PlainShapes(Scene& ioScene) {
  std::vector<ObjectFormations*> items;
  ioScene.FindComponents(items);
  std::map<std::string, int> shapes;
  const MeshLibrary& meshes = MeshLibrary::Get();
  for (const ObjectFormations* item : items) {
    // Items already marked for destruction may still be found in the scene after a reload, and
    // would mix the old level's shapes into the count.
    if (item->gameObject()->isPendingDestroy()) continue;
    const char* gateShapes[] = {"mask_cateye", "mask_diamond"};
    for (int f = 1; f < 3; ++f) {
      const auto* look = item->objectFormations[static_cast<size_t>(f)]->child(0)->GetComponent<MeshRenderer>();
      EXPECT_EQ(meshes.Name(look->mesh), gateShapes[f - 1]);
    }
    const auto* plain = item->objectFormations[0]->child(0)->GetComponent<MeshRenderer>();
    ++shapes[meshes.Name(plain->mesh)];
  }
  return shapes;
}

TEST_F(MarketGame, TheWornMaskShapeIsTheItemsPlainShapeFromTheNextLoad) {
  Start({{"coin", 1000}});
  const std::map<std::string, int> before = PlainShapes(engine->scene());
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before.begin()->first, "mask_oval");
  ASSERT_TRUE(market().Buy("mask_butter"));  // the cat-eye look
  ASSERT_TRUE(market().Equip("mask_butter"));
  Frames(1);
  // The whole map is compared, so both the shape and the number of items must be unchanged.
  EXPECT_EQ(PlainShapes(engine->scene()), before) << "the level's items keep their shape";
  EventManager::Instance()->LoadLevel();
  Frames(2);
  const std::map<std::string, int> after = PlainShapes(engine->scene());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.begin()->first, "mask_cateye");
  EXPECT_GT(after.begin()->second, 0);
}

TEST_F(MarketGame, AnOutfitsExtraPieceIsShownAtOnceAndOnlyWhileItIsWorn) {
  Start({{"coin", 5000}});
  GameObject* extras = engine->scene().Find("Extras");
  ASSERT_NE(extras, nullptr);
  auto shown = [&] {
    std::string on;
    // The names of all active pieces are joined, so two pieces shown together would give a longer
    // string and fail the comparisons below.
    for (int i = 0; i < extras->childCount(); ++i) {
      if (extras->child(i)->activeSelf()) on += extras->child(i)->name();
    }
    return on;
  };
  EXPECT_EQ(shown(), "");
  ASSERT_TRUE(market().Buy("outfit_racer"));
  ASSERT_TRUE(market().Equip("outfit_racer"));
  EXPECT_EQ(shown(), "Extra_cap");
  ASSERT_TRUE(market().Buy("outfit_golden"));
  ASSERT_TRUE(market().Equip("outfit_golden"));
  EXPECT_EQ(shown(), "Extra_crown");
  ASSERT_TRUE(market().Equip("outfit_classic"));
  EXPECT_EQ(shown(), "");
}

}  // namespace
}  // namespace rs
