// A message to the bank saved in the engine's mail records (record type 950) in the state of a
// message written and not yet sent.
#include "payments/bank_messages.h"

#include <algorithm>
#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/dates.h"

#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/record_store.h"
#include "payments/mail_records.h"

namespace {

constexpr size_t kSubjectLength = 70;
constexpr size_t kAddressLength = 32;

}  // namespace

uint32_t LXBQueueBankMessage(const char* bankName, int32_t account, const char* subject,
                             const char* text) {
  return Guarded(LX_HERE, "OLB::LXBQueueBankMessage", uint32_t{0}, [&]() -> uint32_t {
    uint32_t bid = bankName ? EBCache::MapBankNameToBID(bankName) : 0;
    // A null bank name arrives here as id 0, so bankName can be used without a further test below.
    if (bid == 0 || !subject || !*subject) return 0;
    CAccnt about;
    if (account > 0) {
      about = CAccnt(account, 1);
    } else {
      // Zero and negative account numbers both end here and take the bank's account at index 0.
      GetNthBOLAccntForBank(about, 0, const_cast<char*>(bankName));
    }
    // An account number from the caller may belong to another bank. Comparing the bank ids keeps
    // the message from being saved with one bank's id and another's account.
    if (!about.IsValid() || about.GetOnlineBankID() != bid) return 0;
    StoredMailRecord record;
    record.state = 0;
    record.id = LXBStore(nullptr, 0).GetNextEmailID();
    record.time = static_cast<int64_t>(GetLXSystemTime());
    record.bid = bid;
    record.accountNumber = about.GetOnlineAccntNum().c_str();
    record.routingNumber = about.GetOnlineRoutingNum().c_str();
    // Both texts are cut without notice: a subject of 80 characters keeps its first 70, a bank
    // name its first 32.
    record.to = std::string(bankName).substr(0, kAddressLength);
    record.subject = std::string(subject).substr(0, kSubjectLength);
    std::string body = text ? text : "";
    int32_t limit = EBCache::GetMaxEmailLength();
    // A limit of zero or less means no cut at all. Testing the sign first also keeps a negative
    // limit from turning into a huge size_t.
    if (limit > 0 && body.size() > static_cast<size_t>(limit))
      body.resize(static_cast<size_t>(limit));
    record.text = body;
    // Zero is the failure answer of this function, so a record with id 0 is never stored.
    if (record.id == 0 || !PutMailRecord(kMailTypeHomeBanking, record)) return 0;
    return record.id;
  });
}
