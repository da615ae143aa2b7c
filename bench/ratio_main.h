// The main of the benchmarks that compare the toolkit with OpenSSL: the runs go through a
// reporter that collects them, and its table of toolkit/OpenSSL ratios closes the output.
#pragma once

#include <benchmark/benchmark.h>

template <class Reporter>
int RunBenchmarksWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
