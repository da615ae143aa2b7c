// "test-servers [--set KEY=VALUE]": shows the test-server switch's dialog, whose Enable and
// Disable write its six keys of the data INI; --set first writes one of the six keys. Test
// server addresses must be https: the switch never turns TLS verification off.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "console.h"

namespace {

// OLBTools is an exported class of the module, found by its members' mangled names.
struct SwitchKey {
  // The module returns a pointer to its own array of these, so the order and types of the fields
  // must match the module's layout.
  const char* section;
  const char* key;
  // Not read in this command, but it is part of the element size: without it keys()[1] would point
  // into the middle of the first entry.
  const char* testValue;
};
using SwitchKeysFn = const SwitchKey* (*)();
using LaunchFn = void (*)();
using IsEnabledFn = bool (*)();
// In these names each number is the length of the word after it (8 for OLBTools, 10 for
// SwitchKeys) and "Ev" ends a function without parameters. The return type is not encoded, so the
// aliases above must be kept right by hand.
constexpr const char* kSwitchKeys = "_ZN8OLBTools10SwitchKeysEv";
constexpr const char* kLaunch = "_ZN8OLBTools23LaunchServerZorbEnablerEv";
constexpr const char* kIsEnabled = "_ZN8OLBTools19IsServerZorbEnabledEv";
// SwitchKeys returns a bare pointer without a length, so this count alone bounds every loop over
// the array.
constexpr int kSwitchKeyCount = 6;

// Names the two exceptions rather than the addresses, so a key added to the switch has to be https
// until it is listed here.
bool IsAddressKey(const std::string& key) {
  return key != "ConnlogLevel" && key != "SkipSecureURL";
}

int CmdTestServers(Console& console, const ParsedArgs& args) {
  auto keys = console.module().FindAs<SwitchKeysFn>(kSwitchKeys);
  auto launch = console.module().FindAs<LaunchFn>(kLaunch);
  auto enabled = console.module().FindAs<IsEnabledFn>(kIsEnabled);
  if (!keys || !launch || !enabled) return Fail("the online module has no test-server switch");
  // Pairs are checked and written one at a time, in order: when a later one is refused, the
  // earlier ones are already in the INI.
  for (const std::string& pair : args.Values("--set")) {
    size_t eq = pair.find('=');
    std::string name = pair.substr(0, eq);
    // Splits at the first '=' only, so a value may contain more of them. Without the npos case,
    // npos + 1 would wrap to 0 and the whole word would become the value.
    std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    const SwitchKey* key = nullptr;
    for (int k = 0; k < kSwitchKeyCount; ++k)
      if (Util::CompareStrings(keys()[k].key, name.c_str(), 0) == Util::kEqual) key = &keys()[k];
    if (!key || eq == std::string::npos) {
      std::string known;
      for (int k = 0; k < kSwitchKeyCount; ++k) known += std::string(" ") + keys()[k].key;
      return Fail("test-servers --set takes KEY=VALUE with one of the keys" + known);
    }
    // rfind from position 0 is a prefix test, and it is case-sensitive. An empty value passes, so
    // "KEY=" can clear an address.
    if (IsAddressKey(key->key) && !value.empty() && value.rfind("https://", 0) != 0)
      return Fail(std::string(key->key) + " must be an https address");
    if (!_UtilWritePrivateProfileString(key->section, key->key, value.c_str(),
                                        GetLXDataIniFileName()))
      return Fail("the data INI cannot be written");
  }
  // Runs after the writes and before enabled() and the listing, so both report the state the
  // dialog left.
  launch();
  std::printf("The test servers are %s.\n", enabled() ? "enabled" : "disabled");
  char value[512];
  for (int k = 0; k < kSwitchKeyCount; ++k) {
    _UtilGetPrivateProfileString(keys()[k].section, keys()[k].key, "", value, sizeof value,
                                 GetLXDataIniFileName());
    std::printf("  [%s] %s=%s\n", keys()[k].section, keys()[k].key, value);
  }
  return kExitDone;
}

CommandRegistrar kTestServerCommands({
    {144,
     "test-servers",
     {Option("--set", "KEY=VALUE", "writes one of the six keys first (an address only as https)")
          .Repeatable()},
     "shows the test-server switch and its six keys of lxw.ini, after setting one",
     "Shows the switch's dialog (Enable, Disable, OK) and then the state of its six keys. The\n"
     "switch is on when all six are set; the engine follows the test addresses only in a test\n"
     "installation, and TLS verification stays on.\n",
     CompanyUse::kExisting,
     true,
     CmdTestServers},
});

}  // namespace
