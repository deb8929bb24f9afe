#include "platform/scene/StateMachine.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "platform/base/Trace.h"

namespace rs {

void StateMachine::Start() {
  // A state entered before the machine's own start-up (a request that came earlier in the
  // first frame) stays entered; every other state object is switched off.
  for (int i = 0; i < stateCount(); ++i) {
    if (i != current_) gameObject()->child(i)->SetActive(false);
  }
  RS_ASSERT(initialState >= 0 && initialState < std::max(stateCount(), 1), "StateMachine: initialState is not one of its states");
  if (current_ < 0) ChangeState(initialState);
}

void StateMachine::ChangeState(int inIndex) {
  if (inIndex < 0 || inIndex > stateCount() - 1) {
    if (verbose) Log::Info(machineName + ": no state " + std::to_string(inIndex));
    return;
  }
  if (inIndex == current_) return;
  const int from = current_;
  if (current_ >= 0) {
    GameObject* leaving = gameObject()->child(current_);
    current_ = inIndex;  // a change requested by a leave action sees the new state as current
    Trace::State(machineName, from, inIndex);
    if (leaving) leaving->SetActive(false);
  } else {
    current_ = inIndex;
    Trace::State(machineName, from, inIndex);
  }
  // A nested change from the leave action may have moved on already.
  if (current_ != inIndex) return;
  gameObject()->child(inIndex)->SetActive(true);
}

void StateMachine::Describe(FieldWriter& ioOut) const {
  ioOut.Field("machineName", machineName);
  ioOut.Field("currentState", current_);
}

}  // namespace rs
