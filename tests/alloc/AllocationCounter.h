// Counts heap allocations made through operator new while counting is on, and keeps each
// distinct call stack with its count, so a test can assert that a stretch of frames
// allocates nothing and say where it did. It also keeps the bytes currently held through
// operator new (counted from the start of the process, counting on or off), so a test can
// see what a stretch of play leaves behind.
//
// The counter replaces the global operator new and delete of the executable it is linked
// into (all forms: plain, array, aligned, nothrow), which is why it lives in a test binary
// of its own. Memory comes from malloc and goes back to free; allocations made by C code
// straight through malloc are not seen. Counting covers every thread.
#pragma once

#include <cstddef>
#include <string>

namespace rs::test {

class AllocationCounter {
 public:
  // Distinct call stacks kept per counting run (later new ones are only counted).
  static constexpr int kKeptStacks = 256;

  // Starts counting from zero.
  static void Begin();
  // Stops counting; returns the allocations made since Begin.
  static size_t End();
  static size_t count();
  // Bytes in blocks from operator new not yet deleted, as malloc_usable_size measures them.
  static size_t heldBytes();
  static bool counting();
  // The kept call stacks, most frequent first, each with its count and the size of its
  // first allocation (bytes), showing up to inFramesPerStack frames of the game's own code.
  static std::string Report(int inFramesPerStack = 8);
};

}  // namespace rs::test
