// The payroll message view and its printing.
#include "payroll/payroll_view.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/mail_print.h"

namespace {

constexpr int32_t kObjText = 430;
constexpr uint16_t kMaxViewText = 16384;
constexpr short kEventLineCount = 18;
constexpr uint16_t kFieldHeading = 726;
constexpr uint16_t kFieldDate = 727;
constexpr uint16_t kFieldDetails = 731;
constexpr uint16_t kFieldLine = 732;
constexpr short kTextPayrollServices = 1;
constexpr short kTextDetailsTitle = 24;
constexpr int32_t kReportPayroll = 66;
constexpr int32_t kPrintFont = 0x000B001C;  // 11-point text, in the print job's high word
constexpr size_t kMaxPrintedLine = 255;

std::string PayrollText(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kPayrollTexts, entry).c_str();
}

// The view window's procedure: its set-up, the line count of its text and its end are its own
// (the view follows no account and takes no lock, so it gives none back); everything else is
// the message windows' procedure.
long PayrollViewProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: PayrollViewProc", 0L, [&]() -> long {
    auto* record = static_cast<HBMReadTag*>(FormProcGetDataHandle(form));
    if (!record || !record->view) return 0;
    auto* view = static_cast<PSMReadOnlyView*>(record->view);
    switch (event) {
      case kFormEventSizeRange: {
        auto* range = reinterpret_cast<FormSizeRange*>(param);
        if (object != kObjText || !range) return 0;
        const LXSystemMetricsTag* metrics = LXGetSystemMetrics();
        bool small = metrics && metrics->smallDisplay == 1;
        *range = small ? FormSizeRange{600, 350, 601, 351} : FormSizeRange{750, 450, 751, 451};
        return 1;
      }
      case kEventLineCount:
        return static_cast<long>(record->lineCount);
      case kFormEventInit:
        view->NoteShown();
        view->FillFields(form);
        return 0;
      case kFormEventDestroy:
        record->view = nullptr;
        view->Cleanup(record);
        return 0;
      default:
        break;
    }
    return EmailFormProc(form, event, object, param);
  });
}

}  // namespace

PSMReadOnlyView::PSMReadOnlyView(bool fromOutbox, uint32_t messageId)
    : HBMReadOnlyView("", messageId, kServiceEither), m_fromOutbox(fromOutbox) {
  m_isNew = 0;
  m_maxLength = kMaxViewText;
  CreateBodyFont();
}

PSMReadOnlyView::~PSMReadOnlyView() = default;

HWND PSMReadOnlyView::CreateWindow() {
  auto* record = new HBMReadTag();
  record->view = this;
  std::vector<FormBinding> bindings = {
      {kBindText, kObjText, record->message, sizeof record->message}};
  HWND form = FormWinCreate(GetOnlineInstance(), kFormPayrollMessageView, PayrollViewProc, record,
                            record, WMFrontWindow(), true, nullptr, bindings);
  if (!m_shown) Cleanup(record);  // no window was made; a window's end frees its record
  return form;
}

void PSMReadOnlyView::FillFields(HWND form) {
  RefreshBankLogo(form);
  if (m_bodyFont)
    FormObjSendMessage(FormWinGetObjHandle(form, kObjText), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(m_bodyFont));
}

long PSMReadOnlyView::LoadStoredText(void* data) {
  auto* record = static_cast<HBMReadTag*>(data);
  if (!record || m_messageId == 0) return 0;
  PSOutboxItem row(m_messageId);
  if (!row.LoadMessage()) return 0;
  CopyOutText(record->message, sizeof record->message, row.m_detail);
  uint32_t lines = 0;
  for (const char* c = record->message; *c; ++c)
    if (*c == '\n') ++lines;
  record->lineCount = lines;
  return 0;
}

void PSMReadOnlyView::Print(void* /*record*/) {
  if (m_messageId == 0) return;
  PSOutboxItem row(m_messageId);
  row.LoadMessage();
  PrintPSEmail job(&row, m_fromOutbox ? kPrintFormPayrollData : kPrintFormPayrollMessage);
  job.PrintForm(nullptr, 0);
}

PrintPSEmail::PrintPSEmail(PSOutboxItem* row, int32_t form)
    : PrintGeneric(form, kPrintFont, 17, kReportPayroll, 1, 0, 3000, 0, 1, 1,
                   StringList::kOnlineTexts, GetOnlineInstance()),
      m_row(row) {}

PrintPSEmail::~PrintPSEmail() = default;

short PrintPSEmail::BuildFieldDataToPrint() {
  return Guarded(LX_HERE, "LX - Send Center: PrintPSEmail::BuildFieldDataToPrint", short{0}, [&] {
    char date[kDateTextSize] = {};
    DateToString(date, m_row->m_written.date, 2);
    PrintFields fields;
    fields.Add(kFieldHeading, PayrollText(kTextPayrollServices));
    fields.Add(kFieldDate, date);
    fields.Add(kFieldDetails, PayrollText(kTextDetailsTitle));
    return fields.Place(*this);
  });
}

short PrintPSEmail::PrintTableData() {
  return Guarded(LX_HERE, "LX - Send Center: PrintPSEmail::PrintTableData", short{0}, [&] {
    std::string text = m_row->m_detail;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, std::min(end - start, kMaxPrintedLine));
      if (!PrintRow(kFieldLine, line.empty() ? " " : line.c_str())) return short{0};
      start = end + 1;
    }
    return short{1};
  });
}

HWND OpenPayrollMessageView(bool fromOutbox, uint32_t messageId) {
  return Guarded(LX_HERE, "LX - Send Center: OpenPayrollMessageView", static_cast<HWND>(nullptr),
                 [&]() -> HWND {
                   if (HWND open = FindOurWindow(kWindowTypeForm, kFormPayrollServiceMessage,
                                                 GetOnlineInstance())) {
                     ChooseWindow(open);
                     return open;
                   }
                   if (messageId == 0) return nullptr;
                   auto view = std::make_unique<PSMReadOnlyView>(fromOutbox, messageId);
                   return view->CreateWindow();
                 });
}
