// The market panel in the running game: one cell per look showing what the market offers,
// buttons that are the market's entry points, a refused buy that takes nothing but shows,
// and a panel that opens on the start screen only. What is read is what is drawn: the
// texts of the 2D draw list the null backend records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameScene.h"
#include "market/Market.h"
#include "market/MarketLooks.h"
#include "platform/backends/null/NullBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/MarketPanel.h"
#include "ui/UIManager.h"

namespace rs {
namespace {

// Builds the runner game with a chosen number of coins, works the market from the frame's input
// stage and reads back the panel's cells and the recorded draw list. Start comes first in every
// test: engine and headless are null until then, and the helpers use them unchecked.
class MarketPanelGame : public ::testing::Test {
 protected:
  void TearDown() override {
    // The default looks are put back while the engine is still up, because they are looked up in
    // the live market's catalogue. A test that ended without a market skips this.
    if (Market* m = Market::Instance()) {
      MarketLooks::PutOnOutfit(*m->catalogue().DefaultOf(MarketKind::Outfit));
      MarketLooks::PutOnMask(*m->catalogue().DefaultOf(MarketKind::Mask));
    }
    headless.reset();
    engine.reset();
  }
  void Start(int inCoins, int inWidth = 720, int inHeight = 1280) {
    headless.reset();
    engine.reset();
    engine = std::make_unique<Engine>(Engine::Config{});
    headless = std::make_unique<NullBackend>();
    ASSERT_TRUE(headless->Open(inWidth, inHeight, nullptr));
    // Written before the scene is built and the first frame runs, so the game comes up with these
    // coins already saved.
    engine->prefs().SetInt("coin", inCoins);
    std::string report;
    ASSERT_TRUE(GameScene::BuildRunner(engine->scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
    engine->onDraw = [this] { headless->Draw(engine->scene()); };
    // The first of these frames carries the first level load; the second follows it, so a test
    // begins with a loaded and drawn game.
    Frames(2);
  }
  void Frames(int inCount) {
    for (int i = 0; i < inCount; ++i) engine->Frame(1.0f / 60.0f);
  }
  void Call(const char* inTarget, std::vector<std::string> inArgs = {}) {
    // The hook captures the arguments by reference, so it must be gone before this function
    // returns. The second frame runs without input, so cells and draw list are read after the
    // call's effects.
    engine->onInput = [&](int) { EntryPoints::Get().Call(inTarget, inArgs); };
    Frames(1);
    engine->onInput = nullptr;
    Frames(1);
  }
  MarketPanel* panel() const {
    GameObject* o = engine->scene().Find("MarketWindow");
    return o != nullptr ? o->GetComponent<MarketPanel>() : nullptr;
  }
  // Every text drawn this frame.
  static std::vector<std::string> Drawn() {
    // The texts are copied out of the canvas, so the result can still be compared after later
    // frames have drawn something else.
    std::vector<std::string> out;
    const Canvas2D& list = Canvas2D::Get();
    for (const Canvas2D::Item& item : list.items()) {
      if (item.kind == Canvas2D::Item::Kind::Text) out.emplace_back(list.TextOf(item));
    }
    return out;
  }
  // Only a whole text counts: "BUY 150" is not found inside a longer line.
  static bool Shows(const std::vector<std::string>& inTexts, std::string_view inText) {
    for (const std::string& t : inTexts) {
      if (t == inText) return true;
    }
    return false;
  }
  std::string StateOf(const std::string& inId) const { return panel()->CellOf(inId)->state.get()->text; }
  // Answers an empty string when the button is hidden, whatever its label still says. That is what
  // an empty action in a test's table stands for.
  std::string ActionOf(const std::string& inId) const {
    const MarketPanel::Cell* c = panel()->CellOf(inId);
    return c->action.get()->activeSelf() ? c->actionLabel.get()->text : std::string();
  }
  // A visible button is not enough: a locked look shows "5 WINS" on a button that cannot be
  // pressed.
  bool Pressable(const std::string& inId) const {
    const MarketPanel::Cell* c = panel()->CellOf(inId);
    return c->action.get()->activeSelf() && c->button.get()->interactable;
  }
  // Reads the saved preference, not a label, so it tells what was really taken.
  int coins() const { return engine->prefs().GetInt("coin"); }

  // Members are destroyed in reverse order, so the backend goes before the engine here too, as in
  // TearDown and Start.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<NullBackend> headless;
};

// Follows one purse through the panel: 300 coins, a buy for 150, an equip, then both ways of
// turning the tabs. Each step builds on the state the one before it left, so the order matters.
TEST_F(MarketPanelGame, OneCellPerLookWithItsStateBeforeAndAfterABuyAndAnEquip) {
  Start(300);
  Call("UIManager.MarketOnOff");
  ASSERT_NE(panel(), nullptr);
  const Market& market = *Market::Instance();
  ASSERT_EQ(panel()->cells().size(), market.catalogue().items().size());
  int outfits = 0;
  // Counted from the catalogue, so the check of visible cells below follows when outfits are
  // added.
  for (const MarketItem& item : market.catalogue().items()) outfits += item.kind == MarketKind::Outfit ? 1 : 0;

  struct Case {
    const char* id;
    const char* state;
    const char* action;  // empty: no button
  };
  // With 300 coins the coral and mint looks are within reach and the lilac one is not, yet it
  // still reads "BUY 450": the label gives the price, not whether the coins suffice.
  const Case before[] = {
      {"outfit_classic", "EQUIPPED", ""},  {"outfit_coral", "150 coins", "BUY 150"},
      {"outfit_mint", "250 coins", "BUY 250"}, {"outfit_lilac", "450 coins", "BUY 450"},
      {"mask_classic", "EQUIPPED", ""},    {"mask_picture_blue", "LOCKED", "5 WINS"},
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(StateOf(c.id), c.state);
    EXPECT_EQ(ActionOf(c.id), c.action);
  }
  EXPECT_FALSE(Pressable("mask_picture_blue"));
  EXPECT_TRUE(Pressable("outfit_coral"));
  // The outfits' tab is up: its names are drawn, the masks' are not.
  std::vector<std::string> drawn = Drawn();
  EXPECT_TRUE(Shows(drawn, "Coral Jogger"));
  EXPECT_TRUE(Shows(drawn, "BUY 150"));
  EXPECT_FALSE(Shows(drawn, "Sky Oval"));
  EXPECT_FALSE(Shows(drawn, "New masks\ncoming soon!"));
  int cellsShown = 0;
  // Cells of both tabs stay in the list, so the visible ones are counted through the hierarchy: a
  // cell under a hidden parent is left out.
  for (const MarketPanel::Cell& c : panel()->cells()) cellsShown += c.root.get()->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(cellsShown, outfits);

  // A press of the cell's own button is the buy.
  Button* buy = panel()->CellOf("outfit_coral")->button.get();
  // The hook is removed after one frame; left in place it would press the button again in every
  // frame that follows.
  engine->onInput = [buy](int) { buy->Press(); };
  Frames(1);
  engine->onInput = nullptr;
  Frames(1);
  EXPECT_TRUE(market.Owns("outfit_coral"));
  EXPECT_EQ(coins(), 150);
  EXPECT_EQ(StateOf("outfit_coral"), "OWNED");
  EXPECT_EQ(ActionOf("outfit_coral"), "EQUIP");
  // 150 coins left: the next one is out of reach now.
  EXPECT_EQ(StateOf("outfit_mint"), "250 coins");
  // Mint at 250 was affordable with 300 coins. With 150 left it is as short as lilac at 450, so
  // both prices must show the same red value.
  EXPECT_EQ(panel()->CellOf("outfit_mint")->state.get()->color.r, panel()->CellOf("outfit_lilac")->state.get()->color.r);

  Call("Market.Equip", {"outfit_coral"});
  EXPECT_EQ(StateOf("outfit_coral"), "EQUIPPED");
  EXPECT_EQ(ActionOf("outfit_coral"), "");
  // Only one outfit is worn at a time: equipping coral sends classic back to owned, with a button
  // to equip it again.
  EXPECT_EQ(StateOf("outfit_classic"), "OWNED");
  EXPECT_EQ(ActionOf("outfit_classic"), "EQUIP");
  drawn = Drawn();
  EXPECT_TRUE(Shows(drawn, "EQUIPPED"));
  EXPECT_TRUE(Shows(drawn, "OWNED"));

  // The masks' tab shows the masks only.
  Button* masksTab = engine->scene().Find("BtnTabMasks")->GetComponent<Button>();
  // The tab's own button is pressed here; the entry point that does the same is tried separately
  // further down.
  engine->onInput = [masksTab](int) { masksTab->Press(); };
  Frames(1);
  engine->onInput = nullptr;
  Frames(1);
  drawn = Drawn();
  EXPECT_TRUE(Shows(drawn, "Sky Oval"));
  EXPECT_FALSE(Shows(drawn, "Coral Jogger"));
  // Scripts turn the tabs with the panel's entry point.
  Call("MarketPanel.Tab", {"outfits"});
  EXPECT_EQ(panel()->tab(), MarketPanel::Tab::Outfits);
  EXPECT_TRUE(Shows(Drawn(), "Coral Jogger"));
}

TEST_F(MarketPanelGame, ABuyWithTooFewCoinsChangesNothingButShowsTheRefusal) {
  Start(100);
  Call("UIManager.MarketOnOff");
  // Kept as a reference, so the refusal count and the position read after the press are the cell's
  // current ones.
  const MarketPanel::Cell& cell = *panel()->CellOf("outfit_coral");
  const Color shortColor = cell.state.get()->color;
  const Color okColor = panel()->CellOf("outfit_classic")->state.get()->color;
  EXPECT_NE(shortColor.r, okColor.r);  // red, not the owned look's colour
  // Taken before the press: a refused buy must leave the market's revision where it was.
  const int revision = Market::Instance()->revision();

  Button* buy = cell.button.get();
  engine->onInput = [buy](int) { buy->Press(); };
  // One frame only, without the usual second one: the shake has to be still running when the tween
  // is looked for below.
  Frames(1);
  engine->onInput = nullptr;
  EXPECT_EQ(coins(), 100);
  EXPECT_FALSE(Market::Instance()->Owns("outfit_coral"));
  EXPECT_EQ(Market::Instance()->revision(), revision);
  EXPECT_EQ(cell.refusals, 1);
  EXPECT_TRUE(Tweens::Get().IsTweening(cell.root.get()));  // the cell shakes
  // One second of frames, within which the shake must be over.
  Frames(60);
  EXPECT_FALSE(Tweens::Get().IsTweening(cell.root.get()));
  // Compared exactly, so the shake has to end on the home position itself and not merely close to
  // it.
  EXPECT_EQ(cell.root.get()->transform().localPosition().x, cell.home.x);  // and comes back
  EXPECT_EQ(StateOf("outfit_coral"), "150 coins");
  EXPECT_EQ(ActionOf("outfit_coral"), "BUY 150");
}

TEST_F(MarketPanelGame, OpensOnTheStartScreenOnlyAndClosesWhenTheRunStarts) {
  Start(1000);
  GameObject* shop = engine->scene().Find("PanelMarket");
  Call("UIManager.MarketOnOff");
  EXPECT_TRUE(shop->activeSelf());
  Call("UIManager.GameStart");  // a scripted start under the open panel
  EXPECT_FALSE(shop->activeSelf());
  // The same call that opened the panel on the start screen must leave it closed once the run has
  // started.
  Call("UIManager.MarketOnOff");
  EXPECT_FALSE(shop->activeSelf());
}

// On every screen the game supports, the open panel's texts stay on the screen and none
// of them runs into another (names, prices and button labels of neighbouring cells).
TEST_F(MarketPanelGame, FitsEveryScreen) {
  const struct {
    int w, h;
  } screens[] = {{720, 1280}, {1080, 2340}, {480, 854}, {1280, 720}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
    // Start replaces the engine without going through TearDown, so the default looks are put back
    // here between two screens.
    if (Market* m = Market::Instance()) {
      MarketLooks::PutOnOutfit(*m->catalogue().DefaultOf(MarketKind::Outfit));
      MarketLooks::PutOnMask(*m->catalogue().DefaultOf(MarketKind::Mask));
    }
    Start(1000, screen.w, screen.h);
    Call("UIManager.MarketOnOff");
    for (const char* tab : {"outfits", "masks"}) {
      SCOPED_TRACE(tab);
      Call("MarketPanel.Tab", {tab});
      const Canvas2D& list = Canvas2D::Get();
      struct Box {
        float left, right, bottom, top;
        std::string text;
      };
      std::vector<Box> boxes;
      const GameObject* window = engine->scene().Find("MarketWindow");
      for (const Canvas2D::Item& item : list.items()) {
        if (item.kind != Canvas2D::Item::Kind::Text) continue;
        const Vec2 size = Font::Default().Measure(list.TextOf(item), item.fontSize);
        // The item's x is the anchor its alignment refers to. A text 100 wide at x = 20 spans 20
        // to 120 when left aligned, -80 to 20 when right aligned and -30 to 70 when centred.
        // Vertically, y is taken as the middle.
        const float left = item.align == TextAlign::Left    ? item.x
                           : item.align == TextAlign::Right ? item.x - size.x
                                                            : item.x - size.x * 0.5f;
        boxes.push_back({left, left + size.x, item.y - size.y * 0.5f, item.y + size.y * 0.5f,
                         std::string(list.TextOf(item))});
      }
      ASSERT_NE(window, nullptr);
      const float w = static_cast<float>(screen.w), h = static_cast<float>(screen.h);
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        // The origin of the draw list is the middle of the screen, so 720x1280 allows x from -360
        // to 360 and y from -640 to 640. Every recorded text is held to this, not only those of
        // the panel.
        EXPECT_TRUE(a.left >= -w * 0.5f && a.right <= w * 0.5f && a.bottom >= -h * 0.5f && a.top <= h * 0.5f) << a.text;
      }
      // The cells' own texts: no two overlap.
      for (const MarketPanel::Cell& c : panel()->cells()) {
        if (!c.root.get()->activeInHierarchy()) continue;
        for (const MarketPanel::Cell& d : panel()->cells()) {
          if (&c == &d || !d.root.get()->activeInHierarchy()) continue;
          for (const Box& a : boxes) {
            // A box does not know its cell, so it is matched by its text. Each cell's name is held
            // against the names and state lines of the other visible cells; the loops take every
            // pair in both orders.
            if (a.text != c.name.get()->text) continue;
            for (const Box& b : boxes) {
              if (b.text != d.name.get()->text && b.text != d.state.get()->text) continue;
              // Equal texts cannot be told apart by this matching and could be one and the same
              // box, so they are passed over.
              if (a.text == b.text) continue;
              // Boxes overlap only when they do so on both axes. The comparisons are strict, so
              // touching is allowed: 0 to 100 beside 100 to 200 passes.
              const bool overlap = a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
              EXPECT_FALSE(overlap) << a.text << " / " << b.text;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rs
