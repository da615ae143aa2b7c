// "rekey": enciphers every personal value of the company file again under a new data access
// key (the host accounts' online data and everything the module keeps), all or nothing, after
// asking. The new key goes into the key file beside the company file; the old one is dropped
// once the company file is switched to the new one.
#include <cstdio>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"

#include "console.h"

namespace {

using ReEncryptFn = unsigned char (*)(unsigned char* oldKey, uint32_t oldKeyLength,
                                      unsigned char* newKey, char* failures, uint32_t size);

bool UserAgrees(const std::string& company) {
  Host::Prompt prompt;
  prompt.title = "Change the data access key";
  prompt.lines = {"Every account number, user id and stored PIN of " + company +
                      " will be enciphered again with a new data access key.",
                  "The file must not be in use by anyone else. Continue?"};
  prompt.buttons = {{1, "Yes", true, false}, {2, "No", false, true}};
  Host::User* user = Host::GetUser();
  if (!user) return false;
  Host::Answer answer = user->Ask(prompt);
  return answer.given && answer.button == 1;
}

int CmdRekey(Console& console, const ParsedArgs& /*args*/) {
  const std::string& company = Host::CompanyPath();
  // Another process with the file open could write values under the old key meanwhile.
  if (console.options().multiUser)
    return Fail("rekey needs the company file alone: run it without --multi-user");
  Util::Status key = DataAccessKeyStatus();
  if (key.Failed()) return Fail(key.GetText());
  auto reencrypt = console.module().FindAs<ReEncryptFn>("LXBReEncryptOLBPIIData");
  if (!reencrypt) return Fail("the online module cannot re-encipher its data");
  if (!UserAgrees(company)) {
    Advise("the data access key stays; nothing was changed");
    return kExitRefused;
  }
  char failures[1024] = {};
  bool moduleFailed = false;
  Util::Status changed =
      ChangeDataAccessKey([&](unsigned char* oldKey, uint32_t oldKeyLength, unsigned char* newKey) {
        moduleFailed = !reencrypt(oldKey, oldKeyLength, newKey, failures, sizeof failures);
        return !moduleFailed;
      });
  if (changed.Failed()) {
    if (moduleFailed) std::fprintf(stderr, "lorvanix: failed steps: %s\n", failures);
    return Fail(changed.GetText());
  }
  std::printf(
      "Every personal value of %s is now enciphered with a new data access key.\n"
      "The key is kept in %s; back it up together with the company file.\n",
      company.c_str(), DataAccessKeyFilePath().c_str());
  return kExitDone;
}

CommandRegistrar kRekeyCommands({
    {170,
     "rekey",
     {},
     "enciphers every personal value again under a new data access key",
     "Asks first; then every account number, user id and stored PIN of the company file is\n"
     "enciphered again with a new key, in one write transaction with the switch to the new\n"
     "key: when any record cannot be converted, the failed steps are named and the old key\n"
     "stays in force. The new key is kept in the key file beside the company file; back it up\n"
     "together with the company file. The file must not be shared (no --multi-user).\n",
     CompanyUse::kChanges,
     true,
     CmdRekey},
});

}  // namespace
