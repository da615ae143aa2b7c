// Opening a bank's Web Connect site, and handing its address to the front-end bridge.
#include "connect/web_connect_site.h"

#include <memory>
#include <string>

#include "host/browlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/files.h"

#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/online_manager.h"

namespace {

constexpr int32_t kMinimumVersion = 302;
constexpr uint32_t kBrowserWindowId = 16402;
constexpr int32_t kBrowserPosition = 23;
constexpr short kTextWindowTitle = 109;  // "Lorvanix Web Connect"
using StoreUrlsFn = void (*)(const char* url);

// Handle of the site window opened last, kept for a single pickup. It is null until an opening has
// passed every step, and a new attempt clears it first, so a failed one can't leave an earlier
// window's handle here.
HWND g_browserWindow = nullptr;

}  // namespace

// Reads and clears in one go, so a second call gets null until DoWCGoOnline succeeds again.
HWND TakeWebConnectBrowserWindow() {
  HWND window = g_browserWindow;
  g_browserWindow = nullptr;
  return window;
}

// Answers 1 only when both browser starts succeed.
int32_t DoWCGoOnline(HWND parent, const char* url) {
  return Guarded(LX_HERE, "OLB::DoWCGoOnline", int32_t{0}, [&] {
    g_browserWindow = nullptr;
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    // The version must be above the minimum: 302 is turned away, 303 goes on. The null test comes
    // first because the connection check is called through the manager.
    if (!manager || !manager->CheckICConnection(0) || GetIEVersion(1) <= kMinimumVersion)
      return int32_t{0};
    Util::TString title =
        GetIndString(GetOnlineInstance(), StringList::kWarnings, kTextWindowTitle);
    // A null url becomes an empty address and still goes on to the browser calls.
    std::string address = url ? url : "";
    AppShellBrowserBuilder builder("DoWCGoOnline");
    builder.SetStringArgument("url", address.c_str())
        .SetStringArgument("modal", "n")
        .SetStringArgument("showExitBtn", "n")
        .SetStringArgument("ShowStatusBar", "1")
        .SetStringArgument("HideURL", "n")
        .SetStringArgument("WindowTitle", title.c_str());
    if (builder.StartCEFBrowsing(address.c_str(), 0, 0, {}) == 0) return int32_t{0};
    // The wrapper object is deleted when this scope ends, on failure too; only its window handle
    // is kept.
    auto window = std::make_unique<LXWebBrowser>(GetOnlineInstance(), kBrowserWindowId, nullptr,
                                                 parent, kBrowserPosition, 0, 0);
    window->SetTitle(title.c_str());
    if (window->StartBrowsing(address.c_str(), -1, -1, 0, 0, 0) != 1) return int32_t{0};
    AppShellBrowserBuilder::EnableCEFBrowserTracking("IE_BROWSING", "DoWCGoOnline",
                                                     address.c_str());
    g_browserWindow = window->GetHwnd();
    return int32_t{1};
  });
}

// C linkage keeps the exported name undecorated, so it can be looked up by its plain name.
extern "C" LX_EXPORT void StoreTopUsedBankHostURLsWC(const char* url) {
  GuardedVoid(LX_HERE, "OLB::StoreTopUsedBankHostURLsWC", [&] {
    // The address of the entry is used only while the library is loaded.
    void* library = LoadNetBridge();
    if (!library) return;
    // When the library lacks this entry, nothing is stored, but the library is still released
    // below.
    if (auto store = reinterpret_cast<StoreUrlsFn>(
            Util::GetLibraryEntry(library, "StoreTopUsedBankHostURLs")))
      store(url ? url : "");
    Util::FreeCheckedLibrary(library);
  });
}
