// The engine's account setup: an online account's OLACCT_INFO goes to and comes from its
// engine account record (engine type 953, the tag layout of the account setup information),
// keyed by the account's enciphered account reference.
#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "olengine/bank_cache.h"

namespace {

constexpr short kEngineTypeAccount = 953;
constexpr size_t kSealedSize = 256;

// Which value of the account setup information carries which field of the setup record.
void ToSetupInfo(const OLACCT_INFO& in, uint32_t bid, const char* bankName, AcctSetupInfo& out) {
  ClearAcctSetupInfo(&out);
  out.recordId = static_cast<uint32_t>(in.recordNumber);
  Util::CopyField(out.text101, in.accountName);
  Util::CopyToField(out.bankName, bankName);
  Util::CopyField(out.identifier, in.customerId);
  Util::CopyField(out.routingNumber, in.routingNumber);
  Util::CopyToField(out.accountNumber, AccountNumberOf(in));
  Util::CopyField(out.text113, in.text80);
  Util::CopyField(out.text118, in.text89);
  out.value107 = in.investmentEnabled;
  out.value108 = in.value4;
  out.value110 = in.bankingEnabled;
  out.value111 = in.billPayEnabled;
  out.value125 = in.engineFlag;
  out.value127 = in.engineWord;
  out.accountType = in.accountType;
  out.value119 = in.engineValue1;
  out.value120 = in.engineValue2;
  out.value121 = in.webConnectPreferred;
  out.value128 = in.value240;
  out.bankId = bid;
  Util::CopyField(out.brokerId, in.brokerId);
  Util::CopyField(out.text134, in.providerAccountId);
}

void FromSetupInfo(const AcctSetupInfo& in, OLACCT_INFO& out) {
  std::memset(&out, 0, sizeof out);
  out.recordNumber = static_cast<int32_t>(in.recordId);
  Util::CopyField(out.accountName, in.text101);
  Util::CopyField(out.bankName, in.bankName);
  Util::CopyField(out.customerId, in.identifier);
  Util::CopyField(out.routingNumber, in.routingNumber);
  SetAccountNumber(out, in.accountNumber);
  Util::CopyField(out.text80, in.text113);
  Util::CopyField(out.text89, in.text118);
  out.investmentEnabled = static_cast<int16_t>(in.value107);
  out.value4 = in.value108;
  out.bankingEnabled = static_cast<int16_t>(in.value110);
  out.billPayEnabled = static_cast<int16_t>(in.value111);
  out.engineFlag = in.value125;
  out.engineWord = static_cast<int16_t>(in.value127);
  out.accountType = in.accountType;
  out.engineValue1 = in.value119;
  out.engineValue2 = in.value120;
  out.webConnectPreferred = in.value121;
  out.value240 = in.value128;
  Util::CopyField(out.brokerId, in.brokerId);
  Util::CopyField(out.providerAccountId, in.text134);
}

void Wipe(void* data, size_t size) { WipeSensitiveBuffer(data, size); }

}  // namespace

bool EtSetup::EbRetrieveAccount(int32_t recordNumber, OLACCT_INFO* info) {
  if (!info) return false;
  std::memset(info, 0, sizeof *info);
  if (recordNumber <= 0) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (!store->GetRecord(kEngineTypeAccount, static_cast<uint32_t>(recordNumber), nullptr, &data,
                        &size, &id, nullptr, 0, 0))
    return false;
  AcctSetupInfo setup;
  bool ok = VEBBank::ReadAcctSetupInfo(static_cast<uint32_t>(recordNumber), &setup, data, size);
  store->FreeBuffer(data);
  if (ok) FromSetupInfo(setup, *info);
  Wipe(&setup, sizeof setup);
  return ok;
}

bool EtSetup::EbSetupAccount(int32_t recordNumber, short /*isNew*/, short /*changed*/,
                             const OLACCT_INFO* info) {
  // The engine keeps nothing yet that depends on whether the account or its reference is new.
  if (!info || recordNumber <= 0) return false;
  char bankName[65];
  Util::CopyField(bankName, info->bankName);
  uint32_t bid = EBCache::MapBankNameToBID(bankName);
  uint16_t handle = EBCache::MapBIDToHandle(bid);
  if (bid == 0 || handle == kUnknownBankHandle) return false;
  EBCache::MapBIDToBankName(bankName, bid);  // as the bank list spells it

  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  OLACCT_INFO record = *info;
  record.recordNumber = recordNumber;
  AcctSetupInfo setup;
  ToSetupInfo(record, bid, bankName, setup);
  TagBuff data;
  StretchyString reference;
  char sealed[kSealedSize] = {};
  bool ok = VEBBank::WriteAcctSetupInfo(setup, data) &&
            EBCache::MakeAcctRefString(reference, handle, setup.routingNumber,
                                       static_cast<EBAccountType>(setup.accountType),
                                       setup.accountNumber) &&
            store->EncryptPIIString(reference.c_str(), sealed, sizeof sealed) != 0;
  reference = "";
  Wipe(&setup, sizeof setup);
  Wipe(&record, sizeof record);
  if (!ok) return false;
  ok = store->PutRecord(data.GetCurrentOffset(), kEngineTypeAccount,
                        static_cast<uint32_t>(recordNumber), sealed,
                        const_cast<void*>(data.GetBufferPointer()), kVEBSearchDefault, 0) != 0;
  if (!ok) return false;
  BankCache::Get().lastBankName = bankName;
  BankCache::DropAccounts();  // read again on next use, with what the store now holds
  return true;
}

bool OlEbDeleteAccount(int32_t recordNumber) {
  if (recordNumber <= 0) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  bool deleted =
      store->DeleteRecord(kEngineTypeAccount, static_cast<uint32_t>(recordNumber), nullptr, 0) != 0;
  BankCache::DropAccounts();
  return deleted;
}

// The engine signs on with the user id and PIN of each session and keeps no token of an
// account between sessions, so a deactivated account leaves none behind.
bool OlEbClearTokenOnAccountDeactivate(int32_t recordNumber) { return recordNumber > 0; }
