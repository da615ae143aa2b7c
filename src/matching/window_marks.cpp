// The matching window's marks of register lines, kept in the company file until their rows are
// written back: records of the module's own kind, one key per account and kind of mark (only
// the holder of the account's write lock, the window or session on it, writes them), numbered
// by the line's target.
#include "matching/window_marks.h"

#include <map>
#include <memory>
#include <set>

#include "host/toollib/records.h"

#include "base/log.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"

namespace {

constexpr short kMarkRecordKind = 1;  // the module's own records, as the kept links
constexpr int64_t kClearedMarkType = 2202;
constexpr int64_t kMemoMarkType = 2203;
constexpr uint32_t kMaxKeptMemo = 4096;

int64_t KeyOf(int64_t type, int32_t account) {
  return (type << 32) | static_cast<int64_t>(static_cast<uint32_t>(account));
}

std::vector<int32_t> Numbers(const std::vector<uint32_t>& lines) {
  return std::vector<int32_t>(lines.begin(), lines.end());
}

struct KeptMarks {
  std::set<uint32_t> cleared;
  std::map<uint32_t, std::string> memos;
};

KeptMarks ReadKept(int32_t account) {
  KeptMarks kept;
  DBKey cleared(kMarkRecordKind, KeyOf(kClearedMarkType, account));
  for (short found = cleared.First(); found == kDBFound; found = cleared.Next())
    kept.cleared.insert(static_cast<uint32_t>(cleared.GetNumber()));
  DBKey memos(kMarkRecordKind, KeyOf(kMemoMarkType, account));
  std::vector<char> text(kMaxKeptMemo);
  for (short found = memos.First(); found == kDBFound; found = memos.Next()) {
    uint32_t size = 0;
    if (memos.Read(text.data(), static_cast<uint32_t>(text.size()), &size) != kDBFound) continue;
    kept.memos[static_cast<uint32_t>(memos.GetNumber())] =
        std::string(text.data(), std::min<uint32_t>(size, kMaxKeptMemo));
  }
  return kept;
}

// A line's marks taken back where the line still holds them.
class RestoreLineMark : public CTargChange::TargChangeUnit {
 public:
  RestoreLineMark(bool cleared, const std::string* memo) : m_cleared(cleared), m_memo(memo) {}
  bool Apply(TargType& target) override {
    bool changed = false;
    if (m_cleared && target.GetClearedState() == kClearedDownloaded) {
      target.SetClearedState(kClearedNot);
      changed = true;
    }
    if (m_memo && target.GetStrMemo() == *m_memo) {
      target.SetStrMemo("");
      changed = true;
    }
    return changed;
  }

 private:
  bool m_cleared;
  const std::string* m_memo;  // the kept marks', which outlive the unit
};

}  // namespace

bool KeepLineMarks(int32_t account, const LineMarks& marks) {
  if (marks.Empty()) return true;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok = true;
  if (!marks.cleared.empty()) {
    std::vector<std::vector<unsigned char>> data(marks.cleared.size(),
                                                 std::vector<unsigned char>{1});
    for (bool kept : DBRecord::WriteAll(kMarkRecordKind, KeyOf(kClearedMarkType, account),
                                        Numbers(marks.cleared), data))
      ok = ok && kept;
  }
  if (ok && !marks.memos.empty()) {
    std::vector<int32_t> numbers;
    std::vector<std::vector<unsigned char>> data;
    for (const auto& [line, memo] : marks.memos) {
      numbers.push_back(static_cast<int32_t>(line));
      data.emplace_back(memo.begin(), memo.begin() + std::min<size_t>(memo.size(), kMaxKeptMemo));
    }
    for (bool kept :
         DBRecord::WriteAll(kMarkRecordKind, KeyOf(kMemoMarkType, account), numbers, data))
      ok = ok && kept;
  }
  return write.End(ok) && ok;
}

bool ForgetLineMarks(int32_t account, const std::vector<uint32_t>& lines) {
  if (lines.empty()) return true;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok =
      DBRecord::DeleteAll(kMarkRecordKind, KeyOf(kClearedMarkType, account), Numbers(lines)) &&
      DBRecord::DeleteAll(kMarkRecordKind, KeyOf(kMemoMarkType, account), Numbers(lines));
  return write.End(ok) && ok;
}

bool ForgetClearedMark(int32_t account, uint32_t line) {
  return DBRecord::DeleteAll(kMarkRecordKind, KeyOf(kClearedMarkType, account),
                             {static_cast<int32_t>(line)});
}

bool TakeBackLineMarks(int32_t account, const std::unordered_set<uint32_t>* only,
                       const std::unordered_set<uint32_t>* memosOf,
                       const std::unordered_map<uint32_t, TargLock*>& held, size_t* left) {
  if (left) *left = 0;
  KeptMarks kept = ReadKept(account);
  if (only) {
    std::erase_if(kept.cleared, [only](uint32_t line) { return !only->count(line); });
    std::erase_if(kept.memos, [only](const auto& memo) { return !only->count(memo.first); });
  }
  if (kept.cleared.empty() && kept.memos.empty()) return true;
  // The lines to write, each with what it takes back; memo marks of other lines are forgotten.
  struct Line {
    bool cleared = false;
    const std::string* memo = nullptr;
  };
  std::map<uint32_t, Line> lines;
  std::vector<uint32_t> forgottenMemos;
  for (uint32_t line : kept.cleared) lines[line].cleared = true;
  for (const auto& [line, memo] : kept.memos) {
    if (!memosOf || memosOf->count(line))
      lines[line].memo = &memo;
    else
      forgottenMemos.push_back(line);
  }
  std::vector<uint32_t> unheld;
  for (const auto& [line, marks] : lines)
    if (!held.count(line)) unheld.push_back(line);
  std::vector<TargLock::Request> requests;
  for (uint32_t line : unheld) requests.push_back({line, 0, 0});
  std::vector<std::unique_ptr<TargLock>> taken;
  std::vector<LockReturnInfoType> results;
  if (!requests.empty() && !TargLock::AcquireLocks(requests, taken, results)) return false;
  std::unordered_map<uint32_t, TargLock*> locks = held;
  for (size_t i = 0; i < unheld.size(); ++i) {
    if (taken[i]) {
      locks[unheld[i]] = taken[i].get();
      continue;
    }
    // A line deleted since is nothing to take back; one another user holds waits for later.
    if (results[i].lockState != kLockStateDeleted) {
      lines.erase(unheld[i]);
      if (left) ++*left;
    }
  }
  std::vector<CTargChange::LockedUnit> units;
  std::vector<uint32_t> clearedDone;
  std::vector<uint32_t> memosDone = forgottenMemos;
  for (const auto& [line, marks] : lines) {
    if (marks.cleared) clearedDone.push_back(line);
    if (marks.memo) memosDone.push_back(line);
    auto lock = locks.find(line);
    if (lock == locks.end() || !lock->second) continue;  // deleted: only its marks go
    units.push_back({lock->second, std::make_unique<RestoreLineMark>(marks.cleared, marks.memo)});
  }
  bool ok = false;
  {
    CompanyWriteScope write;
    ok = write.Began() && CTargChange::ExecuteChangeUnits(units) &&
         DBRecord::DeleteAll(kMarkRecordKind, KeyOf(kClearedMarkType, account),
                             Numbers(clearedDone)) &&
         DBRecord::DeleteAll(kMarkRecordKind, KeyOf(kMemoMarkType, account), Numbers(memosDone));
    ok = write.End(ok) && ok;
  }
  std::vector<CLockBase*> back;
  for (const std::unique_ptr<TargLock>& lock : taken) back.push_back(lock.get());
  CLockBase::UnlockAll(back);
  if (!ok) LogError(LX_HERE, "OLB::the marks of matched register lines could not be taken back");
  return ok;
}

bool TakeBackWindowMarks(DownloadDataTag* data, const std::vector<OnlineStmtTxTag*>& rows,
                         bool allMemos) {
  if (!data) return true;
  std::unordered_map<uint32_t, TargLock*> held;
  for (const OnlineStmtTxTag& row : data->rows)
    if (OnlineStmtLinkList* links = RowLinks(row))
      for (OnlineStmtLinkTag& link : links->links)
        if (link.pTargLock) held[link.targNum] = link.pTargLock.get();
  std::unordered_set<uint32_t> memosOf;
  for (const OnlineStmtTxTag* row : rows)
    if (OnlineStmtLinkList* links = RowLinks(*row))
      for (const OnlineStmtLinkTag& link : links->links) memosOf.insert(link.targNum);
  size_t left = 0;
  bool ok = TakeBackLineMarks(data->reg.account.GetRecNum(), nullptr, allMemos ? nullptr : &memosOf,
                              held, &left);
  for (OnlineStmtTxTag* row : rows)
    while (RowLinks(*row) && !RowLinks(*row)->links.empty())
      DownloadUndoOneLink(nullptr, data, row, 0, 0);
  return ok;
}
