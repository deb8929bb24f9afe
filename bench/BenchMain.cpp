// runstack_bench: every benchmark of the project in one binary, so peers and limits are
// measured side by side in one run:
//   runstack_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
