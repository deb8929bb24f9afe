// The replaced global allocation functions and the counter behind them.
//
// The hook itself must not allocate: the count is an atomic, the distinct call stacks are
// raw return addresses in a fixed table (captured with backtrace(), warmed up once before
// counting starts, since its first call loads the unwinder), and symbolising happens only
// in Report, with counting off.
#include "alloc/AllocationCounter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace rs::test {

namespace {

constexpr int kDepth = 28;

// One distinct call stack and how often it allocated.
struct Stack {
  void* frames[kDepth];
  int depth;
  size_t bytes;  // of its first allocation
  size_t count;
};

std::atomic<bool> gCounting{false};
std::atomic<size_t> gCount{0};
std::atomic<size_t> gHeldBytes{0};
std::mutex gStackMutex;
Stack gStacks[AllocationCounter::kKeptStacks];
int gKept = 0;
thread_local bool tInHook = false;

void Note(size_t inBytes) {
  if (!gCounting.load(std::memory_order_relaxed) || tInHook) return;
  tInHook = true;
  gCount.fetch_add(1, std::memory_order_relaxed);
  void* frames[kDepth];
  const int depth = backtrace(frames, kDepth);
  {
    std::lock_guard<std::mutex> lock(gStackMutex);
    bool found = false;
    for (int i = 0; i < gKept && !found; ++i) {
      Stack& s = gStacks[i];
      if (s.depth == depth && std::memcmp(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
        ++s.count;
        found = true;
      }
    }
    if (!found && gKept < AllocationCounter::kKeptStacks) {
      Stack& s = gStacks[gKept++];
      std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
      s.depth = depth;
      s.bytes = inBytes;
      s.count = 1;
    }
  }
  tInHook = false;
}

// Held bytes are counted as malloc_usable_size sees the block, on the way in and on the way
// out, so a block adds and removes the same amount whatever size the delete is told.
void Held(void* inPointer) { gHeldBytes.fetch_add(malloc_usable_size(inPointer), std::memory_order_relaxed); }

// Out of line: inlined into a delete expression, the free would look mismatched to the compiler.
[[gnu::noinline]] void Release(void* inPointer) noexcept {
  if (inPointer == nullptr) return;
  gHeldBytes.fetch_sub(malloc_usable_size(inPointer), std::memory_order_relaxed);
  std::free(inPointer);
}

void* Allocate(size_t inBytes) {
  Note(inBytes);
  void* p = std::malloc(inBytes == 0 ? 1 : inBytes);
  if (p == nullptr) throw std::bad_alloc();
  Held(p);
  return p;
}

void* AllocateAligned(size_t inBytes, std::align_val_t inAlign) {
  Note(inBytes);
  const size_t align = static_cast<size_t>(inAlign);
  const size_t rounded = ((inBytes == 0 ? 1 : inBytes) + align - 1) / align * align;
  void* p = std::aligned_alloc(align, rounded);
  if (p == nullptr) throw std::bad_alloc();
  Held(p);
  return p;
}

// "binary(_ZN2rs...+0x12) [0x...]" as a plain function name where there is one.
std::string Symbol(const char* inLine) {
  std::string line = inLine ? inLine : "?";
  const size_t open = line.find('(');
  const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
  const std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  if (status == 0 && plain != nullptr) line = plain;
  std::free(plain);
  return line;
}

// Frames of the library and of the hook say nothing about who allocated.
bool Noise(const std::string& inSymbol) {
  for (const char* prefix : {"std::", "operator new", "__gnu_cxx::", "void std::", "rs::test::(anonymous"}) {
    if (inSymbol.rfind(prefix, 0) == 0) return true;
  }
  return inSymbol.find("alloc_tests(+") != std::string::npos && inSymbol.find("rs::") == std::string::npos;
}

}  // namespace

void AllocationCounter::Begin() {
  static bool warmed = false;
  if (!warmed) {
    void* frames[4];
    backtrace(frames, 4);
    warmed = true;
  }
  {
    std::lock_guard<std::mutex> lock(gStackMutex);
    gKept = 0;
  }
  gCount.store(0);
  gCounting.store(true);
}

size_t AllocationCounter::End() {
  gCounting.store(false);
  return gCount.load();
}

size_t AllocationCounter::count() { return gCount.load(); }
size_t AllocationCounter::heldBytes() { return gHeldBytes.load(); }
bool AllocationCounter::counting() { return gCounting.load(); }

std::string AllocationCounter::Report(int inFramesPerStack) {
  const bool was = gCounting.exchange(false);
  std::vector<const Stack*> stacks;
  {
    std::lock_guard<std::mutex> lock(gStackMutex);
    for (int i = 0; i < gKept; ++i) stacks.push_back(&gStacks[i]);
  }
  std::stable_sort(stacks.begin(), stacks.end(), [](const Stack* a, const Stack* b) { return a->count > b->count; });
  std::string out;
  for (const Stack* s : stacks) {
    out += std::to_string(s->count) + " x (" + std::to_string(s->bytes) + " bytes):\n";
    char** names = backtrace_symbols(s->frames, s->depth);
    int shown = 0;
    for (int f = 0; f < s->depth && shown < inFramesPerStack; ++f) {
      const std::string symbol = Symbol(names ? names[f] : nullptr);
      if (Noise(symbol)) continue;
      out += "    " + symbol + "\n";
      ++shown;
    }
    std::free(names);
  }
  gCounting.store(was);
  return out;
}

}  // namespace rs::test

// ---- the replaced global allocation functions ------------------------------------------

void* operator new(size_t inBytes) { return rs::test::Allocate(inBytes); }
void* operator new[](size_t inBytes) { return rs::test::Allocate(inBytes); }
void* operator new(size_t inBytes, std::align_val_t inAlign) { return rs::test::AllocateAligned(inBytes, inAlign); }
void* operator new[](size_t inBytes, std::align_val_t inAlign) { return rs::test::AllocateAligned(inBytes, inAlign); }
void* operator new(size_t inBytes, const std::nothrow_t&) noexcept {
  try {
    return rs::test::Allocate(inBytes);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t inBytes, const std::nothrow_t&) noexcept {
  try {
    return rs::test::Allocate(inBytes);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t inBytes, std::align_val_t inAlign, const std::nothrow_t&) noexcept {
  try {
    return rs::test::AllocateAligned(inBytes, inAlign);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t inBytes, std::align_val_t inAlign, const std::nothrow_t&) noexcept {
  try {
    return rs::test::AllocateAligned(inBytes, inAlign);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* inPointer) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer) noexcept { rs::test::Release(inPointer); }
void operator delete(void* inPointer, size_t) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer, size_t) noexcept { rs::test::Release(inPointer); }
void operator delete(void* inPointer, std::align_val_t) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer, std::align_val_t) noexcept { rs::test::Release(inPointer); }
void operator delete(void* inPointer, size_t, std::align_val_t) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer, size_t, std::align_val_t) noexcept { rs::test::Release(inPointer); }
void operator delete(void* inPointer, const std::nothrow_t&) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer, const std::nothrow_t&) noexcept { rs::test::Release(inPointer); }
void operator delete(void* inPointer, std::align_val_t, const std::nothrow_t&) noexcept { rs::test::Release(inPointer); }
void operator delete[](void* inPointer, std::align_val_t, const std::nothrow_t&) noexcept { rs::test::Release(inPointer); }
