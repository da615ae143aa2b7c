// The OFX reader fed a whole input at once, with trees kept whole and not: a hostile file may
// be refused but never crash the reader, and both ways read the same statements.
#include "olengine/ofx/ofx_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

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
  // Extensions kept change what the trees hold, not whether the reader stands.
  Ofx::ReaderOptions extensions;
  extensions.keepExtensionElements = true;
  Ofx::ReadBuffer(input, nullptr, extensions);
  return 0;
}
