// An account's online part as one flat record, read from and written to the engine's account
// setup, which keeps it in the account's engine record and the account map.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "accounts/account_queries.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/sensitive_data.h"

namespace {

// Descriptors take part in comparisons deciphered into this many bytes.
constexpr size_t kDescriptorCompareSize = kMaxAcctRefLength + 1;

// Whether a text of the record fits the engine's field whole.
template <size_t N, size_t M>
bool Fits(const char (&in)[M], const char (&)[N]) {
  return strnlen(in, M) <= N - 1;
}

// False when the trimmed number does not fit the field whole (it is then cut).
bool TrimAccountNumber(char* number, size_t size, bool removeDashes) {
  std::string text(number, strnlen(number, size));
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  std::string kept;
  for (size_t i = first; i < last; ++i)
    if (!removeDashes || text[i] != '-') kept.push_back(text[i]);
  std::memset(number, 0, size);
  std::memcpy(number, kept.data(), std::min(kept.size(), size - 1));
  bool whole = kept.size() < size;
  WipeSensitiveBuffer(text.data(), text.size());
  WipeSensitiveBuffer(kept.data(), kept.size());
  return whole;
}

// "changed": the account's reference now differs from the one its map entry holds. The
// stored descriptor is deciphered for the comparison, as a fresh cipher text of the same
// reference never equals the stored one.
bool ReferenceChanged(const char* storedDescriptor, const LXBAccntTag& record) {
  StretchyString reference;
  if (!EBCache::MakeAcctRefString(
          reference, EBCache::MapBankNameToFID(record.bankName), record.routingNumber,
          static_cast<EBAccountType>(record.accountType), record.accountNumber))
    return true;
  DecryptedText stored(storedDescriptor, kDescriptorCompareSize);
  return stored.Result() == kDecryptFailed || std::strcmp(stored.c_str(), reference.c_str()) != 0;
}

}  // namespace

std::string EngineAccountLabel(const CAccnt& account) {
  const char* name = account.GetName().c_str();
  return std::string(name, strnlen(name, sizeof OLACCT_INFO::accountName - 1));
}

bool IsAccountTypeOnlineCapable(const CAccnt& account) {
  if (!account.IsValid()) return false;
  short type = account.GetType();
  return type == kAccntTypeBank || type == kAccntTypeCreditCard ||
         type == kAccntTypeOtherCurrentLiability;
}

unsigned char LXBReadAccount(const CAccnt& account, LXBAccntTag* record) {
  return Guarded(LX_HERE, "OLB::LXBReadAccount", static_cast<unsigned char>(0), [&] {
    if (!record) return static_cast<unsigned char>(0);
    OLACCT_INFO info;
    if (!EtSetup::EbRetrieveAccount(account.GetRecNum(), &info))
      return static_cast<unsigned char>(0);
    Util::CopyField(record->accountName, info.accountName);
    Util::CopyField(record->bankName, info.bankName);
    Util::CopyField(record->routingNumber, info.routingNumber);
    Util::CopyToField(record->accountNumber, AccountNumberOf(info));
    Util::CopyField(record->customerId, info.customerId);
    Util::CopyField(record->providerAccountId, info.providerAccountId);
    record->accountType = static_cast<LXBAccountType>(info.accountType);
    record->engineFlag = static_cast<uint8_t>(info.engineFlag);
    record->engineValue1 = static_cast<int16_t>(info.engineValue1);
    record->engineValue2 = static_cast<int16_t>(info.engineValue2);
    record->webConnectPreferred = static_cast<int16_t>(info.webConnectPreferred);
    bool servicesOff = account.GetShowOnlineTab() && !account.GetOnlineEnabled();
    record->onlineBanking = servicesOff ? 0 : static_cast<uint8_t>(info.bankingEnabled != 0);
    record->onlineBillPay = servicesOff ? 0 : static_cast<uint8_t>(info.billPayEnabled != 0);
    WipeSensitiveBuffer(&info, sizeof info);
    return static_cast<unsigned char>(EBCache::MapBankNameToBID(record->bankName) != 0);
  });
}

unsigned char LXBWriteAccount(const CAccnt& account, LXBAccntTag* record, unsigned char enable) {
  return Guarded(LX_HERE, "OLB::LXBWriteAccount", static_cast<unsigned char>(0), [&] {
    if (!record) return static_cast<unsigned char>(0);
    if (!TrimAccountNumber(record->accountNumber, sizeof record->accountNumber,
                           !EBCache::IsBankOFX(record->bankName)))
      return static_cast<unsigned char>(0);

    OLACCT_INFO info;
    std::memset(&info, 0, sizeof info);
    // A number, id or name the engine cannot hold whole is refused, not cut into another one.
    if (strnlen(record->accountNumber, sizeof record->accountNumber) > kMaxAccountNumberLength ||
        !Fits(record->routingNumber, info.routingNumber) ||
        !Fits(record->customerId, info.customerId) ||
        !Fits(record->accountName, info.accountName) ||
        !Fits(record->providerAccountId, info.providerAccountId))
      return static_cast<unsigned char>(0);

    short isNew = 0;
    short changed = 0;
    char stored[sizeof AccountMapEntry::descriptor] = {};
    if (!AccountMapAccntToDesc(stored, account) || AccountMapAccntIsDisabled(account))
      isNew = 1;
    else
      changed = ReferenceChanged(stored, *record) ? 1 : 0;

    int32_t recordNumber = account.GetRecNum();
    info.recordNumber = recordNumber;
    Util::CopyField(info.accountName, record->accountName);
    Util::CopyField(info.bankName, record->bankName);
    Util::CopyField(info.routingNumber, record->routingNumber);
    SetAccountNumber(info, record->accountNumber);
    Util::CopyField(info.customerId, record->customerId);
    Util::CopyField(info.providerAccountId, record->providerAccountId);
    info.accountType = static_cast<int32_t>(record->accountType);
    info.engineFlag = record->engineFlag;
    info.engineWord = 1;
    info.engineValue1 = record->engineValue1;
    info.engineValue2 = record->engineValue2;
    info.value4 = 0;
    info.billPayEnabled = record->onlineBillPay;
    info.bankingEnabled = record->onlineBanking;
    info.webConnectPreferred =
        EBCache::IsWebConnectPreferred(recordNumber) ? 1 : record->webConnectPreferred;
    info.text80[0] = '\0';
    info.text89[0] = '\0';
    if (account.GetShowOnlineTab() && !enable) {
      info.billPayEnabled = 1;
      info.bankingEnabled = 1;
    }
    bool accepted = EtSetup::EbSetupAccount(recordNumber, isNew, changed, &info);
    WipeSensitiveBuffer(&info, sizeof info);
    WipeSensitiveBuffer(stored, sizeof stored);
    if (!accepted || !AccountMapSetAccountDisabled(account, !enable))
      return static_cast<unsigned char>(0);
    OlEtCacheAcctSetupInfo();
    return static_cast<unsigned char>(1);
  });
}
