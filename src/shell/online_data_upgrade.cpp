// The upgrade conversion of online data: the engine's version record stamped "1.9", its older
// layouts of transfers, bill payments and card closings converted, and the BIDs stored in the
// per-account engine records (956, 954, 981 and 953, tag 122) rewritten.
#include "shell/online_data_upgrade.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

#include "accounts/profiles.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/engine_record_map.h"
#include "base/record_store.h"
#include "shell/module_state.h"

namespace {

constexpr uint32_t kAllIds = 0xFFFFFFFF;
constexpr size_t kNameBufferSize = 257;
constexpr char kEngineVersion[] = "1.9";
constexpr short kVersionRecord = 957;
constexpr short kProfileRecoveryRecord = 970;
constexpr uint16_t kTagRecoveryCode = 2;
constexpr int32_t kRecoveryAlgorithms = 103;
constexpr uint16_t kTagBid = 122;
constexpr short kConvertQuestionList = 4900;
constexpr short kConvertQuestionTitle = 3;
constexpr short kConvertQuestionText = 123;

VEB_SEARCH_METHOD Method(int method) { return static_cast<VEB_SEARCH_METHOD>(method); }

// What the last conversion changed, for the host to show.
std::string& Report() {
  static std::string report;
  return report;
}

LXBUI* UI() { return Module().uiAdapter.get(); }

void StepProgress() {
  if (LXBUI* ui = UI()) ui->StepProgress(1);
}

// The stored records of one type; a single record counts once.
uint32_t CountRecords(VEB& store, short type) {
  int row = FindEngineRecordMapRow(type);
  bool single = row >= 0 && EngineRecordMap[row].number != 0;
  uint32_t count = 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  char name[kNameBufferSize];
  for (short next = 0; store.GetRecord(type, kAllIds, nullptr, &data, &size, &id, name, next, 0);
       next = 1) {
    store.FreeBuffer(data);
    data = nullptr;
    ++count;
    if (single) break;
  }
  return count;
}

// Whether the bank's profile recovery stopped for its sign-on algorithms; false when the
// record's buffer is damaged (ok then false).
bool RecoveryAskedForAlgorithms(VEB& store, bool* ok) {
  *ok = true;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (!store.GetRecord(kProfileRecoveryRecord, kAllIds, nullptr, &data, &size, &id, nullptr, 0, 0))
    return false;
  TagBuff buffer(size, data, 0);
  store.FreeBuffer(data);
  if (!buffer.IsValid()) {
    *ok = false;
    return false;
  }
  int16_t code = 0;
  return buffer.FindTag(kTagRecoveryCode) == kTagOk && buffer.Read(code) == kTagOk &&
         code == kRecoveryAlgorithms;
}

void StampVersion(VEB& store) {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  char name[kNameBufferSize] = {};
  if (store.GetRecord(kVersionRecord, kAllIds, nullptr, &data, &size, &id, name, 0, 0)) {
    store.FreeBuffer(data);
    // The record keeps the version it had as its data, under the new version as its name.
    store.PutRecord(std::min<uint32_t>(size, sizeof name), kVersionRecord, id, kEngineVersion, name,
                    Method(5));
  } else {
    store.PutRecord(0, kVersionRecord, 0, kEngineVersion, nullptr, Method(0));
  }
  Report() += std::string("engine version ") + kEngineVersion + "\n";
}

// Tag 122 of the account's record of the type set to its new BID; answers the new BID.
uint32_t RewriteBID(VEB& store, short type, const EBAcctInfo& account, bool fromOtherProduct) {
  StretchyString reference;
  if (!EBCache::AcctRefToString(account.recordNumber, reference)) return 0;
  char name[512] = {};
  bool named = store.EncryptString(reference.c_str(), name, sizeof name, type) != 0;
  reference = "";
  if (!named) return 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  char stored[kNameBufferSize] = {};
  if (!store.GetRecord(type, kAllIds, name, &data, &size, &id, stored, 0, 0)) return 0;
  uint32_t bid = ConvertedBID(account.bid, fromOtherProduct);
  TagBuff buffer(size, data, 0);
  store.FreeBuffer(data);
  if (buffer.IsValid()) buffer.ReplaceU32(kTagBid, bid);
  store.PutRecord(buffer.GetCurrentOffset(), type, id, stored,
                  const_cast<void*>(buffer.GetBufferPointer()), Method(3));
  StepProgress();
  return bid;
}

void RewriteStoredBIDs(VEB& store, bool fromOtherProduct) {
  AccountMapConvertBIDs();
  LXBStore::DisableAccountHack();
  EBCache::ResetAcctInfoList();  // listed again, the disabled accounts too
  std::vector<EBAcctInfo> accounts;
  EBCache::GetAcctInfoList(accounts, 1);
  for (const EBAcctInfo& account : accounts) {
    for (short type : {956, 954, 981}) RewriteBID(store, type, account, fromOtherProduct);
    uint32_t bid = RewriteBID(store, 953, account, fromOtherProduct);
    if (bid) OlBIDRequestList::TheOlBIDRequestList()->AddBID(bid);
    if (bid != account.bid)
      Report() += "account " + std::to_string(account.recordNumber) + ": bank id " +
                  std::to_string(account.bid) + " is now " + std::to_string(bid) + "\n";
  }
  LXBStore::EnableAccountHack();
  EBCache::ResetAcctInfoList();
}

}  // namespace

void AccountMapConvertBIDs() {
  AccountMapRenumberBIDs(Module().uiAdapter && Module().uiAdapter->progressFlag != 0);
}

ULONG UpdateOLBFrom64Count() {
  return Guarded(LX_HERE, "OLB::UpdateOLBFrom64Count", ULONG{0}, [] {
    VEB store(nullptr, 0);
    ULONG count = 0;
    for (short type : {957, 901, 923, 954, 953, 956}) count += CountRecords(store, type);
    return count;
  });
}

unsigned char UpdateOLBFrom64(int fromOtherProduct, UpdateInfoTag* info) {
  return Guarded(LX_HERE, "OLB::UpdateOLBFrom64", static_cast<unsigned char>(0),
                 [&]() -> unsigned char {
                   VEBXfer transfers(nullptr);
                   VEBBillPay payments(nullptr);
                   CCStatementClosing closings(-1);
                   VEB store(nullptr, 0);
                   Report().clear();
                   if (LXBUI* ui = UI()) ui->progressFlag = fromOtherProduct;
                   if (fromOtherProduct == 0) {
                     LXBStore::SetVConvTries(1);
                   } else {
                     bool readable = true;
                     bool algorithms = RecoveryAskedForAlgorithms(store, &readable);
                     if (!readable) return 0;
                     if (algorithms && info) {
                       info->flags |= kUpdateInfoRecoveryAlgorithms;
                       SkipNextBranding();
                     }
                   }
                   StampVersion(store);
                   StepProgress();
                   if (!transfers.ConvertTransferV5toV6() || !payments.ConvertPmtsV5ToV6() ||
                       !closings.ConvertStoredClosings())
                     return 0;
                   RewriteStoredBIDs(store, fromOtherProduct != 0);
                   OlBIDRequestList::TheOlBIDRequestList()->Save();
                   return 1;
                 });
}

unsigned char VELConvMsgDoConvert() {
  return Guarded(LX_HERE, "OLB::VELConvMsgDoConvert", static_cast<unsigned char>(0), [] {
    short answer =
        MessageContextContainer::YesNoMsgO(GetLXWinInstance(), kConvertQuestionList,
                                           kConvertQuestionTitle, kConvertQuestionText, 1, false);
    return static_cast<unsigned char>(answer == 1 ? 1 : 0);
  });
}

ULONG LXBGetOnlineDataConversionReport(char* buffer, ULONG size) {
  return Guarded(LX_HERE, "OLB::LXBGetOnlineDataConversionReport", ULONG{0}, [&] {
    if (buffer && size) std::snprintf(buffer, size, "%s", Report().c_str());
    return static_cast<ULONG>(Report().size());
  });
}
