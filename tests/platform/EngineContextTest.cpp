// The engine context: one per test with fresh state, the screen held once, and clear
// errors instead of a silent second instance.
#include <gtest/gtest.h>

#include "platform/base/Context.h"
#include "platform/base/Manager.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineContext.h"
#include "platform/input/Input.h"
#include "platform/scene/EntryPoints.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

namespace rs {
namespace {

// The first test leaves state behind; the second, run after it in the same process, must
// start from defaults all the same.
TEST(EngineContextLeftovers, ATestChangesTheEngineState) {
  Time::BeginFrame(0.5f);
  Time::EndFrame();
  Time::SetTimeScale(0.0f);
  Input::FeedPointerDown({1, 2});
  EntryPoints::Get().Register("Leftover.Op", [](const EntryArgs&) {});
  Screen::Get().SetSize(100, 200);
  EXPECT_EQ(Time::frameCount(), 1);
}

TEST(EngineContextLeftovers, TheNextTestDoesNotSeeIt) {
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(0.0f));
  EXPECT_FALSE(EntryPoints::Get().Has("Leftover.Op"));
  EXPECT_EQ(Screen::Get().size(), Vec2(720, 1280));
}

TEST(EngineContextScreen, OneSizeForTheCanvasTheCamerasAndThePointer) {
  Engine engine(Engine::Config{});
  Engine::SetScreenSize(1080, 1920);
  EXPECT_EQ(Canvas::screenWidth(), 1080);
  EXPECT_EQ(Canvas::screenHeight(), 1920);
  EXPECT_EQ(Camera::screenWidth(), 1080);
  EXPECT_EQ(Camera::screenHeight(), 1920);
  EXPECT_EQ(Input::screenSize(), Vec2(1080, 1920));
  EXPECT_EQ(Engine::screenHeight(), 1920);
  // Window and script points count from the top-left corner; the pointer from the bottom-left.
  EXPECT_EQ(Screen::Get().FromTopLeft(10, 20), Vec2(10, 1900));
  Engine::SetScreenSize(0, -5);
  EXPECT_EQ(Input::screenSize(), Vec2(1, 1)) << "sizes below 1 count as 1";
}

struct Solo : Manager<Solo> {};

TEST(EngineContextErrors, ASecondLiveManagerOrContextIsASetUpError) {
  Solo first;
  EXPECT_EQ(Solo::Instance(), &first);
  EXPECT_DEBUG_DEATH({ Solo second; }, "second live instance");
  EXPECT_EQ(Solo::Instance(), &first) << "the first one stays the instance";
  EXPECT_DEBUG_DEATH({ EngineContext second; }, "second engine context");
}

TEST(EngineContextErrors, AManagerGoneIsNoInstance) {
  { Solo gone; }
  EXPECT_EQ(Solo::Instance(), nullptr);
}

}  // namespace
}  // namespace rs
