// The outer face of product update: its start and stop with the module, the host commands
// "UpdateLorvanix" and "osu_link_geterror", the update window's entry, the internet setup,
// the shared-updates hint and the release number of a patch.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/uicmd.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "lxonline/entry_points.h"

// The product-context component's user of no company: its key and the placeholder value the
// component expects for it. A placeholder only: it proves nothing and is never logged.
constexpr const char* kAnonymousUserKey = "0";
constexpr const char* kAnonymousUserPlaceholder = "vimdizgjk86757686314";

// "UpdateLorvanix": opens the update window when the user may.
class UpdateLorvanixLXCommand : public LXCommand {
 public:
  explicit UpdateLorvanixLXCommand(HINSTANCE instance);
  long Execute(const CArguments& args, const LXCommandMap* map) override;
};

// Tells the product-context component about the company file at each open or close.
class CLXNOnlineSystemNotificationSink : public CNotify<CNotifyDataOpenSystem> {
 public:
  void OnNotify(const CNotifyDataOpenSystem* data) override;
};

void RegisterOsuLinkGetErrorCommand();
// Explains the status of an update channel ("Error" and "Status" arguments) in a message box.
long GetErrorLink(const CArguments& args, const LXCommandMap* map);
// The message GetErrorLink shows: its text (at most 1,000 characters) and icon type.
struct UpdateStatusExplanation {
  int iconType;
  std::string text;
};
UpdateStatusExplanation ExplainUpdateStatus(const char* error, const char* status);

// Shows, in multi-user mode before the internet connection is set up, how to receive the
// updates others share.
void ShowSharedUpdatesHint();

// Product update's start with the module: the command "UpdateLorvanix", the product context of
// no company and its anonymous user, and the company-file sink.
LX_EXPORT void OLBrowserInitMod(Util::TString& unused);

extern "C" {
LX_EXPORT void OLBrowserTermMod();
LX_EXPORT void OLUpdateConfigure();
LX_EXPORT int OLPatchNumToReleaseNum(int patchNumber);
}
