// The picture around a level change, frame by frame as the null backend records it: the
// reward screen darkens once "No, thanks..." is pressed and never shows again, the next
// level is built behind a black screen, and the first frame that lets anything through
// already has the new road in view and nothing standing in its way. The same holds for the very first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/OccluderFade.h"
#include "platform/render/Canvas2D.h"
#include "platform/spline/SplineMesh.h"
#include "support/TestWorld.h"

namespace rs {
namespace {

// What one drawn frame shows.
struct Picture {
  float black = 0.0f;   // alpha of the full-screen black cover (0: none)
  bool reward = false;  // any label of the reward screen
  bool road = false;    // a built road with a vertex inside the picture
  bool blocked = false;  // an arch or banner in the way of the view, not yet faded out
};

bool RoadInView(Scene& ioScene) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return false;
  std::vector<SplineMesh*> roads;
  ioScene.FindComponents<SplineMesh>(roads, false);
  const float w = static_cast<float>(Camera::screenWidth()), h = static_cast<float>(Camera::screenHeight());
  for (const SplineMesh* road : roads) {
    if (!road->isActiveAndEnabled() || road->version() == 0) continue;
    const Mat4 toWorld = road->transform().localToWorld();
    for (const Vec3& p : road->mesh().positions) {
      const Vec3 s = camera->WorldToScreenPoint(Vec3(toWorld * Vec4(p, 1.0f)));
      if (s.z > 0.0f && s.x >= 0.0f && s.x <= w && s.y >= 0.0f && s.y <= h * 0.5f) return true;
    }
  }
  return false;
}

// A full-screen black sprite: the fade's cover (or the end screens' dimmer).
bool IsCover(const Canvas2D::Item& inItem) {
  const Canvas2D& list = Canvas2D::Get();
  return inItem.kind == Canvas2D::Item::Kind::Sprite && inItem.width >= list.width() &&
         inItem.height >= list.height() && inItem.color.r == 0.0f && inItem.color.g == 0.0f &&
         inItem.color.b == 0.0f;
}

Picture Look(Scene& ioScene) {
  const Canvas2D& list = Canvas2D::Get();
  Picture p;
  for (const Canvas2D::Item& item : list.items()) {
    if (item.kind == Canvas2D::Item::Kind::Text) {
      const std::string_view text = list.TextOf(item);
      if (text == "No, thanks..." || text == "Level Complete!") p.reward = true;
    } else if (IsCover(item)) {
      p.black = std::max(p.black, item.color.a);
    }
  }
  p.road = RoadInView(ioScene);
  std::vector<OccluderFade*> occluders;
  ioScene.FindComponents<OccluderFade>(occluders, false);
  p.blocked = std::any_of(occluders.begin(), occluders.end(), [](const OccluderFade* inFade) {
    return inFade->isActiveAndEnabled() && inFade->inTheWay() && inFade->alpha() > 0.0f;
  });
  return p;
}

class LevelChange : public ::testing::Test, public test::TestWorld {
 protected:
  void TearDown() override { EndEngine(); }

  // Frames until the cover is gone (at most inMaxFrames), each frame's picture in order.
  std::vector<Picture> Watch(int inMaxFrames) {
    std::vector<Picture> frames;
    for (int i = 0; i < inMaxFrames; ++i) {
      Step();
      frames.push_back(Look(scene()));
      if (frames.size() > 2 && frames.back().black == 0.0f && frames[frames.size() - 2].black > 0.0f) break;
    }
    return frames;
  }

  // From the first fully black frame on, every frame that lets anything through shows the
  // new level: no reward screen, the road in view.
  static void ExpectCleanReveal(const std::vector<Picture>& inFrames) {
    const auto black = std::find_if(inFrames.begin(), inFrames.end(), [](const Picture& p) { return p.black >= 1.0f; });
    ASSERT_NE(black, inFrames.end()) << "the screen goes fully black";
    bool revealed = false;
    for (auto it = black; it != inFrames.end(); ++it) {
      const size_t frame = static_cast<size_t>(it - inFrames.begin());
      if (it->black >= 1.0f) {
        EXPECT_FALSE(revealed) << "black again at frame " << frame << " after the clearing began";
        continue;
      }
      if (!revealed) {
        EXPECT_TRUE(it->road) << "the first frame after black (" << frame << ") shows the road";
      }
      revealed = true;
      EXPECT_FALSE(it->reward) << "the old reward screen at frame " << frame;
      EXPECT_TRUE(it->road) << "no road at frame " << frame;
      // The start screen's camera stands still: what stands in its way is gone from the
      // first frame, not faded out over the reveal (a slab across the picture).
      EXPECT_FALSE(it->blocked) << "an arch or banner in the view at frame " << frame;
    }
    EXPECT_TRUE(revealed);
    EXPECT_EQ(inFrames.back().black, 0.0f) << "the cover goes within the watch";
  }

  // Level 1 won, its reward screen up for a second, then "No, thanks...".
  void WinThenNoThanks() {
    BuildRunner();
    Frames(40);
    ASSERT_TRUE(Call("UIManager.GameStart"));
    Frames(5);
    ASSERT_TRUE(Call("EventManager.GameWin", {"50"}));
    ASSERT_TRUE(RunUntil([&] { return Look(scene()).reward; }, 10.0f)) << "the reward screen opens";
    Seconds(1.0f);
    ASSERT_TRUE(Call("UIManager.NextOrRestartLevel"));
  }
};

TEST_F(LevelChange, NoThanksDarkensTheRewardScreenThenRevealsTheNextLevelsRoad) {
  WinThenNoThanks();
  if (HasFatalFailure()) return;
  const std::vector<Picture> frames = Watch(240);

  // While the reward screen is still seen, it only darkens.
  for (size_t i = 1; i < frames.size() && frames[i].black < 1.0f; ++i) {
    EXPECT_GE(frames[i].black, frames[i - 1].black) << "the darkening lightens at frame " << i;
  }
  ExpectCleanReveal(frames);
}

TEST_F(LevelChange, TheFirstLevelOpensOnItsRoad) {
  BuildRunner();
  const std::vector<Picture> frames = Watch(120);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().black, 1.0f) << "frame 0 builds the level unseen";
  ExpectCleanReveal(frames);
}

// While the cover clears over the next level's start screen it is the last thing drawn, over
// the start prompt: a label drawn after it would stand out bright in a dark picture.
TEST_F(LevelChange, TheCoverLiesOverTheStartPromptWhileItClears) {
  WinThenNoThanks();
  if (HasFatalFailure()) return;
  int covered = 0;
  for (int i = 0; i < 240; ++i) {
    Step();
    const Canvas2D& list = Canvas2D::Get();
    const std::vector<Canvas2D::Item>& items = list.items();
    const auto prompt = std::find_if(items.begin(), items.end(), [&](const Canvas2D::Item& inItem) {
      return inItem.kind == Canvas2D::Item::Kind::Text && list.TextOf(inItem) == "Tap to play\nSwipe to steer";
    });
    const auto cover = std::find_if(items.rbegin(), items.rend(), IsCover);
    if (prompt == items.end() || cover == items.rend()) continue;
    ++covered;
    EXPECT_LT(prompt - items.begin(), items.rend() - cover - 1) << "the prompt over the cover at step " << i;
    EXPECT_EQ(cover, items.rbegin()) << "something drawn over the cover at step " << i;
  }
  EXPECT_GT(covered, 20) << "the prompt is up while the cover clears";
}

}  // namespace
}  // namespace rs
