// The profile-and-branding adapter's directory pages.
#include "core/prof_brand_adapter.h"

#include <string>

#include "host/utilcore/dce.h"

#include "core/module_state.h"
#include "core/test_adapter.h"

const char* const kDefaultFIDirectoryPage =
    "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx";

namespace {

// Not built yet: the accountant-access library's addresses (kinds 1 and 2) between the test
// address and the configuration value.
short DirectoryPage(OEString& url, bool add) {
  OEString test;
  LXBTest* tests = Module().testAdapter.get();
  if (tests && (add ? tests->GetTestFIAddURL(test) : tests->GetTestFISelectURL(test)) &&
      test.c_str()[0]) {
    url = test.c_str();
    return 1;
  }
  std::string value = FileSystem::DCE::GetValue(add ? "FIADD_URL_config" : "FISELECT_URL_config");
  url = value.empty() ? kDefaultFIDirectoryPage : value.c_str();
  return url.c_str()[0] ? 1 : 0;
}

}  // namespace

short LXBProfBrand::GetFISelectURL(OEString& url) { return DirectoryPage(url, false); }

short LXBProfBrand::GetFIAddURL(OEString& url) { return DirectoryPage(url, true); }
