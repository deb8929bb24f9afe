// Heap allocation counter for benchmarks: the benchmark binary replaces the global
// operator new/delete with counting versions (AllocCounter.cpp), so a benchmark can report
// how many allocations one step of the code under test makes. Expected in steady state: 0.
//
// Usage: read AllocCount() before and after the timed loop and divide by the iterations.
// The count covers every thread (relaxed atomic), so read it where no other work runs.
#pragma once

#include <cstdint>

namespace rs::bench {

// Allocations through any form of global operator new since the program started.
uint64_t AllocCount();

}  // namespace rs::bench
