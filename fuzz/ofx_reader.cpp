// The OFX reader fed a whole input at once, with trees kept whole and not and with transactions
// taken as read: a hostile file may be refused but never crash the reader, and every way reads
// the same statements.
#include "olengine/ofx/ofx_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Takes every transaction as it is read, as the import does, and counts the statements.
class TakeAll : public Ofx::Handler {
 public:
  bool OnTransaction(const Ofx::StatementSoFar& /*statement*/,
                     const Ofx::Transaction& /*transaction*/) override {
    return true;
  }
  void OnStatement(Ofx::Statement statement) override {
    counts.push_back(statement.transactions.size() + static_cast<size_t>(statement.taken));
  }
  std::vector<size_t> counts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Ofx::ReadResult streamed = Ofx::ReadBuffer(input);
  Ofx::ReaderOptions whole;
  whole.keepTransactionsInTrees = true;
  Ofx::ReadResult kept = Ofx::ReadBuffer(input, nullptr, whole);
  if (streamed.status != kept.status || streamed.statements.size() != kept.statements.size())
    std::abort();
  for (size_t i = 0; i < kept.statements.size(); ++i)
    if (streamed.statements[i].transactions.size() != kept.statements[i].transactions.size())
      std::abort();
  // Transactions taken as they are read leave the same statements, just without them.
  TakeAll take;
  Ofx::Reader taking(take);
  taking.Feed(input);
  if (taking.Finish() != streamed.status || take.counts.size() != streamed.statements.size())
    std::abort();
  for (size_t i = 0; i < take.counts.size(); ++i)
    if (take.counts[i] != streamed.statements[i].transactions.size()) std::abort();
  // Extensions kept change what the trees hold, not whether the reader stands.
  Ofx::ReaderOptions extensions;
  extensions.keepExtensionElements = true;
  Ofx::ReadBuffer(input, nullptr, extensions);
  return 0;
}
