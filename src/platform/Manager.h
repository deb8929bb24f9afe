// Single-instance managers: `T::Instance()` returns the one live T. A manager registers in
// its constructor, so it is reachable before any other component's Awake can ask for it,
// and unregisters when it is destroyed.
#pragma once

namespace rs {

template <class T>
class Manager {
 public:
  static T* Instance() { return instance_; }

 protected:
  Manager() { instance_ = static_cast<T*>(this); }
  ~Manager() {
    if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace rs
