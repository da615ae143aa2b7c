// The bank cache's records: each bank's profile is a record of engine type 971 under its BID
// and name; the online accounts are the engine's account records (engine type 953). Both are
// read and written through the record store the class factory makes, so they travel with the
// company file.
#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "hostenv/company.h"

#include "olengine/bank_cache.h"

namespace BankCache {
namespace {

// Moves bank profiles and account setups between the record store and the in-memory lists. Going
// out, SaveProfile has WriteProfile fill a tag buffer and puts it under the bank's BID and name.
// Coming in, LoadBanks walks the profile records through ReadProfile and places the banks by
// handle, while LoadAccounts turns the account records into items through ItemOf. ItemOf asks
// EBCache for the bank's handle, so the banks have to be loaded before the accounts. The functions
// keep no state of their own; callers bring the store from OpenStore and hold the results.
constexpr short kEngineTypeAccount = 953;
constexpr short kEngineTypeProfile = 971;
// LoadAccounts passes this as the id to walk account records whatever their id; the id of the
// record found comes back through the out parameter.
constexpr uint32_t kAllIds = 0xFFFFFFFF;
// ReadProfile refuses a record without exactly this text, so changing it would make the stored
// profiles unreadable.
constexpr char kProfileMark[] = "LXBANK";

// These numbers are stored in the company file, so an existing one must keep its value and
// meaning. A new field needs a number of its own, a line in WriteProfile and a case in
// ReadProfile. The order in the record is free, since reading goes by tag.
enum ProfileTag : uint16_t {
  kTagMark = 0,
  kTagName = 1,
  kTagBid = 2,
  kTagHandle = 3,
  kTagOfx = 4,
  kTagFdr = 5,
  kTagCreditCardOnly = 6,
  kTagServices = 7,
  kTagBankingTypes = 8,
  kTagBillPayTypes = 9,
  kTagBankingFunctions = 10,
  kTagBillPayFunctions = 11,
  kTagFiOrg = 12,
  kTagFiId = 13,
  kTagUrl = 14,
  kTagRouting = 15,
  kTagWebConnect = 16,
  kTagHomeBankingEmail = 17,
  kTagBillPayEmail = 18,
  kTagEmailDisclaimer = 19,
  kTagEnrollRouting = 20,
  kTagEnrollAll = 21,
  kTagEnrollBOLForPOL = 22,
  kTagHasFIProfile = 23,
  kTagBillPayVersion = 24,
  kTagExtendedPayment = 25,
  kTagBillPayProcessor = 26,
  kTagPmtDateModel = 27,
  kTagDaysWith = 28,
  kTagDefaultDaysToPay = 29,
  kTagProcEndMinutes = 30,
  kTagProcessingDaysOff = 31,
  kTagSPChange = 32,
  kTagSPMigrationType = 33,
  kTagWebConnectBankingSite = 34,
  kTagWebConnectCardSite = 35,
  kTagWebConnectInvestmentSite = 36,
  kTagSPMigrationStatus = 37,
  kTagCSPhone = 38,
  kTagTSPhone = 39,
  kTagBrandUrl = 40,
  kTagBrandName = 41,
  kTagBrandNpcFlag = 42,
  kTagSPChangeIntro = 43,
  kTagSPChangeFinish = 44,
  kTagPayeeSyncToken = 46,
  kTagSPProfileUrl = 47,
};

// Packs the codes as four bytes each, lowest byte first, so the record doesn't depend on the
// machine's byte order: 258 (0x102) becomes 02 01 00 00. An empty list gives a tag of length zero.
short PutFunctions(TagBuff& out, uint16_t tag, const std::vector<int32_t>& functions) {
  std::vector<unsigned char> bytes;
  for (int32_t f : functions) {
    // Shifting the unsigned value keeps a negative code's bit pattern, so -1 is stored as FF FF FF
    // FF and ReadFunctions casts it back to -1.
    auto v = static_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  return out.PutRaw(tag, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Must be called with the buffer standing on the tag, because the current length sizes the byte
// array. The caller's list is replaced only after the read has succeeded.
short ReadFunctions(TagBuff& in, std::vector<int32_t>& functions) {
  std::vector<unsigned char> bytes(in.GetCurrentLength());
  uint32_t length = 0;
  short r = in.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size()), &length);
  if (r != kTagOk) return r;
  functions.clear();
  // Takes whole groups of four only: a length of 10 gives two codes and the last two bytes are
  // ignored.
  for (size_t i = 0; i + 4 <= length; i += 4) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i + b]) << (8 * b);
    functions.push_back(static_cast<int32_t>(v));
  }
  return kTagOk;
}

// Days off as one byte each (0 Monday to 6 Sunday); at most a week of them.
short PutDaysOff(TagBuff& out, const std::vector<int16_t>& days) {
  std::vector<unsigned char> bytes;
  // Values outside 0 to 6 are dropped, so {5, 9, 6} is stored as 05 06. Repeated days are kept and
  // count toward the seven. The limit keeps the tag within the seven bytes that ReadDaysOff
  // accepts.
  for (int16_t d : days)
    if (d >= 0 && d < 7 && bytes.size() < 7) bytes.push_back(static_cast<unsigned char>(d));
  return out.PutRaw(kTagProcessingDaysOff, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

short ReadDaysOff(TagBuff& in, std::vector<int16_t>& days) {
  unsigned char bytes[7] = {};
  uint32_t length = 0;
  // A tag too long for the array is passed over, not treated as an error: the list stays as it was
  // and the rest of the profile can still load.
  if (in.GetCurrentLength() > sizeof bytes) return in.SkipTag();
  short r = in.ReadRaw(bytes, sizeof bytes, &length);
  if (r != kTagOk) return r;
  days.clear();
  // The bytes are tested again on the way in, so a stored value of 7 or more doesn't reach the
  // list.
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] < 7) days.push_back(bytes[i]);
  return kTagOk;
}

// Any nonzero byte counts as true. The flag is assigned even when the read fails, so the returned
// code decides whether it means anything.
short ReadFlag(TagBuff& in, bool& flag) {
  uint8_t value = 0;
  short r = in.Read(value);
  flag = value != 0;
  return r;
}

// Replaces the text even when the read fails; as with ReadFlag, the caller has to look at the
// code.
short ReadText(TagBuff& in, std::string& text) {
  OEString value;
  short r = in.ReadString(value);
  text = value.c_str();
  return r;
}

}  // namespace

// Gives null while no company file is open, which callers must test before use. The caller owns
// the store, and it is released when the pointer goes out of scope.
std::unique_ptr<AppStore> OpenStore() {
  if (!Host::CompanyIsOpen()) return nullptr;
  return std::unique_ptr<AppStore>(EngineClasses().NewAppStore(nullptr, 0));
}

// Stops at the first field that can't be written and returns false; the buffer then holds part of
// a profile and must not be stored. The handle goes into the record because it is the bank's place
// in the list, which account references are built on.
bool WriteProfile(const EBBankProfile& p, uint16_t handle, TagBuff& out) {
  auto flag = [](bool b) { return static_cast<uint8_t>(b ? 1 : 0); };
  return out.PutText(kTagMark, kProfileMark) == kTagOk &&
         out.PutText(kTagName, p.name.c_str()) == kTagOk && out.PutU32(kTagBid, p.bid) == kTagOk &&
         out.PutU16(kTagHandle, handle) == kTagOk && out.PutU8(kTagOfx, flag(p.ofx)) == kTagOk &&
         out.PutU8(kTagFdr, flag(p.fdr)) == kTagOk &&
         out.PutU8(kTagCreditCardOnly, flag(p.creditCardOnly)) == kTagOk &&
         out.PutI32(kTagServices, p.services) == kTagOk &&
         out.PutU32(kTagBankingTypes, p.bankingAccountTypes) == kTagOk &&
         out.PutU32(kTagBillPayTypes, p.billPayAccountTypes) == kTagOk &&
         PutFunctions(out, kTagBankingFunctions, p.bankingFunctions) == kTagOk &&
         PutFunctions(out, kTagBillPayFunctions, p.billPayFunctions) == kTagOk &&
         out.PutText(kTagFiOrg, p.fiOrg.c_str()) == kTagOk &&
         out.PutText(kTagFiId, p.fiId.c_str()) == kTagOk &&
         out.PutText(kTagUrl, p.url.c_str()) == kTagOk &&
         out.PutText(kTagRouting, p.routing.c_str()) == kTagOk &&
         out.PutU8(kTagWebConnect, flag(p.webConnectPreferred)) == kTagOk &&
         out.PutU8(kTagHomeBankingEmail, flag(p.homeBankingEmail)) == kTagOk &&
         out.PutU8(kTagBillPayEmail, flag(p.billPayEmail)) == kTagOk &&
         out.PutU8(kTagEmailDisclaimer, flag(p.emailDisclaimer)) == kTagOk &&
         out.PutU8(kTagEnrollRouting, flag(p.enrollRoutingRequired)) == kTagOk &&
         out.PutU8(kTagEnrollAll, flag(p.enrollAllAccounts)) == kTagOk &&
         out.PutU8(kTagEnrollBOLForPOL, flag(p.enrollBOLForPOL)) == kTagOk &&
         out.PutU8(kTagHasFIProfile, flag(p.hasFIProfile)) == kTagOk &&
         out.PutI16(kTagBillPayVersion, p.billPayMsgSetVersion) == kTagOk &&
         out.PutI32(kTagExtendedPayment, p.extendedPayment) == kTagOk &&
         out.PutText(kTagBillPayProcessor, p.billPayProcessor.c_str()) == kTagOk &&
         out.PutI16(kTagPmtDateModel, p.pmtDateModel) == kTagOk &&
         out.PutI16(kTagDaysWith, p.daysWith) == kTagOk &&
         out.PutI16(kTagDefaultDaysToPay, p.defaultDaysToPay) == kTagOk &&
         out.PutI16(kTagProcEndMinutes, p.procEndMinutes) == kTagOk &&
         PutDaysOff(out, p.processingDaysOff) == kTagOk &&
         out.PutU8(kTagSPChange, flag(p.spChange)) == kTagOk &&
         out.PutI32(kTagSPMigrationType, p.spMigrationType) == kTagOk &&
         out.PutText(kTagWebConnectBankingSite, p.webConnectBankingSite.c_str()) == kTagOk &&
         out.PutText(kTagWebConnectCardSite, p.webConnectCardSite.c_str()) == kTagOk &&
         out.PutText(kTagWebConnectInvestmentSite, p.webConnectInvestmentSite.c_str()) == kTagOk &&
         out.PutI32(kTagSPMigrationStatus, p.spMigrationStatus) == kTagOk &&
         out.PutText(kTagCSPhone, p.customerServicePhone.c_str()) == kTagOk &&
         out.PutText(kTagTSPhone, p.technicalServicePhone.c_str()) == kTagOk &&
         out.PutText(kTagBrandUrl, p.brandUrl.c_str()) == kTagOk &&
         out.PutText(kTagPayeeSyncToken, p.payeeSyncToken.c_str()) == kTagOk &&
         out.PutText(kTagBrandName, p.brandName.c_str()) == kTagOk &&
         out.PutI16(kTagBrandNpcFlag, p.brandNpcFlag) == kTagOk &&
         out.PutText(kTagSPChangeIntro, p.spChangeIntro.c_str()) == kTagOk &&
         out.PutText(kTagSPChangeFinish, p.spChangeFinish.c_str()) == kTagOk &&
         out.PutText(kTagSPProfileUrl, p.spProfileUrl.c_str()) == kTagOk;
}

// Starts from an empty profile and an unknown handle, so a field whose tag is absent keeps its
// default. The handle pointer may be null. After a false return the profile may be partly filled
// and shouldn't be used.
bool ReadProfile(const void* data, uint32_t size, EBBankProfile& p, uint16_t* handle) {
  p = EBBankProfile{};
  if (handle) *handle = kUnknownBankHandle;
  if (!data) return false;
  TagBuff in(size, data, 0);
  // Seven bytes: the six letters of the mark and the terminator.
  char mark[sizeof kProfileMark] = {};
  if (!in.IsValid() || in.FindTag(kTagMark) != kTagOk || in.ReadText(mark, sizeof mark) != kTagOk ||
      std::strcmp(mark, kProfileMark) != 0)
    return false;
  // Looking for the mark moved the read position. Starting over lets the loop see every tag,
  // wherever the mark stands in the record.
  in.Rewind();
  uint16_t tag = 0;
  while (in.GetNextTag(&tag) == kTagOk) {
    short r = kTagOk;
    switch (tag) {
      case kTagName:
        r = ReadText(in, p.name);
        break;
      case kTagBid:
        r = in.Read(p.bid);
        break;
      case kTagHandle: {
        // The value is read even when the caller wants no handle, because the read is what takes
        // the buffer past this tag.
        uint16_t h = 0;
        r = in.Read(h);
        if (handle) *handle = h;
        break;
      }
      case kTagOfx:
        r = ReadFlag(in, p.ofx);
        break;
      case kTagFdr:
        r = ReadFlag(in, p.fdr);
        break;
      case kTagCreditCardOnly:
        r = ReadFlag(in, p.creditCardOnly);
        break;
      case kTagServices:
        r = in.Read(p.services);
        break;
      case kTagBankingTypes:
        r = in.Read(p.bankingAccountTypes);
        break;
      case kTagBillPayTypes:
        r = in.Read(p.billPayAccountTypes);
        break;
      case kTagBankingFunctions:
        r = ReadFunctions(in, p.bankingFunctions);
        break;
      case kTagBillPayFunctions:
        r = ReadFunctions(in, p.billPayFunctions);
        break;
      case kTagFiOrg:
        r = ReadText(in, p.fiOrg);
        break;
      case kTagFiId:
        r = ReadText(in, p.fiId);
        break;
      case kTagUrl:
        r = ReadText(in, p.url);
        break;
      case kTagRouting:
        r = ReadText(in, p.routing);
        break;
      case kTagWebConnect:
        r = ReadFlag(in, p.webConnectPreferred);
        break;
      case kTagHomeBankingEmail:
        r = ReadFlag(in, p.homeBankingEmail);
        break;
      case kTagBillPayEmail:
        r = ReadFlag(in, p.billPayEmail);
        break;
      case kTagEmailDisclaimer:
        r = ReadFlag(in, p.emailDisclaimer);
        break;
      case kTagEnrollRouting:
        r = ReadFlag(in, p.enrollRoutingRequired);
        break;
      case kTagEnrollAll:
        r = ReadFlag(in, p.enrollAllAccounts);
        break;
      case kTagEnrollBOLForPOL:
        r = ReadFlag(in, p.enrollBOLForPOL);
        break;
      case kTagHasFIProfile:
        r = ReadFlag(in, p.hasFIProfile);
        break;
      case kTagBillPayVersion:
        r = in.Read(p.billPayMsgSetVersion);
        break;
      case kTagExtendedPayment:
        r = in.Read(p.extendedPayment);
        break;
      case kTagBillPayProcessor:
        r = ReadText(in, p.billPayProcessor);
        break;
      case kTagPmtDateModel:
        r = in.Read(p.pmtDateModel);
        break;
      case kTagDaysWith:
        r = in.Read(p.daysWith);
        break;
      case kTagDefaultDaysToPay:
        r = in.Read(p.defaultDaysToPay);
        break;
      case kTagProcEndMinutes:
        r = in.Read(p.procEndMinutes);
        break;
      case kTagProcessingDaysOff:
        r = ReadDaysOff(in, p.processingDaysOff);
        break;
      case kTagSPChange:
        r = ReadFlag(in, p.spChange);
        break;
      case kTagSPMigrationType:
        r = in.Read(p.spMigrationType);
        break;
      case kTagWebConnectBankingSite:
        r = ReadText(in, p.webConnectBankingSite);
        break;
      case kTagWebConnectCardSite:
        r = ReadText(in, p.webConnectCardSite);
        break;
      case kTagWebConnectInvestmentSite:
        r = ReadText(in, p.webConnectInvestmentSite);
        break;
      case kTagSPMigrationStatus:
        r = in.Read(p.spMigrationStatus);
        break;
      case kTagCSPhone:
        r = ReadText(in, p.customerServicePhone);
        break;
      case kTagTSPhone:
        r = ReadText(in, p.technicalServicePhone);
        break;
      case kTagBrandUrl:
        r = ReadText(in, p.brandUrl);
        break;
      case kTagPayeeSyncToken:
        r = ReadText(in, p.payeeSyncToken);
        break;
      case kTagBrandName:
        r = ReadText(in, p.brandName);
        break;
      case kTagBrandNpcFlag:
        r = in.Read(p.brandNpcFlag);
        break;
      case kTagSPChangeIntro:
        r = ReadText(in, p.spChangeIntro);
        break;
      case kTagSPChangeFinish:
        r = ReadText(in, p.spChangeFinish);
        break;
      case kTagSPProfileUrl:
        r = ReadText(in, p.spProfileUrl);
        break;
      default:
        // Tags without a case are skipped, so a record holding fields unknown here still loads.
        // The mark also ends up here on the second pass.
        r = in.SkipTag();
        break;
    }
    // One unreadable field rejects the whole profile, so a bank isn't listed with half its data.
    if (r != kTagOk) return false;
  }
  // 64 characters and a terminator fit the 65-byte name buffers that MapBIDToBankName fills.
  if (p.name.size() > 64) p.name.resize(64);
  // The lookups take BID 0 and an empty name as no bank, so a profile with either could not be
  // found again.
  return p.bid != 0 && !p.name.empty();
}

// The index in the returned list is the bank's handle. Stored handles 0 and 3 give four entries,
// with 1 and 2 not present. Banks without a usable place wait in a second list until all records
// are read, so they can't take a place that a later record claims.
std::vector<Bank> LoadBanks(AppStore& store) {
  std::vector<Bank> banks;
  std::vector<Bank> unplaced;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  char name[256];
  // The first request passes 0 for next and the following ones 1. Nothing else marks the position,
  // so the whole walk has to use the same store object.
  for (short next = 0;
       store.GetRecord(kEngineTypeProfile, 0, nullptr, &data, &size, &id, name, next, 0) != 0;
       next = 1) {
    Bank bank;
    uint16_t handle = kUnknownBankHandle;
    // The BID inside the profile must agree with the id the record is kept under; otherwise the
    // record is passed over.
    bool ok = ReadProfile(data, size, bank.profile, &handle) && bank.profile.bid == id;
    // Freed before the result is tested, so a rejected record releases its buffer too. The bank
    // holds its own copies by now.
    store.FreeBuffer(data);
    data = nullptr;
    if (!ok) continue;
    // Both lists are searched, and the first record read for a BID wins. Gap entries are left out
    // by the present test.
    bool known = false;
    for (const std::vector<Bank>* list : {&banks, &unplaced})
      for (const Bank& b : *list) known = known || (b.present && b.profile.bid == id);
    if (known) continue;  // a profile left under an older name
    bank.present = true;
    // Covers a record without a handle tag, which reads as unknown, and two profiles claiming the
    // same place: the first one read keeps it.
    if (handle >= kUnknownBankHandle || (handle < banks.size() && banks[handle].present)) {
      unplaced.push_back(bank);
      continue;
    }
    // Handle 5 in a list of two grows it to six; entries 2 to 4 stay as gaps unless a later record
    // fills them.
    if (handle >= banks.size()) banks.resize(handle + 1u);
    banks[handle] = bank;
  }
  for (Bank& bank : unplaced) {
    // One more entry would get kUnknownBankHandle as its index, the value that means no bank, so
    // the remaining banks are left out.
    if (banks.size() >= kUnknownBankHandle) break;
    banks.push_back(bank);
  }
  return banks;
}

// Returns true once the new record is stored; the result of removing the old one isn't part of the
// answer.
bool SaveProfile(AppStore& store, const EBBankProfile& profile, uint16_t handle,
                 const std::string& oldName) {
  TagBuff buffer;
  if (!WriteProfile(profile, handle, buffer)) return false;
  std::string name = profile.name;
  if (store.PutRecord(buffer.GetCurrentOffset(), kEngineTypeProfile, profile.bid, name.c_str(),
                      const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0) == 0)
    return false;
  // The name is part of the key, so a renamed bank gets a second record and the old one has to go.
  // Deleting after the put means a failed put leaves the old profile in place.
  if (!oldName.empty() && oldName != profile.name)
    store.DeleteRecord(kEngineTypeProfile, profile.bid, oldName.c_str(), 0);
  return true;
}

// The profile must carry the name it was stored under, since BID and name together pick the
// record.
bool DeleteProfile(AppStore& store, const EBBankProfile& profile) {
  return store.DeleteRecord(kEngineTypeProfile, profile.bid, profile.name.c_str(), 0) != 0;
}

// The handle is looked up now and then stays fixed in the item, so accounts must be read again
// when a bank's place changes. A BID that isn't in the bank list gives kUnknownBankHandle.
EBAcctSetupItem ItemOf(const AcctSetupInfo& info) {
  EBAcctSetupItem item{};
  item.recordNumber = static_cast<int32_t>(info.recordId);
  item.bid = info.bankId;
  item.bankingEnabled = info.value110 != 0;
  item.billPayEnabled = info.value111 != 0;
  item.bankHandle = EBCache::MapBIDToHandle(info.bankId);
  // Each copy takes the size of the item's array, so the setup field must be at least that long.
  // The last byte is then set to zero, which ends a text that fills the array at the cost of its
  // last character.
  std::memcpy(item.routing, info.routingNumber, sizeof item.routing);
  item.routing[sizeof item.routing - 1] = '\0';
  item.accountType = static_cast<EBAccountType>(info.accountType);
  std::memcpy(item.accountNumber, info.accountNumber, sizeof item.accountNumber);
  item.accountNumber[sizeof item.accountNumber - 1] = '\0';
  item.webConnectPreferred = info.value121;
  std::memcpy(item.providerAccountId, info.text134, sizeof item.providerAccountId);
  item.providerAccountId[sizeof item.providerAccountId - 1] = '\0';
  std::memcpy(item.customerId, info.identifier, sizeof item.customerId);
  item.customerId[sizeof item.customerId - 1] = '\0';
  return item;
}

// Keeps the order in which the store returns the records; the searches for a first or n-th account
// follow it.
std::vector<EBAcctSetupItem> LoadAccounts(AppStore& store) {
  std::vector<EBAcctSetupItem> accounts;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  for (short next = 0; store.GetRecord(kEngineTypeAccount, kAllIds, nullptr, &data, &size, &id,
                                       nullptr, next, 0) != 0;
       next = 1) {
    AcctSetupInfo info;
    bool ok = VEBBank::ReadAcctSetupInfo(id, &info, data, size);
    store.FreeBuffer(data);
    data = nullptr;
    // Record number 0 stands for no account in the lookups, so such a record isn't listed.
    if (ok && id != 0) accounts.push_back(ItemOf(info));
    // The setup holds an account number and a customer id, so it is cleared on each round, whether
    // or not the record was usable.
    std::memset(&info, 0, sizeof info);
  }
  return accounts;
}

// The reference contains the bank's handle, not its BID, so it holds only while the bank keeps its
// place in the list. StringToAcctRef goes the other way.
bool ReferenceOf(const EBAcctSetupItem& item, StretchyString& out) {
  return EBCache::MakeAcctRefString(out, item.bankHandle, item.routing, item.accountType,
                                    item.accountNumber);
}

}  // namespace BankCache
