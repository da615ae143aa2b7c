// The OFX reader fed in chunks whose sizes the input's first bytes choose: however the input
// is cut, it reads as it does whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "olengine/ofx/ofx_reader.h"

namespace {

class Count final : public Ofx::Handler {
 public:
  void OnStatement(Ofx::Statement statement) override {
    ++statements;
    transactions += statement.transactions.size();
  }
  void OnAggregate(std::string_view, const Ofx::Element&) override { ++aggregates; }
  size_t statements = 0;
  size_t transactions = 0;
  size_t aggregates = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input of just the two size bytes still runs: the whole reader is fed an empty view, the cut
  // one nothing.
  if (size < 2) return 0;
  // The added 1 keeps a chunk from being empty, which would hold the loop below in place forever.
  // Bytes 200 and 10 give chunks of 9 and 4.
  size_t chunkA = data[0] % 64 + 1;
  size_t chunkB = data[1] % 7 + 1;
  std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  Count whole;
  Ofx::Reader one(whole);
  one.Feed(input);
  Ofx::ReadStatus wholeStatus = one.Finish();

  Count cut;
  Ofx::Reader chunks(cut);
  bool odd = false;
  for (size_t at = 0; at < input.size();) {
    size_t n = std::min(odd ? chunkB : chunkA, input.size() - at);
    // A refused chunk ends the feeding, but Finish still runs, so a refusal must give the same
    // status and counts as the whole reading.
    if (!chunks.Feed(input.substr(at, n))) break;
    at += n;
    odd = !odd;
  }
  Ofx::ReadStatus cutStatus = chunks.Finish();
  if (wholeStatus != cutStatus || whole.statements != cut.statements ||
      whole.transactions != cut.transactions || whole.aggregates != cut.aggregates ||
      one.Issues().size() != chunks.Issues().size())
    std::abort();
  return 0;
}
