// What the toolkit's benchmarks share: a message of any size, the rate of each run in bytes
// and in decimal megabytes per second, and a reporter that collects the rates.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CryptoBench {

inline std::vector<uint8_t> Message(size_t size) {
  std::vector<uint8_t> message(size);
  for (size_t i = 0; i < size; ++i) message[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return message;
}

inline void Record(benchmark::State& state, size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(size) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

// The console reporter that also hands each run's rate, in decimal MB/s, to Collect.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) Collect(run.benchmark_name(), it->second.value / 1e6);
    }
  }

 protected:
  virtual void Collect(const std::string& name, double mbs) = 0;
};

}  // namespace CryptoBench
