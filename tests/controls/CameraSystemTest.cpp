// Virtual cameras and the camera brain: poses from targets, the competition for the live
// camera, and blends between live cameras.
#include <cmath>

#include "ControlsFixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/time/Ease.h"
#include "platform/camera/VirtualCamera.h"

namespace rs::test {
namespace {

class CameraSystem : public ControlsWorld {
 protected:
  void SetUp() override { MakeEngine(); }

  GameObject* Target(const char* inName, Vec3 inAt, Vec3 inEuler = Vec3(0.0f)) {
    GameObject* o = scene().CreateObject(inName);
    o->transform().SetPosition(inAt);
    o->transform().SetEulerAngles(inEuler);
    return o;
  }
  // A fixed virtual camera at a pose of its own (no targets).
  VirtualCamera* Fixed(const char* inName, Vec3 inAt, float inFov = 60.0f, bool inActive = true) {
    GameObject* o = scene().CreateObject(inName);
    o->transform().SetPosition(inAt);
    o->SetActive(inActive);
    auto* cam = o->AddComponent<VirtualCamera>();
    cam->fieldOfView = inFov;
    return cam;
  }
  // The main camera with its brain, created after everything it films.
  CameraBrain* Brain() {
    GameObject* o = scene().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->AddComponent<Camera>();
    return o->AddComponent<CameraBrain>();
  }
  Vec3 MainPosition() { return Camera::main()->transform().position(); }
};

TEST_F(CameraSystem, TheOffsetTurnsWithTheFollowTargetsHeadingOnly) {
  struct Case {
    const char* name;
    Vec3 targetEuler;
    bool worldSpace;
    Vec3 expected;  // target at (5, 0, 10), offset (0, 2, -4)
  };
  const Case cases[] = {
      {"unturned", Vec3(0, 0, 0), false, Vec3(5, 2, 6)},
      {"facing +x", Vec3(0, 90, 0), false, Vec3(1, 2, 10)},
      {"facing +x, leaning and rolling", Vec3(20, 90, 35), false, Vec3(1, 2, 10)},
      {"facing -z", Vec3(0, 180, 0), false, Vec3(5, 2, 14)},
      {"world offset ignores the heading", Vec3(0, 90, 0), true, Vec3(5, 2, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* target = Target("target", Vec3(5, 0, 10), c.targetEuler);
    VirtualCamera* cam = Fixed("cam", Vec3(0.0f));
    cam->follow = target;
    cam->followOffset = Vec3(0, 2, -4);
    cam->worldSpaceOffset = c.worldSpace;
    const CameraPose& p = cam->UpdatePose(kFrame);
    EXPECT_TRUE(NearlyEqual(p.position, c.expected, 1e-4f)) << p.position.x << " " << p.position.y << " " << p.position.z;
    EXPECT_TRUE(NearlyEqual(cam->transform().position(), c.expected, 1e-4f)) << "the pose is written to the camera";
    scene().Destroy(target);
    scene().Destroy(cam->gameObject());
    scene().FlushDestroyed();
  }
}

TEST_F(CameraSystem, LooksAtTheTargetPointWithWorldUpKept) {
  GameObject* target = Target("target", Vec3(0, 0, 10), Vec3(0, 30, 0));
  VirtualCamera* cam = Fixed("cam", Vec3(3, 5, -2));
  cam->lookAt = target;
  cam->lookAtOffset = Vec3(0, 1, 2);  // 2 ahead of the target along its heading
  const CameraPose& p = cam->UpdatePose(kFrame);
  const Vec3 point = Vec3(0, 0, 10) + glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)) * Vec3(0, 1, 2);
  const Vec3 forward = p.rotation * Vec3(0, 0, 1);
  EXPECT_TRUE(NearlyEqual(forward, glm::normalize(point - Vec3(3, 5, -2)), 1e-4f));
  EXPECT_NEAR((p.rotation * Vec3(1, 0, 0)).y, 0.0f, 1e-5f) << "the horizon stays level";
  EXPECT_GT((p.rotation * Vec3(0, 1, 0)).y, 0.0f) << "not upside down";
}

TEST_F(CameraSystem, DampingClosesTheSameShareOfTheGapAtAnyFrameRate) {
  GameObject* target = Target("target", Vec3(0.0f));
  auto trailing = [&](const char* inName) {
    VirtualCamera* cam = Fixed(inName, Vec3(50, 50, 50));
    cam->follow = target;
    cam->followOffset = Vec3(0.0f);
    cam->positionDamping = 0.1f;
    return cam;
  };
  VirtualCamera* whole = trailing("whole");
  VirtualCamera* halves = trailing("halves");
  // The first pose after an enable is exact, however far the camera was.
  EXPECT_TRUE(NearlyEqual(whole->UpdatePose(kFrame).position, Vec3(0.0f)));
  halves->UpdatePose(kFrame);

  target->transform().SetPosition(Vec3(10, 0, 0));
  const float share = 1.0f - std::exp(-kFrame / 0.1f);
  EXPECT_NEAR(whole->UpdatePose(kFrame).position.x, 10.0f * share, 1e-4f);
  halves->UpdatePose(kFrame * 0.5f);
  EXPECT_NEAR(halves->UpdatePose(kFrame * 0.5f).position.x, 10.0f * share, 1e-4f);
  EXPECT_NEAR(whole->UpdatePose(0.0f).position.x, 10.0f * share, 1e-6f) << "no time, no move";
}

TEST_F(CameraSystem, WithoutTargetsTheCameraKeepsItsOwnPose) {
  VirtualCamera* cam = Fixed("cam", Vec3(1, 2, 3));
  cam->transform().SetEulerAngles(Vec3(10, 20, 0));
  const Quat before = cam->transform().rotation();
  const CameraPose& p = cam->UpdatePose(kFrame);
  EXPECT_TRUE(NearlyEqual(p.position, Vec3(1, 2, 3)));
  EXPECT_LT(Angle(p.rotation, before), 1e-3f);
}

TEST_F(CameraSystem, TheMostRecentlyEnabledCameraOfTheHighestPriorityIsLive) {
  VirtualCamera* a = Fixed("A", Vec3(1, 0, 0));
  VirtualCamera* b = Fixed("B", Vec3(2, 0, 0), 60.0f, false);
  VirtualCamera* c = Fixed("C", Vec3(3, 0, 0), 60.0f, false);
  CameraBrain* brain = Brain();
  brain->blendTime = 0.0f;  // cuts, to read the live camera's pose straight away
  Step();
  EXPECT_EQ(brain->liveCamera(), a);
  EXPECT_TRUE(NearlyEqual(MainPosition(), Vec3(1, 0, 0)));

  c->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(brain->liveCamera(), b) << "B was enabled last";

  a->priority = 20;
  Step();
  EXPECT_EQ(brain->liveCamera(), a) << "priority beats recency";
  a->priority = 10;

  b->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(brain->liveCamera(), c) << "with B gone, C is the most recent";
  // Re-enabling makes a camera the most recent again.
  a->SetEnabled(false);
  a->SetEnabled(true);
  Step();
  EXPECT_EQ(brain->liveCamera(), a);

  // A destroyed live camera hands over at once; with none left the camera stays put.
  scene().Destroy(a->gameObject());
  Step();
  EXPECT_EQ(brain->liveCamera(), c);
  c->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(brain->liveCamera(), nullptr);
  EXPECT_TRUE(NearlyEqual(MainPosition(), Vec3(3, 0, 0)));
}

TEST_F(CameraSystem, ASwitchBlendsOverTheBlendTimeEasedInAndOut) {
  VirtualCamera* a = Fixed("A", Vec3(0, 0, 0), 40.0f);
  VirtualCamera* b = Fixed("B", Vec3(10, 0, 0), 80.0f, false);
  b->transform().SetEulerAngles(Vec3(0, 90, 0));
  CameraBrain* brain = Brain();
  Step();
  EXPECT_EQ(brain->liveCamera(), a);
  EXPECT_FALSE(brain->isBlending()) << "the first live camera is a cut";
  EXPECT_TRUE(NearlyEqual(MainPosition(), Vec3(0.0f)));

  b->gameObject()->SetActive(true);
  Camera* main = Camera::main();
  struct Sample {
    int frame;  // frames since the switch, the switch frame being 1
    float eased;
  };
  // blendTime 0.6 s = 36 frames; in-out quad: 2t^2 up to the middle, then mirrored.
  const Sample samples[] = {{9, Evaluate(Ease::InOutQuad, 0.25f)},
                            {18, 0.5f},
                            {27, Evaluate(Ease::InOutQuad, 0.75f)},
                            {36, 1.0f}};
  int frame = 0;
  for (const Sample& s : samples) {
    while (frame < s.frame) {
      Step();
      ++frame;
    }
    SCOPED_TRACE(s.frame);
    EXPECT_NEAR(MainPosition().x, 10.0f * s.eased, 1e-3f);
    EXPECT_NEAR(main->fieldOfView, 40.0f + 40.0f * s.eased, 1e-3f);
    EXPECT_NEAR(Angle(main->transform().rotation(), Quat(1, 0, 0, 0)), 90.0f * s.eased, 0.05f);
  }
  EXPECT_FALSE(brain->isBlending());
}

TEST_F(CameraSystem, ASwitchDuringABlendStartsFromTheBlendedPose) {
  VirtualCamera* a = Fixed("A", Vec3(0, 0, 0));
  VirtualCamera* b = Fixed("B", Vec3(10, 0, 0), 60.0f, false);
  Brain();
  Step();
  b->gameObject()->SetActive(true);
  Frames(18);  // half way: x = 5
  const float halfWay = MainPosition().x;
  ASSERT_NEAR(halfWay, 5.0f, 1e-3f);
  b->gameObject()->SetActive(false);  // back to A
  Step();
  EXPECT_NEAR(MainPosition().x, halfWay * (1.0f - Evaluate(Ease::InOutQuad, 1.0f / 36.0f)), 1e-3f)
      << "no jump back to A";
  Frames(36);
  EXPECT_NEAR(MainPosition().x, 0.0f, 1e-4f);
  EXPECT_EQ(Camera::main()->GetComponent<CameraBrain>()->liveCamera(), a);
}

}  // namespace
}  // namespace rs::test
