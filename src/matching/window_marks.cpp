// The matching window's marks of register lines, kept in the company file until their rows are
// written back: records of the module's own kind under one key for each account (only the
// holder of the account's write lock, the window or session on it, writes them). Each record
// holds the marks of one write, or the share of them that fits a record, numbered in the order
// written: for each line its target, which marks it holds, and the memo written. A line marked
// by several writes is in several records; the latest memo is the one the line holds.
#include "matching/window_marks.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "host/toollib/records.h"

#include "base/log.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"

namespace {

constexpr int64_t kMarksType = 2204;
constexpr uint32_t kMaxKeptMemo = 4096;
constexpr size_t kRecordRoom = 400;
constexpr uint8_t kClearedBit = 1;
constexpr uint8_t kMemoBit = 2;

struct Mark {
  uint32_t line = 0;
  bool cleared = false;
  bool hasMemo = false;
  std::string memo;
  bool Empty() const { return !cleared && !hasMemo; }
};

struct MarkRecord {
  int32_t number = 0;
  std::vector<Mark> marks;
};

// A mark as stored: its line (4 bytes), what it marks (1), then with a memo the memo's length
// (2) and its bytes.
size_t EncodedSize(const Mark& mark) { return 5 + (mark.hasMemo ? 2 + mark.memo.size() : 0); }

void Encode(const Mark& mark, std::vector<unsigned char>& out) {
  const size_t at = out.size();
  out.resize(at + EncodedSize(mark));
  std::memcpy(&out[at], &mark.line, sizeof mark.line);
  out[at + 4] =
      static_cast<unsigned char>((mark.cleared ? kClearedBit : 0) | (mark.hasMemo ? kMemoBit : 0));
  if (!mark.hasMemo) return;
  const auto size = static_cast<uint16_t>(mark.memo.size());
  std::memcpy(&out[at + 5], &size, sizeof size);
  std::memcpy(&out[at + 7], mark.memo.data(), size);
}

// False when the bytes are not marks as Encode writes them.
bool Decode(const std::vector<unsigned char>& bytes, std::vector<Mark>& marks) {
  for (size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 5) return false;
    Mark mark;
    std::memcpy(&mark.line, &bytes[at], sizeof mark.line);
    const uint8_t what = bytes[at + 4];
    if (what == 0 || (what & ~(kClearedBit | kMemoBit)) != 0) return false;
    at += 5;
    mark.cleared = (what & kClearedBit) != 0;
    mark.hasMemo = (what & kMemoBit) != 0;
    if (mark.hasMemo) {
      uint16_t size = 0;
      if (bytes.size() - at < sizeof size) return false;
      std::memcpy(&size, &bytes[at], sizeof size);
      at += sizeof size;
      if (size > kMaxKeptMemo || bytes.size() - at < size) return false;
      mark.memo.assign(reinterpret_cast<const char*>(&bytes[at]), size);
      at += size;
    }
    marks.push_back(std::move(mark));
  }
  return true;
}

// The marks in records, as many to a record as fit.
std::vector<std::vector<unsigned char>> Packed(const std::vector<Mark>& marks) {
  std::vector<std::vector<unsigned char>> records;
  for (const Mark& mark : marks) {
    if (records.empty() || records.back().size() + EncodedSize(mark) > kRecordRoom)
      records.emplace_back();
    Encode(mark, records.back());
  }
  return records;
}

// The account's records in the order written, in one read. One the module cannot read is left
// as it is and logged.
std::vector<MarkRecord> ReadRecords(int32_t account) {
  std::vector<MarkRecord> records;
  for (const DBKey::Record& stored : DBKey(kLineMarksRecordKind, LineMarksKey(account)).ReadAll()) {
    MarkRecord record{stored.number, {}};
    if (!Decode(stored.data, record.marks)) {
      LogError(LX_HERE, "OLB::a record of the marks of matched register lines cannot be read");
      continue;
    }
    records.push_back(std::move(record));
  }
  return records;
}

struct KeptMarks {
  std::set<uint32_t> cleared;
  std::map<uint32_t, std::string> memos;
};

KeptMarks Merged(const std::vector<MarkRecord>& records) {
  KeptMarks kept;
  for (const MarkRecord& record : records)
    for (const Mark& mark : record.marks) {
      if (mark.cleared) kept.cleared.insert(mark.line);
      if (mark.hasMemo) kept.memos[mark.line] = mark.memo;  // a later write's memo holds
    }
  return kept;
}

// Takes the cleared marks of clearedOf's lines and the memo marks of memosOf's out of the
// records read, inside the caller's write: a record left with none is deleted, one that lost
// some is written again.
bool Forget(int32_t account, std::vector<MarkRecord>& records,
            const std::unordered_set<uint32_t>& clearedOf,
            const std::unordered_set<uint32_t>& memosOf) {
  std::vector<int32_t> emptied;
  std::vector<int32_t> numbers;
  std::vector<std::vector<unsigned char>> data;
  for (MarkRecord& record : records) {
    bool changed = false;
    for (Mark& mark : record.marks) {
      if (mark.cleared && clearedOf.count(mark.line)) {
        mark.cleared = false;
        changed = true;
      }
      if (mark.hasMemo && memosOf.count(mark.line)) {
        mark.hasMemo = false;
        changed = true;
      }
    }
    if (!changed) continue;
    std::erase_if(record.marks, [](const Mark& mark) { return mark.Empty(); });
    if (record.marks.empty()) {
      emptied.push_back(record.number);
      continue;
    }
    numbers.push_back(record.number);
    data.push_back(Packed(record.marks).front());  // fewer marks than it held: they fit
  }
  if (emptied.empty() && numbers.empty()) return true;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok = DBRecord::DeleteAll(kLineMarksRecordKind, LineMarksKey(account), emptied);
  if (ok)
    for (bool written :
         DBRecord::WriteAll(kLineMarksRecordKind, LineMarksKey(account), numbers, data))
      ok = ok && written;
  return write.End(ok) && ok;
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

// TakeBackLineMarks on the records already read.
bool TakeBack(int32_t account, std::vector<MarkRecord>& records,
              const std::unordered_set<uint32_t>* only, const std::unordered_set<uint32_t>* memosOf,
              const std::unordered_map<uint32_t, TargLock*>& held, size_t* left) {
  KeptMarks kept = Merged(records);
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
  std::unordered_set<uint32_t> memosDone;
  for (uint32_t line : kept.cleared) lines[line].cleared = true;
  for (const auto& [line, memo] : kept.memos) {
    if (!memosOf || memosOf->count(line))
      lines[line].memo = &memo;
    else
      memosDone.insert(line);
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
  std::unordered_set<uint32_t> clearedDone;
  for (const auto& [line, marks] : lines) {
    if (marks.cleared) clearedDone.insert(line);
    if (marks.memo) memosDone.insert(line);
    auto lock = locks.find(line);
    if (lock == locks.end() || !lock->second) continue;  // deleted: only its marks go
    units.push_back({lock->second, std::make_unique<RestoreLineMark>(marks.cleared, marks.memo)});
  }
  bool ok = false;
  {
    CompanyWriteScope write;
    ok = write.Began() && CTargChange::ExecuteChangeUnits(units) &&
         Forget(account, records, clearedDone, memosDone);
    ok = write.End(ok) && ok;
  }
  std::vector<CLockBase*> back;
  for (const std::unique_ptr<TargLock>& lock : taken) back.push_back(lock.get());
  CLockBase::UnlockAll(back);
  if (!ok) LogError(LX_HERE, "OLB::the marks of matched register lines could not be taken back");
  return ok;
}

}  // namespace

int64_t LineMarksKey(int32_t account) {
  return (kMarksType << 32) | static_cast<int64_t>(static_cast<uint32_t>(account));
}

bool KeepLineMarks(int32_t account, const LineMarks& marks) {
  if (marks.Empty()) return true;
  // One mark for each line, whatever it holds.
  std::map<uint32_t, Mark> byLine;
  for (uint32_t line : marks.cleared) byLine[line].cleared = true;
  for (const auto& [line, memo] : marks.memos) {
    Mark& mark = byLine[line];
    mark.hasMemo = true;
    mark.memo = memo.substr(0, kMaxKeptMemo);
  }
  std::vector<Mark> written;
  written.reserve(byLine.size());
  for (auto& [line, mark] : byLine) {
    mark.line = line;
    written.push_back(std::move(mark));
  }
  std::vector<std::vector<unsigned char>> data = Packed(written);
  DBKey key(kLineMarksRecordKind, LineMarksKey(account));
  const int32_t last = key.Last() == kDBFound ? key.GetNumber() : 0;
  if (last > INT32_MAX - static_cast<int64_t>(data.size())) return false;
  std::vector<int32_t> numbers;
  for (size_t i = 0; i < data.size(); ++i) numbers.push_back(last + 1 + static_cast<int32_t>(i));
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok = true;
  for (bool kept : DBRecord::WriteAll(kLineMarksRecordKind, LineMarksKey(account), numbers, data))
    ok = ok && kept;
  return write.End(ok) && ok;
}

bool ForgetLineMarks(int32_t account, const std::vector<uint32_t>& lines) {
  if (lines.empty()) return true;
  std::vector<MarkRecord> records = ReadRecords(account);
  const std::unordered_set<uint32_t> of(lines.begin(), lines.end());
  return Forget(account, records, of, of);
}

bool ForgetClearedMark(int32_t account, uint32_t line) {
  std::vector<MarkRecord> records = ReadRecords(account);
  return Forget(account, records, {line}, {});
}

bool TakeBackLineMarks(int32_t account, const std::unordered_set<uint32_t>* only,
                       const std::unordered_set<uint32_t>* memosOf,
                       const std::unordered_map<uint32_t, TargLock*>& held, size_t* left) {
  if (left) *left = 0;
  std::vector<MarkRecord> records = ReadRecords(account);
  return TakeBack(account, records, only, memosOf, held, left);
}

bool TakeBackWindowMarks(DownloadDataTag* data, const std::vector<OnlineStmtTxTag*>& rows,
                         bool allMemos) {
  if (!data) return true;
  const int32_t account = data->reg.account.GetRecNum();
  std::vector<MarkRecord> records = ReadRecords(account);
  bool ok = true;
  if (!records.empty()) {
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
    ok = TakeBack(account, records, nullptr, allMemos ? nullptr : &memosOf, held, &left);
  }
  for (OnlineStmtTxTag* row : rows)
    while (RowLinks(*row) && !RowLinks(*row)->links.empty())
      DownloadUndoOneLink(nullptr, data, row, 0, 0);
  return ok;
}
