// The console's view of the setup's account-information request: the accounts a bank lists
// for a user, as the setup offers them for linking.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/olengine/caches.h"
#include "host/win.h"

#include "base/boundary.h"
#include "connect/online_manager.h"
#include "directory/listing_block.h"
#include "lxonline/entry_points.h"
#include "setup/engine/setup_data_provider.h"

namespace {

// The last four characters of a number, as listings show personal values.
std::string Masked(const char* number) {
  std::string text = number ? number : "";
  return text.size() > 4 ? "..." + text.substr(text.size() - 4) : text;
}

}  // namespace

extern "C" {

// Asks the bank (a recorded bank's name, or its BID) for the user's accounts as the setup
// does: its profile first, then the account-information request, with a PIN change when the
// bank demands one. *listing (a block for LXFIDirFree) lists the accounts or says why there
// are none; the setup's result code is answered.
LX_EXPORT int32_t LXSetupListFIAccounts(const char* bank, const char* user, const char* pin,
                                        char** listing) {
  return Guarded(LX_HERE, "LXSetupListFIAccounts", static_cast<int32_t>(-13), [&]() -> int32_t {
    if (listing) *listing = nullptr;
    std::string name = bank ? bank : "";
    uint32_t bid = GetPersistantID(name.c_str());
    if (!bid) bid = static_cast<uint32_t>(std::strtoul(name.c_str(), nullptr, 10));
    std::string text;
    int32_t status = -5;
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    if (!bid || !EBCache::MapBIDToBankName(bid)) {
      text = "no recorded bank is " + name + "\n";
    } else if (!manager || !manager->StartBrandingSession(bid)) {
      status = -11;
      text = "the bank's profile could not be had\n";
    } else {
      COLBSetupData data;
      data.SetFIProfile({{"Bank ID", std::to_string(bid).c_str()}});
      data.SetUserID(user ? user : "");
      data.SetPIN(pin ? pin : "");
      COLBSetupDataProvider provider;
      status = provider.GetFIAccountsInfo(&data);
      for (const COLBFIAccountInfo& a : data.m_vecFIAccounts) {
        std::string shown =
            a.m_strDescription.IsEmpty() ? a.m_strTypeName.c_str() : a.m_strDescription.c_str();
        text += shown + "  " + a.m_strTypeName.c_str() + "  " +
                Masked(a.m_strAccountNumber.c_str()) +
                (a.m_strRoutingNumber.IsEmpty()
                     ? std::string()
                     : "  routing " + std::string(a.m_strRoutingNumber.c_str())) +
                (a.IsDownloadSupported() ? "  statements" : "") +
                (a.IsBillPaySupported() ? "  bill payment" : "") + "\n";
      }
      if (status == 0 && data.m_vecFIAccounts.empty()) text += "the bank listed no accounts\n";
      // A refusal says why in the bank's words; the console adds the number.
      if (status != 0 && !data.m_strFIErrorText.IsEmpty())
        text += std::string(data.m_strFIErrorText.c_str()) + "\n";
    }
    if (listing) *listing = HandListingBlock(text);
    return status;
  });
}

}  // extern "C"
