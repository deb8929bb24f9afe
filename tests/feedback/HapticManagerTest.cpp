// Haptic feedback for the level's events and for every button click.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameScene.h"
#include "core/EventManager.h"
#include "feedback/HapticManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/feedback/Haptics.h"

namespace rs {
namespace {

// Raises bus events and presses buttons in a real engine scene, then reads back the requests that
// the process-wide Haptics object recorded. SetUp builds the core scene, adds the buttons and the
// manager, and runs one frame so the manager wires the buttons that exist by then. It empties the
// record last, so each test counts requests from zero. The vibration switch and the record outlive
// a scene, which is why both SetUp and TearDown put the switch back on.
class HapticFeedback : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Button* shown = nullptr;
  Button* hidden = nullptr;
  Button* vibrate = nullptr;

  void SetUp() override {
    Haptics::Get().SetHapticsActive(true);
    engine = std::make_unique<Engine>(Engine::Config{});
    GameScene::BuildCore(engine->scene());
    Scene& s = engine->scene();
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    shown = s.CreateObject("Shown", canvas)->AddComponent<Button>();
    GameObject* panel = s.CreateObject("HiddenPanel", canvas);
    hidden = s.CreateObject("Hidden", panel)->AddComponent<Button>();
    // The panel goes inactive before the first frame, so the manager has to find this button under
    // an inactive parent.
    panel->SetActive(false);
    vibrate = s.CreateObject("Vibrate", canvas)->AddComponent<Button>();
    vibrate->onClickTarget = "Test.ToggleVibrate";
    EntryPoints::Get().Register("Test.ToggleVibrate", [](const EntryArgs&) {
      Haptics::Get().SetHapticsActive(!Haptics::Get().hapticsActive());
    });
    s.CreateObject("HapticManager")->AddComponent<HapticManager>();
    engine->Frame(1.0f / 60.0f);  // Start wires the buttons; the first load runs
    Haptics::Get().ClearRecord();
  }
  void TearDown() override {
    // The scene goes first, so nothing in it can add a request after the record is cleared below.
    engine.reset();
    Haptics::Get().SetHapticsActive(true);
    Haptics::Get().ClearRecord();
  }
  const std::vector<Haptics::RequestRecord>& Requests() { return Haptics::Get().requests(); }
};

TEST_F(HapticFeedback, EachEventGivesItsKindAndALoadGivesNothing) {
  EventManager& bus = *EventManager::Instance();
  struct Case {
    const char* what;
    std::function<void()> raise;
    HapticType expected;
  };
  const Case cases[] = {
      {"tap", [&] { bus.TapToPlay(); }, HapticType::Selection},
      {"coin", [&] { bus.Collectible(0); }, HapticType::Selection},
      {"obstacle", [&] { bus.Obstacle(); }, HapticType::Selection},
      {"win", [&] { bus.GameWin(50); }, HapticType::Success},
      {"lose", [&] { bus.GameLose(50); }, HapticType::Failure},
  };
  for (const Case& c : cases) {
    // Clearing per case makes a size of 1 mean one request from this event alone, not a sum over
    // earlier cases.
    Haptics::Get().ClearRecord();
    c.raise();
    ASSERT_EQ(Requests().size(), 1u) << c.what;
    EXPECT_EQ(Requests()[0].type, c.expected) << c.what;
    EXPECT_TRUE(Requests()[0].played) << c.what;
  }
  Haptics::Get().ClearRecord();
  bus.LoadLevel();
  EXPECT_TRUE(Requests().empty());
}

TEST_F(HapticFeedback, EveryButtonLoadedAtStartTicksHiddenOnesToo) {
  shown->Press();
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].type, HapticType::Selection);
  // Only the panel was switched off, so activating it is enough; the listener dates from the frame
  // in SetUp.
  hidden->gameObject()->transform().parent()->gameObject()->SetActive(true);
  hidden->Press();
  EXPECT_EQ(Requests().size(), 2u);
  // A button made after the start gets no tick.
  Button* late = engine->scene()
                     .CreateObject("Late", shown->gameObject()->transform().parent()->gameObject())
                     ->AddComponent<Button>();
  late->Press();
  EXPECT_EQ(Requests().size(), 2u);
}

// The request is made after the button's own toggle has run, so it meets the new state of the
// switch. An unfelt request is still recorded, with played false.
TEST_F(HapticFeedback, TheClickThatSwitchesVibrationOnIsFeltTheOneThatSwitchesItOffIsNot) {
  vibrate->Press();  // on -> off
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_FALSE(Requests()[0].played);
  vibrate->Press();  // off -> on
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_TRUE(Requests()[1].played);
}

TEST_F(HapticFeedback, WithTheSwitchOffNothingIsFelt) {
  Haptics::Get().SetHapticsActive(false);
  EventManager::Instance()->GameWin(50);
  shown->Press();
  ASSERT_EQ(Requests().size(), 2u);
  for (const auto& r : Requests()) EXPECT_FALSE(r.played);
}

// Event feedback follows the manager's enabled state, while button listeners stay attached. The
// count therefore goes 0 after the tap, 1 after the press and 2 after the obstacle.
TEST_F(HapticFeedback, DisablingStopsTheEventsButKeepsTheButtonTicks) {
  HapticManager::Instance()->SetEnabled(false);
  EventManager::Instance()->TapToPlay();
  EXPECT_TRUE(Requests().empty());
  shown->Press();
  EXPECT_EQ(Requests().size(), 1u);
  HapticManager::Instance()->SetEnabled(true);
  EventManager::Instance()->Obstacle();
  EXPECT_EQ(Requests().size(), 2u);
}

}  // namespace
}  // namespace rs
