// The register matching engine: whether a downloaded row and a register transaction are the
// same transaction, and how sure that is; the automatic match of a register list against the
// matching window's rows; the loose payee-name rule with aliases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/locks.h"
#include "host/trancore.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

enum MatchCode : int32_t {
  NO_MATCH = 0,
  MATCH_YES = 1,
  MATCH_POSSIBLE = 2,
};

// 0: amount, check number and dates decide; 1: the payee decides between MATCH_YES and
// MATCH_POSSIBLE; 3: amount and check number only.
enum MatchMode : int32_t {
  MATCH_MODE_NO_PAYEE = 0,
  MATCH_MODE_PAYEE = 1,
  MATCH_MODE_AMOUNT_AND_NUMBER = 3,
};

struct MatchCriteria {
  int32_t dateWindowDays;
  int32_t rowLookbackDays;
  int32_t todayLookbackDays;
};
constexpr MatchCriteria kMatchCriteria = {30, 60, 90};

// Transaction types whose check number decides a match: check, payment, direct debit.
bool IsCheckNumberType(int16_t transactionType);

class CTxnMatch {
 public:
  // form, data and list may be null for the jobs that do not need them.
  CTxnMatch(HWND form, DownloadDataTag* data, TxListTag* list);
  virtual ~CTxnMatch();
  CTxnMatch(const CTxnMatch&) = delete;
  CTxnMatch& operator=(const CTxnMatch&) = delete;

  // A row may be matched: eligible and Unmatched, or Not Recorded.
  bool CanBeMatched(const OnlineStmtTxTag* row) const;
  MatchCode CompareTransactions(OnlineStmtTxTag* bankRow, OnlineStmtTxTag* registerRow,
                                TargType* target, TxListTag* list, int32_t index);
  // Without a target, the target at the index of the list is read.
  MatchCode singleMatch(OnlineStmtTxTag* bankRow, OnlineStmtTxTag* registerRow, TargType* target,
                        TxListTag* list, int32_t index, MatchMode mode);
  MatchCode matchPayeeWithAliases(const char* bankPayee, const char* registerPayee,
                                  int32_t nameRecNum);
  // The window's row that best matches the register row; hint is a row index to try first
  // (-1 for none).
  OnlineStmtTxTag* searchForMatch(OnlineStmtTxTag* registerRow, TargType* target, TxListTag* list,
                                  int32_t index, int32_t hint);
  // Matches the register list against the window's rows; true when a lock or a link failed.
  bool autoMatch();
  // Writes the name and the memo of a matched target under the lock (taken here when null;
  // its outcome then in lockInfo); the lock is released.
  void updateRegisterTxn(TargType* target, CName* name, const char* memo,
                         std::unique_ptr<TargLock> lock, LockReturnInfoType* lockInfo);
  // Gives the new transaction's second line the account of the payee's latest transaction in
  // the list.
  void setAccountFromPayeeHistory(const char* payee, TxListTag* list, TransTag* trans);

 private:
  class LinkBatch;
  struct PlannedLink;
  // The register entry's best row (null for none, or an entry the run passes over), with the
  // entry's target read into target.
  OnlineStmtTxTag* SearchEntry(int32_t index, DateType32 low1, DateType32 low2, TargType& target);
  size_t MakeLinks(std::vector<PlannedLink>& plan, LinkBatch& batch,
                   std::unordered_set<uint32_t>& failed, bool& problem);
  bool LinkAlone(OnlineStmtTxTag* row, TargType& target, LinkBatch& batch);
  // The rows of each amount (in cents), in vector order: every other row fails the amount
  // test, so a search looks at these alone and finds what a scan of all rows would.
  std::pair<const int32_t*, const int32_t*> Candidates(const BalType& amount);
  // The register target (and its name) at the list's index, read once per search.
  bool TargetAt(TxListTag* list, int32_t index, TargType& target, std::string& name);
  // The text of a name of the names list, read once per job ("" for none).
  const std::string& NameOf(int32_t recNum);
  const std::vector<Util::TString>& AliasNames(int32_t nameRecNum);
  void ForgetReads();

  HWND m_form;
  DownloadDataTag* m_data;
  TxListTag* m_list;
  MatchCriteria m_criteria;

  struct AmountIndex {
    bool built = false;
    uint32_t generation = 0;
    size_t rows = 0;
    std::vector<std::pair<int64_t, int32_t>> byCents;  // (cents, row), ordered
    std::vector<int32_t> order;                        // the rows of byCents, in its order
    // Each amount's rows, [first, last) in order, in an open-addressed table: a run asks it
    // for every register entry, and most entries' amounts are in no row.
    struct Range {
      int64_t cents = 0;
      uint32_t first = 0;
      uint32_t last = 0;  // 0: a free slot
    };
    std::vector<Range> ranges;
    unsigned shift = 64;
    // A bit per hash of an amount some row has, small enough to stay in the cache: most
    // entries are answered here without a look at the table.
    std::vector<uint64_t> present;
    const Range* Find(int64_t cents) const;
    void Add(int64_t cents, uint32_t at);
  } m_index;
  struct TargetRead {
    bool valid = false;
    TxListTag* list = nullptr;
    int32_t index = -1;
    bool found = false;
    TargType target;
    std::string name;
  } m_read;
  // The targets of the run's coming entries, read a stretch at a time while a plan is made
  // inside the batch's write transaction (so they are what the file holds), and dropped before
  // the plan's writes. By list index: whether it was read, and the target.
  struct Prefetch {
    bool active = false;
    DateType32 low1;
    DateType32 low2;
    int32_t end = 0;  // the entries before it have been looked at
    size_t stretch = 0;
    struct Read {
      int32_t index;
      bool found;
      TargType target;
      bool taken = false;
    };
    std::vector<Read> targets;  // in rising index order
  } m_prefetch;
  void StartPrefetch(int32_t from, DateType32 low1, DateType32 low2);
  void StopPrefetch();
  // The target of the list's entry from the stretch read ahead; false when it is not there.
  bool Prefetched(TxListTag* list, int32_t index, TargType& target, bool& found);
  bool m_inSearch = false;
  // The register side of a search, its fields the search reads set for each entry: a row is
  // large, and a search runs for every entry.
  OnlineStmtTxTag m_entryRow{};
  std::unordered_map<int32_t, std::vector<Util::TString>> m_aliasNames;
  std::unordered_map<int32_t, std::string> m_names;
};

// The name without the digits and the characters !@#$%^()/\,. and blank.
void StripPayeeName(const char* name, char* stripped);
// The loose name rule: MATCH_YES when the stripped register name (longer than minLength) is a
// prefix of the stripped bank name, ignoring case; otherwise MATCH_POSSIBLE.
MatchCode ComparePayeeNames(const char* bankName, const char* registerName, int32_t minLength);
// The register list's fill callback of the matching window.
long MatchRegListCallback(TxListTag* list, unsigned event, void* data);

// Why a downloaded row and a register target match (or not), by the rules of the engine, in a
// sentence for the user ("check number 1042", "amount and payee, 2 days apart", ...).
std::string DescribeMatch(const OnlineStmtTxTag& bankRow, const TargType& target);
