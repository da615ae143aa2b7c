// "product-info [--file PATH] [--check NAME]": reads the product metadata file as the module
// reads it and prints its groups (the flavour names of the registry), products, attributes,
// channels and countries. Without --file it looks for lxm3t2.dat in the current folder, then
// in the common-files folder that the registry names (CommonFilesPath of
// HKEY_LOCAL_MACHINE\Software\Brenvo\LorvanixCommon). --check says whether a name is one of
// its edition groups. The public key is the settings folder's product_metadata.key, or the
// file lxw.ini names in [ProductMetadata] KeyFile.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/win.h"

#include "console.h"

namespace {

using DescribeFn = BOOL (*)(const char* file, char** listing);
using IsKnownGroupFn = BOOL (*)(const char* name);
using FreeFn = void (*)(char* block);

int CmdProductInfo(Console& console, const std::vector<std::string>& args) {
  std::string file, check;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--file" || args[i] == "--check") && i + 1 < args.size()) {
      (args[i] == "--file" ? file : check) = args[i + 1];
      ++i;
    } else {
      return Fail("product-info [--file PATH] [--check NAME]");
    }
  }
  std::string error;
  if (!console.module().Load(DefaultModulePath(), error)) return Fail(error);
  auto describe = console.module().FindAs<DescribeFn>("LXProductInfoDescribe");
  auto is_known = console.module().FindAs<IsKnownGroupFn>("LXProductInfoIsKnownGroup");
  auto release = console.module().FindAs<FreeFn>("LXProductInfoFree");
  if (!describe || !is_known || !release)
    return Fail("the online module has no product information");

  char* listing = nullptr;
  bool loaded = describe(file.empty() ? nullptr : file.c_str(), &listing) != FALSE;
  if (listing != nullptr) {
    std::fputs(Util::Cp1252ToUtf8(listing).c_str(), loaded ? stdout : stderr);
    release(listing);
  }
  if (!loaded) return 1;
  if (!check.empty()) {
    bool known = is_known(Util::Utf8ToCp1252(check).c_str()) != FALSE;
    std::printf("%s %s an edition group of the product metadata.\n", check.c_str(),
                known ? "is" : "is not");
    return known ? 0 : 1;
  }
  return 0;
}

CommandRegistrar kProductInfoCommands({
    {"product-info", "product-info [--file PATH] [--check NAME]", false, false, CmdProductInfo},
});

}  // namespace
