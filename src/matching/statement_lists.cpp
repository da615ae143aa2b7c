// The statement list and the ineligible list: their columns, texts and drawing; status texts
// and the row order.
#include "matching/statement_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/utilcore/memory.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "matching/matching_state.h"

namespace {

// The least room a cell's buffer gets, not a limit: NewText allocates more when the text is
// longer.
constexpr size_t kCellTextSize = 256;
constexpr int32_t kHostErrorBadColumn = 1660;
constexpr int32_t kListStyleIneligible = 65;
constexpr int32_t kColorWhite = 0;

// Entries of string list 102: the amount column titles of bank, credit-card and other current
// liability accounts.
struct AmountTitles {
  // The account type this entry serves; the next two fields are places in the string list, not
  // texts.
  short type;
  short negative;
  short positive;
};
constexpr AmountTitles kAmountTitles[] = {
    {kAccntTypeBank, 300, 301},
    {kAccntTypeCreditCard, 302, 303},
    {kAccntTypeOtherCurrentLiability, 304, 305},
};

// Copies text into a zero-filled buffer from the host's memory manager, so it must go back through
// that manager's Free, as CIneligibleTxnList::DrawColField does. room is a minimum: a
// 300-character text with room 256 gets 301 bytes, the last one its terminator. Null when the
// allocation fails.
char* NewText(const std::string& text, size_t room) {
  room = std::max(room, text.size() + 1);
  auto* buffer = static_cast<char*>(Util::GetMemoryManager()->Allocate(room));
  if (!buffer) return nullptr;
  std::memset(buffer, 0, room);
  std::memcpy(buffer, text.data(), text.size());
  return buffer;
}

std::string MoneyText(const BalType& amount) {
  char text[kMoneyTextSize] = {};
  return Money2Str(text, amount, 0);
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  return DateToString(text, date, 2);
}

// Document numbers: numerically where both are numbers, else as texts.
int DocCompare(const char* a, const char* b) {
  // At most 18 digits, so that atoll cannot overflow a 64-bit value. An empty text, a sign or a
  // blank makes it a text rather than a number.
  auto number = [](const char* s) {
    return *s && std::strlen(s) <= 18 && std::strspn(s, "0123456789") == std::strlen(s);
  };
  if (number(a) && number(b)) {
    long long x = std::atoll(a);
    long long y = std::atoll(b);
    // Numbers that differ only in leading zeros, such as "0012" and "12", are equal here, and the
    // caller then orders the rows by date.
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return std::strcmp(a, b);
}

}  // namespace

// A null row gives an empty text; a text longer than size - 1 is cut, and out is still terminated.
void StatusText(const OnlineStmtTxTag* row, char* out, size_t size) {
  if (!out || size == 0) return;
  std::string text = row ? StatusText(*row) : "";
  std::snprintf(out, size, "%s", text.c_str());
}

std::string StatusText(const OnlineStmtTxTag& row) {
  std::string text = MatchStateText(row.MatchedStateType);
  // Only a Matched row with a match time goes on to get the time suffix.
  if (row.MatchedStateType != kMatchStateMatched || row.MatchTime == 0) return text;
  std::time_t when = static_cast<std::time_t>(row.MatchTime);
  std::tm local{};
  if (!localtime_r(&when, &local)) return text;
  // Twelve-hour clock: hours 0 and 12 both show as 12. 00:07 becomes " - 12:07AM" and 13:05
  // becomes " - 1:05PM".
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " - %d:%02d%s", hour, local.tm_min,
                local.tm_hour >= 12 ? "PM" : "AM");
  return text + suffix;
}

bool RowComesBefore(const OnlineStmtTxTag& a, const OnlineStmtTxTag& b) {
  const MatchingGlobals& m = Matching();
  // With matched rows not shown, the state outranks whichever column is sorted, so rows of one
  // state stand together and the column only orders them within it.
  if (m.showMatched == 0 && a.MatchedStateType != b.MatchedStateType)
    return a.MatchedStateType < b.MatchedStateType;
  auto earlier = [&] { return a.TransDate < b.TransDate; };
  switch (m.sortColumn) {
    case kSortDate:
      if (!(a.TransDate == b.TransDate)) return a.TransDate < b.TransDate;
      // Rows of one day are ordered by the check number as plain text, without DocCompare's
      // numeric comparison.
      return std::strcmp(a.CheckNum, b.CheckNum) < 0;
    case kSortCheckNum: {
      int order = DocCompare(a.CheckNum, b.CheckNum);
      return order != 0 ? order < 0 : earlier();
    }
    case kSortAmount:
      return a.Amount != b.Amount ? a.Amount < b.Amount : earlier();
    case kSortPayee: {
      int order = std::strcmp(a.Payee, b.Payee);
      return order != 0 ? order < 0 : earlier();
    }
    case kSortStatus:
      return a.MatchedStateType != b.MatchedStateType ? a.MatchedStateType < b.MatchedStateType
                                                      : earlier();
    default:
      // For an unknown sort column no row comes before another, so the stable sort leaves the rows
      // of one state in the order they had.
      return false;
  }
}

// Rows read from the file mostly come in order already.
void PutInOrder(std::vector<OnlineStmtTxTag>& rows,
                bool (*comesBefore)(const OnlineStmtTxTag&, const OnlineStmtTxTag&)) {
  // Rows already in order are not touched, so pointers to them stay valid. Past this line the
  // vector gets new storage: pointers into the old rows dangle and a saved index may mean another
  // row.
  if (std::is_sorted(rows.begin(), rows.end(), comesBefore)) return;
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // order holds old places: {2, 0, 1} puts the old third row first. Equal rows keep their order
  // because the places start out ascending and the sort is stable.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return comesBefore(rows[a], rows[b]); });
  std::vector<OnlineStmtTxTag> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(rows[i]);
  rows = std::move(sorted);
}

void SortRows(std::vector<OnlineStmtTxTag>& rows) { PutInOrder(rows, RowComesBefore); }

void AmountColumnTitles(short accountType, std::string& negative, std::string& positive) {
  negative.clear();
  positive.clear();
  for (const AmountTitles& t : kAmountTitles) {
    if (t.type != accountType) continue;
    negative = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, t.negative).c_str();
    positive = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, t.positive).c_str();
  }
}

// ---- the statement list ---------------------------------------------------------------------

OnlineStmtTabList::~OnlineStmtTabList() = default;

// Only a bad column answers false, which the callers report as a host error. A missing window
// state or a row outside it answers true with an empty text, so such a cell is simply blank.
bool OnlineStmtTabList::CellText(int32_t row, int32_t column, std::string& text) {
  text.clear();
  DownloadDataTag* data = Data();
  if (column < 0 || column > 5) return false;
  if (!data || row < 0 || static_cast<size_t>(row) >= data->rows.size()) return true;
  const OnlineStmtTxTag& r = data->rows[static_cast<size_t>(row)];
  switch (column) {
    case 0:
      text = StatusText(r);
      break;
    case 1:
      text = DateText(r.TransDate);
      break;
    case 2:
      text = r.CheckNum;
      break;
    case 3:
      // A row without a payee shows its memo instead.
      text = r.Payee[0] ? r.Payee : r.Memo;
      break;
    case 4:
      // The column already says the amount is negative, so the sign is dropped: -25.00 shows as
      // 25.00 here and leaves column 5 blank. A zero amount leaves both columns blank.
      if (r.Amount.IsNegative()) text = MoneyText(BalNegate(r.Amount));
      break;
    case 5:
      if (r.Amount > BalType()) text = MoneyText(r.Amount);
      break;
    default:
      break;
  }
  return true;
}

char* OnlineStmtTabList::GetColText(int32_t row, int32_t column) {
  std::string text;
  // After the error the empty text is still returned in a buffer, so the caller gets the same kind
  // of result either way.
  if (!CellText(row, column, text)) ErrorHandler(kHostErrorBadColumn, column, false);
  return NewText(text, kCellTextSize);
}

void OnlineStmtTabList::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  std::string text;
  int32_t row = LXDrawRecGetRow(draw);
  if (!CellText(row, column, text)) {
    ErrorHandler(kHostErrorBadColumn, column, false);
    return;
  }
  DownloadDataTag* data = Data();
  // Only the status cell of an Unmatched row is tinted, and only while the register is shown. The
  // row is checked again because CellText also succeeds for rows the state does not hold.
  bool tinted = column == 0 && data && data->showRegister && row >= 0 &&
                static_cast<size_t>(row) < data->rows.size() &&
                data->rows[static_cast<size_t>(row)].MatchedStateType == kMatchStateUnmatched;
  int32_t before = tinted ? LXDrawRecSetColor(draw, kStatusColorUnmatched) : 0;
  DrawStr(draw, text.c_str(), rect, GetColJust(column));
  // The draw record's former colour is put back so that the tint does not carry over into what is
  // drawn with it next.
  if (tinted) LXDrawRecSetColor(draw, before);
  // Drawing a status cell also refreshes the buttons, for the selected row and not for the one
  // being drawn.
  if (column == 0) MatchingUpdateButtons(data, GetSelRow());
}

long OnlineStmtTabList::FormMsgHandler(short message, int32_t row, int32_t flags) {
  if (message != kListMsgClick) return CTabList::FormMsgHandler(message, row, flags);
  // The base class handles the click first, so that GetSelRow below reads the selection as the
  // click left it.
  CTabList::Click(row, true);
  MatchingUpdateButtons(Data(), GetSelRow());
  MatchingGotoMatchedTarget(GetForm());
  return 1;
}

// ---- the ineligible list ------------------------------------------------------------------

CIneligibleTxnList::~CIneligibleTxnList() = default;

// The caller owns the returned buffer. A bad row, a bad column or a null element gives an empty
// text without a host error, unlike the statement list.
char* CIneligibleTxnList::GetColText(int32_t row, int32_t column) {
  if (!m_rows || row < 0 || static_cast<size_t>(row) >= m_rows->size() || column < 0 || column > 3)
    return NewText("", 1);
  const OnlineStmtTxTag* r = (*m_rows)[static_cast<size_t>(row)];
  if (!r) return NewText("", 1);
  switch (column) {
    case 0:
      return NewText(DateText(r->TransDate), 20);
    case 1:
      return NewText(r->Payee, std::strlen(r->Payee) + 1);
    case 2:
      // Whatever is not above zero goes in this column with its sign turned, so a zero amount is
      // shown here and not left blank.
      return NewText(r->Amount > BalType() ? "" : MoneyText(BalNegate(r->Amount)), kCellTextSize);
    default:
      return NewText(r->Amount > BalType() ? MoneyText(r->Amount) : "", kCellTextSize);
  }
}

void CIneligibleTxnList::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  char* text = GetColText(LXDrawRecGetRow(draw), column);
  DrawStr(draw, text ? text : "", rect, GetColJust(column));
  // GetColText allocated the text for this one drawing; without the Free each drawn cell would
  // leak a buffer.
  if (text) Util::GetMemoryManager()->Free(text);
}

bool CIneligibleTxnList::SetUp(HWND form, HINSTANCE instance, short accountType) {
  SetStyle(kListStyleIneligible);
  // The count is taken once, here: rows added to or removed from the borrowed vector later do not
  // change it.
  SetRowCount(m_rows ? static_cast<int32_t>(m_rows->size()) : 0);
  if (!SetFormObj(form, kIneligibleListObject, instance, kIneligibleListColumns)) return false;
  std::string negative;
  std::string positive;
  AmountColumnTitles(accountType, negative, positive);
  // An empty title means the account type has no entry in kAmountTitles; the column then keeps the
  // title it has.
  if (!negative.empty()) SetColTitle(2, negative.c_str());
  if (!positive.empty()) SetColTitle(3, positive.c_str());
  SetBackColor(kColorWhite);
  return true;
}
