// The canvas scaler: the scale each screen gets, anchored objects on the edges and corners
// of the safe area, and a fresh layout when a backend reports a new size or safe area.
#include <gtest/gtest.h>

#include "platform/base/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiElement.h"

namespace rs {
namespace {

using Mode = CanvasScaler::ScreenMatchMode;

struct ScaleCase {
  Vec2 screen;
  Mode mode;
  float match;
  float scale;
};

TEST(CanvasScalerScale, EachModeOnPhonesTabletsAndLandscape) {
  const ScaleCase cases[] = {
      {{720, 1280}, Mode::Expand, 0, 1.0f},
      {{480, 854}, Mode::Expand, 0, 480.0f / 720.0f},
      {{1080, 2340}, Mode::Expand, 0, 1.5f},       // tall phone: by width, more height
      {{1536, 2048}, Mode::Expand, 0, 1.6f},       // tablet: by height, more width
      {{1280, 720}, Mode::Expand, 0, 0.5625f},     // landscape: by height
      {{1080, 2340}, Mode::Shrink, 0, 2340.0f / 1280.0f},
      {{1080, 2340}, Mode::MatchWidthOrHeight, 0, 1.5f},
      {{1080, 2340}, Mode::MatchWidthOrHeight, 1, 2340.0f / 1280.0f},
      {{1440, 1280}, Mode::MatchWidthOrHeight, 0.5f, 1.41421356f},  // sqrt(2 * 1)
  };
  CanvasScaler scaler;
  for (const ScaleCase& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
  }
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2.0f;
  EXPECT_EQ(scaler.ScaleFor({480, 854}), 2.0f);
}

TEST(ScreenSafeArea, InsetsAreClampedToTheScreen) {
  Screen screen;
  screen.SetSize(1000, 2000);
  EXPECT_EQ(screen.safeAreaMin(), Vec2(0, 0));
  EXPECT_EQ(screen.safeAreaMax(), Vec2(1000, 2000));

  screen.SetSafeAreaInsets({.top = 120, .right = -5, .bottom = 40, .left = 30});
  EXPECT_EQ(screen.safeAreaMin(), Vec2(30, 40));
  EXPECT_EQ(screen.safeAreaMax(), Vec2(1000, 1880));

  // Insets larger than the screen leave a sliver, never a negative area.
  screen.SetSafeAreaInsets({.top = 3000, .right = 0, .bottom = 1000, .left = 0});
  EXPECT_GT(screen.safeAreaMax().y, screen.safeAreaMin().y);
  EXPECT_NEAR(screen.safeAreaMax().y - screen.safeAreaMin().y, 1.0f, 1e-3f);
}

// A canvas laid out for 720 x 1280 with a corner button, a bottom button and a backdrop.
class CanvasScalerLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    scaler = canvas->AddComponent<CanvasScaler>();
    corner = Anchored("Gear", ScreenAnchor::TopLeft, {60, -75});
    bottom = Anchored("Play", ScreenAnchor::Bottom, {0, 340});
    backdrop = scene.CreateObject("Backdrop", canvas);
    backdrop->AddComponent<UiElement>()->stretch = true;
  }
  void TearDown() override {
    Screen::Get().SetSafeAreaInsets({});
    Screen::Get().SetSize(720, 1280);
  }
  GameObject* Anchored(const char* inName, ScreenAnchor inAnchor, Vec2 inOffset) {
    GameObject* o = scene.CreateObject(inName, canvas);
    o->AddComponent<UiElement>()->size = {100, 100};
    auto* a = o->AddComponent<UiAnchor>();
    a->anchor = inAnchor;
    a->offset = inOffset;
    return o;
  }
  // Screen pixels from the bottom-left corner.
  static Vec2 At(const GameObject* inObject) { return Vec2(inObject->transform().position()); }

  Scene scene;
  GameObject* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  GameObject *corner = nullptr, *bottom = nullptr, *backdrop = nullptr;
};

TEST_F(CanvasScalerLayout, AnchorsKeepToTheSafeAreaWhileBackdropsCoverTheScreen) {
  scaler->Refresh();
  EXPECT_EQ(At(corner), Vec2(60, 1205));  // the design place
  EXPECT_EQ(At(bottom), Vec2(360, 340));

  // A notched tall phone: 100 px clear at the top, 34 at the bottom, 40 on the left.
  Screen::Get().SetSize(1080, 2340);
  Screen::Get().SetSafeAreaInsets({.top = 100, .right = 0, .bottom = 34, .left = 40});
  scene.UpdateComponents();  // the scaler notices on its own, as after a backend's report
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.5f);
  EXPECT_NEAR(At(corner).x, 40 + 60 * 1.5f, 1e-3f);
  EXPECT_NEAR(At(corner).y, 2340 - 100 - 75 * 1.5f, 1e-3f);
  EXPECT_NEAR(At(bottom).x, 40 + (1080 - 40) * 0.5f, 1e-3f);  // centred on the safe area
  EXPECT_NEAR(At(bottom).y, 34 + 340 * 1.5f, 1e-3f);
  UiRect r;
  ASSERT_TRUE(UiElement::RectOf(*corner, r));
  EXPECT_NEAR(r.size.x, 150.0f, 1e-3f);  // scaled with the canvas
  ASSERT_TRUE(UiElement::RectOf(*backdrop, r));
  EXPECT_NEAR(r.size.x, 1080.0f, 1e-2f);  // the whole screen, insets and all
  EXPECT_NEAR(r.size.y, 2340.0f, 1e-2f);
  EXPECT_NEAR(r.centre.x, 0.0f, 1e-3f);

  // Inactive panels are laid out too, ready for when they show.
  corner->SetActive(false);
  Screen::Get().SetSafeAreaInsets({});
  scene.UpdateComponents();
  EXPECT_NEAR(At(corner).y, 2340 - 75 * 1.5f, 1e-3f);
}

TEST_F(CanvasScalerLayout, ResizeThroughTheCanvasLaysOutAtOnce) {
  scaler->Refresh();
  Screen::Get().SetSize(1280, 720);
  Canvas::ScreenResized();
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5625f);
  EXPECT_NEAR(At(corner).x, 60 * 0.5625f, 1e-3f);
  EXPECT_NEAR(At(corner).y, 720 - 75 * 0.5625f, 1e-3f);
  EXPECT_EQ(Canvas::SizeOf(*corner), Vec2(1280, 720) / 0.5625f);
}

}  // namespace
}  // namespace rs
