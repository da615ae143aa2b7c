// The multiple transaction add form: the matching window's rows whose payee the company file
// recognises, each with a check mark, its payee and an account (from the payee's history where
// there is one), recorded as register transactions in one step and linked to their rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/trancore.h"

#include "accounts/statement_rows.h"
#include "matching/statement_lists.h"

struct DownloadDataTag;

constexpr int32_t kMultiAddForm = 3800;
constexpr int32_t kMultiAddTable = 3801;
constexpr int32_t kMultiAddColumns = 3802;
constexpr int32_t kMultiAddSelectAll = 3803;
constexpr int32_t kMultiAddSelectNone = 3804;
constexpr int32_t kMultiAddTitle = 3805;
constexpr int32_t kMultiAddIneligibleTitle = 3807;
constexpr int32_t kMultiAddIneligibleText = 3808;
constexpr int32_t kMultiAddSetAccount = 3812;
constexpr int32_t kMultiAddSetClass = 3813;
constexpr int32_t kMultiAddRecord = 11902;

// Views of the transactions the form makes beside deposits, checks and card charges.
constexpr int32_t kViewCardRefund = 4;
constexpr int32_t kViewGeneralJournal = 5;

struct MultiAddRow {
  OnlineStmtTxTag* row = nullptr;  // an element of the window's rows
  uint8_t selected = 1;
  std::string dateText;
  int32_t payee = 0;    // the name's record number; 0 for an empty payee
  int32_t account = 0;  // the distribution line's account; 0 for none
  std::string depositText;
  std::string paymentText;
  int32_t cls = 0;  // the class's record number; 0 for none
  int32_t propagated = 0;
};

class CMultiTxnAddForm {
 public:
  CMultiTxnAddForm(HWND window, DownloadDataTag* data, TxListTag* list, const CAccnt& source);
  virtual ~CMultiTxnAddForm();
  CMultiTxnAddForm(const CMultiTxnAddForm&) = delete;
  CMultiTxnAddForm& operator=(const CMultiTxnAddForm&) = delete;

  // Runs the form; its result, -1 when it is not shown.
  short DisplayForm();
  virtual bool OnFormCreate(HWND form);
  virtual long OnObjClick(int32_t object);
  virtual void OnTableDataChanged(int64_t row, int16_t column);
  // Records the marked rows; true when at least one was recorded.
  bool ProcessTransactions(int32_t& recorded, int32_t& failed);

  std::vector<MultiAddRow>& Rows() { return m_rows; }
  // What the last Record did: the transactions recorded and those that failed.
  int32_t Recorded() const { return m_recorded; }
  int32_t Failed() const { return m_failed; }
  const std::vector<OnlineStmtTxTag*>& Ineligible() const { return m_ineligible; }

 private:
  class Table;
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);
  void SelectAll(bool on);
  int32_t RowOfText(const std::string& text, const char* what, std::string& name) const;
  bool SetAccountFromText(const std::string& text);
  // "ROW CLASS": the class of a row, by its name; false (the field stays) when not found.
  bool SetClassFromText(const std::string& text);
  bool Record();
  bool DateAccepted(DateType32 date);

  std::vector<MultiAddRow> m_rows;
  std::vector<OnlineStmtTxTag*> m_ineligible;
  HWND m_form = nullptr;
  HWND m_window;
  DownloadDataTag* m_data;
  [[maybe_unused]] TxListTag* m_list;  // the window's register list; not read here
  CAccnt m_source;
  int32_t m_recorded = 0;
  int32_t m_failed = 0;
  std::unique_ptr<Table> m_table;
  std::unique_ptr<CIneligibleTxnList> m_ineligibleList;
  // The date warnings' answers (0 accepted, -1 declined) and whether each was asked in this
  // batch, by kind.
  enum { kDateClosed = 0, kDateFuture = 1, kDatePast = 2 };
  int8_t m_answers[3] = {0, 0, 0};
  uint8_t m_asked[3] = {0, 0, 0};
};
