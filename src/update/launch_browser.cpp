// The host's browser window through its command "lxw:lxbrowser".
#include "update/launch_browser.h"

#include "host/toollib/strings.h"
#include "host/uicmd.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

// Packs the address and window options into named arguments and runs the host command inside
// Guarded, which is given 0 as its fallback answer, while owner and reserved have no effect.
extern "C" LX_EXPORT unsigned char LaunchBrowser(HWND /*owner*/, const char* url,
                                                 unsigned char modal, unsigned char /*reserved*/,
                                                 unsigned char allowSeveral) {
  return Guarded(LX_HERE, "OLB::LaunchBrowser", static_cast<unsigned char>(0), [&] {
    Util::TString title = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, 107);
    CArguments args;
    // A null address is passed as an empty string, so the command still runs and its result
    // decides the answer.
    args.PutString("url", url ? url : "");
    args.PutString("showToolbar", "yes");
    args.PutString("modal", modal ? "yes" : "no");
    args.PutString("title", title.c_str());
    if (!modal && !allowSeveral) args.PutString("unique", "y");
    return static_cast<unsigned char>(ExecuteCommand("lxbrowser", args) >= 0 ? 1 : 0);
  });
}
