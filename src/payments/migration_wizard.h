// The service-provider migration wizard: it tells the user what the bank changed, asks for a
// new user id when the provider needs one, stops the payments the old provider still holds,
// and makes the change current. Its progress lives in the alert, so that it resumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "host/win.h"

class OLBMigrationAlert;

// The payments of the redirect pane, one row each: the payment with its date and due date,
// under the columns "Payee", "Amount" and "Date".
class CPaymentList : public CTabList {
 public:
  // The list object of the pane and the list resource of its columns.
  static constexpr int32_t kObject = 1599;
  static constexpr int32_t kStyle = 97;
  struct Row {
    TargType payment;
    DateType32 date;
    DateType32 due;
  };

  CPaymentList() { SetStyle(kStyle); }
  // The rows become the payments, each once.
  void SetPayments(const std::vector<TargType>& payments);
  const std::vector<Row>& GetRows() const { return m_rows; }
  // A new text of the host's memory manager (the caller frees it): 0 the payee, 1 the amount,
  // 2 the payment date, 3 the due date; empty for a row outside the list.
  char* GetColText(int32_t row, int32_t column) override;
  // Draws a cell: the payee, the amount as its absolute value, the date.
  void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) override;

 private:
  std::string CellText(int32_t row, int32_t column, bool drawn) const;
  std::vector<Row> m_rows;
};

class CWizOLMigration {
 public:
  static constexpr uint16_t kPaneIntro = 1530;
  static constexpr uint16_t kPaneUserId = 1531;
  static constexpr uint16_t kPaneRedirect = 1532;
  static constexpr uint16_t kPaneFinish = 1533;
  // The frame's button states: 1280 off, 1281 on.
  static constexpr int32_t kButtonOff = 1280;
  static constexpr int32_t kButtonOn = 1281;

  // The alert stays the caller's. The entry starts with the bank's current user id.
  explicit CWizOLMigration(OLBMigrationAlert* alert);

  uint16_t GetFirstPane(uint16_t defaultPane);
  bool OnPaneEntered(uint16_t pane);
  // Always true; next is the pane to show (the same pane keeps the user there).
  bool GetNextPane(uint16_t pane, uint16_t& next);
  bool GetPreviousPane(uint16_t pane, uint16_t& previous);
  // The first query gives the Finish button, the others Next and Back.
  int32_t GetButtonState(uint16_t pane, int which) const;
  void OnFinish();
  // The recovery dialogue after a failed cancellation; true when it was settled.
  bool HandleError();

  // The pane's text, filled with the bank's name and the alert's texts.
  std::string PaneText(uint16_t pane) const;
  void SetEntry(const std::string& userId) { m_entry = userId; }
  const std::string& GetEntry() const { return m_entry; }
  // The pending bill payments of the bank shown on the redirect pane.
  void FillPaymentList();
  const std::vector<TargType>& GetPayments() const { return m_payments; }
  CPaymentList& PaymentList() { return m_list; }
  // Opens the bank's web site (https only): 0 in the embedded browser, 1 in the user's own
  // browser, 2 when it could not be opened.
  int BrowseFIOnline();

 private:
  OLBMigrationAlert* m_alert;  // not owned
  std::string m_entry;
  std::vector<TargType> m_payments;
  CPaymentList m_list;
};

// Runs the wizard for the alert, one user at a time (the single-user feature lock 51).
LX_EXPORT void DoMigrationWizard(OLBMigrationAlert* alert);
