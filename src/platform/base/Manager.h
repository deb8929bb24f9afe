// Single-instance managers: `T::Instance()` returns the one live T of the engine context.
// A manager registers in its constructor, so it is reachable before any other component's
// Awake can ask for it, and unregisters when it is destroyed. A second live T is a set-up
// error (RS_ASSERT); the first one stays the instance.
//
// The base registers itself and converts when asked: converting `this` to T* inside the
// base's constructor, before T exists, is undefined behaviour.
#pragma once

#include "platform/base/Context.h"

namespace rs {

template <class T>
class Manager {
 public:
  static T* Instance() {
    Manager* m = Context::Current().Find<Manager>();
    return m ? static_cast<T*>(m) : nullptr;
  }

 protected:
  Manager() { Context::Current().Provide<Manager>(this); }
  ~Manager() {
    if (Context::installed()) Context::Current().Withdraw<Manager>(this);
  }
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
};

}  // namespace rs
