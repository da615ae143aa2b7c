// A payroll message in its reading window (form 404, "View Items") and on paper: the reading
// view of a bank message, whose text is the stored payroll message of an id; a print job of the
// host's printer with the payroll heading, the date and each line of the text as a row.
#pragma once

#include <cstdint>

#include "host/uicmd.h"
#include "host/win.h"

#include "payments/mail_views.h"
#include "payroll/payroll_items.h"

constexpr int32_t kFormPayrollMessageView = 404;
constexpr int32_t kFormPayrollServiceMessage = 403;
constexpr int32_t kPrintFormPayrollMessage = 737;
constexpr int32_t kPrintFormPayrollData = 738;

class PSMReadOnlyView : public HBMReadOnlyView {
 public:
  PSMReadOnlyView(bool fromOutbox, uint32_t messageId);
  ~PSMReadOnlyView() override;
  HWND CreateWindow() override;
  void FillFields(HWND form) override;
  long LoadStoredText(void* record) override;
  void Print(void* record) override;
  // A payroll message has no bank logo.
  void ShowBankLogo(HWND /*form*/) override {}
  bool FromOutbox() const { return m_fromOutbox; }
  void NoteShown() { m_shown = true; }

 private:
  bool m_fromOutbox;
  bool m_shown = false;
};

class PrintPSEmail : public PrintGeneric {
 public:
  // The job over the row (borrowed for the job).
  PrintPSEmail(PSOutboxItem* row, int32_t form);
  ~PrintPSEmail() override;
  // The heading fields: the payroll services' name, the date written, the details' title.
  short BuildFieldDataToPrint() override;
  // One row per line of the text (a line cut to 255 characters, an empty one a blank).
  short PrintTableData() override;

 private:
  PSOutboxItem* m_row;
};

// Opens the view of the message (the payroll service message window 403, when one is open,
// comes to the front instead); null for no message. The view is modal: it has closed when this
// returns.
HWND OpenPayrollMessageView(bool fromOutbox, uint32_t messageId);
