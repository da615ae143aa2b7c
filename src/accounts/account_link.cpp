// Plain entry points for a host that does not share the module's record layouts (the console
// host): make a host account online at a bank, and the last digits of its account number.
#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/preflib.h"

#include "accounts/account_queries.h"
#include "core/boundary.h"
#include "core/sensitive_data.h"

namespace {

enum LinkResult : int32_t {
  kLinked = 0,
  kNoAccount = -1,
  kNoBank = -2,
  kTypeNotServed = -3,
  kAccountInUse = -4,
  kRefusedByEngine = -5,
  kAccountNotWritten = -6,
};

// The characters of an account name the engine's account setup holds.
constexpr size_t kEngineNameLength = sizeof OLACCT_INFO::accountName - 1;

// The online type of an account: its own, else the one its host type stands for.
LXBAccountType OnlineTypeOf(const CAccnt& account) {
  short type = account.GetOnlineAccntType();
  if (type >= 0 && type <= static_cast<short>(kLXBUnknownAccount))
    return static_cast<LXBAccountType>(type);
  if (account.GetType() == kAccntTypeCreditCard) return kLXBCreditCard;
  if (account.GetType() == kAccntTypeOtherCurrentLiability) return kLXBLineOfCredit;
  return kLXBChecking;
}

int32_t Link(int32_t recordNumber, const char* bank, const char* routing, const char* number) {
  CAccnt account(recordNumber, 1);
  if (!account.IsValid() || account.GetDeleted()) return kNoAccount;
  uint32_t bid = GetPersistantID(bank);
  char bankName[65] = {};
  if (bid == 0 || !PersistantIDToBankName(bid, bankName)) return kNoBank;
  LXBAccountType type = OnlineTypeOf(account);
  if (!BankHandlesAccountType(bankName, type, kLXBServiceBanking)) return kTypeNotServed;
  if (!account.AcquireWriteLock()) return kAccountInUse;

  LXBAccntTag record{};
  // The engine keeps a label of the host account's name, of the room its field has.
  std::string label(account.GetName().c_str(),
                    strnlen(account.GetName().c_str(), kEngineNameLength));
  Util::CopyToField(record.accountName, label.c_str());
  Util::CopyToField(record.bankName, bankName);
  Util::CopyToField(record.routingNumber, routing);
  Util::CopyToField(record.accountNumber, number);
  record.accountType = type;
  record.onlineBanking = 1;
  int32_t result = kLinked;
  if (!LXBWriteAccount(account, &record, 1)) {
    result = kRefusedByEngine;
  } else {
    account.SetOnlineEnabled(true);
    account.SetOnlineBankID(bid);
    account.SetOnlineBanking(true);
    account.SetShowOnlineTab(true);
    account.SetOnlineAccntType(static_cast<short>(type));
    if (account.SetOnlineRoutingNum(record.routingNumber) != 0 ||
        account.SetOnlineAccntNum(record.accountNumber) != 0 || !account.Save()) {
      LXBWriteAccount(account, &record, 0);  // the engine's side goes back to disabled
      result = kAccountNotWritten;
    }
  }
  WipeSensitiveBuffer(&record, sizeof record);
  account.ReleaseWriteLock();
  return result;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank,
                                                  const char* routing, const char* number) {
  return Guarded(LX_HERE, "OLB::LXBLinkAccountOnline", static_cast<int32_t>(kRefusedByEngine),
                 [&] { return Link(recordNumber, bank, routing, number); });
}

// The last four characters of the account number the engine holds for the account, into a
// buffer of at least 5 bytes; false when the account is not online.
extern "C" LX_EXPORT unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out,
                                                             size_t size) {
  return Guarded(LX_HERE, "OLB::LXBGetAccountNumberEnding", static_cast<unsigned char>(0), [&] {
    if (!out || size < 5) return static_cast<unsigned char>(0);
    out[0] = '\0';
    LXBAccntTag record{};
    bool read = LXBReadAccount(CAccnt(recordNumber, 1), &record) != 0;
    size_t length = strnlen(record.accountNumber, sizeof record.accountNumber);
    if (read) {
      size_t from = length > 4 ? length - 4 : 0;
      std::memcpy(out, record.accountNumber + from, length - from);
      out[length - from] = '\0';
    }
    WipeSensitiveBuffer(&record, sizeof record);
    return static_cast<unsigned char>(read ? 1 : 0);
  });
}
