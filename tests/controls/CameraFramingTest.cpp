// What the runner's cameras show over a whole level, headless: the start shot, every blend
// of a won and a lost level sampled frame by frame, the finish and loss shots, and the
// load of the next level. A small level of its own: a road that sways like the bundled ones (the finish on its
// straight end), items only at the
// road's sides (without steering the runner reaches the finish empty and loses; the
// autopilot collects them and wins).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ControlsFixture.h"
#include "support/OneLevelFolder.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "player/Autopilot.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;

// One level that sways left and right, with pickups on both sides and a finish.
constexpr const char* kSwayLevel = R"({
      "name": "Sway",
      "splineFollowSpeed": 9,
      "paths": [{"points": [[0, 0, 0], [0, 0, 10], [-3, 0, 40], [3, 0, 60], [0, 0, 80], [0, 0, 90], [0, 0, 140]]}],
      "objects": [
        {"kind": "item", "distance": 14, "offset": 2.2, "count": 3, "spacing": 2},
        {"kind": "item", "distance": 34, "offset": -2.2, "count": 3, "spacing": 2},
        {"kind": "item", "distance": 50, "offset": 2.0, "count": 3, "spacing": 2}
      ],
      "finish": {"distance": 82, "characters": 6, "maskPoints": 12, "spacing": 1.0}
    })";

// The runner at a moment, as the camera must treat it.
struct RunnerPose {
  Vec3 body;     // the swerving body, at chest height
  Vec3 root;     // the root on the middle of the road
  Vec3 forward;  // the root's heading, flat
};

class CameraFraming : public ControlsWorld {
 protected:
  OneLevelFolder levels{kSwayLevel};
  GameObject* player = nullptr;
  GameObject* body = nullptr;

  void SetUp() override {
    BuildRunner(0, levels.path());
    Frames(40);  // the first load and the start screen
    player = scene().Find("Player");
    ASSERT_NE(player, nullptr);
    body = player->FindChild("Body");
    ASSERT_NE(body, nullptr);
  }

  const Camera& main() { return *Camera::main(); }
  CameraBrain& brain() { return *Camera::main()->GetComponent<CameraBrain>(); }
  RunnerPose Runner() {
    const Vec3 f = player->transform().forward();
    return {body->transform().position() + Vec3(0, 1, 0), player->transform().position(),
            glm::normalize(Vec3(f.x, 0, f.z))};
  }
  Vec3 CameraForward() { return main().transform().rotation() * Vec3(0, 0, 1); }
  bool OnScreen(const Vec3& inWorld, float inMargin = 10.0f) {
    const Vec3 p = main().WorldToScreenPoint(inWorld);
    return p.z > 0.0f && p.x > inMargin && p.x < Camera::screenWidth() - inMargin && p.y > inMargin &&
           p.y < Camera::screenHeight() - inMargin;
  }
  void Start() { ASSERT_TRUE(Call("UIManager.GameStart")); }

  // Plays frames until the level ends, then inAfter seconds more, checking every frame
  // that the camera keeps clear of the runner, stays behind it and looks down at the world.
  void PlayWatchingTheCamera(float inAfter) {
    int endFrames = -1;
    for (int frame = 0; frame < 60 * 40 && endFrames < static_cast<int>(inAfter * 60.0f); ++frame) {
      Step();
      const RunnerPose r = Runner();
      const Vec3 eye = main().transform().position();
      SCOPED_TRACE("frame " + std::to_string(frame) + (brain().isBlending() ? " (blending)" : ""));
      ASSERT_GT(glm::distance(eye, r.body), 4.0f) << "a close-up of the runner";
      ASSERT_LT(glm::dot(eye - r.root, r.forward), -1.0f) << "the camera got ahead of the runner";
      ASSERT_LT(CameraForward().y, -0.05f) << "the camera looks at the sky";
      const Vec3 seen = main().WorldToScreenPoint(r.body);
      ASSERT_TRUE(OnScreen(r.body)) << "the runner is out of the picture at " << seen.x << ", " << seen.y << ", "
                                    << seen.z << " (runner " << r.body.x << ", " << r.body.z << ", root " << r.root.x << ", " << r.root.z << ")";
      if (endFrames >= 0 || gameState() == 2 || gameState() == 3) ++endFrames;
    }
    ASSERT_GE(endFrames, 0) << "the level did not end; the runner is at " << Runner().root.x << ", " << Runner().root.z;
  }
};

TEST_F(CameraFraming, TheStartShotIsBehindTheRunnerLookingDownTheTrack) {
  const RunnerPose r = Runner();
  const Vec3 eye = main().transform().position();
  EXPECT_LT(glm::dot(eye - r.root, r.forward), -3.0f) << "behind the runner";
  const Vec3 f = CameraForward();
  EXPECT_GT(glm::dot(glm::normalize(Vec3(f.x, 0, f.z)), r.forward), 0.95f) << "looking along the track";
  EXPECT_TRUE(OnScreen(r.body));
  EXPECT_TRUE(OnScreen(r.root + r.forward * 20.0f)) << "the road ahead shows";
}

TEST_F(CameraFraming, BlendsOfAWonAndALostLevelKeepClearOfTheRunnerAndBehindIt) {
  struct Case {
    const char* name;
    bool autopilot;
    int endState;
  };
  const Case cases[] = {{"won by the autopilot", true, 2}, {"lost without steering", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.autopilot) {
      scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
    } else {
      Start();
    }
    PlayWatchingTheCamera(2.0f);
    ASSERT_EQ(gameState(), c.endState);
    EXPECT_EQ(cameraMachine().currentState(), 2);
    EXPECT_FALSE(brain().isBlending());
    if (c.autopilot) scene().Destroy(scene().Find("Autopilot"));
    ASSERT_TRUE(Call("StateMachineGame.ChangeState", {"4"}));  // the next load
    Step();
    ASSERT_EQ(gameState(), 0);
    EXPECT_FALSE(brain().isBlending()) << "a load cuts to the start shot";
    EXPECT_EQ(brain().liveCamera(), CameraManager::Instance()->ShotCam00.get());
    EXPECT_LT(glm::distance(main().transform().position(), CameraManager::Instance()->ShotCam00->pose().position),
              1e-4f);
    Frames(30);
  }
}

TEST_F(CameraFraming, TheFinishShotSeesEveryCharacterAndItsMaskFromTheFront) {
  scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
  for (int i = 0; i < 60 * 40 && gameState() != 2; ++i) Step();
  ASSERT_EQ(gameState(), 2);
  Seconds(1.0f);
  const Vec3 eye = main().transform().position();
  GameObject* row = scene().Find("Characters");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->childCount(), 6);
  for (int i = 0; i < row->childCount(); ++i) {
    const Transform& character = row->child(i)->transform();
    SCOPED_TRACE(row->child(i)->name());
    const Vec3 toCamera = glm::normalize(Vec3(eye.x, 0, eye.z) - Vec3(character.position().x, 0, character.position().z));
    const Vec3 facing = character.forward();
    EXPECT_GT(glm::dot(glm::normalize(Vec3(facing.x, 0, facing.z)), toCamera), 0.9f) << "faces the camera";
    GameObject* stick = row->child(i)->FindDescendant("stickPos");
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(OnScreen(stick->transform().position(), 30.0f)) << "its mask is in the picture";
    EXPECT_TRUE(OnScreen(character.position(), 30.0f)) << "its feet are in the picture";
  }
}

}  // namespace
}  // namespace rs::test
