// Stored mail messages as a damaged company file may hold them: the first input byte picks the
// kind of message, the rest is written as its record, then the lists read it and the message
// is loaded for its view as a user would open it. Nothing may crash.
#include "payments/mail_records.h"

#include <cstdint>
#include <cstring>

#include "base/record_store.h"
#include "fuzz_module.h"
#include "payments/outbox_items.h"

namespace {

constexpr uint32_t kId = 7;
constexpr short kTypes[] = {kMailTypeHomeBanking, kMailTypePaymentInquiry, kMailTypeBroadcast};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LxFuzz::StartModule("/tmp/lx-fuzz-mail-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  if (size == 0 || size - 1 >= kMaxEngineDataSize) return 0;
  const short type = kTypes[data[0] % 3];
  std::vector<uint8_t> record(data + 1, data + size);
  {
    LXBStore store(nullptr, 0);
    if (!store.PutRecord(record.size(), type, kId, "7", record.data(), kVEBSearchDefault, 0))
      return 0;
  }
  {
    StoreCursor cursor;
    BroadcastMailOutboxListItem item;
    if (ReadFirstBroadcastMail(cursor, &item) != 0) {
      char text[4096] = {};
      item.GetListText(text);
    }
    ReadNextBroadcastMail(cursor, nullptr);
  }
  {
    StoreCursor cursor;
    ReadFirstHBMailForBank(cursor, "Bank", kMailSent | kMailReceived, nullptr);
  }
  {
    StoreCursor cursor;
    ReadFirstPIMailForBank(cursor, "Bank", kMailSent | kMailReceived, nullptr);
  }
  if (type == kMailTypeHomeBanking) {
    HBMailOutboxListItem item(kId);
    item.LoadMessage();
  } else if (type == kMailTypeBroadcast) {
    BroadcastMailOutboxListItem item(kId);
    if (item.LoadMessage()) {
      char text[4096] = {};
      item.GetListText(text);
    }
  }
  LXBStore store(nullptr, 0);
  store.DeleteRecord(type, kId, "7", 0);
  return 0;
}
