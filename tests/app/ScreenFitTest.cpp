// The runner's user interface (and the throw range's board) on the screens people play on:
// small and tall phones, a tablet and a landscape window. What is checked is what is drawn, the 2D draw list the
// null backend records each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "controls/IdleModeSwitch.h"
#include "platform/backends/null/NullBackend.h"
#include "platform/camera/Camera.h"
#include "platform/camera/OccluderFade.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/input/UiInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace rs {
namespace {

// A text item's box in pixels from the screen centre.
struct Box {
  float left = 0, right = 0, bottom = 0, top = 0;
  bool Overlaps(const Box& inOther) const {
    return left < inOther.right && inOther.left < right && bottom < inOther.top && inOther.bottom < top;
  }
};

Box BoxOf(const Canvas2D& inList, const Canvas2D::Item& inItem) {
  const Vec2 size = Font::Default().Measure(inList.TextOf(inItem), inItem.fontSize);
  Box b;
  b.left = inItem.align == TextAlign::Left    ? inItem.x
           : inItem.align == TextAlign::Right ? inItem.x - size.x
                                              : inItem.x - size.x * 0.5f;
  b.right = b.left + size.x;
  b.bottom = inItem.y - size.y * 0.5f;
  b.top = inItem.y + size.y * 0.5f;
  return b;
}

// The drawn text item showing exactly inText, or null.
const Canvas2D::Item* FindText(std::string_view inText) {
  const Canvas2D& list = Canvas2D::Get();
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind == Canvas2D::Item::Kind::Text && list.TextOf(item) == inText) return &item;
  }
  return nullptr;
}

class ScreenFit : public ::testing::TestWithParam<Vec2> {
 protected:
  // Builds the runner on a screen of the parameter's size, with inSaved written to the
  // store first, and runs inFrames frames.
  void Run(std::initializer_list<std::pair<const char*, int>> inSaved = {}, int inFrames = 30) {
    const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
    ASSERT_TRUE(headless.Open(w, h, nullptr));
    for (const auto& [key, value] : inSaved) engine.prefs().SetInt(key, value);
    std::string report;
    ASSERT_TRUE(GameScene::BuildRunner(engine.scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
    engine.onDraw = [&] { headless.Draw(engine.scene()); };
    for (int i = 0; i < inFrames; ++i) engine.Frame(1.0f / 60.0f);
  }
  const Canvas2D::Item* Find(std::string_view inText) const { return FindText(inText); }

  Engine engine{Engine::Config{}};
  NullBackend headless;
};

TEST_P(ScreenFit, HudOnTopPlayBelowAndNoTextLeavesTheScreen) {
  Run();
  const Canvas2D& list = Canvas2D::Get();
  const float w = GetParam().x, h = GetParam().y;
  ASSERT_EQ(list.width(), static_cast<int>(w));
  ASSERT_EQ(list.height(), static_cast<int>(h));
  const Box screen{-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f};
  const auto inside = [&](const Box& b) {
    return b.left >= screen.left && b.right <= screen.right && b.bottom >= screen.bottom && b.top <= screen.top;
  };

  const Canvas2D::Item* level = Find("Level 1");
  ASSERT_NE(UIManager::Instance(), nullptr);
  const Canvas2D::Item* coins = Find(UIManager::Instance()->textCoin.get()->text);
  const Canvas2D::Item* play = Find("PLAY");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(play, nullptr);

  const Box levelBox = BoxOf(list, *level), coinBox = BoxOf(list, *coins), playBox = BoxOf(list, *play);
  const float topSixth = h * 0.5f - h / 6.0f;
  EXPECT_TRUE(inside(levelBox));
  EXPECT_GE(levelBox.bottom, topSixth) << "the level label in the top sixth";
  EXPECT_TRUE(inside(coinBox));
  EXPECT_GE(coinBox.bottom, topSixth) << "the coin counter in the top sixth";
  EXPECT_FALSE(levelBox.Overlaps(coinBox));
  EXPECT_TRUE(inside(playBox));
  EXPECT_LE(playBox.top, 0.0f) << "PLAY in the lower half";
  // Readable, not huge: the label pulses up to 1.25 times its size over its first second.
  const float share = (levelBox.top - levelBox.bottom) / h;
  EXPECT_GE(share, 0.025f);
  EXPECT_LE(share, 0.06f);

  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind != Canvas2D::Item::Kind::Text) continue;
    EXPECT_TRUE(inside(BoxOf(list, item))) << "\"" << list.TextOf(item) << "\" at (" << item.x << ", " << item.y
                                           << ") size " << item.fontSize;
  }
}

// The sprite drawn under a point with the image inImage (a pill under its label), or null.
const Canvas2D::Item* SpriteUnder(const Canvas2D& inList, const char* inImage, float inX, float inY) {
  const int image = inList.FindImage(inImage);
  for (const Canvas2D::Item& item : inList.items()) {
    if (item.kind != Canvas2D::Item::Kind::Sprite || item.image != image) continue;
    if (std::abs(inX - item.x) <= item.width * 0.5f && std::abs(inY - item.y) <= item.height * 0.5f) return &item;
  }
  return nullptr;
}

Box SpriteBox(const Canvas2D::Item& inItem) {
  return {inItem.x - inItem.width * 0.5f, inItem.x + inItem.width * 0.5f, inItem.y - inItem.height * 0.5f,
          inItem.y + inItem.height * 0.5f};
}

// A rich player on a late level: six digits stay inside the coin pill, clear of the level's.
TEST_P(ScreenFit, SixDigitCoinsKeepToTheirPill) {
  const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
  Run({{"coin", 999999}, {"level", 13}}, 90);  // past the label's pulse
  const Canvas2D& list = Canvas2D::Get();
  const Canvas2D::Item* coins = Find("999999");
  const Canvas2D::Item* level = Find("Level 14");
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(level, nullptr);
  const Canvas2D::Item* coinPill = SpriteUnder(list, "button_wide", coins->x - 1.0f, coins->y);
  const Canvas2D::Item* levelPill = SpriteUnder(list, "button_wide", level->x, level->y);
  ASSERT_NE(coinPill, nullptr);
  ASSERT_NE(levelPill, nullptr);
  ASSERT_NE(coinPill, levelPill);
  const Box text = BoxOf(list, *coins), pill = SpriteBox(*coinPill);
  EXPECT_GE(text.left, pill.left) << "the number spills out of its pill";
  EXPECT_LE(text.right, pill.right);
  EXPECT_FALSE(pill.Overlaps(SpriteBox(*levelPill))) << "the pills touch";
  EXPECT_GE(coins->fontSize, 0.02f * static_cast<float>(std::min(w, h)) * 1.0f) << "still readable";
}

// The start screen leaves the runner in view: neither PLAY nor the swipe hint covers more
// than a sliver of its body.
TEST_P(ScreenFit, TheStartScreenLeavesTheRunnerInView) {
  Run();
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);  // the hint is up
  const float w = GetParam().x, h = GetParam().y;
  GameObject* body = engine.scene().Find("Player")->FindChild("Body");
  ASSERT_NE(body, nullptr);
  // The box on screen around every vertex of the runner's meshes.
  Box runner{1e9f, -1e9f, 1e9f, -1e9f};
  std::vector<MeshRenderer*> parts;
  body->GetComponentsInChildren(parts, false);
  for (const MeshRenderer* part : parts) {
    const Mat4 toWorld = part->transform().localToWorld();
    for (const Vec3& v : MeshLibrary::Get().Data(part->mesh).positions) {
      const Vec3 p = Camera::main()->WorldToScreenPoint(Vec3(toWorld * Vec4(v, 1.0f)));
      ASSERT_GT(p.z, 0.0f);
      runner.left = std::min(runner.left, p.x - w * 0.5f);
      runner.right = std::max(runner.right, p.x - w * 0.5f);
      runner.bottom = std::min(runner.bottom, p.y - h * 0.5f);
      runner.top = std::max(runner.top, p.y - h * 0.5f);
    }
  }
  const float area = (runner.right - runner.left) * (runner.top - runner.bottom);
  ASSERT_GT(area, 0.0f);
  const Canvas2D& list = Canvas2D::Get();
  int covers = 0;
  for (const char* image : {"button_round", "swipe", "hand"}) {
    const int id = list.FindImage(image);
    for (const Canvas2D::Item& item : list.items()) {
      if (item.kind != Canvas2D::Item::Kind::Sprite || item.image != id) continue;
      const Box b = SpriteBox(item);
      const float ox = std::max(0.0f, std::min(b.right, runner.right) - std::max(b.left, runner.left));
      const float oy = std::max(0.0f, std::min(b.top, runner.top) - std::max(b.bottom, runner.bottom));
      EXPECT_LE(ox * oy, 0.1f * area) << image << " covers the runner " << runner.left << ".." << runner.right << ", " << runner.bottom << ".." << runner.top << " by " << b.left << ".." << b.right << ", " << b.bottom << ".." << b.top;
      ++covers;
    }
  }
  EXPECT_GE(covers, 2) << "PLAY and the hint are drawn";
}

// Every drawn text (or those of inOnly) inside the screen and clear of the others.
void ExpectTextsInsideAndApart(const Canvas2D& inList, float inW, float inH,
                               const std::vector<std::string_view>& inOnly = {}) {
  const Box screen{-inW * 0.5f, inW * 0.5f, -inH * 0.5f, inH * 0.5f};
  std::vector<std::pair<std::string, Box>> texts;
  for (const Canvas2D::Item& item : inList.items()) {
    if (item.kind != Canvas2D::Item::Kind::Text) continue;
    if (!inOnly.empty() && std::find(inOnly.begin(), inOnly.end(), inList.TextOf(item)) == inOnly.end()) continue;
    const Box b = BoxOf(inList, item);
    EXPECT_TRUE(b.left >= screen.left && b.right <= screen.right && b.bottom >= screen.bottom && b.top <= screen.top)
        << "\"" << inList.TextOf(item) << "\" leaves the screen";
    for (const auto& [name, other] : texts) {
      EXPECT_FALSE(b.Overlaps(other)) << "\"" << inList.TextOf(item) << "\" over \"" << name << "\"";
    }
    texts.emplace_back(std::string(inList.TextOf(item)), b);
  }
}

// The reward meter names its bands: each multiplier label stands over the band that pays it,
// on the screen, clear of the other labels and of the collect button's caption.
TEST_P(ScreenFit, TheRewardMetersLabelsNameTheirBands) {
  Run();
  ASSERT_TRUE(EntryPoints::Get().Call("UIManager.GameStart"));
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  const std::string fifty[] = {"50"};
  ASSERT_TRUE(EntryPoints::Get().Call("EventManager.GameWin", fifty));
  for (int i = 0; i < 60 * 4; ++i) engine.Frame(1.0f / 60.0f);
  const Canvas2D& list = Canvas2D::Get();
  const int slider = list.FindImage("slider");
  const Canvas2D::Item* scale = nullptr;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind == Canvas2D::Item::Kind::Sprite && item.image == slider) scale = &item;
  }
  ASSERT_NE(scale, nullptr) << "the meter is up";
  const Vec2 pivot(scale->x, scale->y - scale->height * 0.5f);
  int labels = 0;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind != Canvas2D::Item::Kind::Text) continue;
    const std::string_view text = list.TextOf(item);
    if (text.size() < 2 || text.substr(0, text.size() - 1) != "\u00d7") continue;
    ++labels;
    const float degrees = glm::degrees(std::atan2(item.x - pivot.x, item.y - pivot.y));
    EXPECT_EQ(UIManager::MarginCalculate(std::abs(degrees)), text.back() - '0')
        << text << " at " << degrees << " degrees";
  }
  EXPECT_EQ(labels, 5);
  ExpectTextsInsideAndApart(list, GetParam().x, GetParam().y,
                            {"\u00d72", "\u00d73", "\u00d75", "COLLECT", UIManager::Instance()->textCollect->text});
}

// One end-of-level screen: the bus event that opens it, and what it shows.
struct EndScreen {
  const char* event;    // "EventManager.GameWin" or "EventManager.GameLose"
  const char* gained;   // the event's coins
  const char* title;
  const char* message;  // null: the win's message, picked at random
  bool meter;           // the multiplier scale, its labels and COLLECT with the amount
  bool mask;            // the win's progress mask
  const char* next;     // the next/restart button's words
};

// The end screen once its card has popped up: every text on the screen and clear of the
// others, the card's own words at least 20 pixels high, the card on the screen, clear of the
// HUD's coin pill and of the heading above it (title, message, mask), with its buttons
// inside it, and low enough that no wide empty band is left under it.
void ExpectEndScreenFits(Engine& ioEngine, const EndScreen& inScreen, float inW, float inH) {
  SCOPED_TRACE(inScreen.title);
  ASSERT_TRUE(EntryPoints::Get().Call("UIManager.GameStart"));
  for (int i = 0; i < 30; ++i) ioEngine.Frame(1.0f / 60.0f);
  const std::string gained[] = {inScreen.gained};
  ASSERT_TRUE(EntryPoints::Get().Call(inScreen.event, gained));
  for (int i = 0; i < 60 * 4; ++i) ioEngine.Frame(1.0f / 60.0f);
  const Canvas2D& list = Canvas2D::Get();
  const UIManager& ui = *UIManager::Instance();

  // The smallest each word is drawn over two seconds: the collect button pulses. The amount
  // follows the swinging arrow.
  std::vector<std::string_view> cardWords = {inScreen.next};
  if (inScreen.meter) cardWords.insert(cardWords.end(), {"\u00d72", "\u00d73", "\u00d75", "COLLECT", ""});
  std::vector<float> smallest(cardWords.size(), 1e9f);
  for (int frame = 0; frame < 120; ++frame) {
    ioEngine.Frame(1.0f / 60.0f);
    if (inScreen.meter) cardWords.back() = ui.textCollect->text;
    for (size_t i = 0; i < cardWords.size(); ++i) {
      const Canvas2D::Item* item = FindText(cardWords[i]);
      ASSERT_NE(item, nullptr) << cardWords[i];
      smallest[i] = std::min(smallest[i], item->fontSize);
    }
  }
  for (size_t i = 0; i < cardWords.size(); ++i) {
    EXPECT_GE(smallest[i], 20.0f) << "\"" << cardWords[i] << "\" is hard to read";
  }
  ExpectTextsInsideAndApart(list, inW, inH);
  EXPECT_EQ(FindText("COLLECT") != nullptr, inScreen.meter);

  const int panel = list.FindImage("panel");
  const Canvas2D::Item* card = nullptr;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind == Canvas2D::Item::Kind::Sprite && item.image == panel) card = &item;
  }
  ASSERT_NE(card, nullptr) << "the card is up";
  const Box cardBox = SpriteBox(*card);
  EXPECT_TRUE(cardBox.left >= -inW * 0.5f && cardBox.right <= inW * 0.5f && cardBox.bottom >= -inH * 0.5f &&
              cardBox.top <= inH * 0.5f)
      << "the card leaves the screen";
  EXPECT_LE(cardBox.bottom + inH * 0.5f, 0.08f * inH) << "an empty band under the card";
  for (const std::string_view words : {std::string_view(inScreen.next), std::string_view("COLLECT")}) {
    const Canvas2D::Item* label = FindText(words);
    if (label == nullptr) continue;
    const Canvas2D::Item* button = SpriteUnder(list, "button_wide", label->x, label->y);
    ASSERT_NE(button, nullptr) << words;
    const Box b = SpriteBox(*button);
    EXPECT_TRUE(b.left >= cardBox.left && b.right <= cardBox.right && b.bottom >= cardBox.bottom &&
                b.top <= cardBox.top)
        << "the button of \"" << words << "\" leaves the card";
  }
  const Canvas2D::Item* coins = FindText(ui.textCoin->text);
  ASSERT_NE(coins, nullptr);
  const Canvas2D::Item* coinPill = SpriteUnder(list, "button_wide", coins->x - 1.0f, coins->y);
  ASSERT_NE(coinPill, nullptr);
  EXPECT_FALSE(cardBox.Overlaps(SpriteBox(*coinPill))) << "the card under the coin pill";
  const std::string_view message =
      inScreen.message != nullptr ? std::string_view(inScreen.message) : std::string_view(ui.textWin->text);
  for (const std::string_view words : {std::string_view(inScreen.title), message}) {
    const Canvas2D::Item* heading = FindText(words);
    ASSERT_NE(heading, nullptr) << words;
    EXPECT_FALSE(cardBox.Overlaps(BoxOf(list, *heading))) << "the card over \"" << words << "\"";
  }
  const int mask = list.FindImage(ui.imgFilledEmpty->sprite.name());
  int masks = 0;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind != Canvas2D::Item::Kind::Sprite || item.image != mask) continue;
    ++masks;
    EXPECT_FALSE(cardBox.Overlaps(SpriteBox(item))) << "the card over the progress mask";
  }
  EXPECT_EQ(masks, inScreen.mask ? 1 : 0);
}

TEST_P(ScreenFit, TheWinScreenReadsAndFits) {
  Run();
  ExpectEndScreenFits(engine, {"EventManager.GameWin", "50", "Level Complete!", nullptr, true, true, "No, thanks..."},
                      GetParam().x, GetParam().y);
}

TEST_P(ScreenFit, ThePayingLossScreenReadsAndFits) {
  Run();
  ExpectEndScreenFits(engine,
                      {"EventManager.GameLose", "30", "Level Failed", "So close! Try again.", true, false, "No, thanks..."},
                      GetParam().x, GetParam().y);
}

TEST_P(ScreenFit, TheEmptyHandedLossScreenReadsAndFits) {
  Run();
  ExpectEndScreenFits(engine,
                      {"EventManager.GameLose", "0", "Level Failed", "So close! Try again.", false, false, "Let's go!"},
                      GetParam().x, GetParam().y);
}

// The market's Close sits clear of every cell of either tab, on the screen.
TEST_P(ScreenFit, TheMarketsCloseKeepsClearOfItsCells) {
  Run();
  ASSERT_TRUE(EntryPoints::Get().Call("UIManager.MarketOnOff"));
  const float w = GetParam().x, h = GetParam().y;
  for (const char* tab : {"outfits", "masks"}) {
    SCOPED_TRACE(tab);
    const std::string which[] = {tab};
    ASSERT_TRUE(EntryPoints::Get().Call("MarketPanel.Tab", which));
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    const Canvas2D& list = Canvas2D::Get();
    const Canvas2D::Item* close = Find("Close");
    ASSERT_NE(close, nullptr);
    const Canvas2D::Item* button = SpriteUnder(list, "button_wide", close->x, close->y);
    ASSERT_NE(button, nullptr);
    const Box closeBox = SpriteBox(*button);
    EXPECT_TRUE(closeBox.left >= -w * 0.5f && closeBox.right <= w * 0.5f && closeBox.bottom >= -h * 0.5f &&
                closeBox.top <= h * 0.5f);
    // The cells: the window's "panel" cards smaller than the window itself.
    const int panel = list.FindImage("panel");
    int cells = 0;
    for (const Canvas2D::Item& item : list.items()) {
      if (item.kind != Canvas2D::Item::Kind::Sprite || item.image != panel || item.height >= h * 0.5f) continue;
      ++cells;
      EXPECT_FALSE(SpriteBox(item).Overlaps(closeBox)) << "a cell at (" << item.x << ", " << item.y << ") under Close";
    }
    EXPECT_GE(cells, 6);
  }
}

// Level 2 has the plaza: Explore on the start screen, then the mode with its way back and
// its hint. The buttons sit in the upper half, away from PLAY and the steering thumb.
TEST_P(ScreenFit, ExploreAndItsWayBackSitHighAndClearOfTheHud) {
  const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
  Run({{"level", 1}}, 90);  // past the label's pulse
  const Canvas2D& list = Canvas2D::Get();
  const Canvas2D::Item* explore = Find("Explore");
  ASSERT_NE(explore, nullptr);
  EXPECT_GE(BoxOf(list, *explore).bottom, 0.0f) << "Explore in the upper half";
  EXPECT_EQ(Find("Back to run"), nullptr);
  ExpectTextsInsideAndApart(list, static_cast<float>(w), static_cast<float>(h));

  auto* modeSwitch = engine.scene().FindComponent<IdleModeSwitch>();
  ASSERT_NE(modeSwitch, nullptr);
  modeSwitch->Explore();
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);  // the start panel's slide under way
  const Canvas2D::Item* back = Find("Back to run");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(Find("Drag to walk"), nullptr) << "the hint on its level";
  EXPECT_EQ(Find("Explore"), nullptr);
  EXPECT_GE(BoxOf(list, *back).bottom, 0.0f) << "the way back in the upper half";
  // The screen's own texts; the runner's money label floats over it, out of this shot.
  ExpectTextsInsideAndApart(list, static_cast<float>(w), static_cast<float>(h),
                            {"Level 2", UIManager::Instance()->textCoin->text, "Back to run", "Drag to walk"});
}

// The throw range's board: hits and Reset in the top sixth, the instruction under them.
TEST_P(ScreenFit, TheThrowBoardFitsAtTheTop) {
  const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
  ASSERT_TRUE(headless.Open(w, h, nullptr));
  std::string report;
  ASSERT_TRUE(GameScene::BuildThrow(engine.scene(), &report)) << report;
  engine.onDraw = [&] { headless.Draw(engine.scene()); };
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  const Canvas2D& list = Canvas2D::Get();
  const float topSixth = static_cast<float>(h) * 0.5f - static_cast<float>(h) / 6.0f;
  for (const char* text : {"Hits: 0", "Reset"}) {
    const Canvas2D::Item* item = Find(text);
    ASSERT_NE(item, nullptr) << text;
    EXPECT_GE(BoxOf(list, *item).bottom, topSixth) << text << " in the top sixth";
  }
  const Canvas2D::Item* instruction = Find("Tap a ball to pick it up");
  ASSERT_NE(instruction, nullptr);
  EXPECT_GE(BoxOf(list, *instruction).bottom, 0.0f) << "the instruction in the upper half";
  ExpectTextsInsideAndApart(list, static_cast<float>(w), static_cast<float>(h));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit,
                         ::testing::Values(Vec2(480, 854), Vec2(720, 1280), Vec2(1080, 2340), Vec2(1440, 3200),
                                           Vec2(1536, 2048), Vec2(1280, 720)),
                         [](const ::testing::TestParamInfo<Vec2>& inInfo) {
                           return std::to_string(static_cast<int>(inInfo.param.x)) + "x" +
                                  std::to_string(static_cast<int>(inInfo.param.y));
                         });

// A 720 x 1280 phone that is turned or whose window is resized mid-run.
class ScreenFitResize : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(headless.Open(720, 1280, nullptr));
    std::string report;
    ASSERT_TRUE(GameScene::BuildRunner(engine.scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
    engine.onDraw = [&] { headless.Draw(engine.scene()); };
  }
  void Frames(int inCount) {
    for (int i = 0; i < inCount; ++i) engine.Frame(1.0f / 60.0f);
  }

  Engine engine{Engine::Config{}};
  NullBackend headless;
};

// Turning a phone or dragging a window edge lays the HUD out again on the next frame.
TEST_F(ScreenFitResize, TheHudFollowsTheTopEdgeAtOnce) {
  Frames(90);  // past the label's pulse
  ASSERT_NE(FindText("Level 1"), nullptr);
  EXPECT_FLOAT_EQ(FindText("Level 1")->y, 565.0f);
  Engine::SetScreenSize(1080, 2340);
  Frames(1);
  ASSERT_NE(FindText("Level 1"), nullptr);
  EXPECT_FLOAT_EQ(FindText("Level 1")->y, 2340.0f * 0.5f - 75.0f * 1.5f);
}

// Turning a phone while its reward screen is up: the card moves to the right half and grows
// on the next frame, and its button stays the one a tap on it presses.
TEST_F(ScreenFitResize, TheRewardCardFollowsATurnToLandscape) {
  Frames(30);
  ASSERT_TRUE(EntryPoints::Get().Call("UIManager.GameStart"));
  Frames(30);
  const std::string fifty[] = {"50"};
  ASSERT_TRUE(EntryPoints::Get().Call("EventManager.GameWin", fifty));
  Frames(60 * 4);
  ASSERT_NE(FindText("No, thanks..."), nullptr);
  EXPECT_FLOAT_EQ(FindText("No, thanks...")->x, 0.0f) << "centred in portrait";
  Engine::SetScreenSize(1280, 720);
  Frames(1);
  const Canvas2D::Item* next = FindText("No, thanks...");
  const Canvas2D::Item* title = FindText("Level Complete!");
  ASSERT_NE(next, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_GT(next->x, 0.0f) << "the card on the right half";
  EXPECT_LT(title->x, 0.0f) << "the heading on the left half";
  EXPECT_GE(next->fontSize, 20.0f);
  UiRect rect;
  GameObject* button = engine.scene().Find("BtnLoadLevel");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(UiElement::RectOf(*button, rect));
  EXPECT_NEAR(rect.centre.x, next->x, 1.0f) << "the button under its label";
  EXPECT_EQ(UiInput::HitTest(engine.scene(), Canvas::CanvasToScreen(rect.centre)), button);
}

}  // namespace
}  // namespace rs
