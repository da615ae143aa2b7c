// The bank-feeds workflow's front end as the module reaches it through the bridge: the text
// tests its renaming rules use, and the notices and documents the workflow pushes. The headless
// host shows no transaction list: each push is logged ("NetBridge: ..."), so that what the front
// end would have been told can be seen; the windows' entries do nothing.
#include <cstdint>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/win.h"

namespace {

void Note(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "NetBridge: " + text);
}

std::string Text(const char* text) { return text ? text : ""; }

// The front end's tests ignore letter case, as the name list does.
std::string Folded(const char* text) {
  std::string s = Text(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A pushed document is named by its size and its first element, not copied whole.
std::string Shown(const char* text) {
  std::string s = Text(text);
  if (s.size() <= 40) return "\"" + s + "\"";
  size_t open = s.find('<', s.find("?>") == std::string::npos ? 0 : s.find("?>") + 2);
  size_t end = open == std::string::npos ? std::string::npos : s.find_first_of(" >", open);
  std::string root = end == std::string::npos ? "" : s.substr(open, end - open) + ">";
  return "document " + root + " of " + std::to_string(s.size()) + " bytes";
}

}  // namespace

extern "C" LX_EXPORT bool DoesTextContain(const char* text, const char* pattern) {
  try {
    return Folded(text).find(Folded(pattern)) != std::string::npos;
  } catch (...) {
    return false;
  }
}

extern "C" LX_EXPORT bool DoesTextStartWith(const char* text, const char* pattern) {
  try {
    return Folded(text).rfind(Folded(pattern), 0) == 0;
  } catch (...) {
    return false;
  }
}

extern "C" LX_EXPORT bool DoesTextEndWith(const char* text, const char* pattern) {
  try {
    std::string t = Folded(text);
    std::string p = Folded(pattern);
    return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
  } catch (...) {
    return false;
  }
}

extern "C" LX_EXPORT long HandleOLBWorkflowDataChange(const char* kind, const char* value) {
  try {
    Note("HandleOLBWorkflowDataChange " + Text(kind) + " " + Shown(value));
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT long HandleOLBWorkflowNotification(const char* first, const char* document) {
  try {
    Note("HandleOLBWorkflowNotification " + Shown(first) + " " + Shown(document));
    return 0;
  } catch (...) {
    return 0;
  }
}

// The pattern files are the front end's own; there are none to read here, and that is no fault.
extern "C" LX_EXPORT long OLBWorkflowReadPatternFiles(const char* /*folder*/) { return 1; }

extern "C" LX_EXPORT long RunOLBWPFWorkflow(const char* table, const char* document,
                                            int32_t /*flags*/) {
  try {
    Note("RunOLBWPFWorkflow " + Text(table) + " " + Shown(document));
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT long ResetUnmatchedFlag(const char* downloadedId) {
  try {
    Note("ResetUnmatchedFlag " + Text(downloadedId));
    return 0;
  } catch (...) {
    return 0;
  }
}

// The windows of the front end: none on this host.
extern "C" LX_EXPORT long RunOLBWorkflow() { return 0; }
extern "C" LX_EXPORT long RunOLBAliasMgmt() { return 0; }
extern "C" LX_EXPORT long RunOLBAddMultiple() { return 0; }
extern "C" LX_EXPORT long HandleOLBAliasNotification() { return 0; }
extern "C" LX_EXPORT long LoadOLBAliasMgmtData() { return 0; }
extern "C" LX_EXPORT long CleanOLBWorkflow() { return 0; }
extern "C" LX_EXPORT long GetRectForOlbWorkFlowView() { return 0; }
extern "C" LX_EXPORT long TransactionListFinishLater() { return 0; }
extern "C" LX_EXPORT long ResetSelectedItemInGrid() { return 0; }
extern "C" LX_EXPORT long FocusAdvancedBankfeeds() { return 0; }
extern "C" LX_EXPORT long CleanAccountSummary() { return 0; }
