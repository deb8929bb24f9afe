// The level loop: the five game states, their analytics reports and the log line, driven
// through the bus the way the buttons and the finish drive them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameScene.h"
#include "core/AnalyticsManager.h"
#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/LevelManager.h"
#include "platform/storage/AnalyticsSink.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/Tweens.h"

namespace rs {
namespace {

// Drives the level loop by calling entry points by their text names, then checks the state number,
// the info log lines, the analytics reports and the collected money. The fixture hooks the log and
// the sink first, builds the core scene, adds a load counter and runs one frame, so a test starts
// in state 0 with one load already counted. From there each call takes effect before it returns,
// and the tests run no further frames. The sink joins status and name with a bar, so one string
// comparison covers both.
struct RecordingSink : AnalyticsSink {
  std::vector<std::string> events;  // "status|name"
  void Progression(std::string_view inStatus, std::string_view inName) override {
    events.push_back(std::string(inStatus) + "|" + std::string(inName));
  }
};

// Counts level loads and remembers the order of what happened at a load.
struct LoadCounter : Component {
  int loads = 0;
  std::vector<std::string>* order = nullptr;
  void OnEnable() override {
    EventManager::Instance()->SubscribeOnLoadLevel(EventManager::OnLoadLevelDelegate::Of<&LoadCounter::LoadLevel>(this));
  }
  void OnDisable() override {
    // The bus may already be gone when this component is disabled, and then there is nothing to
    // unsubscribe from.
    if (auto* bus = EventManager::Instance())
      bus->UnsubscribeOnLoadLevel(EventManager::OnLoadLevelDelegate::Of<&LoadCounter::LoadLevel>(this));
  }
  void LoadLevel() {
    ++loads;
    // Takes the tween count at the moment of the load, so the text shows whether the tweens were
    // cleared before it or after it.
    if (order) order->push_back("load, tweens " + std::to_string(Tweens::Get().ActiveCount()));
  }
};

struct GameFlow : ::testing::Test {
  RecordingSink sink;
  std::vector<std::string> log;
  std::unique_ptr<Engine> engine;
  LoadCounter* loads = nullptr;
  GameManager* game = nullptr;

  void SetUp() override {
    AnalyticsSink::Set(&sink);
    // The hook captures this fixture, so TearDown has to remove it before the log vector goes
    // away.
    Log::SetHook([this](Severity s, std::string_view m) {
      if (s == Severity::Info) log.emplace_back(m);
    });
    engine = std::make_unique<Engine>(Engine::Config{});
    GameScene::BuildCore(engine->scene());
    // Added after BuildCore, because OnEnable uses the bus without a null check, and before the
    // first frame, so that the load in that frame is counted.
    loads = engine->scene().CreateObject("loads")->AddComponent<LoadCounter>();
    game = GameManager::Instance();
    engine->Frame(1.0f / 60.0f);  // frame 0: the machine starts in state 0
  }
  void TearDown() override {
    // The engine goes first, while the hook and the sink it may still report to exist.
    engine.reset();
    Log::SetHook({});
  }
  int state() const { return game->StateMachineGame->currentState(); }
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
  // line.
  void Call(const std::string& inTarget, std::vector<std::string> inArgs = {}) {
    ASSERT_TRUE(EntryPoints::Get().Call(inTarget, inArgs)) << inTarget;
  }
};

TEST_F(GameFlow, OneLevelFromLoadToLoad) {
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(loads->loads, 1);
  Call("EventManager.TapToPlay");
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(game->GameActive);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Game started 1");
  Call("EventManager.GameWin", {"-7"});
  EXPECT_EQ(state(), 2);
  EXPECT_FALSE(game->GameActive);
  // State 4 passes on to state 0 within this one call, and the load count goes from 1 to 2 on the
  // way.
  Call("StateMachineGame.ChangeState", {"4"});
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(loads->loads, 2);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"start|runstack Started Level 1",
                                                   "complete|runstack Completed Level 1"}));
}

TEST_F(GameFlow, SecondTapWhilePlayingChangesNothing) {
  Call("EventManager.TapToPlay");
  Call("EventManager.TapToPlay");
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(game->GameActive);
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(GameFlow, WinAfterLossReportsCompletionAndKeepsTheRestartMark) {
  Call("EventManager.TapToPlay");
  Call("EventManager.GameLose", {"50"});
  EXPECT_EQ(state(), 3);
  EXPECT_TRUE(LevelManager::Instance()->LevelRestart);
  Call("EventManager.GameWin", {"50"});
  EXPECT_EQ(state(), 2);
  // The loss set this mark, and the win that follows does not clear it.
  EXPECT_TRUE(LevelManager::Instance()->LevelRestart);
  EXPECT_EQ(sink.events.back(), "complete|runstack Completed Level 1");
}

TEST_F(GameFlow, TearDownClearsTweensBeforeTheLoad) {
  std::vector<std::string> order;
  // Set only now, after the load of the first frame, so the list holds just the load that this
  // test causes.
  loads->order = &order;
  GameObject* spinner = engine->scene().CreateObject("spinner");
  // No frame runs after this, so the tween cannot finish by itself: a count of 0 at the load means
  // it was cleared.
  Tweens::Get().RotateLocal(spinner, Vec3(0, 0, 90), 10.0f).SetLoops(-1, LoopType::Yoyo);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 1u);
  Call("EventManager.TapToPlay");
  Call("EventManager.GameWin", {"50"});
  Call("StateMachineGame.ChangeState", {"4"});
  EXPECT_EQ(order, (std::vector<std::string>{"load, tweens 0"}));
  EXPECT_EQ(state(), 0);
}

TEST_F(GameFlow, LevelNumberIsTheLoadersIndexPlusOne) {
  LevelManager::Instance()->_level = 4;
  Call("EventManager.TapToPlay");
  EXPECT_EQ(log.back(), "Game started 5");
  Call("EventManager.GameLose", {"50"});
  EXPECT_EQ(sink.events, (std::vector<std::string>{"start|runstack Started Level 5",
                                                   "fail|runstack Failed Level  5"}));
}

TEST_F(GameFlow, RequestsOutsideTheStatesAreIgnored) {
  // A well-formed number that names no state is accepted as a call but changes nothing, while "x"
  // below is no number and makes the call itself return false.
  Call("StateMachineGame.ChangeState", {"7"});
  EXPECT_EQ(state(), 0);
  EXPECT_FALSE(EntryPoints::Get().Call("StateMachineGame.ChangeState", std::vector<std::string>{"x"}));
  EXPECT_EQ(state(), 0);
}

TEST_F(GameFlow, CollectedMoneySaturatesAtTheEndsOfItsRange) {
  EventManager::Instance()->Collectible(2147483647);
  EventManager::Instance()->Collectible(2147483647);
  EXPECT_EQ(DataManager::Instance()->CollectedMoney, 2147483647);
  // The load sets the money back to 0. Without it the next step would start from the maximum and
  // give -1, not the minimum.
  Call("EventManager.LoadLevel");
  EventManager::Instance()->Collectible(-2147483647 - 1);
  EventManager::Instance()->Collectible(-1);
  EXPECT_EQ(DataManager::Instance()->CollectedMoney, -2147483647 - 1);
}

TEST_F(GameFlow, LoadingTwiceLeavesCollectedMoneyAtZero) {
  EventManager::Instance()->Collectible(5);
  EXPECT_EQ(DataManager::Instance()->CollectedMoney, 5);
  Call("EventManager.LoadLevel");
  EXPECT_EQ(DataManager::Instance()->CollectedMoney, 0);
  Call("EventManager.LoadLevel");
  EXPECT_EQ(DataManager::Instance()->CollectedMoney, 0);
}

TEST(Analytics, ProgressionNamesAreExact) {
  EXPECT_EQ(AnalyticsManager::ProgressionName("Started Level ", 3), "runstack Started Level 3");
  EXPECT_EQ(AnalyticsManager::ProgressionName("Failed Level  ", 12), "runstack Failed Level  12");
  // No space is put between text and number, so the caller's text must bring its own.
  EXPECT_EQ(AnalyticsManager::ProgressionName("Closed Level", 2), "runstack Closed Level2");
}

}  // namespace
}  // namespace rs
