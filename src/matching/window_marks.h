// The marks matching writes into register lines before Done writes the rows back: a line
// cleared as downloaded for a link, the bank's memo written into a line that had none. Each is
// kept in the company file in the write that makes it and forgotten in the write that settles
// it (its row written back), so that the marks of a window closed otherwise (cancelled, refused
// on the way, killed) are taken back, then or when the account's matching opens next. The marks
// of one write are kept in a few records of the account, not one for each line: a run of
// automatic matching marks thousands of lines, and Done settles them all at once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/toollib/locks.h"
#include "host/trancore.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

// The marks of one write.
struct LineMarks {
  std::vector<uint32_t> cleared;                        // lines set cleared as downloaded
  std::vector<std::pair<uint32_t, std::string>> memos;  // lines given this memo of the bank's
  bool Empty() const { return cleared.empty() && memos.empty(); }
};

// The module's records that hold an account's marks: their kind and their key.
inline constexpr short kLineMarksRecordKind = 1;  // the module's own, as the kept links
int64_t LineMarksKey(int32_t account);

// Keeps the marks of the account's lines, inside the caller's write when one is open; false
// when the file refused.
bool KeepLineMarks(int32_t account, const LineMarks& marks);
// Forgets the marks of the lines (cleared and memo), inside the caller's write.
bool ForgetLineMarks(int32_t account, const std::vector<uint32_t>& lines);
// Forgets the cleared mark of a line that is not cleared as downloaded any more.
bool ForgetClearedMark(int32_t account, uint32_t line);

// Takes back, in one write, the kept cleared marks of the account's lines in only (every line
// when null) and the memo marks of those of them in memosOf (all of them when null), forgetting
// the other memo marks of only's lines: a line still cleared as downloaded goes back to not
// cleared, a line still holding the memo written goes back to none. The locks of held serve
// their lines; the others are taken here, and a line another user holds keeps its marks for
// later (left counts them). False when the file refused: the marks stay kept.
bool TakeBackLineMarks(int32_t account, const std::unordered_set<uint32_t>* only,
                       const std::unordered_set<uint32_t>* memosOf,
                       const std::unordered_map<uint32_t, TargLock*>& held, size_t* left);

// The rows lose their links without a write of their own, and every mark of the window not
// settled by a row written back is taken back, with the memos of these rows (every memo when
// allMemos). False, with the rows unlinked all the same, when the file refused the write.
bool TakeBackWindowMarks(DownloadDataTag* data, const std::vector<OnlineStmtTxTag*>& rows,
                         bool allMemos);
