// Counting replacements of the global allocation functions (see AllocCounter.h). Every
// form of operator new funnels into two counting functions (plain and over-aligned); the
// matching deletes release with free, as the allocations come from malloc/aligned_alloc.
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps one process-wide tally of heap allocations by standing in for the global new and delete
// operators. Each form of new, from any thread, adds one to the tally and then asks the C
// allocator for memory, while AllocCount() only reads it, so a caller takes the difference of two
// reads. Deletes leave the tally alone: it counts requests made, not blocks still live.
std::atomic<uint64_t> gAllocations{0};

void* CountedAlloc(std::size_t inSize) {
  // Relaxed order is enough because no other data is published through the counter. The add comes
  // before the allocation, so a request that fails is counted too.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // operator new must return a non-null pointer even for size 0, but malloc(0) may return null,
  // which would be taken for a failure here.
  if (void* p = std::malloc(inSize == 0 ? 1 : inSize)) return p;
  throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t inSize, std::align_val_t inAlign) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // The rounding below needs a plain integer: 70 bytes at alignment 32 give (70 + 31) / 32 = 3
  // blocks, so 96 bytes.
  const auto align = static_cast<std::size_t>(inAlign);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t size = (inSize + align - 1) / align * align;
  // Size 0 rounds to 0, so one full alignment unit is requested instead.
  if (void* p = std::aligned_alloc(align, size == 0 ? align : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace rs::bench {
uint64_t AllocCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace rs::bench

void* operator new(std::size_t inSize) { return CountedAlloc(inSize); }
void* operator new[](std::size_t inSize) { return CountedAlloc(inSize); }
// An exception leaving a noexcept function would end the program, so the throw from the counting
// function becomes the null that nothrow callers test for.
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(inSize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(inSize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t inSize, std::align_val_t inAlign) { return CountedAlignedAlloc(inSize, inAlign); }
void* operator new[](std::size_t inSize, std::align_val_t inAlign) { return CountedAlignedAlloc(inSize, inAlign); }
void* operator new(std::size_t inSize, std::align_val_t inAlign, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedAlloc(inSize, inAlign);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t inSize, std::align_val_t inAlign, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedAlloc(inSize, inAlign);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* inPtr) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr) noexcept { std::free(inPtr); }
// The size and alignment overloads ignore their extra arguments, as free needs only the pointer.
void operator delete(void* inPtr, std::size_t) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, std::size_t) noexcept { std::free(inPtr); }
void operator delete(void* inPtr, const std::nothrow_t&) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, const std::nothrow_t&) noexcept { std::free(inPtr); }
void operator delete(void* inPtr, std::align_val_t) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, std::align_val_t) noexcept { std::free(inPtr); }
void operator delete(void* inPtr, std::size_t, std::align_val_t) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, std::size_t, std::align_val_t) noexcept { std::free(inPtr); }
void operator delete(void* inPtr, std::align_val_t, const std::nothrow_t&) noexcept { std::free(inPtr); }
void operator delete[](void* inPtr, std::align_val_t, const std::nothrow_t&) noexcept { std::free(inPtr); }
