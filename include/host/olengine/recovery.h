// olengine: error recovery, what the engine keeps of an interrupted connection (engine type
// 1012, one record per bank).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class SendQ;

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them. The tags of the record are given beside each value; the user id
// is kept enciphered.
class ErrorRecovery {
 public:
  ErrorRecovery() = default;
  virtual ~ErrorRecovery();
  short IsUpgrade();
  void SetUpgrade(short upgrade);
  // The bank of the interrupted connection.
  void SetBank(uint32_t bid);

  int64_t GetSessionTime() const { return m_sessionTime; }  // 0 i32
  void SetSessionTime(int64_t time) { m_sessionTime = time; }
  void AddRecoveryType(int16_t type) { m_recoveryTypes.push_back(type); }  // 1 i16, each
  const std::vector<int16_t>& GetRecoveryTypes() const { return m_recoveryTypes; }
  int16_t GetStatus() const { return m_status; }  // 2 i16
  void SetStatus(int16_t status) { m_status = status; }
  const char* GetUserID() const { return m_userId.c_str(); }  // 3 enciphered
  void SetUserID(const char* id) { m_userId = id ? id : ""; }
  uint32_t& GetBank() { return m_bank; }  // 5 u32
  uint32_t GetBank() const { return m_bank; }
  int16_t& Value6() { return m_value6; }  // 6 i16
  int16_t Value6() const { return m_value6; }
  int32_t& Value7() { return m_value7; }  // 7 i32
  int32_t Value7() const { return m_value7; }
  const char* GetURL() const { return m_url.c_str(); }  // 8
  void SetURL(const char* url) { m_url = url ? url : ""; }
  const char* GetSignonRealm() const { return m_signonRealm.c_str(); }  // 9
  void SetSignonRealm(const char* realm) { m_signonRealm = realm ? realm : ""; }
  const char* GetOldRecoveryID() const { return m_oldRecoveryId.c_str(); }  // 10
  void SetOldRecoveryID(const char* id) { m_oldRecoveryId = id ? id : ""; }
  int16_t& Value15() { return m_value15; }  // 15 i16
  int16_t Value15() const { return m_value15; }
  short IsPinChangeInProgress() const { return m_pinChange; }  // 16 i16
  void SetPinChangeInProgress(short on) { m_pinChange = on; }
  // The recovery's own part of its record, which the module's writer leaves to it: the
  // recovery types (1) and the status (2). 0 when written.
  virtual short WriteState(TagBuff& buffer) const;

  ErrorRecovery(const ErrorRecovery&) = delete;
  ErrorRecovery& operator=(const ErrorRecovery&) = delete;

 protected:
  short m_upgrade = 0;

 private:
  int64_t m_sessionTime = 0;
  std::vector<int16_t> m_recoveryTypes;
  int16_t m_status = 0;
  std::string m_userId;
  uint32_t m_bank = 0;
  int16_t m_value6 = 0;
  int32_t m_value7 = 0;
  std::string m_url;
  std::string m_signonRealm;
  std::string m_oldRecoveryId;
  int16_t m_value15 = 0;
  short m_pinChange = 0;
};

// The recovery of an OFX session, with the bank it was for and the session's own state (a
// nested buffer under tag 210, which holds no personal value).
class OfxErrorRecovery : public ErrorRecovery {
 public:
  explicit OfxErrorRecovery(const char* bankName) : m_bankName(bankName ? bankName : "") {}
  const std::string& GetBankName() const { return m_bankName; }
  // Takes the nested state of the current value of the buffer; false when it is no buffer.
  bool AddNestedTagReEncryption(TagBuff& buffer);
  // The nested state's enciphered request documents under the new key of a key change (read
  // with the old key, or already with the new one). False when one cannot be read (nothing is
  // changed then).
  bool ReSealNested(const unsigned char* oldKey, size_t oldKeyLength, const unsigned char* newKey);
  short WriteState(TagBuff& buffer) const override;

 private:
  std::string m_bankName;
  std::vector<unsigned char> m_nested;
  bool m_hasNested = false;
};

// The services a connection had in flight, as the recovery record keeps them.
enum RecoveryService : uint16_t {
  kRecoveryBanking = 1,
  kRecoveryBillPay = 2,
  kRecoveryInvest = 4,
  kRecoveryEmail = 8,
  kRecoveryCreditCard = 16,
};

// What the engine tells of one bank's interrupted connection: the bank's name, the user id
// and sign-on realm it signed on with, the services in flight, the number of requests in
// flight and when the connection was made (seconds since 1970, the host's clock).
class RecoveryInfo {
 public:
  const std::string& GetBankName() const { return m_bankName; }
  const std::string& GetUserID() const { return m_userId; }
  const std::string& GetSignonRealm() const { return m_realm; }
  uint16_t GetServices() const { return m_services; }
  uint16_t GetNumRequests() const { return m_requests; }
  uint16_t GetStatus() const { return m_status; }
  int64_t GetSessionTime() const { return m_sessionTime; }
  uint32_t GetBID() const { return m_bid; }
  bool IsBankingInRecovery() const { return (m_services & kRecoveryBanking) != 0; }
  bool IsBillPayInRecovery() const { return (m_services & kRecoveryBillPay) != 0; }
  bool IsInvestInRecovery() const { return (m_services & kRecoveryInvest) != 0; }
  bool IsEmailInRecovery() const { return (m_services & kRecoveryEmail) != 0; }
  bool IsCCInRecovery() const { return (m_services & kRecoveryCreditCard) != 0; }
  void Clear() { *this = RecoveryInfo(); }
  void Set(uint32_t bid, std::string bankName, std::string userId, std::string realm,
           uint16_t services, uint16_t requests, int64_t sessionTime) {
    m_bid = bid;
    m_bankName = std::move(bankName);
    m_userId = std::move(userId);
    m_realm = std::move(realm);
    m_services = services;
    m_requests = requests;
    m_sessionTime = sessionTime;
  }

 private:
  std::string m_bankName;
  std::string m_userId;
  std::string m_realm;
  uint16_t m_services = 0;
  uint16_t m_requests = 0;
  uint16_t m_status = 0;
  int64_t m_sessionTime = 0;
  uint32_t m_bid = 0;
};

// The recovery information of the named bank (null or "": of the first bank that has any);
// non-zero when the engine holds some. The information is read from the company file, so
// it outlives the process that was interrupted.
short GetRecoveryInfo(const char* bankName, RecoveryInfo& info);
// Whether an interrupted connection is to be completed now: 0 nothing to complete, 1 run the
// recovery session of the bank named in info, 2 the record cannot be completed (its bank is
// gone or the record is damaged) and is to be cleared. timeLimit, when not 0, makes older
// records than that many seconds count as 2.
short NPCRecoveryDesired(const char* bankName, RecoveryInfo& info, int64_t timeLimit);
// Forgets the recovery information of the bank (what was in flight is not re-sent); the
// second form that of the record info tells of, also when its bank is no longer known.
short ClearErrorRecovery(const char* bankName);
short ClearErrorRecovery(const RecoveryInfo& info);

#pragma GCC visibility pop
