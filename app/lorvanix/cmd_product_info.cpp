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

int CmdProductInfo(Console& console, const ParsedArgs& args) {
  std::string file = args.Value("--file");
  std::string check = args.Value("--check");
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
  if (!loaded) return kExitRefused;
  if (!check.empty()) {
    bool known = is_known(Util::Utf8ToCp1252(check).c_str()) != FALSE;
    std::printf("%s %s an edition group of the product metadata.\n", check.c_str(),
                known ? "is" : "is not");
    // The answer is the status, as a script asks it.
    return known ? kExitDone : kExitPartly;
  }
  return kExitDone;
}

CommandRegistrar kProductInfoCommands({
    {180,
     "product-info",
     {Option("--file", "PATH", "the product metadata file to read"),
      Option("--check", "NAME",
             "says whether NAME is one of its edition groups: exit status 0 when it is, 1 when it "
             "is not")},
     "reads the product metadata file and lists its groups, products and channels",
     "Reads the product metadata file as the module does: lxm3t2.dat in the current folder,\n"
     "else in the common-files folder the registry names (CommonFilesPath of\n"
     "HKEY_LOCAL_MACHINE\\Software\\Brenvo\\LorvanixCommon), or PATH. Its public key is the\n"
     "settings folder's product_metadata.key, or the file lxw.ini names in [ProductMetadata]\n"
     "KeyFile. Lists its groups (the flavour names), products, attributes, channels and\n"
     "countries; a file that does not read is refused with where it was looked for.\n",
     CompanyUse::kNone,
     false,
     CmdProductInfo},
});

}  // namespace
