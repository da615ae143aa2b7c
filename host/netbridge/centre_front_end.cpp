// The front end of the express and advanced centres, as the module launches it through the
// bridge. The headless host draws no front end of its own: the stand-in lays the centre's data
// out as the lines of the window the module shows, and logs each call, the advanced centre's
// notices included.
//
// The express centre gets the centre's document (its institutions, the selected one's online
// accounts, outbox and inbox): the native centre's window shows its lines and carries them to
// the module's form, the front end's window hands them to the module's view sink. The
// advanced centre gets one row a line, fields apart by tabs:
//   F <account> <bank> <downloaded> <matched> [<to review>]
//                                               an account's bank-feeds data; without the count
//                                               to review, what is not matched
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/win.h"
#include "host/winuser.h"

namespace {

using ViewSink = void (*)(void* context, const char* text, uint32_t length);

void Note(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "NetBridge: " + text);
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

long Number(const std::string& text) {
  try {
    return std::stol(text);
  } catch (...) {
    return 0;
  }
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A row's child element's text, trimmed ("" when it has none).
std::string Cell(const MSXML2::IXMLDOMNode& row, const char* name) {
  MSXML2::IXMLDOMNode cell;
  std::string text;
  if (row.selectSingleNode(name, &cell) == S_OK) cell.get_text(&text);
  return text;
}

// The express centre's lines from its document: each institution (the selected one marked),
// the selected one's online accounts, what its outbox holds and what its inbox received.
std::string ExpressView(const std::string& document) {
  MSXML2::IXMLDOMDocument2 doc;
  bool loaded = false;
  doc.loadXML(Util::Cp1252ToUtf8(document), &loaded);
  MSXML2::IXMLDOMElement root;
  if (!loaded || doc.get_documentElement(&root) != S_OK)
    return "The centre's document cannot be read.\n";
  std::string banks, accounts, outbox, inbox;
  MSXML2::IXMLDOMNode row;
  MSXML2::IXMLDOMNode next;
  for (HRESULT more = root.get_firstChild(&row); more == S_OK;
       more = row.get_nextSibling(&next), row = next) {
    std::string kind;
    row.get_nodeName(&kind);
    if (kind == "OLBCenterFIData") {
      banks +=
          Cell(row, "BankName") + (Cell(row, "IsSelected") == "TRUE" ? " (selected)" : "") + "\n";
    } else if (kind == "OLBCenterAccountsData") {
      std::string line = "  " + Cell(row, "AccountName");
      if (!Cell(row, "OnlineBalance").empty() && !Cell(row, "LastUpdatedDate").empty())
        line += ": online balance " + Cell(row, "OnlineBalance") + " as of " +
                Cell(row, "LastUpdatedDate");
      accounts += line + ", " + std::to_string(Number(Cell(row, "ToReviewCount"))) + " to review\n";
    } else if (kind == "OLBCenterOutboxData") {
      std::string total = Cell(row, "TotalAmount");
      outbox += "  " + Cell(row, "TransactionTypeName") + ": " + Cell(row, "NoToSend") +
                " marked to send" + (total.empty() ? "" : ", total " + total) + "\n";
    } else if (kind == "OLBCenterInboxData") {
      long unmatched = Number(Cell(row, "NoOfUnmatchedTxns"));
      inbox +=
          "  " + Cell(row, "AccountName") +
          (unmatched > 0 ? ": " + Counted(unmatched, "transaction", "transactions") + " to review"
                         : "") +
          "\n";
    }
  }
  if (banks.empty()) return "No accounts are set up for online services.\n";
  std::string view = banks + accounts;
  if (!outbox.empty()) view += "To send:\n" + outbox;
  if (!inbox.empty()) view += "Received:\n" + inbox;
  return Util::Utf8ToCp1252(view);
}

std::string AdvancedView(const std::string& data) {
  std::string view;
  std::istringstream in(data);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = Fields(line);
    if (f.size() < 5 || f[0] != "F") continue;
    long downloaded = Number(f[3]);
    long matched = Number(f[4]);
    long toReview = f.size() > 5 ? Number(f[5]) : (downloaded > matched ? downloaded - matched : 0);
    view += f[1] + " (" + f[2] +
            "): " + Counted(downloaded, "transaction downloaded", "transactions downloaded") +
            ", " + std::to_string(matched) + " matched, " + std::to_string(toReview) +
            " to review\n";
  }
  return view.empty() ? "No account receives bank feeds.\n" : view;
}

int32_t Launch(const char* entry, const std::string& view, ViewSink sink, void* context) {
  Note(std::string(entry) + ": the front end is shown");
  if (sink) sink(context, view.data(), static_cast<uint32_t>(view.size()));
  return 1;
}

}  // namespace

// The native centre: a window of its own showing the document's lines, which the module's
// form carries; its handle (0 when none was made).
extern "C" LX_EXPORT int32_t RunOLBCenter(const char* /*a*/, const char* xml, int32_t mode) {
  try {
    std::string document = xml ? xml : "";
    Note("RunOLBCenter " + std::to_string(document.size()) + " bytes, mode " +
         std::to_string(mode));
    HWND window = CreateChildWindow("OLBCenter");
    SetWindowTextA(window, ExpressView(document).c_str());
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(window));
  } catch (...) {
    return 0;
  }
}

// The front end's centre and the advanced centre: each launch answers 1 (its window made) and
// hands the window's lines to the sink.
extern "C" LX_EXPORT int32_t LaunchOLBCenter(const char* xml, int32_t /*mode*/, ViewSink sink,
                                             void* context) {
  try {
    return Launch("LaunchOLBCenter", ExpressView(xml ? xml : ""), sink, context);
  } catch (...) {
    return 0;
  }
}

// The front end's centre is present: the module resolves it as a sign of a usable bridge.
extern "C" LX_EXPORT int32_t RunWPFOLBCenter(const char* /*a*/, int32_t /*mode*/) {
  try {
    Note("RunWPFOLBCenter");
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void GetRectForOlbCenterMain(int32_t width, int32_t height) {
  try {
    Note("GetRectForOlbCenterMain " + std::to_string(width) + " " + std::to_string(height));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void CleanupRightPaneAccountInfoUserControl() {
  try {
    Note("CleanupRightPaneAccountInfoUserControl");
  } catch (...) {
  }
}

extern "C" LX_EXPORT int32_t LaunchAdvancedBankFeeds(const char* data, int32_t /*mode*/,
                                                     ViewSink sink, void* context) {
  try {
    return Launch("LaunchAdvancedBankFeeds", AdvancedView(data ? data : ""), sink, context);
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsTransactionListNotification() {
  try {
    Note("the advanced centre's transaction list changed");
  } catch (...) {
  }
}

// The centre's document handed over again, and the advanced centre's notices: each is logged
// with what came (the document by its size).
extern "C" LX_EXPORT long HandleOLBCenterNotification(const char* /*a*/, const char* xml) {
  try {
    Note("HandleOLBCenterNotification " + std::to_string(xml ? std::strlen(xml) : 0) + " bytes");
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void LoadOLBCenterData(const char* /*a*/, const char* /*b*/, const char* xml,
                                            int32_t mode) {
  try {
    Note("LoadOLBCenterData " + std::to_string(xml ? std::strlen(xml) : 0) + " bytes, mode " +
         std::to_string(mode));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void LoadAdvanceBankfeedsData(const char* /*a*/, const char* /*b*/,
                                                   const char* xml, int32_t mode) {
  try {
    Note("LoadAdvanceBankfeedsData " + std::to_string(xml ? std::strlen(xml) : 0) +
         " bytes, mode " + std::to_string(mode));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvanceBankfeedsAccountSummaryDataNotification(const char* xml) {
  try {
    Note("HandleAdvanceBankfeedsAccountSummaryDataNotification " +
         std::to_string(xml ? std::strlen(xml) : 0) + " bytes");
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsEdListNotification(int32_t listKind,
                                                                    unsigned char enabled,
                                                                    unsigned char selected,
                                                                    unsigned char changed) {
  try {
    Note("HandleAdvancedBankfeedsEdListNotification " + std::to_string(listKind) + " " +
         std::to_string(enabled) + " " + std::to_string(selected) + " " + std::to_string(changed));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsAccountNotification(const char* /*xml*/,
                                                                     int32_t listKind,
                                                                     unsigned char enabled,
                                                                     unsigned char selected,
                                                                     int32_t recNum) {
  try {
    Note("HandleAdvancedBankfeedsAccountNotification " + std::to_string(listKind) + " " +
         std::to_string(enabled) + " " + std::to_string(selected) + " " + std::to_string(recNum));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankFeedsActBalChangedNotification(int32_t recNum,
                                                                           const char* balance) {
  try {
    Note("HandleAdvancedBankFeedsActBalChangedNotification " + std::to_string(recNum) + " " +
         (balance ? balance : ""));
  } catch (...) {
  }
}
