// The state machine: child states, ignored requests, nested changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/StateMachine.h"

namespace rs {
namespace {

// Writing one entry before and one after the nested ChangeState call lets the log show whether a
// change requested in OnEnable runs inside that call or only once it has returned.
class StateProbe : public Component {
 public:
  StateProbe(std::vector<std::string>* inLog, int inIndex, int inChainTo = -1)
      : log_(inLog), index_(inIndex), chainTo_(inChainTo) {}
  StateMachine* machine = nullptr;
  void OnEnable() override {
    log_->push_back("enter " + std::to_string(index_));
    if (chainTo_ >= 0) machine->ChangeState(chainTo_);
    log_->push_back("entered " + std::to_string(index_));
  }
  void OnDisable() override { log_->push_back("leave " + std::to_string(index_)); }

 private:
  std::vector<std::string>* log_;
  int index_;
  int chainTo_;
};

struct MachineFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the scene, whose teardown leaves the state
  Scene scene;
  StateMachine* machine = nullptr;
  void SetUp() override {
    GameObject* m = scene.CreateObject("machine");
    machine = m->AddComponent<StateMachine>();
    for (int i = 0; i < 5; ++i) {
      GameObject* s = scene.CreateObject("state" + std::to_string(i), m);
      // The object must be inactive before the probe is added. An enabled probe would put stray
      // entries in the log, and probe 4 would call ChangeState through a machine pointer that is
      // still null.
      s->SetActive(false);
      auto* p = s->AddComponent<StateProbe>(&log, i, i == 4 ? 0 : -1);
      p->machine = machine;
    }
    scene.UpdateComponents();  // Start enters state 0
  }
};

TEST_F(MachineFixture, StartsInTheInitialState) {
  EXPECT_EQ(machine->currentState(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "entered 0"}));
}

TEST_F(MachineFixture, IgnoresTheCurrentStateAndIndexesPastTheEnd) {
  log.clear();
  machine->ChangeState(0);
  machine->ChangeState(7);
  // With five states the last valid index is 4, so 5 is the first one past the end.
  machine->ChangeState(5);
  machine->ChangeState(-1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(machine->currentState(), 0);
}

TEST_F(MachineFixture, LeavesThenEnters) {
  log.clear();
  machine->ChangeState(2);
  EXPECT_EQ(log, (std::vector<std::string>{"leave 0", "enter 2", "entered 2"}));
}

TEST_F(MachineFixture, ChangeRequestedInsideAnEntryCompletesInsideIt) {
  machine->ChangeState(3);
  log.clear();
  machine->ChangeState(4);
  // State 4 requests state 0 while its own OnEnable is still running, so "leave 4" and the whole
  // entry of 0 fall between "enter 4" and "entered 4". The outer change must not set the current
  // state back to 4 afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"leave 3", "enter 4", "leave 4", "enter 0", "entered 0", "entered 4"}));
  EXPECT_EQ(machine->currentState(), 0);
  EXPECT_FALSE(scene.Find("state4")->activeSelf());
  EXPECT_TRUE(scene.Find("state0")->activeSelf());
}

}  // namespace
}  // namespace rs
