// The event bus: payload rules, order, and changes to the lists while a raise runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BusListener.h"
#include "core/EventManager.h"
#include "platform/scene/Scene.h"

namespace rs {
namespace {

using Bus = EventManager;

// A subscriber that records what it hears and can change subscriptions mid-raise.
class Listener : public BusListener {
 public:
  Listener(std::vector<std::string>* inLog, std::string inName) : log_(inLog), name_(std::move(inName)) {}
  std::function<void()> onLoadLevel;
  std::vector<int> wins;
  // The same four registrations are built whether switching on or off; removal compares component
  // and operation, so a freshly built one matches the one added earlier. The idle one has no
  // handler of this class behind it and shows up only in the count.
  void Connect(Bus& ioBus, bool inOn) override {
    ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&Listener::LoadLevel>(this));
    ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&Listener::GameWin>(this));
    Bus::Connect(inOn, ioBus.OnAddMoney, Bus::OnAddMoneyDelegate::Of<&Listener::AddMoney>(this));
    ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Idle(this));
  }
  void LoadLevel() {
    log_->push_back(name_);
    if (onLoadLevel) onLoadLevel();
  }
  void GameWin(int32_t inCoins) { wins.push_back(inCoins); }
  // The cast drops the decimals std::to_string gives a float: 3 is logged as "a:3", not
  // "a:3.000000".
  void AddMoney(float inMoney) { log_->push_back(name_ + ":" + std::to_string(static_cast<int>(inMoney))); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Member order matters: the log is declared first so that it outlives the scene, whose listeners
// point to it, and the bus is made with the fixture so that listeners from Make find it and
// connect at once.
struct BusFixture : ::testing::Test {
  std::vector<std::string> log;
  Scene scene;
  Bus* bus = scene.CreateObject("EventManager")->AddComponent<Bus>();
  Listener* Make(const std::string& inName) { return scene.CreateObject(inName)->AddComponent<Listener>(&log, inName); }
};

TEST_F(BusFixture, WinAndLoseAmountsBelowZeroArriveAsOne) {
  Listener* l = Make("a");
  struct Case {
    int32_t raised;
    int32_t delivered;
  };
  // -1 and 0 sit on either side of the rule: -1 arrives as 1 while 0 stays 0, so the amount is not
  // simply raised to at least 1.
  for (const Case c : {Case{-7, 1}, Case{0, 0}, Case{50, 50}, Case{-1, 1}}) {
    l->wins.clear();
    bus->GameWin(c.raised);
    ASSERT_EQ(l->wins.size(), 1u);
    EXPECT_EQ(l->wins[0], c.delivered) << "raised " << c.raised;
  }
}

TEST_F(BusFixture, RaiseWithoutHandlersDoesNothing) {
  bus->TapToPlay();
  bus->PutMask();
  bus->ObstacleHit(nullptr);
  EXPECT_EQ(bus->OnTapToPlayCount(), 0u);
}

TEST_F(BusFixture, HandlersRunOldestFirst) {
  Make("a");
  Make("b");
  Make("c");
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  log.clear();
  bus->AddMoney(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:3", "b:3", "c:3"}));
}

TEST_F(BusFixture, DisableAndEnableAgainHearsEachRaiseOnce) {
  Listener* a = Make("a");
  a->SetEnabled(false);
  a->SetEnabled(true);
  // A second way off and on again, after SetEnabled. Each must remove and restore one registration
  // per list; a missed removal would log "a" twice.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  bus->LoadLevel();
  bus->AddMoney(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a:1"}));
}

TEST_F(BusFixture, ComponentCreatedDuringRaiseIsCalledFromTheNextRaise) {
  Listener* a = Make("a");
  a->onLoadLevel = [&] {
    a->onLoadLevel = nullptr;
    Make("late");
  };
  // The list grows during this raise, but the walk keeps to the entries it started with, so "late"
  // is first heard in the second raise.
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  log.clear();
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST_F(BusFixture, RegistrationRemovedByAnEarlierHandlerStillRunsInThatRaise) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  // b leaves the list while a's call runs, yet the raise already holds the list with b in it; the
  // next raise reads the shorter one.
  a->onLoadLevel = [&] { b->SetEnabled(false); };
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(BusFixture, DestroyingAListenerDuringARaiseKeepsTheWalkSafe) {
  Listener* a = Make("a");
  Make("b");
  a->onLoadLevel = [&] { scene.Destroy(a->gameObject()); };
  bus->LoadLevel();
  scene.FlushDestroyed();
  log.clear();
  bus->LoadLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(BusFixture, DoubleSubscriptionRunsTwiceAndOneUnsubscribeLeavesOne) {
  Listener* a = Make("a");
  // Connect has already added an equal registration, and the list keeps duplicates: two entries,
  // two log lines. Unsubscribing takes out one of them, not both.
  bus->SubscribeOnLoadLevel(Bus::OnLoadLevelDelegate::Of<&Listener::LoadLevel>(a));
  bus->LoadLevel();
  EXPECT_EQ(log.size(), 2u);
  bus->UnsubscribeOnLoadLevel(Bus::OnLoadLevelDelegate::Of<&Listener::LoadLevel>(a));
  log.clear();
  bus->LoadLevel();
  EXPECT_EQ(log.size(), 1u);
  // Not subscribed at all: unchanged.
  Listener* stranger = scene.CreateObject("s")->AddComponent<Listener>(&log, "s");
  // Disabling takes out the stranger's own registration, so the unsubscribe below finds no match
  // and the count stays at a's single entry.
  stranger->SetEnabled(false);
  bus->UnsubscribeOnLoadLevel(Bus::OnLoadLevelDelegate::Of<&Listener::LoadLevel>(stranger));
  EXPECT_EQ(bus->OnLoadLevelCount(), 1u);
}

TEST_F(BusFixture, UnsubscribeComparesComponentAndOperation) {
  Listener* a = Make("a");
  // Same component, another operation: not equal, nothing removed.
  bus->UnsubscribeOnLoadLevel(Registration<>{a, nullptr});
  EXPECT_EQ(bus->OnLoadLevelCount(), 1u);
}

TEST_F(BusFixture, IdleRegistrationsOfTwoListenersAreToldApart) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  // Unsubscribing one listener's idle registration must not take the other's.
  EXPECT_EQ(Registration<>::Idle(a), Registration<>::Idle(a));
  EXPECT_NE(Registration<>::Idle(a), Registration<>::Idle(b));
  EXPECT_NE(Registration<>::Idle(a), Bus::OnObstacleDelegate::Of<&Listener::LoadLevel>(a));
  EXPECT_EQ(bus->OnObstacleCount(), 2u);
  a->SetEnabled(false);
  b->SetEnabled(false);
  EXPECT_EQ(bus->OnObstacleCount(), 0u);
  bus->Obstacle();
}

TEST(BusListenerTest, WithoutABusEnablingAndDisablingConnectNothing) {
  std::vector<std::string> log;
  Scene scene;
  Listener* a = scene.CreateObject("a")->AddComponent<Listener>(&log, "a");
  a->SetEnabled(false);
  a->SetEnabled(true);
  // The bus comes after both chances to connect, and its arrival does not make the listener try
  // again.
  Bus* bus = scene.CreateObject("EventManager")->AddComponent<Bus>();
  bus->LoadLevel();
  EXPECT_TRUE(log.empty());
}

TEST_F(BusFixture, PublicListRaiseWalksTheListItReadFirst) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  // a's handler of OnAddMoney is followed by b's; drop b from the list from within a's call.
  bus->OnAddMoney = bus->OnAddMoney.Without(Bus::OnAddMoneyDelegate::Of<&Listener::AddMoney>(a));
  struct Dropper : Component {
    Listener* victim = nullptr;
    void Drop(float) {
      auto* busPtr = EventManager::Instance();
      // Without gives back a new list, which replaces the public one; the raise goes on over the
      // list it read before.
      busPtr->OnAddMoney = busPtr->OnAddMoney.Without(EventManager::OnAddMoneyDelegate::Of<&Listener::AddMoney>(victim));
    }
  };
  Dropper* d = scene.CreateObject("d")->AddComponent<Dropper>();
  d->victim = b;
  HandlerList<float> list;
  // Drop has to stand ahead of b, or b would already have run when it is removed. In the first
  // raise Drop removes b and b still logs "b:2"; in the second only Drop is left and nothing is
  // logged.
  list = list.With(Bus::OnAddMoneyDelegate::Of<&Dropper::Drop>(d)).With(Bus::OnAddMoneyDelegate::Of<&Listener::AddMoney>(b));
  bus->OnAddMoney = list;
  bus->AddMoney(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b:2"}));
  log.clear();
  bus->AddMoney(2);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace rs
