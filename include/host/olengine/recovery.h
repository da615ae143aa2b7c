// olengine: error recovery, what the engine keeps of an interrupted connection.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#pragma GCC visibility push(default)

class SendQ;

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);

 protected:
  short m_upgrade = 0;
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
