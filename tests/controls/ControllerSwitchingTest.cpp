// The controller and camera switching over the level loop of the real runner game.
#include "ControlsFixture.h"
#include "controls/ControllerManager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"
#include "platform/camera/VirtualCamera.h"
#include "player/SceneCameras.h"

namespace rs::test {
namespace {

// Plays the runner game frame by frame and checks which controller and which camera is on after a
// tap, a win, a loss and a load. The fixture builds the game, hands ControllerManager a joystick
// and runs one frame, so a test starts with the first load done. Tests then raise events through
// the named entry points inside a Step and read the camera machine: state 0 frames the start, 1
// the run and 2 the finish. A second, bare fixture puts ControllerManager in a world where its two
// controller references are empty.
class ControllerSwitching : public ControlsWorld {
 protected:
  ControllerManager* controllers = nullptr;
  CameraManager* cameras = nullptr;
  Joystick* stick = nullptr;

  // The runner game, with a free-roam joystick registered as a level would register one.
  void SetUp() override {
    BuildRunner();
    controllers = ControllerManager::Instance();
    cameras = CameraManager::Instance();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use both pointers
    // without checking them.
    ASSERT_NE(controllers, nullptr);
    ASSERT_NE(cameras, nullptr);
    stick = scene().CreateObject("Joystick")->AddComponent<Joystick>();
    controllers->ControllerJoystick = stick;
    Step();  // frame 0: the first load
  }

  LateralDrag* drag() const { return controllers->ControllerLateralDrag.get(); }
  VirtualCamera* live() { return Camera::main()->GetComponent<CameraBrain>()->liveCamera(); }
  void Tap() { Step([] { EntryPoints::Get().Call("UIManager.GameStart"); }); }
};

TEST_F(ControllerSwitching, TheScenesCamerasAndDragAreWired) {
  ASSERT_NE(drag(), nullptr) << "the drag control comes from the player's body";
  EXPECT_EQ(drag()->gameObject()->name(), "Body");
  EXPECT_EQ(cameras->MainCamera.get(), Camera::main());
  EXPECT_TRUE(Camera::main()->gameObject()->CompareTag("MainCamera"));
  EXPECT_EQ(cameraMachine().machineName, "cameraStateMachine");
  EXPECT_EQ(cameraMachine().stateCount(), 3);
  EXPECT_EQ(SceneMainCamera(), Camera::main()) << "the track triggers see the same camera";
}

TEST_F(ControllerSwitching, EveryLoadFramesTheStartAndTheTapTheRun) {
  EXPECT_EQ(cameraMachine().currentState(), 0);
  EXPECT_TRUE(cameras->ShotCam00->gameObject()->activeInHierarchy())
      << "the first load, before the camera machine's own start-up, still shows its state";
  EXPECT_FALSE(cameras->ShotCam01->gameObject()->activeSelf());
  EXPECT_EQ(live(), cameras->ShotCam00.get());
  Tap();
  EXPECT_EQ(cameraMachine().currentState(), 1);
  // The machine changes state in the tap's own frame; the brain gets one more frame to take up the
  // camera that the state switched on.
  Step();
  EXPECT_EQ(live(), cameras->ShotCam01.get());
  EXPECT_TRUE(Camera::main()->GetComponent<CameraBrain>()->isBlending()) << "the switch blends";
}

TEST_F(ControllerSwitching, WonAndLostLevelsBothEndOnTheFinishStateWithBothControllersOff) {
  for (const char* end : {"EventManager.GameWin", "EventManager.GameLose"}) {
    SCOPED_TRACE(end);
    // A level with a free-roam zone registers its own joystick: follow whichever is set.
    stick = controllers->ControllerJoystick.get();
    ASSERT_NE(stick, nullptr);
    // Switched off first, so that finding it still off after the tap proves the tap leaves it
    // alone.
    stick->SetEnabled(false);
    Tap();
    ASSERT_EQ(gameState(), 1);
    EXPECT_TRUE(drag()->enabled()) << "the tap enables the drag";
    EXPECT_FALSE(stick->enabled()) << "the tap never enables the joystick";
    stick->SetEnabled(true);  // as the idle mode would have it
    const bool shown = stick->gameObject()->activeSelf();
    Step([end] { EntryPoints::Get().Call(end, std::vector<std::string>{"50"}); });
    EXPECT_EQ(cameraMachine().currentState(), 2);
    EXPECT_FALSE(drag()->enabled());
    EXPECT_FALSE(stick->enabled());
    EXPECT_EQ(stick->gameObject()->activeSelf(), shown) << "only the component is switched off";
    Step();
    EXPECT_EQ(live(), cameras->ShotCam02.get());
    // Next level (or the restart): back to the start framing.
    Step([] { EntryPoints::Get().Call("StateMachineGame.ChangeState", std::vector<std::string>{"4"}); });
    // State 4 is passed through within that one Step: the game is already back in state 0, which
    // lets the second pass of the loop tap again.
    ASSERT_EQ(gameState(), 0);
    EXPECT_EQ(cameraMachine().currentState(), 0);
    EXPECT_FALSE(cameras->ShotCam02->gameObject()->activeSelf());
  }
}

TEST_F(ControllerSwitching, TheFinishCameraSwitchedOnAtAMaskPointIsLiveBeforeTheWin) {
  Tap();
  Seconds(1.0f);
  ASSERT_EQ(live(), cameras->ShotCam01.get());
  ActivateFinishCamera();  // what the player's trigger does at a mask point
  Step();
  // The camera object was switched on directly, so the live camera changes while the machine still
  // rests in the run state.
  EXPECT_EQ(cameraMachine().currentState(), 1);
  EXPECT_EQ(live(), cameras->ShotCam02.get());
  Step([] { EntryPoints::Get().Call("EventManager.GameWin", std::vector<std::string>{"50"}); });
  EXPECT_EQ(cameraMachine().currentState(), 2);
  EXPECT_EQ(live(), cameras->ShotCam02.get());
  EXPECT_FALSE(cameras->ShotCam01->gameObject()->activeSelf());
}

TEST_F(ControllerSwitching, APlayedLevelEndsWithTheFinishCameraOnTheRunnerAndTheSixCharacters) {
  Frames(10);
  Tap();
  bool won = false;
  // At 1/60 s a frame the limit is 2400 frames, or 40 seconds, so a runner that does not arrive
  // fails the test instead of hanging it.
  for (int i = 0; i < 60 * 40 && !won; ++i) {
    Step();
    won = gameState() == 2;
  }
  ASSERT_TRUE(won) << "the first level runs to its finish by itself";
  Seconds(1.0f);  // the finish camera has blended in: it frames the finish
  ASSERT_EQ(live(), cameras->ShotCam02.get());
  const Camera* camera = Camera::main();
  auto onScreen = [camera](const GameObject* inObject) {
    // The point tested is one unit above the object's origin. A positive z means it lies in front
    // of the camera; without that check a point behind it could still project into the pixel
    // range.
    const Vec3 p = camera->WorldToScreenPoint(inObject->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
    return p.z > 0.0f && p.x > 20.0f && p.x < 700.0f && p.y > 20.0f && p.y < 1260.0f;
  };
  EXPECT_TRUE(onScreen(drag()->gameObject())) << "the runner";
  GameObject* row = scene().Find("Characters");
  ASSERT_NE(row, nullptr);
  ASSERT_GE(row->childCount(), 6);
  for (int i = 0; i < row->childCount(); ++i) EXPECT_TRUE(onScreen(row->child(i))) << row->child(i)->name();
}

TEST_F(ControllerSwitching, DisablingAndEnablingLeavesOneSubscriptionPerEvent) {
  const size_t tap = bus().OnTapToPlayCount(), win = bus().OnGameWinCount(), lose = bus().OnGameLoseCount(),
               load = bus().OnLoadLevelCount();
  for (int i = 0; i < 2; ++i) {
    controllers->SetEnabled(false);
    cameras->SetEnabled(false);
    // The two managers together hold two subscriptions to the tap, the win and the loss, but one
    // to the load. Two rounds are run because a handler left behind or added twice would shift the
    // counts.
    EXPECT_EQ(bus().OnTapToPlayCount(), tap - 2);
    EXPECT_EQ(bus().OnGameWinCount(), win - 2);
    EXPECT_EQ(bus().OnGameLoseCount(), lose - 2);
    EXPECT_EQ(bus().OnLoadLevelCount(), load - 1);
    controllers->SetEnabled(true);
    cameras->SetEnabled(true);
  }
  EXPECT_EQ(bus().OnTapToPlayCount(), tap);
  EXPECT_EQ(bus().OnGameWinCount(), win);
  EXPECT_EQ(bus().OnGameLoseCount(), lose);
  EXPECT_EQ(bus().OnLoadLevelCount(), load);
  // And each still answers exactly once.
  drag()->SetEnabled(false);
  Tap();
  EXPECT_TRUE(drag()->enabled());
  EXPECT_EQ(cameraMachine().currentState(), 1);
}

// The switcher alone, on the bare game core.
class ControllerSwitcherAlone : public ControlsWorld {};

TEST_F(ControllerSwitcherAlone, WithNeitherControllerSetItTouchesNothing) {
  MakeEngine();
  GameScene::BuildCore(scene());
  auto* loose = scene().CreateObject("SomeDrag")->AddComponent<LateralDrag>();
  // The loose controllers start in the states that events would change: a tap that found this drag
  // would switch it on, and an end that found the joystick, left enabled, would switch it off.
  loose->SetEnabled(false);
  auto* looseStick = scene().CreateObject("SomeStick")->AddComponent<Joystick>();
  auto* switcher = scene().CreateObject("Switcher")->AddComponent<ControllerManager>();
  EXPECT_FALSE(switcher->ControllerLateralDrag);
  EXPECT_FALSE(switcher->ControllerJoystick);
  Step();
  bus().TapToPlay();
  EXPECT_FALSE(loose->enabled());
  bus().GameWin(50);
  bus().GameLose(50);
  EXPECT_TRUE(looseStick->enabled());
  EXPECT_FALSE(loose->enabled());
}

}  // namespace
}  // namespace rs::test
