// The host accounts that are online at one bank, with the routing number and customer ID
// kept for the whole bank: every change of an account's online information goes through
// this list into the host account record and the engine's account setup.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "host/listlib.h"
#include "host/toollib/locks.h"

// One account's online information as pages and review tables hold it (102 bytes).
struct OnlineAccntInfoTag {
  char name[32];
  char routing[10];
  int16_t onlineType;  // 0 checking ... 4 line of credit, 6 none
  char number[33];
  uint8_t access;   // online account access (banking)
  uint8_t payment;  // online bill payment
  int16_t unused80;
  char tpAccountId[20];
};
static_assert(sizeof(OnlineAccntInfoTag) == 102, "the row record of the review tables");
static_assert(offsetof(OnlineAccntInfoTag, onlineType) == 42 &&
                  offsetof(OnlineAccntInfoTag, number) == 44 &&
                  offsetof(OnlineAccntInfoTag, access) == 77 &&
                  offsetof(OnlineAccntInfoTag, payment) == 78 &&
                  offsetof(OnlineAccntInfoTag, tpAccountId) == 82,
              "the offsets the review tables' columns name");

// The lock of the host's whole account list: while one user holds it, nobody else adds or
// renames accounts.
class CAccntListLock : public CLockBase {
 public:
  // True when granted; result (may be null) tells why not.
  bool Acquire(LockReturnInfoType* result);
};

class COnlineBank {
 public:
  // The bank of that BID (0: no bank); an unknown BID gives no bank.
  explicit COnlineBank(uint32_t bid);
  virtual ~COnlineBank() = default;
  COnlineBank(const COnlineBank&) = delete;
  COnlineBank& operator=(const COnlineBank&) = delete;
  uint32_t GetBID() const { return m_bid; }
  const char* GetBankName() const { return m_bankName; }

 protected:
  uint32_t m_bid = 0;
  char m_bankName[65] = {};
};

class COnlineBankAccnts : public COnlineBank {
 public:
  static constexpr short kMaxAccnts = 50;

  // Loads the bank's online accounts: those mapped to the bank whose engine record reads,
  // that are valid, not deleted, and online-enabled or disabled in the account map. A stale
  // entry (any other) is removed from the engine and the account map.
  explicit COnlineBankAccnts(uint32_t bid);
  // Releases the write locks the listed accounts hold.
  ~COnlineBankAccnts() override;

  short GetCount() const { return m_count; }
  CAccnt* GetNthAccnt(short index) const;
  // Appends a write-locked account with the information and saves it; 1 when added (the list
  // owns the account from then on), 0 without an account, when it is not write-locked, when
  // fifty are listed or when it could not be saved.
  short AddAccnt(CAccnt* account, OnlineAccntInfoTag* info);
  // The listed account at the index gives way to another (write-locked) one, which the list
  // owns from then on; its own routing number becomes the account's.
  bool ReplaceAccnt(short index, std::unique_ptr<CAccnt> account);
  // The listed account's online information into info (other fields kept).
  void GetNthAccntInfo(short index, OnlineAccntInfoTag* info) const;
  // Takes the information into the listed account and saves it; 1 when saved.
  short SetNthAccntInfo(short index, OnlineAccntInfoTag* info);
  // The same without the provider id and without saving.
  void UpdateNthAccntInfo(short index, const OnlineAccntInfoTag* info);
  // Renames, retypes and moves the listed (write-locked) host account under the host's
  // account-list lock; false (a delayed message queued) when the list is in use.
  bool SetNthAccntLXInfo(short index, const char* name, short type, const CAccnt* parent);
  // Writes the online part of one listed account (or of each) to the company file and the
  // engine, in one write: 1 when it landed, else 0 with nothing of it written.
  short SaveAccntInfoToDisk(short index);
  short SaveAccntInfoToDisk();
  // Write-locks every listed account that holds no lock yet; on a refusal releases them all
  // and answers false with the refusal in info.
  unsigned char LockAllAccounts(LockReturnInfoType* info);
  void ReleaseAllLocks();
  // Whether another account (of the list, or the engine's at this bank) has the number and
  // online type.
  unsigned char IsAccntNumberUsed(short index, const char* number, short type) const;
  // Whether the account has online transactions or mail waiting to be sent.
  unsigned char NthAccntHasPendingItems(short index) const;

  const char* GetBankRouting() const { return m_bankRouting; }
  void SetBankRouting(const char* routing);
  const char* GetCustomerID() const { return m_customerId; }
  void SetCustomerID(const char* id);
  const char* GetAccntRouting(short index) const;

 private:
  // The writes of one account's save, inside the caller's write.
  bool SaveOne(CAccnt& account, short index);
  // The routing number a listed account is saved with.
  const char* RoutingFor(short index) const;
  // The engine's account setup of the listed account from its online fields.
  bool RegisterWithEngine(CAccnt& account, const char* routing);

  std::array<std::unique_ptr<CAccnt>, kMaxAccnts> m_accnts;
  char m_routing[kMaxAccnts][10] = {};
  char m_bankRouting[10] = {};
  short m_count = 0;
  char m_customerId[40] = {};
};

// Queues the host's delayed message of a refused lock of the account list: in use (naming the
// holder) for state 3, else the list error.
void QueueAccountListLockMessage(const LockReturnInfoType& result);
