// The lists that show downloaded rows: the matching window's statement list and the add
// form's list of rows whose payee is not recognized, a row's status text, and the stable
// order of the matching window's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/formlib.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

// List-column resources and the add form's list object.
constexpr int32_t kStatementListColumns = 316;
constexpr int32_t kIneligibleListColumns = 3806;
constexpr int32_t kIneligibleListObject = 3809;
constexpr int32_t kStatusColorUnmatched = 14;  // the host palette's colour of Unmatched rows

// A row's status text into out (room for size bytes): "Unmatched", "Added", "Matched" (with
// " - h:mmAM" of the match time in local time when it has one), "Not Recorded", "Deleted",
// else "?????".
void StatusText(const OnlineStmtTxTag* row, char* out, size_t size);
std::string StatusText(const OnlineStmtTxTag& row);

// Sorts the rows in place, stably, by the module-wide sort column and show-matched flag.
void SortRows(std::vector<OnlineStmtTxTag>& rows);
// Sorts the rows in place, stably, by comesBefore. A row is large: the order is found on their
// places and each row then moved once.
void PutInOrder(std::vector<OnlineStmtTxTag>& rows,
                bool (*comesBefore)(const OnlineStmtTxTag&, const OnlineStmtTxTag&));
// Whether row a comes before row b in that order.
bool RowComesBefore(const OnlineStmtTxTag& a, const OnlineStmtTxTag& b);

// The titles of the two amount columns (negative amounts, positive amounts) for an account
// type; both empty for a type that has none.
void AmountColumnTitles(short accountType, std::string& negative, std::string& positive);

// The matching window's statement list: row i is element i of the window state's rows (the
// list's reference value).
class OnlineStmtTabList : public CTabList {
 public:
  OnlineStmtTabList() = default;
  ~OnlineStmtTabList() override;
  long FormMsgHandler(short message, int32_t row, int32_t flags) override;
  void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) override;
  char* GetColText(int32_t row, int32_t column) override;

  // The cell's text; false for a column outside 0 to 5 or a row the state does not hold.
  bool CellText(int32_t row, int32_t column, std::string& text);
  DownloadDataTag* Data() const { return static_cast<DownloadDataTag*>(GetRefCon()); }
};

// The add form's list of rows whose payee is not recognized: row i is element i of the rows.
class CIneligibleTxnList : public CTabList {
 public:
  // rows: borrowed from the add form, which outlives the list.
  explicit CIneligibleTxnList(const std::vector<OnlineStmtTxTag*>* rows) : m_rows(rows) {}
  ~CIneligibleTxnList() override;
  void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) override;
  char* GetColText(int32_t row, int32_t column) override;
  // Binds the list to the add form's object 3809 with its columns, style 65, a white ground,
  // the amount titles of the account type and a row for each ineligible row.
  bool SetUp(HWND form, HINSTANCE instance, short accountType);

 private:
  const std::vector<OnlineStmtTxTag*>* m_rows;
};
