// "xml accounts | pvs-accounts [--utf8]": prints the document the centre serves to the host's
// pages at "lxx://Lists/Accounts.xml" (or PVSAccounts.xml), byte for byte as served, in
// Windows-1252 as it declares; with --utf8 converted for the terminal, its declaration saying so.
#include <cstdio>
#include <string>
#include <vector>

#include "host/uicmd.h"
#include "host/xmltools.h"

#include "console.h"

namespace {

int CmdXml(Console& /*console*/, const ParsedArgs& parsed) {
  const std::string which = parsed.Value("DOCUMENT");
  const char* address = which == "accounts"       ? "lxx://Lists/Accounts.xml"
                        : which == "pvs-accounts" ? "lxx://Lists/PVSAccounts.xml"
                                                  : nullptr;
  if (!address) return Fail("xml knows the documents accounts and pvs-accounts, not " + which);
  if (!_PLxxCommandsMgr || !_PLxxCommandsMgr->Find(address))
    return Fail(std::string("the online module serves no ") + address);
  std::string document;
  long result = _PLxxCommandsMgr->Get(address, CArguments(), document);
  if (result != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result) & 0xFFFFFFFFul);
    return Fail(std::string(address) + " could not be made (" + code + ")");
  }
  if (document.empty()) {
    std::fprintf(stderr, "The company file has no accounts: %s is not served.\n", address);
    return kExitDone;
  }
  if (parsed.Has("--utf8")) document = Util::XMLDocumentToUtf8(document);
  std::fwrite(document.data(), 1, document.size(), stdout);
  std::fputc('\n', stdout);
  return kExitDone;
}

CommandRegistrar kXmlCommands({
    {480,
     "xml",
     {Word("DOCUMENT").Required().Shown("accounts or pvs-accounts"),
      Flag("--utf8", "converts the document to UTF-8 for the terminal (its declaration says so)")},
     "prints an account document the centre serves to the host's pages",
     "accounts is lxx://Lists/Accounts.xml: the bank, credit-card and current-liability\n"
     "accounts with their balances (where the user may see them) and their online state;\n"
     "pvs-accounts is lxx://Lists/PVSAccounts.xml: the same accounts with their supplies-store\n"
     "ids. The document is printed as served, in Windows-1252 as it declares, e.g.\n"
     "  lorvanix --company my.lxc xml accounts | xmllint --noout -\n",
     CompanyUse::kExisting,
     true,
     CmdXml},
});

}  // namespace
