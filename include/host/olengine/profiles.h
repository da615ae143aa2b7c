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

class OlBIDRequestList {
 public:
  // The list of the open company file (read from it on first use after it opened).
  static OlBIDRequestList* TheOlBIDRequestList();
  // Keeps the list in the company file, so the next session fetches what it names; false
  // when it could not be written.
  bool Save();
  int32_t GetNumBIDs() const { return static_cast<int32_t>(m_bids.size()); }
  void AddBID(uint32_t bid);
  void RemoveBID(uint32_t bid);
  uint32_t GetBID(int32_t index) const { return m_bids.at(static_cast<size_t>(index)); }
  void Clear() { m_bids.clear(); }

 private:
  std::vector<uint32_t> m_bids;
};

// A bank's FI profile response, as far as its message sets go.
class OlProfileRs {
 public:
  // The version of the message set of the tags (212, 213: bill payment); -1 when absent.
  short FindMsgSetVer(int32_t tag, int32_t versionTag) const;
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
  // The profile response; null when the information holds none.
  OlProfileRs* GetProfileRs() { return m_hasProfile ? &m_profile : nullptr; }
  const OlProfileRs* GetProfileRs() const { return m_hasProfile ? &m_profile : nullptr; }
  // An empty profile response attached to the information, to be loaded.
  OlProfileRs* AttachProfileRs() {
    m_profile = OlProfileRs();
    m_hasProfile = true;
    return &m_profile;
  }
  uint32_t GetInfoID() const { return m_id; }  // 3 u32
  void SetInfoID(uint32_t id) { m_id = id; }
  const char* GetUserID() const { return m_userId.c_str(); }  // 6 enciphered
  void SetUserID(const char* id) { m_userId = id ? id : ""; }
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
  OlFIInfo* GetFIInfo(uint32_t bid, const char* user);
  void Free();

 private:
  std::vector<std::unique_ptr<OlFIInfo>> m_entries;
};

// The branding details of a bank.
class OEBrenBrandDetails {
 public:
  const std::string& GetBillPayProcessorID() const { return m_billPayProcessor; }
  bool IsWebConnectPreferred() const { return m_webConnect; }

 private:
  friend class OlBrandList;
  std::string m_billPayProcessor;
  bool m_webConnect = false;
};

class OlBrandList {
 public:
  static OlBrandList* TheOlBrandList();
  // The branding of the bank; null when the engine has none. Valid until the next call.
  OEBrenBrandDetails* GetBrandDetails(uint32_t bid);

 private:
  OEBrenBrandDetails m_current;
};

#pragma GCC visibility pop
