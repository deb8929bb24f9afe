// Handler lists for the event bus.
//
// A `Registration` is (receiver, thunk): the thunk is a plain function instantiated per
// member function, so equality of two registrations compares both the receiver and the
// operation, and a call is one indirect call with no allocation.
//
// A `HandlerList` is an immutable, reference-counted array of registrations. Changing a
// list means building a new one (`With`, `Without`) and storing it; a raise walks the list
// it read first, holding a reference, so handlers that subscribe or unsubscribe during a
// raise change later raises only. `Event` keeps its current list behind an atomic pointer
// and installs new lists with compare-and-swap, retried from a fresh read.
//
// Everything runs on the main thread; the reference counts are plain integers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace rs {

template <class... Args>
struct Registration {
  void* receiver = nullptr;
  void (*thunk)(void*, Args...) = nullptr;
  bool operator==(const Registration&) const = default;

  // Registration::Of<&Class::Method>(object)
  template <auto Method, class C>
  static Registration Of(C* inReceiver) {
    return Registration{inReceiver, &Call<Method, C>};
  }

  // A registration that calls nothing: the receiver stays subscribed (it counts, and it
  // unsubscribes like any other), but the event changes nothing on it.
  static Registration Idle(void* inReceiver) { return Registration{inReceiver, &Ignore}; }

 private:
  template <auto Method, class C>
  static void Call(void* inReceiver, Args... inArgs) {
    (static_cast<C*>(inReceiver)->*Method)(inArgs...);
  }
  static void Ignore(void*, Args...) {}
};

template <class... Args>
class HandlerList {
 public:
  using Reg = Registration<Args...>;

  HandlerList() = default;
  HandlerList(const HandlerList& o) : data_(o.data_) { Acquire(data_); }
  HandlerList(HandlerList&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
  HandlerList& operator=(const HandlerList& o) {
    if (this != &o) {
      Acquire(o.data_);
      Release(data_);
      data_ = o.data_;
    }
    return *this;
  }
  HandlerList& operator=(HandlerList&& o) noexcept {
    if (this != &o) {
      Release(data_);
      data_ = std::exchange(o.data_, nullptr);
    }
    return *this;
  }
  ~HandlerList() { Release(data_); }

  size_t size() const { return data_ ? data_->count : 0; }
  bool empty() const { return size() == 0; }
  const Reg& operator[](size_t i) const { return data_->items()[i]; }

  // A new list with inReg appended.
  HandlerList With(const Reg& inReg) const { return HandlerList(CopyAppend(data_, inReg)); }
  // A new list without the last registration equal to inReg (unchanged copy if none).
  HandlerList Without(const Reg& inReg) const {
    Data* d = CopyRemoveLast(data_, inReg);
    if (d == nullptr) return *this;
    return HandlerList(d);
  }

  // Calls every registration of this list, oldest first.
  void Invoke(Args... inArgs) const { InvokeData(data_, inArgs...); }

  // ---- storage, shared with Event ----
  struct Data {
    int refs;
    size_t count;
    Reg* items() { return reinterpret_cast<Reg*>(this + 1); }
  };
  static Data* CopyAppend(const Data* inOld, const Reg& inReg) {
    const size_t n = inOld ? inOld->count : 0;
    Data* d = Alloc(n + 1);
    for (size_t i = 0; i < n; ++i) d->items()[i] = const_cast<Data*>(inOld)->items()[i];
    d->items()[n] = inReg;
    return d;
  }
  static Data* CopyRemoveLast(const Data* inOld, const Reg& inReg) {
    if (inOld == nullptr) return nullptr;
    Reg* items = const_cast<Data*>(inOld)->items();
    size_t at = inOld->count;
    for (size_t i = inOld->count; i-- > 0;) {
      if (items[i] == inReg) {
        at = i;
        break;
      }
    }
    if (at == inOld->count) return nullptr;
    Data* d = Alloc(inOld->count - 1);
    size_t k = 0;
    for (size_t i = 0; i < inOld->count; ++i) {
      if (i != at) d->items()[k++] = items[i];
    }
    return d;
  }
  static void InvokeData(Data* inData, Args... inArgs) {
    if (inData == nullptr || inData->count == 0) return;
    if (inData->count == 1) {
      // Nothing of the list is read after its only call, so it needs no hold.
      Reg only = inData->items()[0];
      only.thunk(only.receiver, inArgs...);
      return;
    }
    ++inData->refs;  // a handler may drop the last other reference
    Reg* items = inData->items();
    const size_t n = inData->count;
    for (size_t i = 0; i < n; ++i) items[i].thunk(items[i].receiver, inArgs...);
    Release(inData);
  }
  static void Acquire(Data* d) {
    if (d) ++d->refs;
  }
  static void Release(Data* d) {
    if (d && --d->refs == 0) std::free(d);
  }

 private:
  explicit HandlerList(Data* inAdopted) : data_(inAdopted) {}
  static Data* Alloc(size_t inCount) {
    void* p = std::malloc(sizeof(Data) + inCount * sizeof(Reg));
    if (p == nullptr) throw std::bad_alloc();
    Data* d = static_cast<Data*>(p);
    d->refs = 1;
    d->count = inCount;
    return d;
  }
  Data* data_ = nullptr;
};

// A private event: its list changes only through Subscribe/Unsubscribe, installed by
// compare-and-swap.
template <class... Args>
class Event {
 public:
  using List = HandlerList<Args...>;
  using Reg = Registration<Args...>;
  using Data = typename List::Data;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { List::Release(current_.load(std::memory_order_relaxed)); }

  void Subscribe(const Reg& inReg) {
    Data* old = current_.load(std::memory_order_acquire);
    for (;;) {
      Data* fresh = List::CopyAppend(old, inReg);
      if (current_.compare_exchange_weak(old, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
        List::Release(old);
        return;
      }
      List::Release(fresh);  // lost the race: `old` now holds the fresh read
    }
  }

  void Unsubscribe(const Reg& inReg) {
    Data* old = current_.load(std::memory_order_acquire);
    for (;;) {
      Data* fresh = List::CopyRemoveLast(old, inReg);
      if (fresh == nullptr) return;  // not subscribed: the list stays as it was
      if (current_.compare_exchange_weak(old, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
        List::Release(old);
        return;
      }
      List::Release(fresh);
    }
  }

  // Reads the list once and calls it; registrations changed meanwhile affect later raises.
  void Raise(Args... inArgs) const { List::InvokeData(current_.load(std::memory_order_acquire), inArgs...); }

  size_t size() const {
    Data* d = current_.load(std::memory_order_acquire);
    return d ? d->count : 0;
  }

 private:
  std::atomic<Data*> current_{nullptr};
};

}  // namespace rs
