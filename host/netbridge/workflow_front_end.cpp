// The bank-feeds workflow's front end as the module reaches it through the bridge: the text
// tests its renaming rules use, and the notices and documents the workflow pushes. The headless
// host shows no transaction list: each push is logged ("NetBridge: ..."), so that what the front
// end would have been told can be seen; the windows' entries do nothing.
#include <cstdint>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/win.h"
#include "host/winuser.h"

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

// The windows of the front end: each run makes a headless window that the module's form
// carries, and is logged with what it was given.
extern "C" LX_EXPORT int32_t RunOLBWorkflow(const char* table, const char* document,
                                            int32_t /*flags*/) {
  try {
    Note("RunOLBWorkflow " + Text(table) + " " + Shown(document));
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(CreateChildWindow("OLBWorkflow")));
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT int32_t RunOLBAddMultiple(const char* /*table*/, const char* /*document*/,
                                               int32_t /*flags*/) {
  try {
    Note("RunOLBAddMultiple");
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(CreateChildWindow("OLBAddMultiple")));
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT long LoadOLBAliasMgmtData(const char* table, const char* document,
                                               int32_t /*flags*/) {
  try {
    Note("LoadOLBAliasMgmtData " + Text(table) + " " + Shown(document));
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT long GetRectForOlbWorkFlowView(int32_t width, int32_t height) {
  try {
    Note("GetRectForOlbWorkFlowView " + std::to_string(width) + " " + std::to_string(height));
    return 0;
  } catch (...) {
    return 0;
  }
}

// The entries the module only calls, each logged by its name.
#define LX_LOGGED_ENTRY(name)        \
  extern "C" LX_EXPORT long name() { \
    try {                            \
      Note(#name);                   \
    } catch (...) {                  \
    }                                \
    return 0;                        \
  }
LX_LOGGED_ENTRY(CleanOLBWorkflow)
LX_LOGGED_ENTRY(TransactionListFinishLater)
LX_LOGGED_ENTRY(ResetSelectedItemInGrid)
LX_LOGGED_ENTRY(FocusAdvancedBankfeeds)
LX_LOGGED_ENTRY(CleanAccountSummary)
#undef LX_LOGGED_ENTRY

extern "C" LX_EXPORT long RunOLBAliasMgmt() { return 0; }
extern "C" LX_EXPORT long HandleOLBAliasNotification() { return 0; }
