// runstack_bench: every benchmark of the project in one binary, so peers and limits are
// measured side by side in one run:
//   runstack_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The benchmarks run on one engine context, as the game does.
#include <benchmark/benchmark.h>

#include "platform/engine/EngineContext.h"

int main(int argc, char** argv) {
  rs::EngineContext context;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
