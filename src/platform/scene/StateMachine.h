// A state machine whose states are the child objects of its object, numbered by child order.
//
// A state's entry action is the OnEnable of the components on its object and its leave
// action their OnDisable: changing state deactivates the current state's object, then
// activates the requested one. A change requested inside an entry action completes inside
// that action (the nested change leaves the state being entered and enters the new one
// before the outer activation returns).
//
// Rules: an index past the last child changes nothing (a diagnostic line when `verbose`),
// and so does a request for the current state. At start-up (Start) every state object is
// deactivated and `initialState` entered.
#pragma once

#include <string>

#include "platform/scene/Scene.h"

namespace rs {

class StateMachine : public Component {
 public:
  std::string machineName = "StateMachine";  // for the trace ("StateMachineGame")
  int initialState = 0;
  bool verbose = false;

  void Start() override;
  void ChangeState(int inIndex);
  int currentState() const { return current_; }  // -1 before the first state
  int stateCount() const { return gameObject()->childCount(); }
  void Describe(FieldWriter& ioOut) const override;

 private:
  int current_ = -1;
};

}  // namespace rs
