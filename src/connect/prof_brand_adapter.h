// The engine's profile-and-branding adapter: the addresses of the branding server and of the
// FI directory's pages, the branding file shipped with the program, and the values the
// sign-on names the application by.
#pragma once

#include <cstdint>

#include "host/olengine/adapters.h"
#include "host/olengine/profiles.h"
#include "host/olengine/values.h"

// The kinds the accountant-access library answers.
enum AcctAccessKind : int32_t {
  kAcctAccessBranding = 0,
  kAcctAccessFISelect = 1,
  kAcctAccessFIAdd = 2,
};

class LXBProfBrand : public AppProfBrand {
 public:
  LXBProfBrand() = default;
  ~LXBProfBrand() override = default;

  // In order of precedence: the test switch (test mode only), the accountant-access library,
  // the host's configuration value, the built-in address (a string list of the module).
  short GetBrandingServerURL(OEString& url) override;
  short GetFISelectURL(OEString& url) override;
  short GetFIAddURL(OEString& url) override;
  // "branding.ofx" in the program's folder (base folder 1).
  short GetStartupBrandingPathName(OEString& path) override;
  OEString GetProductCode() override;
  // In test mode [Online] SignonVersion of the settings (at most 4 characters) when set, else
  // the host's major and minor version as "%02d%02d".
  OEString GetProductVersion() override;
  OEString GetPlatformCode() override;
  short Reserved() { return 0; }
  EBStatus BillPaySPChangeOK() override { return 250; }
  // The record store's synchronisation of bank profiles with the accounts; answers 0.
  short SyncProfilesToAccounts();
  // New branding of the bank: files a migration alert when the branding announces a change
  // of service provider (or moves the bank's profile or processing centre); 1 when the bank
  // has an alert to act on, 0 when nothing is to be done.
  EBStatus NewBrandingInfo(OlBrandDetails* oldBranding, OlBrandDetails* newBranding,
                           unsigned long bid) override;
  // A new profile of the bank: a changed payment-date model is reported (a good-funds alert).
  // 1 while an unprocessed migration alert of the bank waits outside a migration session.
  EBStatus NewProfileInfo(OlProfileRs* oldProfile, OlProfileRs* newProfile, unsigned long bid,
                          OEString& text) override;
};

// The accountant-access library's address of the kind: loaded by absolute path from the
// module's folder; 1 with url filled when it answered an https address, else 0.
int GetAcctAccessURL(int kind, OEString& url);
// The folder the library is loaded from (the module's own unless a test sets another).
void SetAcctAccessFolder(const char* folder);
