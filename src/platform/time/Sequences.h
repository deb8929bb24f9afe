// Timed sequences: C++20 coroutines hosted by a component.
//
//   Sequence Blink() { Show(); co_await Wait(0.5f); Hide(); }
//   StartSequence(this, Blink());
//
// Guarantees
// - A started sequence runs at once, up to its first `co_await`, inside the call that
//   starts it (so a sequence that starts another runs the new one within the same frame).
// - `Wait(s)` resumes in the frame in which `s` seconds of game time have passed since
//   the frame of the wait (frame time is summed, with a 1e-5 s tolerance, so 30 frames
//   of 1/60 s end a 0.5 s wait exactly); `WaitRealtime(s)` counts real time, which a
//   time scale does not stretch; `NextFrame()` resumes in the next frame.
// - Deactivating the host's object or destroying it ends its sequences. A sequence that
//   deactivates its own host runs on to its next `co_await` and ends there.
// - Coroutine frames come from a size-class pool and slots are reused, so starting a
//   sequence allocates nothing once the pool is warm.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/scene/Scene.h"

namespace rs {

class Sequences;

// Pool for coroutine frames: frames are recycled by size class (multiples of 64 bytes).
class FramePool {
 public:
  static void* Allocate(std::size_t inSize);
  static void Free(void* inPtr, std::size_t inSize);
  static std::size_t pooledBytes();
};

class Sequence {
 public:
  struct promise_type {
    Sequences* scheduler = nullptr;
    uint32_t slot = 0;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
    static void* operator new(std::size_t inSize) { return FramePool::Allocate(inSize); }
    static void operator delete(void* inPtr, std::size_t inSize) { FramePool::Free(inPtr, inSize); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&&) = delete;
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();  // never started
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle inHandle) : handle_(inHandle) {}
  Handle handle_;
};

// Awaitables.
struct WaitAwaiter {
  float seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle inHandle) const noexcept;
  void await_resume() const noexcept {}
};
inline WaitAwaiter Wait(float inSeconds) { return {inSeconds, false}; }
inline WaitAwaiter WaitRealtime(float inSeconds) { return {inSeconds, true}; }
inline WaitAwaiter NextFrame() { return {0.0f, false}; }

// A handle to a started sequence (slot + generation); stale handles are harmless.
struct SequenceId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

class Sequences final : public Scene::Listener {
 public:
  explicit Sequences(Scene* inScene = nullptr);
  ~Sequences() override;
  Sequences(const Sequences&) = delete;
  Sequences& operator=(const Sequences&) = delete;
  static Sequences& Get();  // the engine context's scheduler (a second live one is a set-up error)

  // Runs the sequence at once up to its first wait. The host must be a live component.
  SequenceId Start(Component* inHost, Sequence inSequence);
  void Stop(SequenceId inId);
  void StopAll(const Component* inHost);
  bool IsRunning(SequenceId inId) const;
  // Resume every sequence whose wait is over; the engine calls this after the updates.
  void Step(float inScaledDt, float inUnscaledDt);
  size_t RunningCount() const { return running_; }
  size_t RunningCount(const Component* inHost) const;

  void OnComponentDeactivated(Component& ioComponent) override { StopAll(&ioComponent); }

 private:
  friend struct WaitAwaiter;
  struct Slot {
    Sequence::Handle handle;
    const Component* host = nullptr;
    float remaining = 0;
    uint32_t generation = 1;
    int waitFrame = 0;  // frame in which the current wait began
    bool realtime = false;
    bool active = false;
    bool resuming = false;
    bool cancelled = false;
  };
  void Resume(uint32_t inSlot);
  void Release(uint32_t inSlot);

  Scene* scene_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t running_ = 0;
  int frame_ = 0;
};

// Starts a sequence hosted by a component: `StartSequence(this, Blink())`.
inline SequenceId StartSequence(Component* inHost, Sequence inSequence) {
  return Sequences::Get().Start(inHost, std::move(inSequence));
}

}  // namespace rs
