// The transmission summary: the items text of the engine's summary record, its window (form
// 176) with headlines, receipt line and Print, the print job with the summary's header and
// rows, and the last session's summary kept in the company file for a later look.
#include "connect/summary_window.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/genprefstore.h"
#include "host/olengine/sessions.h"
#include "host/toollib/dates.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/ui_adapter.h"
#include "lxonline/entry_points.h"

namespace {

constexpr uint32_t kTagTextSize = 501;  // a tag's text: at most 500 characters
constexpr int32_t kObjItems = 177;
constexpr int32_t kObjFirstHeadline = 178;
constexpr int32_t kHeadlines = 5;
constexpr int32_t kObjReceipt = 186;
constexpr size_t kReceiptAddressSize = 2048;
constexpr int32_t kObjPrint = 183;
constexpr short kEntryTitle = 9;  // "Online Transmission Summary"
constexpr uint16_t kFieldTitle = 184;
constexpr uint16_t kFieldDate = 179;
constexpr uint16_t kFieldHeadlines = 178;
constexpr uint16_t kFieldRow = 177;
constexpr const char* kLastSummaryPref = "LastOnlineSummary";

bool g_printing = false;

// The window's bold font, made on first use and deleted once the window has closed.
HFONT g_boldFont = nullptr;

void ShowInBold(HWND form, int32_t object) {
  if (!g_boldFont) g_boldFont = GDrawCreateFont(GetDefFontName(), 10, 700);
  if (g_boldFont)
    FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(g_boldFont));
  FormMgrShowObj(form, object);
}

// The texts of the tag, in order (at most max of them).
std::vector<std::string> TextsOf(TagBuff& summary, uint16_t wanted, size_t max) {
  std::vector<std::string> texts;
  summary.Rewind();
  uint16_t tag = 0;
  while (texts.size() < max && summary.GetNextTag(&tag) == kTagOk) {
    if (tag != wanted) {
      summary.SkipTag();
      continue;
    }
    char text[kTagTextSize] = {};
    summary.ReadText(text, sizeof text);
    texts.emplace_back(text);
  }
  return texts;
}

bool HasTag(TagBuff& summary, uint16_t wanted) {
  summary.Rewind();
  return summary.FindTag(wanted) == kTagOk;
}

// Lays a job's fields out in its item block behind one descriptor each.
short PlaceFields(PrintGeneric& job, const std::vector<std::pair<uint16_t, std::string>>& fields) {
  std::vector<PrintItemDescriptor> descriptors;
  std::vector<uint8_t> data;
  for (const auto& [field, text] : fields)
    if (!AddDataToPrint(descriptors, data, text.c_str(), static_cast<uint16_t>(text.size() + 1),
                        field, kPrintText))
      return 0;
  return job.PlaceDataItems(descriptors, data);
}

// The receipt line's "here": the bill-payment provider's consumer page, whose address the
// settings hold ([Online] BillPayReceiptURL of the data settings). Only an https page opens.
bool OpenReceiptPage() {
  char address[kReceiptAddressSize] = {};
  _UtilGetPrivateProfileString("Online", "BillPayReceiptURL", "", address, sizeof address,
                               GetLXDataIniFileName());
  if (strncasecmp(address, "https://", 8) != 0 || !address[8]) {
    LogError(LX_HERE, "%s", "no https address of the bill-payment receipt page is set");
    return false;
  }
  CArguments args;
  args.PutString("HideURL", "y");
  args.PutString("url", address);
  args.PutString("modal", "yes");
  return ExecuteCommand("lxbrowser", args) >= 0;
}

long SummaryFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* summary = static_cast<TagBuff*>(FormWinGetRefCon(form));
  if (!summary) return 0;
  if (event == kFormEventInit) {
    std::vector<std::string> title = TextsOf(*summary, OnlineSummary::kTagTitle, 1);
    if (!title.empty()) FormMgrSetObjTitle(form, 0, title[0].c_str());
    if (HasTag(*summary, OnlineSummary::kTagReceipt)) ShowInBold(form, kObjReceipt);
    std::vector<std::string> headlines = TextsOf(*summary, OnlineSummary::kTagHeadline, kHeadlines);
    for (size_t i = 0; i < headlines.size(); ++i) {
      int32_t line = kObjFirstHeadline + static_cast<int32_t>(i);
      FormMgrSetObjTitle(form, line, headlines[i].c_str());
      ShowInBold(form, line);
    }
    const auto* text = static_cast<const char*>(FormProcGetDataHandle(form));
    FormMgrSetObjTitle(form, kObjItems, text ? text : "");
    return 0;
  }
  if (event == kFormEventButton && object == kObjReceipt) {
    OpenReceiptPage();
    return 0;
  }
  if (event == kFormEventButton && object == kObjPrint && !g_printing) {
    g_printing = true;
    {
      PrintSummary job(summary);
      job.PrintForm(nullptr, 0);
    }
    g_printing = false;
  }
  return 0;
}

}  // namespace

std::string SummaryItemsText(TagBuff& summary) {
  std::string item;
  std::string total;
  bool stopped = false;
  summary.Rewind();
  uint16_t tag = 0;
  while (summary.GetNextTag(&tag) == kTagOk) {
    if (tag != OnlineSummary::kTagHeading && tag != OnlineSummary::kTagLine) {
      summary.SkipTag();
      continue;
    }
    char text[kTagTextSize] = {};
    summary.ReadText(text, sizeof text);
    if (text[0]) {
      item += "\r\n     ";
      item += text;
      continue;
    }
    total += item;
    total += "\r\n";
    item.clear();
    if (total.size() >= kSummaryTextLimit) {
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    total += item;
    total += "\r\n";
  }
  if (total.size() > kSummaryTextSize - 1) total.resize(kSummaryTextSize - 1);
  return total;
}

void ShowSummaryWindow(TagBuff& summary) {
  std::string text = SummaryItemsText(summary);
  short result = 0;
  FormWinCreate(GetOnlineInstance(), kSummaryForm, SummaryFormProc, &summary, text.data(),
                WMFrontWindow(), true, &result);
  if (g_boldFont) DeleteObject(g_boldFont);
  g_boldFont = nullptr;
}

void LXBUI::ShowSummary(OnlineSummary* summary) {
  GuardedVoid(LX_HERE, "OLB::LXBUI::ShowSummary", [&] {
    if (summary) ShowSummaryWindow(*summary);
  });
}

PrintSummary::PrintSummary(TagBuff* summary)
    : PrintGeneric(kSummaryPrintForm, 11, 17, 62, 1, 0, 3000, 0, 1, 1, StringList::kOnlineTexts,
                   GetOnlineInstance()),
      m_summary(summary) {}

short PrintSummary::BuildFieldDataToPrint() {
  return Guarded(LX_HERE, "OLB::PrintSummary::BuildFieldDataToPrint", short{0}, [&]() -> short {
    if (!m_summary) return 0;
    Util::TString title = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kEntryTitle);
    char when[64] = {};
    DateAndTimeToString(when, sizeof when, GetLXRealSystemTime(), 2);
    std::string headlines;
    for (const std::string& h : TextsOf(*m_summary, OnlineSummary::kTagHeadline, kHeadlines))
      headlines += (headlines.empty() ? "" : "\n") + h;
    return PlaceFields(
        *this, {{kFieldTitle, title.c_str()}, {kFieldDate, when}, {kFieldHeadlines, headlines}});
  });
}

short PrintSummary::PrintTableData() {
  return Guarded(LX_HERE, "OLB::PrintSummary::PrintTableData", short{0}, [&]() -> short {
    if (!m_summary) return 0;
    short result = PrintRow(kFieldRow, " ");
    if (!result) return result;
    m_summary->Rewind();
    uint16_t tag = 0;
    while (m_summary->GetNextTag(&tag) == kTagOk) {
      if (tag != OnlineSummary::kTagHeading && tag != OnlineSummary::kTagLine) {
        m_summary->SkipTag();
        continue;
      }
      char text[kTagTextSize] = {};
      m_summary->ReadText(text, sizeof text);
      std::string row = text[0] ? std::string("     ") + text : std::string(" ");
      result = PrintRow(kFieldRow, row.c_str());
      if (!result) return result;
    }
    return result;
  });
}

void SaveLastSummary(const TagBuff& summary) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(summary.GetBufferPointer());
  std::string text;
  text.reserve(summary.GetCurrentOffset() * 2);
  for (uint32_t i = 0; i < summary.GetCurrentOffset(); ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  DBPreferences::SetCompanyDBPreference(kLastSummaryPref, text.c_str());
}

bool LoadLastSummary(TagBuff& summary) {
  Util::TString stored;
  if (DBPreferences::GetCompanyDBPreference(kLastSummaryPref, stored).Failed()) return false;
  std::string text = stored.c_str();
  if (text.empty() || text.size() % 2) return false;
  std::vector<unsigned char> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned value = 0;
    if (std::sscanf(text.c_str() + 2 * i, "%2X", &value) != 1) return false;
    bytes[i] = static_cast<unsigned char>(value);
  }
  summary = TagBuff(static_cast<uint32_t>(bytes.size()), bytes.data(), 0);
  return summary.IsValid();
}

extern "C" void OLBDriveSummaryTest() {
  GuardedVoid(LX_HERE, "OLB::OLBDriveSummaryTest", [] {
    TagBuff summary;
    summary.PutText(OnlineSummary::kTagTitle, "This is the title");
    summary.PutU32(5, 1234);
    summary.PutU32(6, 0);
    summary.PutText(OnlineSummary::kTagHeadline, "This is the summary line");
    summary.PutText(OnlineSummary::kTagHeading, "This is header 1");
    summary.PutText(OnlineSummary::kTagLine, "This is the body of 1");
    summary.PutText(OnlineSummary::kTagHeading, "This is header 2");
    summary.PutText(OnlineSummary::kTagLine, "This is the body of 2");
    summary.PutText(OnlineSummary::kTagHeading,
                    "This is header 3 which is really long so that we can test the word "
                    "wrapping problem here.");
    summary.PutText(OnlineSummary::kTagLine,
                    "This is the body of 3 which is going to be even longer than the header so "
                    "that we can really see what is the problem here.  So... what is it?");
    ShowSummaryWindow(summary);
  });
}

extern "C" short LXBShowLastSummary(unsigned char print, char* path, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBShowLastSummary", short{-1}, [&]() -> short {
    if (path && size) path[0] = '\0';
    TagBuff summary;
    if (!LoadLastSummary(summary)) return 0;
    if (!print) {
      ShowSummaryWindow(summary);
      return 1;
    }
    PrintSummary job(&summary);
    if (!job.PrintForm(nullptr, 0)) return -1;
    if (path && size) std::snprintf(path, size, "%s", job.GetOutputPath().c_str());
    return 1;
  });
}
