// The user-interface toolkit on a small canvas: button presses and their order, routing of
// pointer presses to the topmost button, rectangles and coordinates, drawing, image fills,
// the screen fade and the procedurally drawn sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "art/GameSprites.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Canvas2D.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/ui/FeedbackPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDef.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/time/Time.h"
#include "platform/time/Tweens.h"
#include "platform/ui/UiElement.h"
#include "platform/input/UiInput.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A canvas on a 720x1280 screen and an entry point "Test.Press" that logs its argument.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EntryPoints::Get().Register("Test.Press", [this](const EntryArgs& a) { log.push_back("action " + a.Word(0)); });
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override {
    EntryPoints::Get().Unregister("Test.Press");
  }

  // A button at a local position (canvas pixels) bound to Test.Press with its own name.
  Button* AddButton(const std::string& inName, GameObject* inParent, Vec2 inPos, Vec2 inSize = {100, 100}) {
    GameObject* o = scene.CreateObject(inName, inParent);
    o->transform().SetLocalPosition(Vec3(inPos, 0));
    o->AddComponent<UiElement>()->size = inSize;
    Button* b = o->AddComponent<Button>();
    b->onClickTarget = "Test.Press";
    b->onClickArgs = {inName};
    return b;
  }
  // A press and release at a screen point within one frame, routed like the engine does.
  bool Tap(Vec2 inScreen) {
    Input::BeginFrame();
    Input::FeedPointerDown(inScreen);
    Input::FeedPointerUp(inScreen);
    return UiInput::ProcessFrame(scene);
  }
  Vec2 Screen(Vec2 inCanvas) const { return Canvas::CanvasToScreen(inCanvas); }

  Scene scene;
  GameObject* canvas = nullptr;
  std::vector<std::string> log;
};

// ---- buttons --------------------------------------------------------------------------

using ButtonPress = UiFixture;

TEST_F(ButtonPress, BindingToAnUnknownEntryPointIsCaughtAtStartNotAtThePress) {
  Button* typo = AddButton("typo", canvas, {0, 0});
  typo->onClickTarget = "Test.Pres";
  EXPECT_DEBUG_DEATH(scene.UpdateComponents(), "unknown entry point 'Test.Pres'");
  AddButton("fine", canvas, {200, 0});  // bound to a registered entry point: no error
}

TEST_F(ButtonPress, BoundActionRunsFirstThenListenersInOrder) {
  Button* b = AddButton("start", canvas, {0, 0});
  b->AddListener([this](Button& inB) { log.push_back("sound " + inB.gameObject()->name()); });
  b->AddListener([this](Button&) { log.push_back("haptic"); });
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(log, (std::vector<std::string>{"action start", "sound start", "haptic"}));
}

TEST_F(ButtonPress, ListenersRunEvenWhenTheActionSwitchesTheButtonOff) {
  Button* b = AddButton("next", canvas, {0, 0});
  EntryPoints::Get().Register("Test.HideSelf", [b](const EntryArgs&) {
    b->SetEnabled(false);
    b->gameObject()->SetActive(false);
  });
  b->onClickTarget = "Test.HideSelf";
  b->onClickArgs.clear();
  b->AddListener([this](Button&) { log.push_back("click"); });
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(log, std::vector<std::string>{"click"});
  EXPECT_FALSE(b->Press());  // now switched off
  EXPECT_EQ(log.size(), 1u);
  EntryPoints::Get().Unregister("Test.HideSelf");
}

TEST_F(ButtonPress, SwitchedOffButtonsDoNothing) {
  struct Case {
    const char* what;
    void (*apply)(Button&);
  };
  const Case cases[] = {
      {"component disabled", [](Button& b) { b.SetEnabled(false); }},
      {"not interactable", [](Button& b) { b.interactable = false; }},
      {"object inactive", [](Button& b) { b.gameObject()->SetActive(false); }},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    GameObject* panel = scene.CreateObject("panel", canvas);
    Button* b = AddButton("b", panel, {0, 0});
    int listened = 0;
    b->AddListener([&](Button&) { ++listened; });
    c.apply(*b);
    EXPECT_FALSE(b->Press());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(listened, 0);
    scene.Destroy(panel);
    scene.FlushDestroyed();
  }
}

TEST_F(ButtonPress, UnknownOrEmptyActionStillRunsTheListeners) {
  Button* b = AddButton("b", canvas, {0, 0});
  b->onClickTarget = "Nobody.Home";
  int listened = 0;
  b->AddListener([&](Button&) { ++listened; });
  EXPECT_TRUE(b->Press());
  b->onClickTarget.clear();
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(listened, 2);
}

TEST_F(ButtonPress, ListenersChangedDuringAPressTakeEffectAfterIt) {
  Button* b = AddButton("b", canvas, {0, 0});
  b->onClickTarget.clear();
  int added = 0, late = 0;
  b->AddListener([&](Button& inB) {
    log.push_back("first");
    if (added++ == 0) inB.AddListener([&](Button&) { ++late; });
  });
  b->Press();
  EXPECT_EQ(late, 0);  // added during the press: not yet
  b->Press();
  EXPECT_EQ(late, 1);
  EXPECT_EQ(b->listenerCount(), 2u);

  Button* c = AddButton("c", canvas, {0, 0});
  c->onClickTarget.clear();
  int after = 0;
  c->AddListener([](Button& inB) { inB.RemoveAllListeners(); });
  c->AddListener([&](Button&) { ++after; });
  c->Press();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(c->listenerCount(), 0u);
}

TEST_F(ButtonPress, FindAllListsEveryLoadedButtonActiveOrNot) {
  GameObject* hidden = scene.CreateObject("hiddenPanel", canvas);
  hidden->SetActive(false);
  Button* a = AddButton("a", canvas, {0, 0});
  Button* h = AddButton("h", hidden, {0, 0});
  Button* off = AddButton("off", canvas, {0, 0});
  off->SetEnabled(false);
  std::vector<Button*> found = {nullptr, nullptr};  // cleared first
  Button::FindAll(scene, found);
  EXPECT_EQ(found, (std::vector<Button*>{a, h, off}));
}

// ---- canvas geometry ------------------------------------------------------------------

using CanvasGeometry = UiFixture;

TEST_F(CanvasGeometry, WorldPositionsAreScreenPixels) {
  EXPECT_TRUE(NearlyEqual(canvas->transform().position(), {360, 640, 0}));
  GameObject* coin = scene.CreateObject("coin", canvas);
  coin->transform().SetLocalPosition({100, 200, 0});
  EXPECT_TRUE(NearlyEqual(coin->transform().position(), {460, 840, 0}));
  coin->transform().SetPosition({30, 50, 0});  // a touch point on the screen
  EXPECT_TRUE(NearlyEqual(coin->transform().localPosition(), {-330, -590, 0}));

  Screen::Get().SetSize(1080, 1920);
  Canvas::ScreenResized();
  EXPECT_TRUE(NearlyEqual(canvas->transform().position(), {540, 960, 0}));
  EXPECT_EQ(Canvas::ScreenToCanvas({0, 0}), Vec2(-540, -960));
}

TEST_F(CanvasGeometry, RectanglesFollowPivotScaleRotationAndStretch) {
  GameObject* o = scene.CreateObject("arrow", canvas);
  UiElement* u = o->AddComponent<UiElement>();
  u->size = {40, 200};
  u->pivot = {0.5f, 0.0f};  // swings about its bottom centre
  o->transform().SetLocalPosition({10, -100, 0});
  UiRect r;
  ASSERT_TRUE(UiElement::RectOf(*o, r));
  EXPECT_TRUE(NearlyEqual(Vec3(r.centre, 0), {10, 0, 0}));
  EXPECT_TRUE(r.Contains({10, 99}));
  EXPECT_FALSE(r.Contains({10, -101}));

  o->transform().SetLocalEulerAngles({0, 0, 90});  // tip now points left
  ASSERT_TRUE(UiElement::RectOf(*o, r));
  EXPECT_NEAR(r.rotation, 90.0f, 1e-3f);
  EXPECT_TRUE(NearlyEqual(Vec3(r.centre, 0), {-90, -100, 0}, 1e-3f));
  EXPECT_TRUE(r.Contains({-180, -100}));
  EXPECT_FALSE(r.Contains({10, 0}));

  o->transform().SetLocalEulerAngles({0, 0, 0});
  o->transform().SetLocalScale({0, 0, 0});  // a panel about to pop in
  ASSERT_TRUE(UiElement::RectOf(*o, r));
  EXPECT_FALSE(r.Contains(r.centre));

  GameObject* backdrop = scene.CreateObject("backdrop", canvas);
  backdrop->AddComponent<UiElement>()->stretch = true;
  ASSERT_TRUE(UiElement::RectOf(*backdrop, r));
  EXPECT_EQ(r.size, Vec2(720, 1280));

  GameObject* loose = scene.CreateObject("notOnACanvas");
  EXPECT_FALSE(UiElement::RectOf(*loose, r));
}

// ---- routing presses --------------------------------------------------------------------

using PressRouting = UiFixture;

TEST_F(PressRouting, TopmostButtonTakesThePress) {
  // A big button holding a group of two overlapping ones: children draw over their parent,
  // later siblings over earlier ones.
  GameObject* parent = AddButton("parent", canvas, {0, 0}, {300, 300})->gameObject();
  GameObject* panel = scene.CreateObject("panel", parent);
  AddButton("lower", panel, {0, 0});
  AddButton("upper", panel, {20, 0});
  AddButton("beside", canvas, {400, 0});  // a later sibling of the big one, elsewhere
  EXPECT_TRUE(Tap(Screen({10, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action upper"});
  log.clear();
  EXPECT_TRUE(Tap(Screen({-40, 0})));  // only "lower" and "parent" lie here
  EXPECT_EQ(log, std::vector<std::string>{"action lower"});
  log.clear();
  EXPECT_TRUE(Tap(Screen({-120, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action parent"});
  log.clear();
  EXPECT_FALSE(Tap(Screen({200, 200})));  // nothing there
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(UiInput::consumedThisFrame());
}

TEST_F(PressRouting, HiddenOrSwitchedOffButtonsLetThePressThrough) {
  AddButton("under", canvas, {0, 0});
  Button* top = AddButton("top", canvas, {0, 0});
  top->gameObject()->SetActive(false);
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action under"});

  log.clear();
  top->gameObject()->SetActive(true);
  top->SetEnabled(false);
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action under"});

  // A greyed-out button still covers what lies under it, but does nothing.
  log.clear();
  top->SetEnabled(true);
  top->interactable = false;
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_TRUE(log.empty());
}

TEST_F(PressRouting, ScreenPixelsFromTheBottomLeftMeetCanvasPixelsFromTheCentre) {
  AddButton("topLeft", canvas, {-300, 580});
  EXPECT_TRUE(Tap({60, 1220}));  // near the top-left corner of the screen
  EXPECT_EQ(log, std::vector<std::string>{"action topLeft"});
  log.clear();
  EXPECT_FALSE(Tap({60, 60}));  // y measured from the bottom: the other corner
  EXPECT_TRUE(log.empty());
}

TEST_F(PressRouting, BlockingImageAndCanvasOrder) {
  AddButton("hud", canvas, {0, 0});
  // A second canvas made earlier in the scene but sorted above the first.
  GameObject* overlay = scene.CreateObject("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 10;
  GameObject* backdrop = scene.CreateObject("backdrop", overlay);
  backdrop->AddComponent<UiElement>()->stretch = true;
  Image* image = backdrop->AddComponent<Image>();
  image->raycastTarget = true;
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_TRUE(log.empty());  // the backdrop took it
  EXPECT_EQ(UiInput::HitTest(scene, Screen({0, 0})), backdrop);

  image->color.a = 0.0f;  // an idle fade is invisible and lets presses through
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action hud"});

  log.clear();
  image->color.a = 1.0f;
  overlay->GetComponent<Canvas>()->sortingOrder = -1;  // now under the HUD
  EXPECT_TRUE(Tap(Screen({0, 0})));
  EXPECT_EQ(log, std::vector<std::string>{"action hud"});
}

TEST_F(PressRouting, PressOnlyOnTheFrameOfTheDownAndCaptureUntilRelease) {
  int presses = 0;
  Button* b = AddButton("b", canvas, {0, 0});
  b->onClickTarget.clear();
  b->AddListener([&](Button&) { ++presses; });

  Input::BeginFrame();
  Input::FeedPointerDown(Screen({0, 0}));
  EXPECT_TRUE(UiInput::ProcessFrame(scene));
  EXPECT_TRUE(UiInput::pointerCaptured());
  Input::BeginFrame();  // held
  EXPECT_FALSE(UiInput::ProcessFrame(scene));
  EXPECT_FALSE(UiInput::consumedThisFrame());
  EXPECT_TRUE(UiInput::pointerCaptured());
  Input::BeginFrame();
  Input::FeedPointerUp(Screen({200, 0}));
  UiInput::ProcessFrame(scene);
  EXPECT_TRUE(UiInput::pointerCaptured());  // the release frame still belongs to the UI
  Input::BeginFrame();
  UiInput::ProcessFrame(scene);
  EXPECT_FALSE(UiInput::pointerCaptured());
  EXPECT_EQ(presses, 1);

  // A press beside the button is the game's.
  Input::BeginFrame();
  Input::FeedPointerDown(Screen({300, 300}));
  EXPECT_FALSE(UiInput::ProcessFrame(scene));
  EXPECT_FALSE(UiInput::pointerCaptured());
}

// The engine's frame feeds the pointer first and routes the press before any component
// runs, so a scripted tap on a button calls its entry point in that frame.
TEST(UiInputEngine, ScriptedTapPressesAButtonWithinTheEngineFrame) {
  Engine engine(Engine::Config{});
  std::vector<int> pressedAt;
  EntryPoints::Get().Register("Test.Start", [&](const EntryArgs&) { pressedAt.push_back(engine.frame()); });
  GameObject* canvas = engine.scene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* start = engine.scene().CreateObject("btnStart", canvas);
  start->transform().SetLocalPosition({0, -400, 0});
  start->AddComponent<UiElement>()->size = {240, 240};
  start->AddComponent<Button>()->onClickTarget = "Test.Start";
  engine.onInput = [](int inFrame) {
    if (inFrame == 3) Input::FeedPointerDown({360, 240});  // screen point of canvas (0, -400)
    if (inFrame == 4) Input::FeedPointerUp({360, 240});
  };
  for (int i = 0; i < 8; ++i) engine.Frame(kFrame);
  EXPECT_EQ(pressedAt, std::vector<int>{3});
  EntryPoints::Get().Unregister("Test.Start");
}

// ---- images, text and drawing ---------------------------------------------------------

// Images showing the game's pictures: its sprites are registered as the game does at start.
class ImageDraw : public UiFixture {
 protected:
  ImageDraw() { GameSprites::Register(); }
};

TEST_F(ImageDraw, PreferredSizeIsTheSpritesNativeSize) {
  GameObject* o = scene.CreateObject("img", canvas);
  Image* image = o->AddComponent<Image>();
  EXPECT_EQ(image->PreferredSize(), Vec2(0, 0));
  ASSERT_TRUE(image->SetSprite("coin"));
  EXPECT_EQ(image->PreferredSize(), Vec2(128, 128));
  ASSERT_TRUE(image->SetSprite("reward_bg_left"));
  EXPECT_EQ(image->PreferredSize(), Vec2(360, 1280));  // drawn stretched from fewer pixels
  EXPECT_FALSE(image->SetSprite("no_such_sprite"));
  EXPECT_EQ(image->sprite.name(), "reward_bg_left");
  image->SetNativeSize();
  ASSERT_NE(o->GetComponent<UiElement>(), nullptr);
  EXPECT_EQ(o->GetComponent<UiElement>()->size, Vec2(360, 1280));
}

TEST_F(ImageDraw, FillFollowsAFloatTweenAndClamps) {
  GameObject* o = scene.CreateObject("bar", canvas);
  Image* image = o->AddComponent<Image>();
  image->fillMethod = FillMethod::Horizontal;
  Image::ApplyFill(*image, 1.7f);
  EXPECT_EQ(image->fillAmount, 1.0f);
  Image::ApplyFill(*image, -0.2f);
  EXPECT_EQ(image->fillAmount, 0.0f);
  Text notAnImage;
  Image::ApplyFill(notAnImage, 0.5f);  // ignored

  Tweens tweens;
  tweens.Float(image, 0.0f, 0.6f, 1.0f, Image::ApplyFill);
  for (int i = 0; i < 30; ++i) tweens.Step(kFrame, kFrame);
  EXPECT_GT(image->fillAmount, 0.2f);
  EXPECT_LT(image->fillAmount, 0.6f);
  for (int i = 0; i < 31; ++i) tweens.Step(kFrame, kFrame);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.6f);
}

TEST_F(ImageDraw, DrawListInOrderWithCanvasCoordinates) {
  GameObject* panel = scene.CreateObject("panel", canvas);
  panel->transform().SetLocalPosition({100, 50, 0});
  panel->AddComponent<UiElement>()->size = {200, 100};
  Image* bg = panel->AddComponent<Image>();
  bg->SetSprite("panel");
  bg->color = Color(0.5f, 0.5f, 0.5f, 1);

  GameObject* label = scene.CreateObject("label", panel);
  label->transform().SetLocalScale({1.25f, 1.25f, 1});
  label->AddComponent<UiElement>()->size = {160, 40};
  Text* text = label->AddComponent<Text>();
  text->fontSize = 40;
  text->alignment = TextAlign::Left;
  text->SetNumber(20, {}, "%");

  GameObject* fillObj = scene.CreateObject("fill", panel);
  fillObj->transform().SetLocalPosition({0, -30, 0});
  Image* fill = fillObj->AddComponent<Image>();
  fill->SetSprite("progress_full_1");
  fill->fillAmount = 0.4f;
  fill->fillMethod = FillMethod::Vertical;

  GameObject* clear = scene.CreateObject("clear", panel);
  clear->AddComponent<Image>()->color.a = 0.0f;  // transparent: not drawn

  Canvas2D list;
  list.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, list);
  ASSERT_EQ(list.items().size(), 3u);
  const Canvas2D::Item& a = list.items()[0];
  EXPECT_EQ(a.kind, Canvas2D::Item::Kind::Sprite);
  EXPECT_FLOAT_EQ(a.x, 100);
  EXPECT_FLOAT_EQ(a.y, 50);
  EXPECT_FLOAT_EQ(a.width, 200);
  EXPECT_FLOAT_EQ(a.color.r, 0.5f);
  const Canvas2D::Item& t = list.items()[1];
  EXPECT_EQ(t.kind, Canvas2D::Item::Kind::Text);
  EXPECT_EQ(list.TextOf(t), "20%");
  EXPECT_FLOAT_EQ(t.fontSize, 50);   // pulses with its scale
  EXPECT_FLOAT_EQ(t.x, 100 - 100);  // left edge of the scaled 200-pixel rectangle
  const Canvas2D::Item& f = list.items()[2];
  EXPECT_FLOAT_EQ(f.y, 20);
  EXPECT_FLOAT_EQ(f.width, 256);  // no UiElement: native size
  EXPECT_FLOAT_EQ(f.fill, 0.4f);
  EXPECT_EQ(f.fillMethod, FillMethod::Vertical);
}

TEST_F(ImageDraw, SwitchingTheImageOffHidesOnlyThePicture) {
  GameObject* panel = scene.CreateObject("startPanel", canvas);
  panel->AddComponent<UiElement>()->stretch = true;
  Image* bg = panel->AddComponent<Image>();
  Button* start = AddButton("start", panel, {0, -300});
  start->gameObject()->AddComponent<Image>()->SetSprite("button_round");

  bg->SetEnabled(false);
  EXPECT_TRUE(panel->activeInHierarchy());
  Canvas2D list;
  list.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, list);
  ASSERT_EQ(list.items().size(), 1u);  // the button's picture only
  EXPECT_FLOAT_EQ(list.items()[0].y, -300);
  EXPECT_TRUE(Tap(Screen({0, -300})));
  EXPECT_EQ(log, std::vector<std::string>{"action start"});
}

TEST_F(ImageDraw, PreserveAspectFitsTheSpriteInsideItsRectangle) {
  GameObject* o = scene.CreateObject("hand", canvas);
  o->AddComponent<UiElement>()->size = {256, 80};
  Image* image = o->AddComponent<Image>();
  image->SetSprite("hand");  // 128x160
  image->preserveAspect = true;
  Canvas2D list;
  list.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, list);
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_FLOAT_EQ(list.items()[0].height, 80);
  EXPECT_FLOAT_EQ(list.items()[0].width, 64);
}

// ---- the screen fade -----------------------------------------------------------------

using ScreenFade = UiFixture;

// The fade image on the fixture's canvas, idle and transparent, and a player driving it.
struct FadeRig {
  Image* black = nullptr;
  FeedbackPlayer* player = nullptr;
};

FadeRig MakeFade(Scene& ioScene, GameObject* inCanvas) {
  GameObject* fadeObj = ioScene.CreateObject("fade", inCanvas);
  fadeObj->AddComponent<UiElement>()->stretch = true;
  FadeRig rig;
  rig.black = fadeObj->AddComponent<Image>();
  rig.black->color = Color(0, 0, 0, 0);
  rig.black->raycastTarget = true;
  rig.black->SetEnabled(false);
  rig.player = inCanvas->AddComponent<FeedbackPlayer>();
  rig.player->fadeImage = rig.black;
  return rig;
}

TEST_F(ScreenFade, DarkensHoldsBlackUntilRevealedThenClearsAndHides) {
  FadeRig rig = MakeFade(scene, canvas);
  EXPECT_FLOAT_EQ(rig.player->duration, 0.75f);
  rig.player->PlayFeedbacks();
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_TRUE(rig.black->enabled());
  EXPECT_EQ(rig.black->color.a, 0.0f);

  std::vector<float> darkening;
  for (int frame = 0; frame < 45; ++frame) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
    darkening.push_back(rig.black->color.a);
    if (frame == 10) rig.player->PlayFeedbacks();  // ignored while playing
  }
  for (size_t i = 1; i < darkening.size(); ++i) EXPECT_GE(darkening[i], darkening[i - 1]) << "frame " << i;
  EXPECT_LT(darkening[21], 0.9f) << "not black halfway";
  EXPECT_EQ(darkening.back(), 1.0f) << "black when the 0.75 s wait ends";

  // Black, and catching presses, for as long as the next screen is being made.
  for (int frame = 0; frame < 30; ++frame) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  EXPECT_EQ(rig.black->color.a, 1.0f);
  EXPECT_TRUE(rig.black->raycastTarget);
  EXPECT_TRUE(rig.player->isCovering());

  rig.player->Reveal();
  EXPECT_EQ(rig.black->color.a, 1.0f) << "the frame of the reveal stays black";
  std::vector<float> clearing;
  while (rig.player->isPlaying() && clearing.size() < 200) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
    clearing.push_back(rig.black->color.a);
    if (rig.player->isPlaying()) {
      EXPECT_FALSE(rig.black->raycastTarget) << "the new screen takes presses";
    }
  }
  ASSERT_FALSE(clearing.empty());
  EXPECT_LT(clearing.front(), 1.0f);
  for (size_t i = 1; i < clearing.size(); ++i) EXPECT_LE(clearing[i], clearing[i - 1]);
  EXPECT_NEAR(static_cast<float>(clearing.size()) * kFrame, rig.player->revealDuration, 1.5f * kFrame);
  EXPECT_EQ(rig.black->color.a, 0.0f);
  EXPECT_FALSE(rig.black->enabled());  // idle: not drawn, catches nothing
  EXPECT_TRUE(rig.black->raycastTarget) << "ready to catch presses at the next fade";
}

TEST_F(ScreenFade, RevealWhileIdleStartsBlackAndUnrevealedBlackClearsOnItsOwn) {
  FadeRig rig = MakeFade(scene, canvas);
  // A first picture: black in the frame it is asked for, clearing from the next.
  Time::BeginFrame(kFrame);
  rig.player->Reveal();
  EXPECT_TRUE(rig.black->enabled());
  EXPECT_EQ(rig.black->color.a, 1.0f);
  scene.UpdateComponents();
  EXPECT_EQ(rig.black->color.a, 1.0f);
  Time::BeginFrame(kFrame);
  scene.UpdateComponents();
  EXPECT_LT(rig.black->color.a, 1.0f);
  EXPECT_FALSE(rig.player->isCovering());

  // Reveal during the darkening: black first, then the clearing.
  for (int i = 0; i < 60; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  ASSERT_FALSE(rig.player->isPlaying());
  rig.player->PlayFeedbacks();
  for (int i = 0; i < 10; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  rig.player->Reveal();
  float peak = 0.0f;
  for (int i = 0; i < 40; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
    peak = std::max(peak, rig.black->color.a);
  }
  EXPECT_EQ(peak, 1.0f);
  EXPECT_LT(rig.black->color.a, 1.0f);

  // Nobody reveals: black for maxHold, then clear.
  for (int i = 0; i < 60; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  ASSERT_FALSE(rig.player->isPlaying());
  rig.player->PlayFeedbacks();
  for (int i = 0; i < 45 + 60 + 30; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  EXPECT_FALSE(rig.player->isPlaying());
  EXPECT_FALSE(rig.black->enabled());
}

TEST_F(ScreenFade, StopsWhenItsObjectIsDeactivatedAndPlaysNothingWithoutDuration) {
  GameObject* fadeObj = scene.CreateObject("fade", canvas);
  Image* black = fadeObj->AddComponent<Image>();
  black->color = Color(0, 0, 0, 0);
  GameObject* host = scene.CreateObject("host");
  FeedbackPlayer* player = host->AddComponent<FeedbackPlayer>();
  player->fadeImage = black;
  player->PlayFeedbacks();
  for (int i = 0; i < 15; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  EXPECT_GT(black->color.a, 0.2f);
  host->SetActive(false);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(black->color.a, 0.0f);
  EXPECT_FALSE(black->enabled());

  host->SetActive(true);
  player->duration = 0.0f;
  player->PlayFeedbacks();
  EXPECT_FALSE(player->isPlaying());

  FeedbackPlayer* empty = host->AddComponent<FeedbackPlayer>();  // no image: only takes its time
  empty->PlayFeedbacks();
  for (int i = 0; i < 45; ++i) {
    Time::BeginFrame(kFrame);
    scene.UpdateComponents();
  }
  EXPECT_FALSE(empty->isPlaying());
}

// Sprites registered late (the game's, after a backend started) leave the sprites already
// handed out where they are; a taken name keeps its first painter.
TEST(SpriteLibraryTest, LateRegistrationKeepsEarlierSpritesInPlace) {
  const Sprite* white = SpriteLibrary::Find("white");
  ASSERT_NE(white, nullptr);
  const size_t before = SpriteLibrary::count();
  const std::string names[] = {"test_a", "test_b", "test_c", "test_d", "test_e", "test_f", "test_g", "test_h"};
  for (const std::string& n : names) {
    EXPECT_TRUE(SpriteLibrary::Register(n, [] { return Sprite("test", 2, 2); }));
  }
  EXPECT_FALSE(SpriteLibrary::Register("white", [] { return Sprite("white", 4, 4); }));
  EXPECT_EQ(SpriteLibrary::count(), before + std::size(names));
  EXPECT_EQ(SpriteLibrary::Find("white"), white);
  EXPECT_EQ(white->width(), 1);
  ASSERT_NE(SpriteLibrary::Find("test_h"), nullptr);
  EXPECT_EQ(SpriteLibrary::Find("test_h")->width(), 2);
}

// ---- sprites painted when first needed ---------------------------------------------------

// Each sprite of these tests is painted by a painter that notes its name and thread, so a
// test sees when (and where) the library paints; every test uses names of its own.
constexpr const char* kCountedNames[] = {"lazy_shown", "lazy_hidden", "lazy_sized", "lazy_next_a", "lazy_next_b",
                                         "lazy_ahead", "lazy_released", "lazy_never_shown"};
std::mutex gPaintedMutex;
std::vector<std::pair<std::string, std::thread::id>> gPainted;

template <int I>
Sprite PaintCounted() {
  std::lock_guard<std::mutex> lock(gPaintedMutex);
  gPainted.emplace_back(kCountedNames[I], std::this_thread::get_id());
  Sprite s(kCountedNames[I], 4, 2);
  std::vector<uint8_t>& px = s.pixels();
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + I);  // a picture of its own
  return s;
}

int TimesPainted(const std::string& inName) {
  std::lock_guard<std::mutex> lock(gPaintedMutex);
  int n = 0;
  for (const auto& p : gPainted) n += p.first == inName ? 1 : 0;
  return n;
}

using LazySprites = UiFixture;

// The interface names the pictures of every panel as it is built; only the ones drawn are
// painted, once, and each draw list gets the picture the first time it shows it.
TEST_F(LazySprites, APictureIsPaintedWhenFirstDrawnNotWhenNamed) {
  ASSERT_TRUE(SpriteLibrary::Register("lazy_shown", PaintCounted<0>));
  ASSERT_TRUE(SpriteLibrary::Register("lazy_hidden", PaintCounted<1>));
  Image* shown = AddImage(scene.CreateObject("shown", canvas), {.sprite = "lazy_shown", .size = {40, 20}});
  GameObject* panel = scene.CreateObject("closedPanel", canvas);
  AddImage(scene.CreateObject("hidden", panel), {.sprite = "lazy_hidden", .size = {40, 20}});
  panel->SetActive(false);
  EXPECT_EQ(shown->sprite.name(), "lazy_shown");
  EXPECT_FALSE(shown->sprite.painted());
  EXPECT_EQ(TimesPainted("lazy_shown"), 0);

  Canvas2D list;
  for (int frame = 0; frame < 3; ++frame) {
    list.BeginFrame(720, 1280);
    Canvas::DrawAll(scene, list);
    ASSERT_EQ(list.items().size(), 1u);
    const int id = list.items()[0].image;
    ASSERT_GE(id, 0);
    EXPECT_EQ(id, list.FindImage("lazy_shown"));
    EXPECT_EQ(list.image(id)->width, 4);
  }
  EXPECT_EQ(TimesPainted("lazy_shown"), 1);
  EXPECT_TRUE(shown->sprite.painted());
  EXPECT_EQ(TimesPainted("lazy_hidden"), 0);
  EXPECT_LT(list.FindImage("lazy_hidden"), 0);

  // Another list (another backend) gets the same picture without a second painting.
  Canvas2D other;
  other.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, other);
  EXPECT_GE(other.FindImage("lazy_shown"), 0);
  EXPECT_EQ(TimesPainted("lazy_shown"), 1);
  // Opening the panel paints its picture when it is drawn.
  panel->SetActive(true);
  list.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, list);
  EXPECT_EQ(TimesPainted("lazy_hidden"), 1);
  EXPECT_GE(list.FindImage("lazy_hidden"), 0);
}

// A sprite painted at fewer pixels than it is shown declares its native size when it is
// registered: measuring it paints nothing, and the painted sprite takes that size.
TEST_F(LazySprites, ADeclaredNativeSizeMeasuresWithoutPainting) {
  ASSERT_TRUE(SpriteLibrary::Register("lazy_sized", PaintCounted<2>, {16, 8}));
  Image* image = AddImage(scene.CreateObject("sized", canvas), {.sprite = "lazy_sized"});
  image->SetNativeSize();
  EXPECT_EQ(image->GetComponent<UiElement>()->size, Vec2(16, 8));
  EXPECT_EQ(SpriteLibrary::Ref("lazy_sized").size(), Vec2(16, 8));
  EXPECT_EQ(TimesPainted("lazy_sized"), 0);
  const Sprite* painted = SpriteLibrary::Find("lazy_sized");
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(TimesPainted("lazy_sized"), 1);
  EXPECT_EQ(painted->width(), 4);  // the pixels as painted
  EXPECT_EQ(painted->size(), Vec2(16, 8));
  EXPECT_EQ(image->PreferredSize(), Vec2(16, 8));
}

// Once a renderer holds a sprite's picture in a texture, the sprite and the list let their
// shared pixels go. Drawing on into that list and measuring paint nothing; whoever asks for
// the picture again (another list, Find, get, ForEach) gets it painted again: the same
// picture, in the same sprite. Bytes that are not a sprite's stay, and without that word
// (headless, the browser) every image keeps its pixels.
TEST_F(LazySprites, ReleasedPixelsArePaintedAgainOnlyWhenThePictureIsAskedFor) {
  ASSERT_TRUE(SpriteLibrary::Register("lazy_released", PaintCounted<6>));
  ASSERT_TRUE(SpriteLibrary::Register("lazy_never_shown", PaintCounted<7>));
  Image* image = AddImage(scene.CreateObject("released", canvas), {.sprite = "lazy_released", .size = {40, 20}});
  Canvas2D list;
  list.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, list);
  const int id = list.FindImage("lazy_released");
  ASSERT_GE(id, 0);
  const Sprite* sprite = SpriteLibrary::Find("lazy_released");
  ASSERT_NE(sprite, nullptr);
  const std::vector<uint8_t> picture = sprite->pixels();
  ASSERT_EQ(picture.size(), 32u);
  EXPECT_TRUE(list.image(id)->hasPixels()) << "nobody said the list may let go";
  const std::weak_ptr<const std::vector<uint8_t>> bytes = list.image(id)->pixels;

  // Bytes the library could not paint again are never let go.
  const std::vector<uint8_t> other(32, 9);
  const int foreign = list.RegisterImage("lazy_never_shown", 4, 2, other);
  EXPECT_FALSE(SpriteLibrary::ReleaseShownPixels(list, foreign)) << "its sprite was never painted";
  const int loose = list.RegisterImage("no_such_sprite", 4, 2, other);
  EXPECT_FALSE(SpriteLibrary::ReleaseShownPixels(list, loose));
  EXPECT_FALSE(SpriteLibrary::ReleaseShownPixels(list, -1));
  EXPECT_TRUE(list.image(foreign)->hasPixels());
  EXPECT_TRUE(list.image(loose)->hasPixels());

  EXPECT_TRUE(SpriteLibrary::ReleaseShownPixels(list, id));
  EXPECT_TRUE(bytes.expired()) << "the sprite and the list both let go";
  EXPECT_FALSE(sprite->hasPixels());
  EXPECT_FALSE(list.image(id)->hasPixels());
  EXPECT_FALSE(SpriteLibrary::ReleaseShownPixels(list, id)) << "once";
  for (int frame = 0; frame < 3; ++frame) {
    list.BeginFrame(720, 1280);
    Canvas::DrawAll(scene, list);
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].image, id);
  }
  EXPECT_EQ(image->PreferredSize(), Vec2(4, 2));
  EXPECT_TRUE(image->sprite.painted());
  EXPECT_FALSE(sprite->hasPixels()) << "drawing into the list that has the image and measuring paint nothing";
  EXPECT_EQ(TimesPainted("lazy_released"), 1);

  Canvas2D second;
  second.BeginFrame(720, 1280);
  Canvas::DrawAll(scene, second);
  const int secondId = second.FindImage("lazy_released");
  ASSERT_GE(secondId, 0);
  EXPECT_EQ(second.image(secondId)->rgba(), picture) << "another list gets the picture painted again";
  EXPECT_EQ(TimesPainted("lazy_released"), 2);
  EXPECT_EQ(SpriteLibrary::Find("lazy_released"), sprite) << "in the same sprite";
  EXPECT_EQ(sprite->pixels(), picture);
  EXPECT_EQ(TimesPainted("lazy_released"), 2);

  ASSERT_TRUE(SpriteLibrary::ReleaseShownPixels(second, secondId));
  EXPECT_EQ(SpriteLibrary::Ref("lazy_released").get()->pixels(), picture);
  Canvas2D third;
  ASSERT_TRUE(SpriteLibrary::ReleaseShownPixels(third, SpriteLibrary::ImageIn(third, SpriteLibrary::Ref("lazy_released"))));
  EXPECT_EQ(TimesPainted("lazy_released"), 3);
  bool seen = false;
  SpriteLibrary::ForEach([&](const Sprite& s) {
    if (&s != sprite) return;
    seen = true;
    EXPECT_EQ(s.pixels(), picture);
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(TimesPainted("lazy_released"), 4);

  // A name registered again with bytes of its own keeps them.
  EXPECT_EQ(list.RegisterImage("lazy_released", 4, 2, other), id);
  EXPECT_FALSE(SpriteLibrary::ReleaseShownPixels(list, id));
  EXPECT_EQ(list.image(id)->rgba(), other);
}

TEST(SpriteLibraryTest, RefsOfUnknownNamesAreEmpty) {
  const SpriteRef none = SpriteLibrary::Ref("no_such_sprite");
  EXPECT_FALSE(none);
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.size(), Vec2(0, 0));
  EXPECT_EQ(none, SpriteRef());
  EXPECT_EQ(SpriteLibrary::Ref("white"), SpriteLibrary::Ref("white"));
  EXPECT_EQ(SpriteLibrary::Ref("white").get(), SpriteLibrary::Find("white"));
  Canvas2D list;
  EXPECT_EQ(SpriteLibrary::ImageIn(list, none), -1);
  EXPECT_EQ(list.imageCount(), 0);
}

// What is left is painted one sprite a call, in the order of registration, each once.
TEST(SpriteLibraryTest, PaintNextPaintsWhatIsLeftOneSpriteACallInOrder) {
  ASSERT_TRUE(SpriteLibrary::Register("lazy_next_a", PaintCounted<3>));
  ASSERT_TRUE(SpriteLibrary::Register("lazy_next_b", PaintCounted<4>));
  auto paintedSoFar = [] {
    std::lock_guard<std::mutex> lock(gPaintedMutex);
    return gPainted.size();
  };
  int calls = 0;
  for (size_t before = paintedSoFar(); SpriteLibrary::PaintNext(); before = paintedSoFar()) {
    ASSERT_LE(paintedSoFar() - before, 1u);
    ASSERT_LT(++calls, 10000);
  }
  EXPECT_EQ(TimesPainted("lazy_next_a"), 1);
  EXPECT_EQ(TimesPainted("lazy_next_b"), 1);
  {
    std::lock_guard<std::mutex> lock(gPaintedMutex);
    std::vector<std::string> order;
    for (const auto& p : gPainted) {
      if (p.first.starts_with("lazy_next_")) order.push_back(p.first);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"lazy_next_a", "lazy_next_b"}));
  }
  EXPECT_FALSE(SpriteLibrary::PaintNext());  // nothing left
  EXPECT_EQ(TimesPainted("lazy_next_a"), 1);
}

// With painting ahead on, PaintNext never paints a sprite the helper thread is painting: it
// takes the finished picture over once it is there.
TEST(SpriteLibraryTest, PaintNextTakesOverWhatTheHelperPaintedAhead) {
  SpriteLibrary::SetPaintAhead(true);
  ASSERT_TRUE(SpriteLibrary::Register("lazy_ahead", PaintCounted<5>));
  SpriteLibrary::SetPaintAhead(false);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (SpriteLibrary::PaintNext()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(SpriteLibrary::Ref("lazy_ahead").painted());
  EXPECT_EQ(TimesPainted("lazy_ahead"), 1);
  std::lock_guard<std::mutex> lock(gPaintedMutex);
  for (const auto& p : gPainted) {
    if (p.first == "lazy_ahead") {
      EXPECT_NE(p.second, std::this_thread::get_id());
    }
  }
}

}  // namespace
}  // namespace rs
