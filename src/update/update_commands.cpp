// "osu_link_geterror": the Update Now tab links every channel's status to this command,
// which explains the status, or the error number, in a message box.
#include "update/update_commands.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/netclient.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/module_instance.h"

namespace {

constexpr size_t kMaxMessage = 1000;
constexpr const char* kGeneralError =
    "Lorvanix could not complete this update. Try updating later to see if the problem has "
    "resolved.";

bool AllDigits(const char* text) {
  for (const char* p = text; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

// The update error texts by error number, in the module's string table.
constexpr short kUpdateErrorTable = 3461;

}  // namespace

void RegisterOsuLinkGetErrorCommand() {
  LXCommands.Add(new LXGenericCommand(GetOnlineInstance(), "osu_link_geterror", GetErrorLink));
}

long GetErrorLink(const CArguments& args, const LXCommandMap* /*map*/) {
  Util::TString error;
  Util::TString status;
  args.GetString("Error", error);
  args.GetString("Status", status);

  static const struct {
    const char* status;
    const char* text;
  } kStatusTexts[] = {
      {"New files installed",
       "New files were received and installed on Last Checked date and time."},
      {"Install pending",
       "New files have been downloaded for this update.  You must exit and restart Lorvanix to "
       "complete the update."},
      {"Update is not available", "New files will not be downloaded for this update."},
      {"Nothing new downloaded", "No files received as of Last Checked date and time."},
  };

  int iconType = 4;
  std::string text;
  for (const auto& entry : kStatusTexts) {
    if (Util::CompareStrings(status.c_str(), entry.status, 0) == Util::kEqual) {
      text = entry.text;
      break;
    }
  }
  if (text.empty()) {
    if (AllDigits(error.c_str())) {
      iconType = 3;
      int number = std::atoi(error.c_str());
      text = Util::FormatString("[Error %d]  ", number);
      Util::TString entry =
          GetIndString(GetOnlineInstance(), kUpdateErrorTable, static_cast<short>(number));
      text += entry.IsEmpty() ? kGeneralError : entry.c_str();
    } else {
      text = kGeneralError;
    }
  }
  if (text.size() > kMaxMessage) text.resize(kMaxMessage);
  MessageContextContainer::LXMSG_MessageO(GetLXWinInstance(), nullptr, iconType, 3, 5100,
                                          "Lorvanix Update", text.c_str());
  return 0;
}

DWORD OLUpdateConfigure() {
  return Guarded(LX_HERE, "OLB::OLUpdateConfigure", kICSetupFailed, [] {
    constexpr int32_t kFeatureOnlineBanking = 68;
    if (ApproveLaunchFeature(kFeatureOnlineBanking, 0, true).ApproveAll().Failed())
      return kICUserCancelled;
    return ICRunInternetSetup(WMFrontWindow(), 0, 0);
  });
}
