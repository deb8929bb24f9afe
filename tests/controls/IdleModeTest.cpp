// The free-roam (idle) mode: the zone a level places, the swap of drag and joystick, the
// roamer's walk and turn, the first-level hint, and the mode reached by a player's taps in
// the real game.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "ControlsFixture.h"
#include "controls/IdleController.h"
#include "controls/IdleModeSwitch.h"
#include "controls/IdleTutorial.h"
#include "level/PrefabRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/camera/CameraBrain.h"
#include "platform/input/Joystick.h"
#include "controls/PlazaGoal.h"
#include "platform/ui/Text.h"
#include "platform/input/LateralDrag.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/spline/SplineFollower.h"
#include "ui/UIManager.h"
#include "ui/UiFactory.h"

namespace rs::test {
namespace {

// Hold turns a stick value into pixels with this, so it has to match the stick's own radius: a
// value of (0.5, 0.5) becomes a push of 55 by 55 pixels, and the walking test asserts that the
// stick reads 0.5 and 0.5 back.
constexpr float kRadius = 110.0f;          // the zone's joystick radius, pixels
const Vec2 kStickAt(360.0f, 780.0f);       // an empty spot of the screen (bottom-left pixels)

// Tests call Build themselves instead of relying on SetUp, so each can choose the saved level and
// the speed. One test builds twice, which is why Build assigns every pointer member again.
class IdleZone : public ControlsWorld {
 protected:
  PrefabRegistry kinds;
  LateralDrag* drag = nullptr;
  GameObject* zone = nullptr;
  IdleController* idle = nullptr;
  Joystick* stick = nullptr;
  GameObject* roamer = nullptr;
  GameObject* visual = nullptr;

  // Game core, a stand-in player with its drag, cameras and the user interface; frame 0
  // loads (with inSavedLevel saved), then the zone arrives as a level's object does.
  void Build(int inSavedLevel = 0, int inSpeed = 4) {
    MakeEngine();
    GameScene::BuildCore(scene());
    GameObject* player = scene().CreateObject("Player");
    GameObject* body = scene().CreateObject("Body", player);
    drag = body->AddComponent<LateralDrag>();
    game().PlayerObject = player;
    game().PlayerChildObject = body;
    BuildCameras(scene());
    BuildUi(scene());
    // Has to be saved before the Step below, because that first frame does the load.
    engine->prefs().SetInt("level", inSavedLevel);
    Step();
    RegisterControlsPrefabs(kinds);
    PrefabParams params;
    params.Set("speed", static_cast<double>(inSpeed));
    zone = scene().Instantiate(
        [&](Scene& s, GameObject* p) { return kinds.Build("idle_zone", s, p, params); },
        scene().CreateObject("LevelObjects"));
    ASSERT_NE(zone, nullptr);
    idle = zone->GetComponentInChildren<IdleController>(true);
    // The true includes inactive objects, which matters here: the stick's object is switched off
    // until the mode begins.
    stick = zone->GetComponentInChildren<Joystick>(true);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(stick, nullptr);
    roamer = idle->gameObject();
    // Relies on the visual being the roamer's first child. The walk moves the roamer itself, while
    // turning is applied to this child alone.
    visual = roamer->child(0);
    Step();
  }
  // Finds the button even when it is inactive, so a test can still ask for it after the tap has
  // hidden it.
  GameObject* Explore() { return zone->FindDescendant("ExploreButton"); }
  void TapExplore() {
    const Vec3 at = Explore()->transform().position();  // canvas objects: world = screen pixels
    Tap(Vec2(at.x, at.y));
  }
  VirtualCamera* live() { return Camera::main()->GetComponent<CameraBrain>()->liveCamera(); }
  // Holds the stick pushed to inValue (a press, then the push, in two frames).
  void Hold(Vec2 inValue) {
    // The stick measures the push from where the press landed, so (0.5, 0.5) ends at pixel (415,
    // 835). The pointer stays down afterwards; the caller must Release before holding another
    // direction.
    Press(kStickAt);
    MoveTo(kStickAt + inValue * kRadius);
  }
};

TEST_F(IdleZone, ExploreSwapsTheDragForTheJoystickAndTheNextLoadSwapsBack) {
  Build();
  EXPECT_EQ(idle->dragControl.get(), drag);
  EXPECT_EQ(idle->joyStickMoveSpeed, 4);
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  EXPECT_TRUE(drag->enabled());
  // Counted while the controller is enabled, as the baseline for showing that the load takes it
  // off the bus.
  const size_t listening = bus().OnIdleModeCount();

  TapExplore();
  EXPECT_FALSE(drag->enabled());
  EXPECT_TRUE(stick->gameObject()->activeSelf());
  EXPECT_FALSE(Explore()->activeSelf()) << "the button goes once pressed";
  Step();
  ASSERT_NE(live(), nullptr);
  EXPECT_EQ(live()->gameObject()->name(), "IdleCam") << "the camera of the mode comes with the joystick";

  // Raised directly on the bus with no Step after it, so the checks below demand that the swap
  // back happens within the event itself and not on a later frame.
  bus().LoadLevel();
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  EXPECT_TRUE(drag->enabled());
  EXPECT_FALSE(idle->enabled());
  EXPECT_LT(bus().OnIdleModeCount(), listening) << "off the bus";
  // A second request for the mode tells a controller that has really stopped listening from one
  // that merely reset its state during the load.
  bus().IdleMode();
  EXPECT_FALSE(stick->gameObject()->activeSelf()) << "a disabled controller no longer hears the mode";
  EXPECT_TRUE(drag->enabled());

  idle->SetEnabled(true);  // enabled anew, it answers again
  bus().IdleMode();
  EXPECT_TRUE(stick->gameObject()->activeSelf());
  EXPECT_FALSE(drag->enabled());
}

// Pins two rules. The walk is proportional to the push on each axis, and the visual turns only
// when both axes are non-zero. The straight-right case shows the second best: its heading would be
// 90 degrees, yet the visual stays at 0.
TEST_F(IdleZone, TheStickWalksTheRoamerAndTurnsItsVisualFifteenPercentAFrame) {
  constexpr int kSpeed = 6;
  Build(0, kSpeed);
  bus().IdleMode();
  game().GameActive = true;
  struct Case {
    const char* name;
    Vec2 value;
    bool turns;
  };
  const Case cases[] = {
      {"released", {0.0f, 0.0f}, false},
      {"straight up", {0.0f, 1.0f}, false},
      {"diagonal", {0.5f, 0.5f}, true},
      {"straight right", {1.0f, 0.0f}, false},
      {"back left", {-0.6f, -0.8f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Position and visual start afresh in each case, so the first angle gap is the heading itself:
    // 45 degrees for the diagonal, about 143 for back left.
    roamer->transform().SetPosition(Vec3(0.0f));
    visual->transform().SetRotation(Quat(1, 0, 0, 0));
    if (c.value != Vec2(0.0f)) Hold(c.value);
    ASSERT_NEAR(stick->Horizontal(), c.value.x, 1e-5f);
    ASSERT_NEAR(stick->Vertical(), c.value.y, 1e-5f);
    // The x value comes first in atan2 because a yaw of zero faces along +z: (0, 1) gives 0
    // degrees, (0.5, 0.5) gives 45 and (-0.6, -0.8) gives about -143.
    const Quat heading = EulerToQuat(Vec3(0.0f, glm::degrees(std::atan2(c.value.x, c.value.y)), 0.0f));
    for (int frame = 0; frame < 5; ++frame) {
      const Vec3 before = roamer->transform().position();
      const float gapBefore = Angle(visual->transform().rotation(), heading);
      Step();
      const Vec3 moved = roamer->transform().position() - before;
      // At speed 6 a full push covers 6 / 60 = 0.1 units a frame. The diagonal case moves 0.05 on
      // each axis, and its shorter push is not stretched to full speed.
      const float step = kFrame * static_cast<float>(kSpeed);
      EXPECT_TRUE(NearlyEqual(moved, Vec3(c.value.x * step, 0.0f, c.value.y * step), 1e-5f))
          << moved.x << " " << moved.y << " " << moved.z;
      EXPECT_EQ(idle->h, c.value.x);
      EXPECT_EQ(idle->v, c.value.y);
      if (c.turns) {
        // Each frame leaves 85% of the remaining angle, so a gap of 45 degrees shrinks to 38.25
        // and then to about 32.5.
        EXPECT_NEAR(Angle(visual->transform().rotation(), heading), gapBefore * 0.85f, 0.02f);
      } else {
        EXPECT_LT(Angle(visual->transform().rotation(), Quat(1, 0, 0, 0)), 1e-3f) << "the heading stays";
      }
    }
    EXPECT_LT(Angle(roamer->transform().rotation(), Quat(1, 0, 0, 0)), 1e-3f) << "the object itself never turns";
    if (c.value != Vec2(0.0f)) Release(kStickAt);
  }
  // Held diagonally long enough, the visual faces 45 degrees.
  visual->transform().SetRotation(Quat(1, 0, 0, 0));
  Hold(Vec2(0.5f, 0.5f));
  // The turn only approaches its target: 0.85 to the power 60 leaves less than 0.003 of the 45
  // degrees, well inside the tolerance of 0.01.
  Frames(60);
  EXPECT_NEAR(visual->transform().eulerAngles().y, 45.0f, 0.01f);
}

TEST_F(IdleZone, TheBuddyStaysOnThePlazaAndCountsTheCoinsItWalksOver) {
  Build(0, 6);
  bus().IdleMode();
  game().GameActive = true;
  auto* goal = roamer->GetComponent<PlazaGoal>();
  ASSERT_NE(goal, nullptr);
  const Vec3 centre = zone->transform().position();
  // Distance on the ground alone; height is left out because the edge of the plaza is a circle
  // seen from above.
  const auto fromCentre = [&] {
    const Vec3 p = roamer->transform().position();
    return std::hypot(p.x - centre.x, p.z - centre.z);
  };
  const int savedCoins = engine->prefs().GetInt("coin", 0);
  ASSERT_EQ(goal->coins.size(), 5u);
  EXPECT_EQ(goal->label->text, "Coins found: 0/5");
  for (size_t i = 0; i < goal->coins.size(); ++i) {
    const Vec3 at = goal->coins[i]->transform().position();
    // Jumps straight to the coin but keeps the roamer's own height. The exact count after each
    // jump also requires the coins to lie far enough apart that one visit does not pick up two.
    roamer->transform().SetPosition(Vec3(at.x, roamer->transform().position().y, at.z));
    Step();
    EXPECT_FALSE(goal->coins[i]->activeSelf());
    Step();  // standing on the spot finds nothing more
    EXPECT_EQ(goal->found(), static_cast<int>(i) + 1);
  }
  EXPECT_EQ(goal->label->text, "All coins found!");
  EXPECT_EQ(engine->prefs().GetInt("coin", 0), savedCoins) << "the plaza's coins pay nothing";
  // Pushed right for three seconds: it stops at the edge, then slides along it when pushed up.
  Hold(Vec2(1.0f, 0.0f));
  // At speed 6 these 180 frames would carry the buddy 18 units if nothing held it, so ending at
  // the radius to within a thousandth shows that the edge stops it.
  Frames(180);
  EXPECT_NEAR(fromCentre(), goal->radius, 1e-3f) << "at the edge, not in the trees";
  Release(kStickAt);
  const float zBefore = roamer->transform().position().z;
  // Half of this push still points out of the plaza. Unhindered, 30 frames would add about 2.1
  // units of z; the check asks for just 0.5, since following the edge costs some of that.
  Hold(Vec2(0.7f, 0.7f));
  Frames(30);
  EXPECT_LE(fromCentre(), goal->radius + 1e-3f);
  EXPECT_GT(roamer->transform().position().z, zBefore + 0.5f) << "slides along the edge";
  Release(kStickAt);

}

TEST_F(IdleZone, NothingMovesWhileTheGameIsNotActive) {
  Build();
  bus().IdleMode();
  ASSERT_FALSE(game().GameActive);
  // The stick stays held through both halves of the test, so GameActive is the one thing that
  // changes between standing still and walking. Raising IdleMode on the bus does not set that
  // flag.
  Hold(Vec2(0.0f, 1.0f));
  const Vec3 at = roamer->transform().position();
  Frames(10);
  EXPECT_TRUE(NearlyEqual(roamer->transform().position(), at));
  game().GameActive = true;
  Step();
  EXPECT_GT(roamer->transform().position().z, at.z);
}

TEST_F(IdleZone, TheHintShowsOnlyOnItsLevelForItsPlayTime) {
  Build(0);
  GameObject* hint = zone->FindDescendant("IdleTutorial");
  ASSERT_NE(hint, nullptr);
  const float playTime = hint->GetComponent<IdleTutorial>()->tutorialAnimationPlayTime;
  ASSERT_GT(playTime, 1.0f);
  for (int i = 0; i < hint->childCount(); ++i) EXPECT_FALSE(hint->child(i)->activeSelf()) << "hidden until the mode";
  // At double speed a hint timed in game seconds would vanish after half its play time and fail
  // the check before the last Step.
  Time::SetTimeScale(2.0f);  // real seconds count, not game seconds
  TapExplore();
  for (int i = 0; i < hint->childCount(); ++i) EXPECT_TRUE(hint->child(i)->activeSelf());
  // Stops one frame short of the play time: for a hint of 2 seconds, 119 frames still show it and
  // the next one hides it.
  Frames(static_cast<int>(std::lround(playTime * 60.0f)) - 1);
  EXPECT_TRUE(hint->activeSelf());
  Step();
  EXPECT_FALSE(hint->activeSelf());

  // Saved levels count from zero, so this is the fourth level. The world is built anew, and the
  // hint has to be looked up again.
  Build(3);
  hint = zone->FindDescendant("IdleTutorial");
  EXPECT_FALSE(hint->activeSelf()) << "not the level that brought the zone: hidden before its first frame";
  TapExplore();
  EXPECT_TRUE(stick->gameObject()->activeSelf()) << "the mode itself works on every level";
  for (int i = 0; i < hint->childCount(); ++i) EXPECT_FALSE(hint->child(i)->activeSelf());
}

// The real game on the bundled levels: level 2 has the plaza. A player taps Explore on the
// start screen, walks the buddy, taps "Back to run" and steers the run.
class ExploreInTheGame : public ControlsWorld {
 protected:
  IdleModeSwitch* modeSwitch = nullptr;
  IdleController* idle = nullptr;
  Joystick* stick = nullptr;
  LateralDrag* drag = nullptr;
  SplineFollower* follower = nullptr;
  GameObject* hint = nullptr;

  void SetUp() override {
    // Saved level 1, counted from zero, is the level 2 that has the plaza.
    BuildRunner(1);
    Frames(2);  // the load, then the level's objects take their places
    modeSwitch = scene().FindComponent<IdleModeSwitch>();
    ASSERT_NE(modeSwitch, nullptr) << "level 2 places its plaza";
    GameObject* zone = modeSwitch->gameObject();
    idle = zone->GetComponentInChildren<IdleController>(true);
    stick = zone->GetComponentInChildren<Joystick>(true);
    hint = zone->FindDescendant("IdleTutorial");
    drag = game().PlayerChildObject->GetComponent<LateralDrag>();
    follower = game().PlayerObject->GetComponent<SplineFollower>();
    ASSERT_TRUE(idle && stick && hint && drag && follower);
    // A load event disables the controller and takes it off the bus, so the zone has to end up
    // enabled once the load is over or Explore would go unheard.
    ASSERT_TRUE(idle->isActiveAndEnabled()) << "enabled after the load";
  }
  GameObject* ExploreButton() { return modeSwitch->exploreButton.get(); }
  GameObject* BackButton() { return modeSwitch->backButton.get(); }
  void TapOn(GameObject* inButton) {
    // Makes a tap on a hidden button fail here instead of silently hitting whatever lies at that
    // spot. A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(inButton->activeInHierarchy()) << inButton->name();
    const Vec3 at = inButton->transform().position();
    Tap(Vec2(at.x, at.y));
  }
};

TEST_F(ExploreInTheGame, ExploreWalksTheBuddyAndBackToRunGivesTheSteeringBack) {
  EXPECT_TRUE(ExploreButton()->activeInHierarchy()) << "offered on the start screen";
  EXPECT_FALSE(BackButton()->activeSelf());
  EXPECT_FALSE(game().GameActive);
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  for (int i = 0; i < hint->childCount(); ++i) EXPECT_FALSE(hint->child(i)->activeSelf());

  TapOn(ExploreButton());
  EXPECT_TRUE(game().GameActive) << "the level starts, as with PLAY";
  EXPECT_EQ(gameState(), 1);
  EXPECT_FALSE(drag->enabled());
  EXPECT_TRUE(stick->gameObject()->activeSelf());
  EXPECT_EQ(follower->followSpeed, 0.0f) << "the runner waits";
  EXPECT_FALSE(ExploreButton()->activeSelf());
  EXPECT_TRUE(BackButton()->activeSelf());
  EXPECT_TRUE(hint->activeSelf());
  for (int i = 0; i < hint->childCount(); ++i) EXPECT_TRUE(hint->child(i)->activeSelf()) << "the hint on its level";

  // A start sent again while exploring does not hand the drag back.
  Step([] { EntryPoints::Get().Call("UIManager.GameStart"); });
  EXPECT_FALSE(drag->enabled());

  const Vec3 buddy = idle->transform().position();
  // Compared exactly later on: a waiting follower must not advance at all, not even by a rounding
  // step.
  const double waiting = follower->percent;
  Press(kStickAt);
  MoveTo(kStickAt + Vec2(kRadius, 0.0f));
  Frames(30);
  EXPECT_GT(idle->transform().position().x - buddy.x, 1.0f) << "the buddy walked right";
  EXPECT_EQ(follower->percent, waiting) << "the runner stayed";
  Release(kStickAt);

  TapOn(BackButton());
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  EXPECT_TRUE(drag->enabled());
  EXPECT_FALSE(idle->enabled());
  EXPECT_FALSE(hint->activeInHierarchy());
  EXPECT_FALSE(BackButton()->activeSelf());
  EXPECT_GT(follower->followSpeed, 0.0f) << "the runner sets off";
  Frames(10);
  EXPECT_GT(follower->percent, waiting);
  // Steering: a swipe to the right moves the runner's body to the right.
  const float x = game().PlayerChildObject->transform().localPosition().x;
  const Vec2 from(200.0f, 500.0f);
  Press(from);
  // Ten frames of 20 pixels each, ending at (400, 500), where the Release below lifts the finger.
  for (int i = 1; i <= 10; ++i) MoveTo(from + Vec2(20.0f * static_cast<float>(i), 0.0f));
  Release(from + Vec2(200.0f, 0.0f));
  EXPECT_GT(game().PlayerChildObject->transform().localPosition().x, x + 0.5f);
  EXPECT_FALSE(stick->gameObject()->activeSelf()) << "and the stick stays away";
}

TEST_F(ExploreInTheGame, TheHintIsTracedShownAndHiddenAlsoWhenBackComesFirst) {
  // Process id and fixture address keep the file name apart from that of another test process
  // running at the same time.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("runstack-idle-hint-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl");
  ASSERT_TRUE(Trace::Open(path.string()));
  // Read before the tap, so it names the frame the press is about to run in, the one the trace
  // must give for the hint appearing.
  const int explored = engine->frame();  // the tap's press frame
  TapOn(ExploreButton());
  Frames(30);
  const int back = engine->frame();
  TapOn(BackButton());
  // Runs on well past the return to the run, so a timer of the hint that was still ticking would
  // add a third line to the trace.
  Seconds(4.0f);
  // Closed before reading, so that the file holds all its lines.
  Trace::Close();
  std::vector<std::pair<int, bool>> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "tutorial" && j["name"] == "IdleTutorial") lines.emplace_back(j["frame"], j["shown"]);
  }
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(explored, true));
  EXPECT_EQ(lines[1], std::make_pair(back, false)) << "put away with the way back, once";
}

TEST_F(ExploreInTheGame, TheOfferEndsWithPlayAndHidesUnderTheMarket) {
  Call("UIManager.MarketOnOff");
  Step();
  EXPECT_FALSE(ExploreButton()->activeSelf()) << "not on top of the market's window";
  Call("UIManager.MarketOnOff");
  Step();
  EXPECT_TRUE(ExploreButton()->activeSelf());

  Step([] { EntryPoints::Get().Call("UIManager.GameStart"); });
  EXPECT_FALSE(ExploreButton()->activeSelf()) << "the run has begun: nowhere to explore";
  // Called directly because the hidden button can no longer be tapped; the switch itself has to
  // refuse once the run has begun.
  modeSwitch->Explore();
  EXPECT_TRUE(drag->enabled()) << "a late Explore changes nothing";
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  EXPECT_GT(follower->followSpeed, 0.0f);
  EXPECT_EQ(modeSwitch->phase(), IdleModeSwitch::Phase::Running);
}

TEST_F(ExploreInTheGame, TheLevelsEndTakesTheWayBackAway) {
  TapOn(ExploreButton());
  ASSERT_TRUE(BackButton()->activeSelf());
  bus().GameLose(50);
  EXPECT_FALSE(BackButton()->activeSelf());
  EXPECT_EQ(modeSwitch->phase(), IdleModeSwitch::Phase::Over);
  // Explore had already set the speed to 0 and disabled the drag. A Back that still worked after
  // the end would undo both, so finding them unchanged shows that it was ignored.
  modeSwitch->Back();
  EXPECT_EQ(follower->followSpeed, 0.0f) << "the finished runner stays stopped";
  EXPECT_FALSE(drag->enabled());
}

}  // namespace
}  // namespace rs::test
