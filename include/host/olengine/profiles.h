// olengine: the FI profiles and brandings of the banks, and the banks waiting for an
// update of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class PinListItem;
struct EBOldBankInfoList;

// The banks whose profile and branding the next online session fetches. The list of the open
// company file is read on first use after it opened; Save keeps it in the company file.
class OlBIDRequestList {
 public:
  static OlBIDRequestList* TheOlBIDRequestList();
  int32_t GetNumBIDs() const { return static_cast<int32_t>(m_bids.size()); }
  void AddBID(uint32_t bid);
  void RemoveBID(uint32_t bid);
  uint32_t GetBID(int32_t index) const { return m_bids.at(static_cast<size_t>(index)); }
  void Clear() { m_bids.clear(); }
  // False when no company file is open or it cannot be written.
  bool Save();

 private:
  void Load();
  std::vector<uint32_t> m_bids;
  std::string m_company;
};

// A bank's FI profile response, as far as its message sets go.
class OlProfileRs {
 public:
  // The version of the message set of the tags (212, 213: bill payment); -1 when absent.
  short FindMsgSetVer(int32_t tag, int32_t versionTag) const;
  // The bill-pay message set of the version (-1: none).
  void SetBillPayMessageSetV1(short version, const OEBillPayMessageSetV1& set) {
    m_billPayVersion = version;
    m_billPay = set;
  }
  OEBillPayMessageSetV1* GetBillPayMessageSetV1() {
    return m_billPayVersion >= 0 ? &m_billPay : nullptr;
  }
  // A value of the bill-pay message set by its engine tag (376: extended payments); false
  // when the set does not hold the tag.
  bool GetBillPayValue(int32_t tag, int32_t* value) const;
  // The profile as its FI information record keeps it: loaded from the nested buffer of tag 1,
  // and written as tag 1 of the record's buffer. 0 on success.
  short LoadFromTagBuff(TagBuff& nested);
  short WriteToTagBuff(TagBuff& record) const;

 private:
  friend class OlFIInfoList;
  short m_billPayVersion = -1;
  OEBillPayMessageSetV1 m_billPay;
  bool m_hasExtendedPayment = false;
  int32_t m_extendedPayment = 0;
};

// A bank's FI information: its profile and what the bank's sign-on gave (engine type 1008,
// the user id kept enciphered).
class OlFIInfo {
 public:
  uint32_t GetBID() const { return m_bid; }
  // The user's sign-on id at the bank: the customer id of the bank's first account that has
  // one; "" when none has.
  std::string GetUserID() const;
  // The profile response; null when the information holds none.
  OlProfileRs* GetProfileRs() { return m_hasProfile ? &m_profile : nullptr; }
  const OlProfileRs* GetProfileRs() const { return m_hasProfile ? &m_profile : nullptr; }
  // Takes a copy of the profile response.
  void SetProfileRs(OlProfileRs* profile) {
    if (!profile) return;
    m_profile = *profile;
    m_hasProfile = true;
  }
  // An empty profile response attached to the information, to be loaded.
  OlProfileRs* AttachProfileRs() {
    m_profile = OlProfileRs();
    m_hasProfile = true;
    return &m_profile;
  }
  // When the FI information expires, and when the profile was last checked.
  OEDateTime& GetExpire() { return m_expire; }
  void SetExpire(OEDateTime date) { m_expire = date; }
  OEDateTime& GetLastProfCheck() { return m_lastProfCheck; }
  void SetLastProfCheck(OEDateTime date) { m_lastProfCheck = date; }
  // Set for information made from the engine's old bank list until a profile arrives.
  short GetIsTemp() const { return m_isTemp; }
  void SetIsTemp(short isTemp) { m_isTemp = isTemp; }
  uint32_t GetInfoID() const { return m_id; }  // 3 u32
  void SetInfoID(uint32_t id) { m_id = id; }
  // The user id as the information's record keeps it (6, enciphered there).
  const char* GetRecordUserID() const { return m_userId.c_str(); }
  void SetRecordUserID(const char* id) { m_userId = id ? id : ""; }
  const OEDateTime& GetFirstDate() const { return m_date4; }  // 4
  void SetFirstDate(const OEDateTime& date) { m_date4 = date; }
  const OEDateTime& GetSecondDate() const { return m_date7; }  // 7
  void SetSecondDate(const OEDateTime& date) { m_date7 = date; }
  int16_t GetValue8() const { return m_value8; }  // 8 i16
  void SetValue8(int16_t value) { m_value8 = value; }
  // Non-zero once the information changed and must be saved.
  short GetDirtyState() const { return m_dirty; }
  void SetDirtyState(short dirty) { m_dirty = dirty; }
  // The sign-on realm of the message set, by its tag and its version's tag (654 and 655:
  // sign-up); "" when the profile names none.
  std::string GetRealmForMsgSet(int32_t tag, int32_t versionTag) const;
  // Gives the entry the PIN rules of its realm's sign-on; false when the profile has none.
  bool ApplySignOnRules(PinListItem& item) const;

 private:
  friend class OlFIInfoList;
  uint32_t m_bid = 0;
  OlProfileRs m_profile;
  OEDateTime m_expire;
  OEDateTime m_lastProfCheck;
  short m_isTemp = 0;
  bool m_hasProfile = false;
  uint32_t m_id = 0;
  std::string m_userId;
  OEDateTime m_date4;
  OEDateTime m_date7;
  int16_t m_value8 = 0;
  short m_dirty = 0;
};

// The FI information the engine holds, one entry per bank whose FI profile it received.
class OlFIInfoList {
 public:
  static OlFIInfoList* TheOlFIInfoList();
  // The entry of the bank (the user is not told apart here); null when there is none. The
  // entry lives until the next call or the cache is freed.
  OlFIInfo* GetFIInfo(uint32_t bid, const char* user = nullptr);
  // A stand-in entry for a bank without a received profile, made from what the old bank list
  // or the bank cache knows of it; null when neither knows the bank. It lives until Free.
  OlFIInfo* CreateTempProfInfo(uint32_t bid, const char* user, const EBOldBankInfoList* oldBanks);
  void Free();

 private:
  std::vector<std::unique_ptr<OlFIInfo>> m_entries;
  std::vector<std::unique_ptr<OlFIInfo>> m_temporary;
};

// A change of a bank's online service provider that its branding announced.
class SPChangeInfo {
 public:
  // The change the engine holds for the bank; null when there is none. The caller deletes it.
  static SPChangeInfo* FindSPChangeInfo(uint32_t bid);
  uint32_t GetBID() const { return m_bid; }
  // 1 the accounts stay with the new provider, 2 a new user id may be needed and payments
  // may be redirected; the branding may name other values.
  int32_t GetMigrationType() const { return m_migrationType; }
  // The new provider becomes the bank's current one.
  void MigrateNewSPToOldSP() { m_current = true; }
  // 0 before the migration began, 3 once it is done.
  void SetMigrationStatus(int32_t status) { m_status = status; }
  int32_t GetMigrationStatus() const { return m_status; }
  // Keeps the change in the bank's profile: once the new provider is current and the
  // migration done, the bank no longer announces a change. False when the bank is unknown.
  bool WriteToVEB();

 private:
  uint32_t m_bid = 0;
  int32_t m_migrationType = 0;
  int32_t m_status = 0;
  bool m_current = false;
};

// A change of the bank's online service provider that its branding announces: where the new
// provider's profile is fetched.
class OEBrenSPChange {
 public:
  const std::string& GetSpProfileURL() const { return m_spProfileUrl; }

 private:
  friend class OlBrandList;
  std::string m_spProfileUrl;
};

// The branding details of a bank: who serves it, where its profile is fetched, how its
// customers reach it, and the service-provider change it may announce.
class OEBrenBrandDetails {
 public:
  const std::string& GetBillPayProcessorID() const { return m_billPayProcessor; }
  bool IsWebConnectPreferred() const { return m_webConnect; }
  const std::string& GetBrenBrandName() const { return m_brandName; }
  const std::string& GetURL() const { return m_url; }
  // The contacts the branding names; empty when it names none.
  const std::string& GetCSPhone() const { return m_csPhone; }
  const std::string& GetTSPhone() const { return m_tsPhone; }
  const std::string& GetFIProfileURL() const { return m_fiProfileUrl; }
  // Whether the bank's requests go through a processing centre.
  short GetBrenNPCFlag() const { return m_npcFlag; }
  // The texts of an announced service-provider change (the migration wizard's introduction
  // and closing); false when the branding announces none.
  bool HasSPChangeDetails() const { return m_hasSPChange; }
  const std::string& GetSPChangeIntroText() const { return m_spChangeIntro; }
  const std::string& GetSPChangeFinishText() const { return m_spChangeFinish; }
  // The announced change, null when the branding announces none.
  const OEBrenSPChange* GetSPChange() const { return m_hasSPChange ? &m_spChange : nullptr; }

  void SetBrandName(std::string name) { m_brandName = std::move(name); }
  void SetURL(std::string url) { m_url = std::move(url); }
  void SetCSPhone(std::string phone) { m_csPhone = std::move(phone); }
  void SetFIProfileURL(std::string url) { m_fiProfileUrl = std::move(url); }
  void SetBrenNPCFlag(short flag) { m_npcFlag = flag; }
  void SetSPChangeDetails(std::string intro, std::string finish) {
    m_hasSPChange = true;
    m_spChangeIntro = std::move(intro);
    m_spChangeFinish = std::move(finish);
  }

 private:
  friend class OlBrandList;
  std::string m_billPayProcessor;
  std::string m_csPhone;
  std::string m_tsPhone;
  std::string m_url;
  bool m_webConnect = false;
  std::string m_brandName;
  std::string m_fiProfileUrl;
  short m_npcFlag = 0;
  bool m_hasSPChange = false;
  std::string m_spChangeIntro;
  std::string m_spChangeFinish;
  OEBrenSPChange m_spChange;
};

// The engine hands a bank's old and new branding to the profile-and-branding adapter as
// these details.
using OlBrandDetails = OEBrenBrandDetails;

class OlBrandList {
 public:
  static OlBrandList* TheOlBrandList();
  // The branding of the bank; null when the engine has none. Valid until the next call.
  OEBrenBrandDetails* GetBrandDetails(uint32_t bid);

 private:
  OEBrenBrandDetails m_current;
};

#pragma GCC visibility pop
