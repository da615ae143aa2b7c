// The FI profiles and brandings the engine holds, as far as the banks' profiles in the bank
// cache carry them: a bank has an FI profile once one was received for it.
#include <string.h>

#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"

#include "olengine/bank_cache.h"

namespace {

constexpr int32_t kTagBillPayMessageSet = 212;
constexpr int32_t kTagBillPayMessageSetVersion = 213;
constexpr int32_t kTagExtendedPayment = 376;

}  // namespace

short OlProfileRs::FindMsgSetVer(int32_t tag, int32_t versionTag) const {
  if (tag != kTagBillPayMessageSet || versionTag != kTagBillPayMessageSetVersion) return -1;
  return m_billPayVersion;
}

bool OlProfileRs::GetBillPayValue(int32_t tag, int32_t* value) const {
  if (m_billPayVersion < 0 || tag != kTagExtendedPayment || !m_hasExtendedPayment) return false;
  if (value) *value = m_extendedPayment;
  return true;
}

namespace {

// The tags of a profile response inside its FI information record.
enum ProfileTag : uint16_t {
  kProfileBillPayVersion = 1,
  kProfilePmtDateModel = 2,
  kProfileDayOff = 3,
  kProfileExtendedPayment = 4,
};
constexpr uint16_t kTagProfileResponse = 1;

}  // namespace

short OlProfileRs::LoadFromTagBuff(TagBuff& nested) {
  *this = OlProfileRs();
  if (!nested.IsValid()) return kTagCorrupt;
  uint16_t tag = 0;
  short result = kTagOk;
  while (result == kTagOk && nested.GetNextTag(&tag) == kTagOk) {
    int16_t i16 = 0;
    switch (tag) {
      case kProfileBillPayVersion:
        result = nested.Read(m_billPayVersion);
        break;
      case kProfilePmtDateModel:
        result = nested.Read(i16);
        m_billPay.SetPmtDateModel(i16);
        break;
      case kProfileDayOff:
        result = nested.Read(i16);
        if (i16 < kOEMonday || i16 > kOESunday) return kTagWrongKind;
        m_billPay.AddProcessingDayOff(static_cast<OEDayOfWeek>(i16));
        break;
      case kProfileExtendedPayment:
        result = nested.Read(m_extendedPayment);
        m_hasExtendedPayment = true;
        break;
      default:
        result = nested.SkipTag();
        break;
    }
  }
  return result;
}

short OlProfileRs::WriteToTagBuff(TagBuff& record) const {
  TagBuff nested;
  short result = nested.PutI16(kProfileBillPayVersion, m_billPayVersion);
  if (result == kTagOk) result = nested.PutI16(kProfilePmtDateModel, m_billPay.GetPmtDateModel());
  for (short i = 0; result == kTagOk && i < m_billPay.GetNumProcessingDaysOff(); ++i)
    result = nested.PutI16(kProfileDayOff, m_billPay.GetProcessingDaysOff(i));
  if (result == kTagOk && m_hasExtendedPayment)
    result = nested.PutI32(kProfileExtendedPayment, m_extendedPayment);
  return result == kTagOk ? record.PutNested(kTagProfileResponse, nested) : result;
}

const EBOldBankInfoList* EBCache::GetOldBankInfoList() {
  static const EBOldBankInfoList none;
  return &none;
}

OlFIInfoList* OlFIInfoList::TheOlFIInfoList() {
  static OlFIInfoList list;
  return &list;
}

OlFIInfo* OlFIInfoList::GetFIInfo(uint32_t bid, const char* /*user*/) {
  EBBankProfile profile;
  if (!EBCache::GetBankProfile(bid, profile) || !profile.hasFIProfile) return nullptr;
  for (const std::unique_ptr<OlFIInfo>& entry : m_entries)
    if (entry->m_bid == bid) return entry.get();
  auto entry = std::make_unique<OlFIInfo>();
  entry->m_bid = bid;
  entry->m_hasProfile = true;
  OlProfileRs& rs = entry->m_profile;
  rs.m_billPayVersion = profile.billPayMsgSetVersion;
  rs.m_hasExtendedPayment = profile.extendedPayment != 0;
  rs.m_extendedPayment = profile.extendedPayment;
  m_entries.push_back(std::move(entry));
  return m_entries.back().get();
}

OlFIInfo* OlFIInfoList::CreateTempProfInfo(uint32_t bid, const char* /*user*/,
                                           const EBOldBankInfoList* /*oldBanks*/) {
  // The old bank list is empty in this system: the bank cache alone can know the bank.
  EBBankProfile profile;
  if (bid == 0 || !EBCache::GetBankProfile(bid, profile)) return nullptr;
  auto entry = std::make_unique<OlFIInfo>();
  entry->m_bid = bid;
  m_temporary.push_back(std::move(entry));
  return m_temporary.back().get();
}

void OlFIInfoList::Free() {
  m_entries.clear();
  m_temporary.clear();
}

std::string OlFIInfo::GetUserID() const {
  const char* bank = EBCache::MapBIDToBankName(m_bid);
  char id[33] = {};
  if (!bank || !EBCache::GetSSNForBank(bank, id, sizeof id)) return {};
  std::string user = id;
  ::explicit_bzero(id, sizeof id);
  return user;
}

SPChangeInfo* SPChangeInfo::FindSPChangeInfo(uint32_t bid) {
  EBBankProfile profile;
  if (!EBCache::GetBankProfile(bid, profile) || !profile.spChange) return nullptr;
  auto* info = new SPChangeInfo();
  info->m_bid = bid;
  info->m_migrationType = profile.spMigrationType;
  info->m_status = profile.spMigrationStatus;
  return info;  // the caller deletes it
}

bool SPChangeInfo::WriteToVEB() {
  EBBankProfile profile;
  if (!EBCache::GetBankProfile(m_bid, profile)) return false;
  profile.spChange = !(m_current && m_status == 3);
  profile.spMigrationStatus = m_status;
  return EBCache::AddBankProfile(profile) != kUnknownBankHandle;
}

// A bank's branding is kept in its profile: downloads (olengine/session/branding.cpp) write
// it there, and the details are read back from it.
OlBrandList* OlBrandList::TheOlBrandList() {
  static OlBrandList list;
  return &list;
}

OEBrenBrandDetails* OlBrandList::GetBrandDetails(uint32_t bid) {
  EBBankProfile profile;
  if (!EBCache::GetBankProfile(bid, profile)) return nullptr;
  m_current = OEBrenBrandDetails();
  m_current.m_billPayProcessor = profile.billPayProcessor;
  m_current.m_webConnect = profile.webConnectPreferred;
  m_current.m_brandName = profile.brandName.empty() ? profile.name : profile.brandName;
  m_current.m_npcFlag = profile.brandNpcFlag;
  if (!profile.spChangeIntro.empty() || !profile.spChangeFinish.empty() ||
      !profile.spProfileUrl.empty()) {
    m_current.m_hasSPChange = true;
    m_current.m_spChangeIntro = profile.spChangeIntro;
    m_current.m_spChangeFinish = profile.spChangeFinish;
    m_current.m_spChange.m_spProfileUrl = profile.spProfileUrl;
  }
  m_current.m_fiProfileUrl = profile.url;
  m_current.m_csPhone = profile.customerServicePhone;
  m_current.m_tsPhone = profile.technicalServicePhone;
  m_current.m_url = profile.brandUrl;
  return &m_current;
}
