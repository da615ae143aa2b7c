// The register matching engine.
//
// Map: the name rule (stripping, prefix comparison, aliases); one comparison of a downloaded
// row and a register row; the search over the window's rows; the automatic run over a
// register list; writing the bank's payee and memo into a matched target; the account from a
// payee's history; the register list's fill callback; the description of a match.
//
// A search looks only at the rows of the register row's amount (an index by amount, rebuilt
// when the rows are reordered), and an automatic run keeps the rows in place until it ends
// (the order of the rows that can still be matched does not change when rows become Matched),
// so a run costs the register's length plus the pairs of equal amounts, not their product. The
// register targets a run compares are read a stretch at a time, in one statement each.
#include "matching/txn_match.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"

#include "base/log.h"
#include "matching/alias_store.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"
#include "matching/payee_lookup.h"
#include "matching/statement_lists.h"
#include "matching/window_marks.h"

// A check of the engine's preconditions: its source context, which costs a text, is made only
// when the check fails (the engine checks on every comparison).
#define MATCH_CHECK(condition, text) ((condition) ? true : Verify(false, LX_HERE, text))

namespace {

constexpr size_t kStripRoom = 512;
constexpr const char kStripped[] = "1234567890!@#$%^()/\\,. ";
constexpr size_t kMaxChainLength = 64;  // a transaction has at most 64 lines

bool AliasingOff() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetOlbDisableAliasing();
}

// A check number read as the host's C run time reads a 32-bit long: blanks, a sign, digits;
// anything else gives 0, and a value out of range the nearest limit.
int32_t CheckNumberValue(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

bool AmountsAgree(const BalType& bank, const BalType& reg) {
  return bank == reg || (reg.IsEmpty() && bank.IsEmpty());
}

int32_t DaysApart(DateType32 a, DateType32 b) {
  int32_t x = Date2JDate(a);
  int32_t y = Date2JDate(b);
  return x > y ? x - y : y - x;
}

std::string NameText(int32_t recNum) {
  if (recNum <= 0) return "";
  CName name(recNum);
  return name.IsValid() ? name.GetName().c_str() : "";
}

void CopyPayee(OnlineStmtTxTag* row, const std::string& name) {
  Util::CopyToField(row->Payee, name.c_str());
}

}  // namespace

bool IsCheckNumberType(int16_t transactionType) {
  return transactionType == 10 || transactionType == 11 || transactionType == 14;
}

// ---- the name rule ----------------------------------------------------------------------------

namespace {

bool Dropped(char c) {
  static const std::array<bool, 256> kDropped = [] {
    std::array<bool, 256> dropped{};
    for (const char* p = kStripped; *p; ++p) dropped[static_cast<unsigned char>(*p)] = true;
    return dropped;
  }();
  return kDropped[static_cast<unsigned char>(c)];
}

// The name's first kStripRoom characters stripped into out (room for kStripRoom + 1); answers
// the length left.
size_t StripCut(const char* name, char* out) {
  size_t n = 0;
  for (const char* end = name + strnlen(name, kStripRoom); name != end; ++name)
    if (!Dropped(*name)) out[n++] = *name;
  out[n] = '\0';
  return n;
}

}  // namespace

void StripPayeeName(const char* name, char* stripped) {
  if (!stripped) return;
  size_t n = 0;
  for (const char* p = name ? name : ""; *p; ++p)
    if (!Dropped(*p)) stripped[n++] = *p;
  stripped[n] = '\0';
}

MatchCode ComparePayeeNames(const char* bankName, const char* registerName, int32_t minLength) {
  if (!bankName || !*bankName || !registerName || !*registerName) return MATCH_POSSIBLE;
  char bank[kStripRoom + 1];
  char reg[kStripRoom + 1];
  size_t regLength = StripCut(registerName, reg);
  if (regLength <= static_cast<size_t>(std::max(minLength, 0))) return MATCH_POSSIBLE;
  if (StripCut(bankName, bank) < regLength) return MATCH_POSSIBLE;
  for (size_t i = 0; i < regLength; ++i) {
    auto a = static_cast<unsigned char>(bank[i]);
    auto b = static_cast<unsigned char>(reg[i]);
    if ((a < 0x80 ? std::tolower(a) : a) != (b < 0x80 ? std::tolower(b) : b)) return MATCH_POSSIBLE;
  }
  return MATCH_YES;
}

// ---- the engine -------------------------------------------------------------------------------

CTxnMatch::CTxnMatch(HWND form, DownloadDataTag* data, TxListTag* list)
    : m_form(form), m_data(data), m_list(list), m_criteria(kMatchCriteria) {}

CTxnMatch::~CTxnMatch() = default;

bool CTxnMatch::CanBeMatched(const OnlineStmtTxTag* row) const {
  if (!MATCH_CHECK(row != nullptr, "Online statement pointer is invalid")) return false;
  return (row->MatchFlag == 1 && row->MatchedStateType == kMatchStateUnmatched) ||
         row->MatchedStateType == kMatchStateNotRecorded;
}

MatchCode CTxnMatch::CompareTransactions(OnlineStmtTxTag* bankRow, OnlineStmtTxTag* registerRow,
                                         TargType* target, TxListTag* list, int32_t index) {
  if (!MATCH_CHECK(bankRow != nullptr,
                   "Unable to acquire pointer to bank transaction to determine match quality"))
    return NO_MATCH;
  if (!CanBeMatched(bankRow)) return NO_MATCH;
  return singleMatch(bankRow, registerRow, target, list, index, MATCH_MODE_PAYEE);
}

MatchCode CTxnMatch::matchPayeeWithAliases(const char* bankPayee, const char* registerPayee,
                                           int32_t nameRecNum) {
  // One source context for the lines of every comparison: they come many at a time.
  static const Util::SourceContext kHere = LX_HERE;
  const bool trace = TraceWanted();
  if (trace)
    LogTrace(kHere, "Matching: stmt txn name is >%s<; register txn name is >%s<.",
             LoggedName(bankPayee).c_str(), LoggedName(registerPayee).c_str());
  MatchCode result = MATCH_POSSIBLE;
  if (!bankPayee || !*bankPayee || !registerPayee || !*registerPayee) {
    LogTrace(kHere, "Matching: either stmt txn or register txn has no name.");
  } else {
    result = ComparePayeeNames(bankPayee, registerPayee, 0);
    if (result == MATCH_YES || AliasingOff()) {
      LogTrace(kHere, "Matching: either stmt txn and register txn names matched or pref is off.");
    } else {
      LogTrace(kHere, "Matching: checking aliases for names list recnum %d.", nameRecNum);
      for (const Util::TString& alias : AliasNames(nameRecNum)) {
        if (trace)
          LogTrace(kHere, "Matching: checking alias >%s<.", LoggedName(alias.c_str()).c_str());
        result = ComparePayeeNames(bankPayee, alias.c_str(), 0);
        if (result == MATCH_YES) {
          if (trace)
            LogTrace(kHere, "Matching: stmt txn name matched alias >%s<.",
                     LoggedName(alias.c_str()).c_str());
          break;
        }
      }
    }
  }
  if (result == MATCH_POSSIBLE)
    LogTrace(kHere, "Matching: matchPayeeWithAliases returning MATCH_POSSIBLE.");
  else
    LogTrace(kHere, "Matching: matchPayeeWithAliases returning MATCH_YES.");
  return result;
}

const std::vector<Util::TString>& CTxnMatch::AliasNames(int32_t nameRecNum) {
  auto it = m_aliasNames.find(nameRecNum);
  if (it != m_aliasNames.end()) return it->second;
  std::vector<Util::TString> names;
  for (const auto& alias : OnlineBanking::AliasesOfName(nameRecNum))
    names.push_back(alias->GetAliasName());
  return m_aliasNames.emplace(nameRecNum, std::move(names)).first->second;
}

bool CTxnMatch::TargetAt(TxListTag* list, int32_t index, TargType& target, std::string& name) {
  if (!m_inSearch) m_read.valid = false;
  if (m_inSearch && m_read.valid && m_read.list == list && m_read.index == index) {
    target = m_read.target;
    name = m_read.name;
    return m_read.found;
  }
  bool found = false;
  if (!Prefetched(list, index, target, found)) found = TxListTargRead(list, index, &target) == 1;
  name = found ? NameOf(target.GetName()) : "";
  if (m_inSearch) {
    m_read.valid = true;
    m_read.list = list;
    m_read.index = index;
    m_read.found = found;
    m_read.target = target;
    m_read.name = name;
  }
  return found;
}

namespace {

// Entries whose targets are read in one statement: a plan that may end soon (at an entry matched
// alone) starts with a short stretch, and each next stretch is twice as long.
constexpr size_t kFirstPrefetch = 16;
constexpr size_t kMostPrefetch = 1024;

}  // namespace

void CTxnMatch::StartPrefetch(int32_t from, DateType32 low1, DateType32 low2) {
  m_prefetch.active = true;
  m_prefetch.low1 = low1;
  m_prefetch.low2 = low2;
  m_prefetch.end = from;
  m_prefetch.stretch = kFirstPrefetch;
  m_prefetch.targets.clear();
}

void CTxnMatch::StopPrefetch() {
  m_prefetch.active = false;
  m_prefetch.targets.clear();
}

bool CTxnMatch::Prefetched(TxListTag* list, int32_t index, TargType& target, bool& found) {
  if (!m_prefetch.active || !list || list != m_list) return false;
  auto find = [&] {
    return std::lower_bound(m_prefetch.targets.begin(), m_prefetch.targets.end(), index,
                            [](const Prefetch::Read& r, int32_t i) { return r.index < i; });
  };
  auto there = [&](std::vector<Prefetch::Read>::iterator at) {
    return at != m_prefetch.targets.end() && at->index == index && !at->taken;
  };
  auto it = find();
  if (!there(it) && index >= m_prefetch.end) {
    // The next stretch: the entries a search will compare (within the run's dates and, while
    // the amount index holds, of an amount some row has), from this one on.
    const bool byAmount = m_index.built && m_index.generation == m_data->rowsGeneration &&
                          m_index.rows == m_data->rows.size();
    std::vector<int32_t> indexes;
    const int32_t count = TxListGetCount(list);
    int32_t i = index;
    for (; i < count && indexes.size() < m_prefetch.stretch; ++i) {
      const TxListEntry* entry = TxListGetEntry(list, i);
      if (!entry || entry->date < m_prefetch.low1 || entry->date < m_prefetch.low2) continue;
      if (m_data->excludedTargets && m_data->excludedTargets->Contains(entry->targNum)) continue;
      if (byAmount && !m_index.Find(entry->amount.ToCents()) && i != index) continue;
      indexes.push_back(i);
    }
    m_prefetch.end = i;
    m_prefetch.stretch = std::min(m_prefetch.stretch * 2, kMostPrefetch);
    m_prefetch.targets.clear();
    std::vector<TargType> targets;
    std::vector<bool> read;
    if (TxListTargReadMany(list, indexes, targets, read)) {
      m_prefetch.targets.reserve(indexes.size());
      for (size_t k = 0; k < indexes.size(); ++k)
        m_prefetch.targets.push_back({indexes[k], read[k], std::move(targets[k]), false});
    }
    it = find();
  }
  if (!there(it)) return false;
  found = it->found;
  target = std::move(it->target);
  it->taken = true;  // a second read goes to the list
  return true;
}

const std::string& CTxnMatch::NameOf(int32_t recNum) {
  auto it = m_names.find(recNum);
  if (it == m_names.end()) it = m_names.emplace(recNum, NameText(recNum)).first;
  return it->second;
}

void CTxnMatch::ForgetReads() {
  m_read.valid = false;
  m_aliasNames.clear();
  m_names.clear();
}

MatchCode CTxnMatch::singleMatch(OnlineStmtTxTag* bankRow, OnlineStmtTxTag* registerRow,
                                 TargType* target, TxListTag* list, int32_t index, MatchMode mode) {
  bool haveBank = MATCH_CHECK(bankRow != nullptr, "The pointer to pBankTxn is not viable.");
  bool haveReg = MATCH_CHECK(registerRow != nullptr, "The pointer to pLorvanixTxn is not viable.");
  if (!haveBank || !haveReg) return NO_MATCH;
  if (!AmountsAgree(bankRow->Amount, registerRow->Amount)) return NO_MATCH;
  if (IsCheckNumberType(bankRow->TransactionType)) {
    int32_t registerNumber = CheckNumberValue(registerRow->CheckNum);
    if (registerNumber >= 1)
      return CheckNumberValue(bankRow->CheckNum) == registerNumber ? MATCH_YES : NO_MATCH;
  }
  if (mode == MATCH_MODE_AMOUNT_AND_NUMBER) return MATCH_YES;

  TargType local;
  std::string name;
  if (!target) {
    MATCH_CHECK(index >= 0, "No bank transaction is selected");
    TargetAt(list, index, local, name);
    target = &local;
  } else {
    name = NameOf(target->GetName());
  }
  if (!name.empty()) CopyPayee(registerRow, name);

  DateType32 later = std::max(bankRow->TransDate, registerRow->TransDate);
  DateType32 earlier = std::min(bankRow->TransDate, registerRow->TransDate);
  if (DateSub(later, m_criteria.dateWindowDays) >= earlier) return NO_MATCH;

  MatchCode payee = matchPayeeWithAliases(bankRow->Payee, registerRow->Payee, target->GetName());
  return mode == MATCH_MODE_NO_PAYEE ? MATCH_YES : payee;
}

namespace {

// Fibonacci hashing: the top bits of the product spread amounts that differ in few cents.
size_t SlotOf(int64_t cents, unsigned shift) {
  return static_cast<size_t>((static_cast<uint64_t>(cents) * 0x9E3779B97F4A7C15ull) >> shift);
}

constexpr unsigned kPresentBits = 18;  // 32 KB of bits
constexpr size_t kPresentWords = (size_t{1} << kPresentBits) / 64;

}  // namespace

std::pair<const int32_t*, const int32_t*> CTxnMatch::Candidates(const BalType& amount) {
  if (!m_index.built || m_index.generation != m_data->rowsGeneration ||
      m_index.rows != m_data->rows.size()) {
    m_index.byCents.clear();
    for (size_t i = 0; i < m_data->rows.size(); ++i)
      m_index.byCents.emplace_back(m_data->rows[i].Amount.ToCents(), static_cast<int32_t>(i));
    std::sort(m_index.byCents.begin(), m_index.byCents.end());  // rows of one amount in order
    m_index.order.clear();
    // At most half the slots taken, a power of two of them.
    unsigned bits = 4;
    while ((size_t{1} << bits) < m_index.byCents.size() * 2) ++bits;
    m_index.ranges.assign(size_t{1} << bits, AmountIndex::Range{});
    m_index.shift = 64 - bits;
    m_index.present.assign(kPresentWords, 0);
    for (size_t i = 0; i < m_index.byCents.size(); ++i) {
      const auto& [cents, row] = m_index.byCents[i];
      m_index.order.push_back(row);
      m_index.Add(cents, static_cast<uint32_t>(i));
    }
    m_index.built = true;
    m_index.generation = m_data->rowsGeneration;
    m_index.rows = m_data->rows.size();
  }
  // Most register amounts are no row's: a hash answers them without a search.
  const AmountIndex::Range* range = m_index.Find(amount.ToCents());
  if (!range) return {};
  const int32_t* base = m_index.order.data();
  return {base + range->first, base + range->last};
}

const CTxnMatch::AmountIndex::Range* CTxnMatch::AmountIndex::Find(int64_t cents) const {
  if (ranges.empty()) return nullptr;
  const size_t bit = SlotOf(cents, 64 - kPresentBits);
  if (!(present[bit / 64] & (uint64_t{1} << (bit % 64)))) return nullptr;
  const size_t mask = ranges.size() - 1;
  for (size_t i = SlotOf(cents, shift);; i = (i + 1) & mask) {
    const Range& range = ranges[i];
    if (range.last == 0) return nullptr;
    if (range.cents == cents) return &range;
  }
}

// The rows come in order of their amount, so an amount's rows are added one after another.
void CTxnMatch::AmountIndex::Add(int64_t cents, uint32_t at) {
  const size_t bit = SlotOf(cents, 64 - kPresentBits);
  present[bit / 64] |= uint64_t{1} << (bit % 64);
  const size_t mask = ranges.size() - 1;
  for (size_t i = SlotOf(cents, shift);; i = (i + 1) & mask) {
    Range& range = ranges[i];
    if (range.last == 0) {
      range = Range{cents, at, at + 1};
      return;
    }
    if (range.cents == cents) {
      range.last = at + 1;
      return;
    }
  }
}

OnlineStmtTxTag* CTxnMatch::searchForMatch(OnlineStmtTxTag* registerRow, TargType* target,
                                           TxListTag* list, int32_t index, int32_t hint) {
  if (!MATCH_CHECK(m_data != nullptr, "The handle to the bank statement list is invalid"))
    return nullptr;
  if (!MATCH_CHECK(registerRow != nullptr, "The pointer to the Lorvanix transaction is invalid."))
    return nullptr;
  if (!CanBeMatched(registerRow)) return nullptr;
  m_inSearch = true;
  m_read.valid = false;
  std::vector<OnlineStmtTxTag>& rows = m_data->rows;
  OnlineStmtTxTag* found = nullptr;
  if (hint >= 0 && static_cast<size_t>(hint) < rows.size() &&
      CompareTransactions(&rows[static_cast<size_t>(hint)], registerRow, target, list, index) ==
          MATCH_YES)
    found = &rows[static_cast<size_t>(hint)];
  OnlineStmtTxTag* best = nullptr;
  int32_t bestDistance = 0;
  auto [candidate, end] =
      found ? std::pair<const int32_t*, const int32_t*>() : Candidates(registerRow->Amount);
  for (; candidate != end; ++candidate) {
    OnlineStmtTxTag* row = &rows[static_cast<size_t>(*candidate)];
    MatchCode code = CompareTransactions(row, registerRow, target, list, index);
    if (code == MATCH_YES) {
      found = row;
      break;
    }
    if (code != MATCH_POSSIBLE) continue;
    int32_t distance = DaysApart(row->TransDate, registerRow->TransDate);
    if (!best || (bestDistance != 0 && bestDistance > distance)) {
      best = row;
      bestDistance = distance;
    }
  }
  m_inSearch = false;  // what the search read stays for the caller's next read of the target
  return found ? found : best;
}

// ---- the automatic run -------------------------------------------------------------------
//
// The run plans its links entry by entry, each as if made at once (its row Matched, so the
// searches after it pass the row over), then takes the planned targets' locks together and
// writes their memos and cleared states together. While the batch's write transaction has the
// company file nobody else can take or give back a lock, so a refused lock stays refused: the
// plan is made again from the refused entry on, knowing it, and the run ends with the links
// that linking one entry at a time would have made. An entry whose payee may need the user is
// matched alone, after the batch before it has ended.

// The writes of an automatic run land in batches, one write transaction each: a batch ends
// before the user is asked anything (so no one waits on the company file while the user
// thinks) and after kBatchLinks links (a fraction of a second of work, so other users wait no
// longer than that). Each batch's commit writes every page it changed once. When a batch cannot
// be kept, its links are taken back from the rows, which then match the file again.
class CTxnMatch::LinkBatch {
 public:
  explicit LinkBatch(DownloadDataTag* data) : m_data(data) {}
  ~LinkBatch() { End(); }
  LinkBatch(const LinkBatch&) = delete;
  LinkBatch& operator=(const LinkBatch&) = delete;
  void Begin() {
    if (!m_scope) m_scope = std::make_unique<CompanyWriteScope>();
  }
  size_t Room() const { return kBatchLinks - m_links.size(); }
  // In the file's write transaction: what was read since Begin still stands.
  bool Open() const { return m_scope && m_scope->IsOpen(); }
  void Linked(uint32_t txnId, uint16_t stateBefore) { m_links.push_back({txnId, stateBefore}); }
  // Ends the batch; false when its writes were not kept (its links are then undone). A batch
  // whose transaction could not begin wrote each link in a transaction of its own.
  bool End() {
    if (!m_scope) return true;
    bool kept = !m_scope->Began() || m_scope->End(true);
    m_scope.reset();
    if (!kept) Undo();
    m_links.clear();
    return kept;
  }

 private:
  static constexpr size_t kBatchLinks = 16384;
  struct Made {
    uint32_t txnId;
    uint16_t stateBefore;
  };
  void Undo() {
    std::unordered_map<uint32_t, OnlineStmtTxTag*> rows;
    for (OnlineStmtTxTag& row : m_data->rows) rows.emplace(row.TxnId, &row);
    for (const Made& made : m_links) {
      auto found = rows.find(made.txnId);
      if (found == rows.end()) continue;
      OnlineStmtTxTag& row = *found->second;
      OnlineStmtLinkList* links = RowLinks(row);
      if (links && !links->links.empty()) {
        uint32_t target = links->links.back().targNum;
        links->links.pop_back();  // its lock's row went with the batch
        RemoveRecNumFromList(m_data->linkedTargets.get(), target);
        RemoveRecNumFromList(m_data->excludedTargets.get(), target);
      }
      row.MatchedStateType = made.stateBefore;
      if (made.stateBefore == kMatchStateNotRecorded) m_data->notRecorded = 1;
      ++m_data->unmatchedCount;
      --m_data->autoMatchedCount;
    }
  }
  DownloadDataTag* m_data;
  std::unique_ptr<CompanyWriteScope> m_scope;
  std::vector<Made> m_links;
};

// A link the run has decided on and not yet made: the register entry, the row with the state
// it had, the target as read and whether the bank's memo goes into it.
struct CTxnMatch::PlannedLink {
  int32_t entry;
  OnlineStmtTxTag* row;
  uint16_t stateBefore;
  TargType target;
  bool memo;
};

namespace {

// The bank's memo written into a register target under its lock.
class SetTargetMemo : public CTargChange::TargChangeUnit {
 public:
  explicit SetTargetMemo(const char* memo) : m_memo(memo) {}
  bool Apply(TargType& target) override {
    target.SetStrMemo(m_memo);
    return true;
  }

 private:
  const char* m_memo;  // the row's, which outlives the unit
};

}  // namespace

OnlineStmtTxTag* CTxnMatch::SearchEntry(int32_t index, DateType32 low1, DateType32 low2,
                                        TargType& target) {
  const TxListEntry* entry = TxListGetEntry(m_list, index);
  if (!entry) return nullptr;
  if (m_data->excludedTargets && m_data->excludedTargets->Contains(entry->targNum)) return nullptr;
  if (entry->date < low1 || entry->date < low2) return nullptr;

  OnlineStmtTxTag& registerRow = m_entryRow;
  registerRow.TransDate = entry->date;
  registerRow.Amount = entry->amount;
  Util::CopyField(registerRow.CheckNum, entry->document);
  registerRow.Payee[0] = '\0';  // the search copies the target's name in
  registerRow.MatchedStateType = static_cast<uint16_t>(entry->matchState & 0xFFFF);
  registerRow.MatchFlag = 1;
  OnlineStmtTxTag* row = searchForMatch(&registerRow, nullptr, m_list, index, -1);
  if (!row) return nullptr;
  if (m_read.valid && m_read.list == m_list && m_read.index == index)
    target = std::move(m_read.target);
  else
    TxListTargRead(m_list, index, &target);
  m_read.valid = false;
  return row;
}

bool CTxnMatch::autoMatch() {
  if (!m_data || !m_list) return false;
  DateType32 today = GetSystemDate();
  DateType32 low1 = DateSub(today, m_criteria.todayLookbackDays);
  DateType32 earliest = today;
  for (const OnlineStmtTxTag& row : m_data->rows)
    if (!row.TransDate.IsNull() && row.TransDate < earliest) earliest = row.TransDate;
  DateType32 low2 = DateSub(earliest, m_criteria.rowLookbackDays);

  // Rows in the window's order stay in place until the run ends; rows out of order are put
  // in order by the first link, as a link with the window updated does.
  const bool deferBefore = m_data->deferSort;
  m_data->deferSort = std::is_sorted(m_data->rows.begin(), m_data->rows.end(), RowComesBefore);

  bool problem = false;
  LinkBatch batch(m_data);
  std::unordered_set<uint32_t> failed;  // targets whose lock was refused or whose link failed
  std::vector<PlannedLink> plan;
  const int32_t count = TxListGetCount(m_list);
  int32_t next = 0;
  while (next < count) {
    plan.clear();
    int32_t alone = -1;
    OnlineStmtTxTag* aloneRow = nullptr;
    TargType aloneTarget;
    int32_t i = next;
    batch.Begin();  // the plan's reads and its writes in one transaction of the file
    // Rows out of order are sorted by the first link, which moves them under the plan: until
    // then a plan holds one link.
    const size_t room = m_data->deferSort ? batch.Room() : 1;
    StartPrefetch(i, low1, low2);
    for (; i < count && plan.size() < room; ++i) {
      TargType target;
      OnlineStmtTxTag* row = SearchEntry(i, low1, low2, target);
      if (!row) continue;
      if (row->Payee[0] && NameOf(target.GetName()).empty()) {
        alone = i;
        aloneRow = row;
        aloneTarget = std::move(target);
        break;
      }
      if (failed.count(target.GetThisTarg())) {
        problem = true;
        continue;
      }
      bool memo = target.GetStrMemo().empty() && row->Memo[0];
      plan.push_back({i, row, row->MatchedStateType, std::move(target), memo});
      row->MatchedStateType = kMatchStateMatched;
    }
    StopPrefetch();  // the plan's writes and the user's answers change what was read
    size_t made = MakeLinks(plan, batch, failed, problem);
    if (made < plan.size()) {
      next = plan[made].entry;
      continue;
    }
    if (batch.Room() == 0 && !batch.End()) problem = true;
    next = i;
    if (alone >= 0) {
      if (!batch.End()) problem = true;  // the user may be asked: nothing waits on the file
      if (LinkAlone(aloneRow, aloneTarget, batch)) problem = true;
      next = alone + 1;
    }
  }
  if (!batch.End()) problem = true;
  m_data->deferSort = deferBefore;
  if (m_data->sortPending && !deferBefore) {
    m_data->sortPending = false;
    SortDownloadRows(m_data);
  }
  return problem;
}

// Makes the plan's links up to the first whose lock is refused; answers how many were made
// (or failed for good). The rows of the links not made are back in their states.
size_t CTxnMatch::MakeLinks(std::vector<PlannedLink>& plan, LinkBatch& batch,
                            std::unordered_set<uint32_t>& failed, bool& problem) {
  if (plan.empty()) return 0;
  batch.Begin();
  std::vector<TargLock::Request> requests;
  requests.reserve(plan.size());
  for (const PlannedLink& p : plan)
    requests.push_back({p.target.GetThisTarg(), p.target.GetType(), p.target.GetMasterNum()});
  std::vector<std::unique_ptr<TargLock>> locks;
  std::vector<LockReturnInfoType> results;
  TargLock::AcquireLocks(requests, locks, results);  // refused by the file: no lock at all

  // Every refusal holds for the batch; the links after the first are planned again.
  size_t granted = 0;
  while (granted < plan.size() && locks[granted]) ++granted;
  auto giveBack = [&](size_t from, size_t to) {
    std::vector<CLockBase*> back;
    for (size_t k = from; k < to; ++k) {
      if (!locks[k]) failed.insert(plan[k].target.GetThisTarg());
      back.push_back(locks[k].get());
    }
    CLockBase::UnlockAll(back);
    for (size_t k = to; k-- > from;) plan[k].row->MatchedStateType = plan[k].stateBefore;
  };
  giveBack(granted, plan.size());

  // The memo first, then the cleared state, each one write of the target, as the link after
  // the memo's own write would have them.
  std::vector<CTargChange::LockedUnit> units;
  std::vector<size_t> marks(granted, SIZE_MAX);
  // The plan's targets were read in the batch's transaction, so nobody wrote them since.
  const bool readStands = batch.Open();
  for (size_t k = 0; k < granted; ++k) {
    const TargType* asRead = readStands ? &plan[k].target : nullptr;
    if (plan[k].memo)
      units.push_back(
          {locks[k].get(), std::make_unique<SetTargetMemo>(plan[k].row->Memo), false, asRead});
    if (plan[k].target.GetClearedState() == kClearedNot) {
      marks[k] = units.size();
      units.push_back({locks[k].get(), std::make_unique<SetTargetAsDownloaded>(), false, asRead});
    }
  }
  // The marks are kept in the same write, so that a window closed without Done takes them back.
  LineMarks kept;
  for (size_t k = 0; k < granted; ++k) {
    if (plan[k].memo) kept.memos.emplace_back(plan[k].target.GetThisTarg(), plan[k].row->Memo);
    if (marks[k] != SIZE_MAX) kept.cleared.push_back(plan[k].target.GetThisTarg());
  }
  bool written = false;
  {
    CompanyWriteScope marking;
    written = marking.Began() && KeepLineMarks(m_data->reg.account.GetRecNum(), kept) &&
              CTargChange::ExecuteChangeUnits(units);
    written = marking.End(written) && written;
  }
  if (!written) {
    // Nothing was written: these links failed, and the plan is made again without them.
    for (size_t k = 0; k < granted; ++k) failed.insert(plan[k].target.GetThisTarg());
    giveBack(0, granted);
    return 0;
  }
  m_read.valid = false;
  for (size_t k = 0; k < granted; ++k) {
    PlannedLink& p = plan[k];
    p.row->MatchedStateType = p.stateBefore;
    if (marks[k] != SIZE_MAX && !units[marks[k]].landed) {
      // The target was found under its lock, so this does not happen; a link that cannot mark
      // its target is not made.
      problem = true;
      locks[k].reset();
      continue;
    }
    if (p.memo) {
      TargType changed = p.target;
      changed.SetStrMemo(p.row->Memo);
      NotifyTargetChanged(changed);
    }
    uint32_t txnId = p.row->TxnId;
    LinkLockedTarget(m_form, m_data, p.row, p.target, std::move(locks[k]), 0, true);
    ++m_data->autoMatchedCount;
    m_data->deferSort = true;
    batch.Linked(txnId, p.stateBefore);
  }
  return granted;
}

// One entry matched on its own: its payee has no name in the register, so the user may be asked
// for one under the target's lock before the link is made.
bool CTxnMatch::LinkAlone(OnlineStmtTxTag* row, TargType& target, LinkBatch& batch) {
  bool problem = false;
  CName name;
  LockReturnInfoType lockInfo;
  std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&lockInfo, target.GetThisTarg(), -2,
                                                       target.GetType(), target.GetMasterNum()));
  if (lock) {
    lock->ApplyTo(target);
    FindNameForPayee(name, row->Payee);
    ForgetReads();  // the user may have made a name or an alias
  }
  batch.Begin();
  const int32_t account = m_data->reg.account.GetRecNum();
  const char* memo = target.GetStrMemo().empty() && row->Memo[0] ? row->Memo : nullptr;
  // The memo's mark is kept before the memo is written: a mark whose memo never landed takes
  // nothing back. A memo whose mark the file refused is not written.
  if (memo && !KeepLineMarks(account, {{}, {{target.GetThisTarg(), std::string(memo)}}})) {
    memo = nullptr;
    problem = true;
  }
  if (name.IsValid() || memo) {
    updateRegisterTxn(&target, name.IsValid() ? &name : nullptr, memo, std::move(lock), &lockInfo);
    if (lockInfo.lockState != kLockStateGranted) problem = true;
  }
  lock.reset();

  LockReturnInfoType linkInfo;
  uint32_t txnId = row->TxnId;
  uint16_t stateBefore = row->MatchedStateType;
  if (DownloadLinkTarget(m_form, m_data, row, &target, 0, &linkInfo, true)) {
    ++m_data->autoMatchedCount;
    m_data->deferSort = true;
    batch.Linked(txnId, stateBefore);
    if (batch.Room() == 0 && !batch.End()) problem = true;
  } else {
    // No link, no memo of the bank's in the line.
    const std::unordered_set<uint32_t> line = {target.GetThisTarg()};
    if (memo) TakeBackLineMarks(account, &line, nullptr, {}, nullptr);
    problem = true;
  }
  return problem;
}

void CTxnMatch::updateRegisterTxn(TargType* target, CName* name, const char* memo,
                                  std::unique_ptr<TargLock> lock, LockReturnInfoType* lockInfo) {
  bool withName = name && name->IsValid();
  if (!target || (!withName && !memo)) return;
  LockReturnInfoType local;
  LockReturnInfoType& info = lockInfo ? *lockInfo : local;
  if (!lock) {
    lock.reset(TargLock::AcquireLock(&info, target->GetThisTarg(), -2, target->GetType(),
                                     target->GetMasterNum()));
    if (!lock) return;
    lock->ApplyTo(*target);
  } else {
    info.lockState = kLockStateGranted;
  }
  ForgetReads();
  if (withName) {
    target->SetName(name->GetRecNum());
    if (target->GetLinkedLines()) {
      uint32_t next = target->GetNextTarg();
      for (size_t steps = 0; next != 0 && next != target->GetThisTarg() && steps < kMaxChainLength;
           ++steps) {
        TargType chained;
        if (!chained.ReadThis(next) || chained.GetType() != target->GetType()) break;
        if (chained.GetLinkedLines()) break;
        next = chained.GetNextTarg();
        LockReturnInfoType chainedInfo;
        std::unique_ptr<TargLock> chainedLock(TargLock::AcquireLock(
            &chainedInfo, chained.GetThisTarg(), -2, chained.GetType(), chained.GetMasterNum()));
        if (!chainedLock) continue;
        chainedLock->ApplyTo(chained);
        chained.SetSiblingName(name->GetRecNum());
        chained.Write(0, 1);
        chainedLock.reset();
        NotifyTargetChanged(chained);
      }
    }
  }
  if (memo) target->SetStrMemo(memo);
  target->Write(0, 1);
  lock.reset();
  NotifyTargetChanged(*target);
}

void CTxnMatch::setAccountFromPayeeHistory(const char* payee, TxListTag* list, TransTag* trans) {
  if (!payee || !*payee || !list || !trans || trans->GetNumTargets() < 2) return;
  TargType* second = trans->GetTargetByIndex(1);
  if (!second || CAccnt(second->GetAccnt()).IsValid()) return;
  for (int32_t i = TxListGetCount(list) - 1; i >= 0; --i) {
    TargType entry;
    if (TxListTargRead(list, i, &entry) != 1) continue;
    if (ComparePayeeNames(payee, NameOf(entry.GetName()).c_str(), 1) != MATCH_YES) continue;
    TransTag history;
    if (history.ReadTrans(entry.GetMasterNum(), 0, 0) != 1) continue;
    TargType* line = history.GetTargetByIndex(1);
    if (!line) continue;
    if (!line->GetLinkedLines() || history.GetNumTargets() <= 2) {
      second->SetAccnt(line->GetAccnt());
      return;
    }
  }
}

long MatchRegListCallback(TxListTag* /*list*/, unsigned event, void* data) {
  switch (event) {
    case kTxListEventDateOrder:
    case kTxListEventFillAtOnce:
    case kTxListEventKeepCurrent:
      return 1;
    case kTxListEventFill:
    case kTxListEventRefill: {
      auto* fill = static_cast<TxListFillData*>(data);
      if (!fill || !fill->target || !fill->entry) return 0;
      const TargType& target = *fill->target;
      TxListEntry& entry = *fill->entry;
      Util::CopyToField(entry.document, target.GetDocument().c_str());
      entry.amount = target.GetAmount();
      entry.masterNum = static_cast<uint32_t>(target.GetMasterNum());
      entry.date = target.GetDate();
      if (target.GetClearedState() == kClearedDownloaded) entry.matchState = kMatchStateMatched;
      return 0;
    }
    case kTxListEventFetchNeeds:
      if (auto* criteria = static_cast<TCritType*>(data)) {
        SetTargetFetchNeedsForMatchableItemType(criteria);
        criteria->SetFetch(kFetchDocument);
      }
      return 0;
    default:
      return 0;
  }
}

std::string DescribeMatch(const OnlineStmtTxTag& bankRow, const TargType& target) {
  if (!AmountsAgree(bankRow.Amount, target.GetAmount())) return "the amounts differ";
  if (IsCheckNumberType(bankRow.TransactionType)) {
    int32_t registerNumber = CheckNumberValue(target.GetDocument().c_str());
    if (registerNumber >= 1) {
      if (CheckNumberValue(bankRow.CheckNum) == registerNumber)
        return "amount and check number " + std::to_string(registerNumber);
      return "the check numbers differ";
    }
  }
  int32_t days = DaysApart(bankRow.TransDate, target.GetDate());
  if (days >= kMatchCriteria.dateWindowDays)
    return "the dates are " + std::to_string(days) + " days apart";
  std::string apart = days == 0   ? "same day"
                      : days == 1 ? "1 day apart"
                                  : std::to_string(days) + " days apart";
  std::string name = NameText(target.GetName());
  if (!bankRow.Payee[0] || name.empty()) return "amount, " + apart + " (no payee to compare)";
  if (ComparePayeeNames(bankRow.Payee, name.c_str(), 0) == MATCH_YES)
    return "amount and payee, " + apart;
  if (!AliasingOff())
    for (const auto& alias : OnlineBanking::AliasesOfName(target.GetName()))
      if (ComparePayeeNames(bankRow.Payee, alias->GetAliasName().c_str(), 0) == MATCH_YES)
        return "amount and payee alias \"" + std::string(alias->GetAliasName().c_str()) + "\", " +
               apart;
  return "amount, " + apart + " (payee differs)";
}
