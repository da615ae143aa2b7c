// The engine's profile-and-branding adapter: server addresses and branding of banks.
#pragma once

#include "host/olengine/adapters.h"
#include "host/olengine/values.h"

class LXBProfBrand : public AppProfBrand {
 public:
  LXBProfBrand() = default;
  ~LXBProfBrand() override = default;

  // The FI-directory pages where the user selects an institution (select) and adds one
  // (add): a test address wins, else the configuration value, else the default page.
  // Answer whether url is not empty.
  short GetFISelectURL(OEString& url);
  short GetFIAddURL(OEString& url);
};

// The default FI-directory page (a deployment value).
extern const char* const kDefaultFIDirectoryPage;
