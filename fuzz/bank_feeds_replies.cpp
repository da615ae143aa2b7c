// The bank-feeds service's replies as the service may send them: the first byte picks the
// reply (transactions, status update, one account, all accounts), the rest is its text; any
// text is read or refused without a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "centre/model/center_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      // The transactions reply is UTF-16; the input's bytes are taken two at a time.
      std::u16string wide;
      for (size_t i = 0; i + 1 < text.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<uint8_t>(text[i]) |
                                      static_cast<uint8_t>(text[i + 1]) << 8);
      if (data[0] & 4) wide = Util::Utf8ToUtf16(text);
      COLBWorkflowData workflow;
      ParseIdxTransactions(wide, workflow);
      break;
    }
    case 1: {
      std::vector<int16_t> statuses;
      ParseIdxStatusReply(text, statuses);
      break;
    }
    case 2: {
      COLBCenterData center;
      ParseIdxAccount(text, center);
      break;
    }
    default: {
      COLBCenterData center;
      ParseIdxAccounts(text, center);
      break;
    }
  }
  return 0;
}
