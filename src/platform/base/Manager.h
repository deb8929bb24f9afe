// Single-instance managers: `T::Instance()` returns the one live T. A manager registers in
// its constructor, so it is reachable before any other component's Awake can ask for it,
// and unregisters when it is destroyed.
//
// The base keeps a pointer to itself and converts it when asked: converting `this` to T*
// inside the base's constructor, before T exists, is undefined behaviour.
#pragma once

namespace rs {

template <class T>
class Manager {
 public:
  static T* Instance() { return instance_ ? static_cast<T*>(instance_) : nullptr; }

 protected:
  Manager() { instance_ = this; }
  ~Manager() {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline Manager* instance_ = nullptr;
};

}  // namespace rs
