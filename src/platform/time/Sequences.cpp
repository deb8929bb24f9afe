/*
 * Runs coroutines in reusable slots and keeps their frames in a pool. Start gives a coroutine a
 * slot and resumes it at once; a wait stores its time in that slot through await_suspend; Step
 * counts the waits down and resumes those that are over. A slot's generation tells old ids from
 * new ones. Stop and StopAll only mark a coroutine whose body is running, and Resume releases it
 * once it has suspended.
 */
#include "platform/time/Sequences.h"

#include "platform/base/Context.h"

#include <array>
#include <cstdlib>
#include <new>

#include "platform/base/Assert.h"

namespace rs {

// ---- FramePool -------------------------------------------------------------------------

namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
struct FreeNode {
  FreeNode* next;
};
std::array<FreeNode*, kClasses> gFree{};
std::size_t gPooled = 0;

// Rounds up: 100 bytes give class 2, a 128-byte block. From 1985 bytes on the class is 32 or more,
// and the frame bypasses the pool.
std::size_t ClassOf(std::size_t inSize) { return (inSize + kClassBytes - 1) / kClassBytes; }
}  // namespace

void* FramePool::Allocate(std::size_t inSize) {
  const std::size_t c = ClassOf(inSize);
  if (c < kClasses && gFree[c] != nullptr) {
    FreeNode* n = gFree[c];
    gFree[c] = n->next;
    gPooled -= c * kClassBytes;
    return n;
  }
  // The whole class size is allocated, since the block may later serve a larger frame of the same
  // class.
  const std::size_t bytes = c < kClasses ? c * kClassBytes : inSize;
  void* p = std::malloc(bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FramePool::Free(void* inPtr, std::size_t inSize) {
  const std::size_t c = ClassOf(inSize);
  if (c >= kClasses) {
    std::free(inPtr);
    return;
  }
  // The link is written into the freed block itself, so the list needs no memory of its own.
  auto* n = static_cast<FreeNode*>(inPtr);
  n->next = gFree[c];
  gFree[c] = n;
  gPooled += c * kClassBytes;
}

std::size_t FramePool::pooledBytes() { return gPooled; }

// ---- awaiting ---------------------------------------------------------------------------

void WaitAwaiter::await_suspend(Sequence::Handle inHandle) const noexcept {
  Sequence::promise_type& p = inHandle.promise();
  Sequences::Slot& s = p.scheduler->slots_[p.slot];
  s.remaining = seconds;
  s.realtime = realtime;
  s.waitFrame = p.scheduler->frame_;
}

// ---- Sequences --------------------------------------------------------------------------

Sequences::Sequences(Scene* inScene) : scene_(inScene) {
  Context::Current().Provide(this);
  if (scene_) scene_->AddListener(this);
  slots_.reserve(256);
  free_.reserve(256);
}

Sequences::~Sequences() {
  if (scene_) scene_->RemoveListener(this);
  for (Slot& s : slots_) {
    if (s.active && s.handle) s.handle.destroy();
  }
  if (Context::installed()) Context::Current().Withdraw(this);
}

Sequences& Sequences::Get() {
  return Context::Current().Get<Sequences>();
}

SequenceId Sequences::Start(Component* inHost, Sequence inSequence) {
  Sequence::Handle h = inSequence.Release();
  if (!h) return {};
  if (inHost == nullptr || !inHost->gameObject()->activeInHierarchy()) {
    // Like a disabled host in the usual engines: the sequence does not run at all.
    h.destroy();
    return {};
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.handle = h;
  s.host = inHost;
  s.remaining = 0;
  s.realtime = false;
  s.active = true;
  s.resuming = false;
  s.cancelled = false;
  s.waitFrame = frame_;
  h.promise().scheduler = this;
  h.promise().slot = index;
  ++running_;
  // Read before the body runs: it may finish at once, which frees the slot and raises the
  // generation, or start others that move slots_.
  const SequenceId id{index, s.generation};
  Resume(index);
  return id;
}

void Sequences::Resume(uint32_t inSlot) {
  slots_[inSlot].resuming = true;
  Sequence::Handle h = slots_[inSlot].handle;
  h.resume();
  // `slots_` may have grown while the body ran: index again.
  Slot& s = slots_[inSlot];
  s.resuming = false;
  if (h.done() || s.cancelled) Release(inSlot);
}

// The slot is cleared and freed before the frame is destroyed, because destructors of the
// coroutine's locals may call back into the scheduler. Generation 0 is skipped, as it marks an
// empty id.
void Sequences::Release(uint32_t inSlot) {
  Slot& s = slots_[inSlot];
  if (!s.active) return;
  Sequence::Handle h = s.handle;
  s.active = false;
  s.handle = nullptr;
  s.host = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(inSlot);
  --running_;
  if (h) h.destroy();
}

void Sequences::Stop(SequenceId inId) {
  if (!inId || inId.slot >= slots_.size()) return;
  Slot& s = slots_[inId.slot];
  if (!s.active || s.generation != inId.generation) return;
  if (s.resuming) {
    s.cancelled = true;  // ends at its next wait
  } else {
    Release(inId.slot);
  }
}

void Sequences::StopAll(const Component* inHost) {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.active || s.host != inHost) continue;
    if (s.resuming) {
      s.cancelled = true;
    } else {
      Release(i);
    }
  }
}

bool Sequences::IsRunning(SequenceId inId) const {
  if (!inId || inId.slot >= slots_.size()) return false;
  const Slot& s = slots_[inId.slot];
  // A sequence marked to end at its next wait already counts as not running, though its slot is
  // still in use.
  return s.active && s.generation == inId.generation && !s.cancelled;
}

size_t Sequences::RunningCount(const Component* inHost) const {
  size_t n = 0;
  for (const Slot& s : slots_) n += (s.active && !s.cancelled && s.host == inHost) ? 1 : 0;
  return n;
}

void Sequences::Step(float inScaledDt, float inUnscaledDt) {
  // A wait that began in this frame (before or during this walk) first counts time in the
  // next frame, like a wait in the usual engines.
  const size_t n = slots_.size();
  for (uint32_t i = 0; i < n && i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // With frame_ at 10, a wait begun now has waitFrame 10 and is passed over until the next Step,
    // where frame_ is 11. This also holds for slots reused during the walk; `n` leaves out those
    // added by it.
    if (!s.active || s.resuming || s.waitFrame >= frame_) continue;
    s.remaining -= s.realtime ? inUnscaledDt : inScaledDt;
    if (s.remaining <= 1e-5f) Resume(i);
  }
  ++frame_;
}

}  // namespace rs
