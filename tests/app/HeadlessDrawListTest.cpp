// A headless run records the same 2D draw list a window run draws: the null backend fills
// it at the end of every frame, with the window's images registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameScene.h"
#include "platform/backends/null/NullBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas2D.h"

namespace rs {
namespace {

TEST(HeadlessDrawList, TheRunnersFirstFrameShowsTheLevelAndThePlayButton) {
  Engine engine(Engine::Config{});
  NullBackend headless;
  ASSERT_TRUE(headless.Open(720, 1280, nullptr));
  std::string report;
  ASSERT_TRUE(GameScene::BuildRunner(engine.scene(), GameSceneOptions{RUNSTACK_TEST_ASSETS}, &report)) << report;
  engine.onDraw = [&] { headless.Draw(engine.scene()); };
  engine.Frame(1.0f / 60.0f);
  ASSERT_EQ(headless.framesDrawn(), 1);

  const Canvas2D& list = Canvas2D::Get();
  EXPECT_EQ(list.width(), 720);
  EXPECT_EQ(list.height(), 1280);
  const Canvas2D::Item* level = nullptr;
  const Canvas2D::Item* play = nullptr;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind != Canvas2D::Item::Kind::Text) continue;
    if (list.TextOf(item) == "Level 1") level = &item;
    if (list.TextOf(item) == "PLAY") play = &item;
  }
  ASSERT_NE(level, nullptr) << "the level label";
  ASSERT_NE(play, nullptr) << "the PLAY button's caption";
  // The button itself: its round sprite, under the caption and drawn before it.
  const int round = list.FindImage("button_round");
  ASSERT_GE(round, 0) << "the window's images are registered headless too";
  bool button = false;
  for (const Canvas2D::Item& item : list.items()) {
    if (&item == play) break;
    if (item.kind == Canvas2D::Item::Kind::Sprite && item.image == round && item.x == play->x && item.y == play->y) {
      button = true;
    }
  }
  EXPECT_TRUE(button);
}

}  // namespace
}  // namespace rs
