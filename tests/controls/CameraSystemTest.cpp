// Virtual cameras and the camera brain: poses from targets, the competition for the live
// camera, and blends between live cameras.
#include <cmath>

#include "ControlsFixture.h"
#include "platform/base/Screen.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/time/Ease.h"
#include "platform/camera/VirtualCamera.h"

namespace rs::test {
namespace {

// Drives virtual cameras and the brain in small scenes built by each test. A virtual camera works
// out its pose from its follow and look-at targets; the brain picks one live camera and moves the
// main camera to that pose, at once or through a blend. Pose tests call UpdatePose directly with a
// time step of their choice, while brain tests run whole frames with Step and read the main camera
// afterwards. Blend checks count frames from the switch, so an extra Step shifts their expected
// numbers.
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
    // Set before the component is added, so a camera wanted inactive starts on an inactive object.
    // The test then picks the moment it is enabled, which decides who is most recent.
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
  // A heading of 90 degrees turns the offset (0, 2, -4) into (-4, 2, 0), so the camera lands at
  // (1, 2, 10). The leaning case expects the same point, which shows that pitch and roll are left
  // out.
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
    // A single update is enough: the first pose of a new camera is not damped.
    const CameraPose& p = cam->UpdatePose(kFrame);
    EXPECT_TRUE(NearlyEqual(p.position, c.expected, 1e-4f)) << p.position.x << " " << p.position.y << " " << p.position.z;
    EXPECT_TRUE(NearlyEqual(cam->transform().position(), c.expected, 1e-4f)) << "the pose is written to the camera";
    scene().Destroy(target);
    scene().Destroy(cam->gameObject());
    // No frame runs in this test, so the destroyed objects are flushed by hand before the next
    // case reuses their names.
    scene().FlushDestroyed();
  }
}

TEST_F(CameraSystem, LooksAtTheTargetPointWithWorldUpKept) {
  GameObject* target = Target("target", Vec3(0, 0, 10), Vec3(0, 30, 0));
  VirtualCamera* cam = Fixed("cam", Vec3(3, 5, -2));
  cam->lookAt = target;
  cam->lookAtOffset = Vec3(0, 1, 2);  // 2 ahead of the target along its heading
  const CameraPose& p = cam->UpdatePose(kFrame);
  // Worked out independently of the camera: the offset (0, 1, 2) turned by 30 degrees is about (1,
  // 1, 1.73), so the point is near (1, 1, 11.73).
  const Vec3 point = Vec3(0, 0, 10) + glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)) * Vec3(0, 1, 2);
  const Vec3 forward = p.rotation * Vec3(0, 0, 1);
  EXPECT_TRUE(NearlyEqual(forward, glm::normalize(point - Vec3(3, 5, -2)), 1e-4f));
  // A right vector without a vertical part means no roll.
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
  // Uses up the exact first pose while the target is still at the origin. Without it the next
  // update would jump straight to x = 10.
  halves->UpdatePose(kFrame);

  target->transform().SetPosition(Vec3(10, 0, 0));
  // The share of the gap closed in one step is 1 - e^(-dt / damping). For a 1/60 s frame and 0.1 s
  // damping that is about 0.154, so x becomes about 1.54. Two half steps leave e^(-1/12) of the
  // gap each, which multiplies to the same e^(-1/6).
  const float share = 1.0f - std::exp(-kFrame / 0.1f);
  EXPECT_NEAR(whole->UpdatePose(kFrame).position.x, 10.0f * share, 1e-4f);
  halves->UpdatePose(kFrame * 0.5f);
  EXPECT_NEAR(halves->UpdatePose(kFrame * 0.5f).position.x, 10.0f * share, 1e-4f);
  EXPECT_NEAR(whole->UpdatePose(0.0f).position.x, 10.0f * share, 1e-6f) << "no time, no move";
}

TEST_F(CameraSystem, WithoutTargetsTheCameraKeepsItsOwnPose) {
  VirtualCamera* cam = Fixed("cam", Vec3(1, 2, 3));
  cam->transform().SetEulerAngles(Vec3(10, 20, 0));
  // Taken before the update, because UpdatePose also writes the camera's transform.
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

  // C is enabled before B although B was created first, so the check tells enabling order from
  // creation order.
  c->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(brain->liveCamera(), b) << "B was enabled last";

  // Changed without enabling A again, so it has to win by priority alone.
  a->priority = 20;
  Step();
  EXPECT_EQ(brain->liveCamera(), a) << "priority beats recency";
  // Puts A level with the others again, so recency decides: first C beats it, then A beats C once
  // it is enabled again.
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
  // This is C's position, the last one the brain wrote.
  EXPECT_TRUE(NearlyEqual(MainPosition(), Vec3(3, 0, 0)));
}

TEST_F(CameraSystem, ASwitchBlendsOverTheBlendTimeEasedInAndOut) {
  VirtualCamera* a = Fixed("A", Vec3(0, 0, 0), 40.0f);
  VirtualCamera* b = Fixed("B", Vec3(10, 0, 0), 80.0f, false);
  // Turned while still inactive, so the blend has its final end pose from the first frame.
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
  // Carried over from sample to sample, so each one steps just the frames still missing.
  int frame = 0;
  for (const Sample& s : samples) {
    while (frame < s.frame) {
      Step();
      ++frame;
    }
    SCOPED_TRACE(s.frame);
    // At frame 9, a quarter of the way, the eased share is 2 * 0.25^2 = 0.125: x is 1.25, the
    // field of view 45 and the turn 11.25 degrees.
    EXPECT_NEAR(MainPosition().x, 10.0f * s.eased, 1e-3f);
    EXPECT_NEAR(main->fieldOfView, 40.0f + 40.0f * s.eased, 1e-3f);
    // Quat takes w first, so this is the identity, which is A's rotation. The angle to it grows in
    // step with the eased share.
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
  // The new blend starts at x = 5 and has run one of its 36 frames: the eased share is 2 / 1296,
  // about 0.0015, so x is still about 4.99. A blend started from B's own pose would be near 10.
  EXPECT_NEAR(MainPosition().x, halfWay * (1.0f - Evaluate(Ease::InOutQuad, 1.0f / 36.0f)), 1e-3f)
      << "no jump back to A";
  // With the Step above this makes 37 frames, one more than the blend lasts.
  Frames(36);
  EXPECT_NEAR(MainPosition().x, 0.0f, 1e-4f);
  EXPECT_EQ(Camera::main()->GetComponent<CameraBrain>()->liveCamera(), a);
}

TEST_F(CameraSystem, TheStartOfABlendTravelsWithTheOutgoingCamerasTarget) {
  // A runner at 10 units a second: the blend from the camera behind it to a fixed camera
  // starts from where the camera behind it is each frame, not where it was at the switch.
  GameObject* runner = Target("runner", Vec3(0.0f));
  VirtualCamera* behind = Fixed("behind", Vec3(0.0f));
  behind->follow = runner;
  behind->followOffset = Vec3(0, 5, -8);
  VirtualCamera* fixed = Fixed("fixed", Vec3(0, 5, 40), 60.0f, false);
  Brain();
  Step();
  fixed->gameObject()->SetActive(true);
  for (int frame = 1; frame <= 18; ++frame) {
    // Moved before the Step, so the cameras see the runner's new place in the same frame.
    runner->transform().SetPosition(Vec3(0, 0, 10.0f * kFrame * static_cast<float>(frame)));
    Step();
  }
  const float runnerZ = runner->transform().position().z;  // 3 units on
  // After 18 frames the camera behind is at z = 3 - 8 = -5, and half way from there to 40 is 17.5.
  // A start frozen at the switch, z = -8, would give 16.
  EXPECT_NEAR(MainPosition().z, (runnerZ - 8.0f) + (40.0f - (runnerZ - 8.0f)) * 0.5f, 1e-3f) << "half way, eased";
}

TEST_F(CameraSystem, ABlendThatWouldPassThroughTheTargetCutsAndTheCustomBlendsChooseTheLength) {
  GameObject* runner = Target("runner", Vec3(0.0f));
  // Made inactive, so none of the shots competes before the loop below picks it.
  auto shot = [&](const char* inName, Vec3 inOffset) {
    VirtualCamera* cam = Fixed(inName, Vec3(0.0f), 60.0f, false);
    cam->follow = runner;
    cam->lookAt = runner;
    cam->followOffset = inOffset;
    return cam;
  };
  VirtualCamera* start = shot("Start", Vec3(0, 4, -8));
  VirtualCamera* run = shot("Run", Vec3(0, 6, -8));
  VirtualCamera* side = shot("Side", Vec3(8, 6, -2));
  VirtualCamera* front = shot("Front", Vec3(0, 1, 8));  // the way from Run passes over the runner's head
  CameraBrain* brain = Brain();
  // Half way along the straight line from Run to Front the eye would be at (0, 3.5, 0), 3.5 units
  // from the runner at the origin and so inside this clearance. The line from Run to Side stays
  // more than 8 units away.
  brain->blendClearance = 4.0f;
  // An empty from stands for any outgoing camera, and a time of 0 is a cut.
  brain->customBlends = {{.from = "", .to = "Start", .time = 0.0f}, {.from = "Start", .to = "Run", .time = 1.0f}};
  struct Case {
    const char* name;
    VirtualCamera* to;
    float length;  // seconds; 0: a cut
  };
  // The order matters: each case switches from the camera of the case before it. Run follows Start
  // twice to use the 1 second pair, and Front comes right after Run.
  const Case cases[] = {
      {"the first camera", start, 0.0f},
      {"a pair of its own", run, 1.0f},
      {"any other pair: the default", side, 0.6f},
      {"any camera to Start", start, 0.0f},
      {"Start to Run again", run, 1.0f},
      {"opposite sides of the runner", front, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (VirtualCamera* cam : {start, run, side, front}) cam->gameObject()->SetActive(cam == c.to);
    Step();
    ASSERT_EQ(brain->liveCamera(), c.to);
    EXPECT_EQ(brain->isBlending(), c.length > 0.0f);
    if (c.length > 0.0f) {
      // The Step above was the first frame of the blend. For 0.6 s this adds 33 frames, which
      // makes 34 of 36; the three frames after it reach 37, past the end.
      Seconds(c.length - 3.0f * kFrame);
      EXPECT_TRUE(brain->isBlending()) << "still blending just before the end";
      Frames(3);
    }
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(NearlyEqual(MainPosition(), c.to->pose().position, 1e-4f));
  }
}

TEST_F(CameraSystem, ABlendBetweenCamerasThatLookAtPointsLooksAtAPointBetweenThemAllTheWay) {
  // Two cameras on either side of a target, both looking at it: a spherical turn of the
  // rotation would look away from it half way; the blend keeps it in the middle.
  GameObject* target = Target("target", Vec3(0, 1, 0));
  VirtualCamera* left = Fixed("left", Vec3(-10, 4, 0));
  left->lookAt = target;
  // Set off by 1 in z, so the path does not pass exactly above the target. Looking straight down
  // leaves no heading to keep the horizon level by.
  VirtualCamera* right = Fixed("right", Vec3(10, 4, 1), 60.0f, false);
  right->lookAt = target;
  Brain();
  Step();
  right->gameObject()->SetActive(true);
  // Stops at frame 35, the last one inside the 36-frame blend.
  for (int frame = 1; frame < 36; ++frame) {
    Step();
    SCOPED_TRACE(frame);
    const Camera& main = *Camera::main();
    const Vec3 toTarget = glm::normalize(Vec3(0, 1, 0) - main.transform().position());
    // A cosine of 0.9999 allows the view to be less than one degree off the target.
    EXPECT_GT(glm::dot(main.transform().rotation() * Vec3(0, 0, 1), toTarget), 0.9999f);
    EXPECT_NEAR((main.transform().rotation() * Vec3(1, 0, 0)).y, 0.0f, 1e-4f) << "the horizon stays level";
  }
}

TEST_F(CameraSystem, ANarrowerScreenThanTheReferenceKeepsThePicturesWidth) {
  Camera* camera = scene().CreateObject("cam")->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  camera->referenceAspect = 9.0f / 16.0f;
  // A point on the right edge of a 9:16 picture, 10 units ahead.
  const float halfWidth = 10.0f * std::tan(glm::radians(30.0f)) * (9.0f / 16.0f);
  struct Case {
    int width, height;
    float rightEdgeAt;  // share of the screen's width where the point lands
  };
  // The narrower screens must still show the point on their right edge. The wide one keeps the
  // vertical angle and shows more at the sides: the point is 9/16 * 9/16, about 0.316, of the way
  // from the middle to the edge, so it lands at about 0.658 of the width.
  const Case cases[] = {{720, 1280, 1.0f}, {1080, 2340, 1.0f}, {480, 1040, 1.0f}, {1280, 720, 9.0f / 16.0f * 720 / 1280 * 0.5f + 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The size belongs to the shared Screen, not to the camera, so one camera serves every case.
    Screen::Get().SetSize(c.width, c.height);
    const Vec3 p = camera->WorldToScreenPoint(Vec3(halfWidth, 0, 10));
    EXPECT_NEAR(p.x / static_cast<float>(c.width), c.rightEdgeAt, 1e-3f);
    // The camera stands unturned at the origin, so the ray back through the screen point must run
    // along the point's own direction.
    const Ray ray = camera->ScreenPointToRay(Vec2(p.x, p.y));
    EXPECT_NEAR(glm::dot(ray.direction, glm::normalize(Vec3(halfWidth, 0, 10))), 1.0f, 1e-5f) << "the inverse agrees";
  }
  // Puts the shared screen back to 9:16. That is the reference aspect, so the vertical angle must
  // be the plain field of view.
  Screen::Get().SetSize(720, 1280);
  EXPECT_FLOAT_EQ(camera->verticalFieldOfView(), 60.0f);
}

}  // namespace
}  // namespace rs::test
