// The engine context: the one place through which the engine's shared facilities are
// reached (time, input, the screen, the canvas's draw list, audio, haptics, entry points,
// the registries, the preference store, the single-instance managers, ...).
//
// A context is installed while it lives; at most one lives at a time. Facilities are
// provided to it by pointer, one per type, by their owner (the engine context object of
// the engine layer, the Engine for its per-run facilities, or a manager for itself) and
// withdrawn when the owner goes. Nothing is made up on the fly: asking for a facility
// nobody provided is a set-up error (RS_ASSERT), and so is providing a second one of a
// type while the first lives. The accessors the game uses (`Time::deltaTime()`,
// `Input::mousePosition()`, `EventManager::Instance()`, `Audio::Get()`, ...) are thin
// views of the installed context, so a fresh context is a fresh engine state: tests make
// one per test and nothing is left over from the last one.
//
// The screen is held here by value: every layer needs it and it is one pair of numbers.
// Main thread only.
#pragma once

#include <array>
#include <memory>

#include "platform/base/Assert.h"
#include "platform/base/Screen.h"

namespace rs {

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The installed context; a set-up error when none is.
  static Context& Current() {
    RS_ASSERT(current_ != nullptr, "no engine context is installed");
    return *current_;
  }
  static bool installed() { return current_ != nullptr; }

  // Makes inService the context's T. A second live T is a set-up error; the first stays.
  template <class T>
  void Provide(T* inService) {
    void*& slot = slots_[SlotOf<T>()];
    RS_ASSERT(slot == nullptr || slot == inService, "a second live instance of a single-instance facility");
    if (slot == nullptr) slot = inService;
  }
  // Takes inService back (no effect when another T is the context's).
  template <class T>
  void Withdraw(const T* inService) {
    void*& slot = slots_[SlotOf<T>()];
    if (slot == inService) slot = nullptr;
  }
  // The provided T, or null.
  template <class T>
  T* Find() const {
    return static_cast<T*>(slots_[SlotOf<T>()]);
  }
  // The provided T; a set-up error when there is none.
  template <class T>
  T& Get() const {
    T* service = Find<T>();
    RS_ASSERT(service != nullptr, "an engine facility was asked for before anything provided it");
    return *service;
  }
  // The context's own T, made on first use and destroyed with the context: for plain
  // registries that need no set-up (a prefab registry filled by the game).
  template <class T>
  T& Own() {
    if (T* service = Find<T>()) return *service;
    RS_ASSERT(ownedCount_ < owned_.size(), "too many context-owned registries");
    auto made = std::make_shared<T>();
    owned_.at(ownedCount_++) = made;
    slots_[SlotOf<T>()] = made.get();
    return *made;
  }

  Screen& screen() { return screen_; }

 private:
  static constexpr size_t kSlots = 64;
  static size_t NextSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }

  std::array<void*, kSlots> slots_{};
  std::array<std::shared_ptr<void>, 8> owned_{};
  size_t ownedCount_ = 0;
  Screen screen_;
  static inline Context* current_ = nullptr;
};

}  // namespace rs
