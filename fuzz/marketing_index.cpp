// A bank's marketing-message index as it lies beside the company file: the module started
// over a company file, the input written as the index of one bank and read into its queue
// items, each item's content file name and type asked for. Nothing may crash, and no item's
// file may lie outside the bank's folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/win.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"

#include "fuzz_module.h"
#include "lxonline/entry_points.h"
#include "payments/mkt_msg_index.h"
#include "payments/mkt_msg_item.h"

namespace {

constexpr uint32_t kBid = 19510;
std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  g_folder = LxFuzz::StartModule("/tmp/lx-fuzz-marketing-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LXParseMktMsgIndex index(kBid);
  std::string path = index.GetIndexFileName().c_str();
  if (path.empty()) std::abort();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  index.ParseIndex();
  OEDateTime expires;
  index.GetIndexExpirationDate(expires);
  const std::string bankFolder = g_folder + "/" + FormatWithBid("%05d", kBid) + "/";
  for (uint16_t feature = 0; feature < 30; ++feature) {
    OnlineQItemMktMsgs* item = index.GetItemForFeature(feature);
    if (item == nullptr) continue;
    item->IsValidItem();
    std::string file = item->GetLocalFileName().c_str();
    if (!file.empty() && file.rfind(bankFolder, 0) != 0) std::abort();
  }
  return 0;
}
