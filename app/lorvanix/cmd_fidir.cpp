// "fidir [--check FILE] [--find NAME] [--update [--force]]": checks a directory file of
// financial institutions as the module's export does (its two logs land in Logs/ of the
// current folder and are printed), lists the institutions of the installed directory
// (parents, their branches, connection types and services), or runs the directory updater.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/win.h"

#include "console.h"
#include "terminal_user.h"

namespace {

using VerifyFn = int32_t (*)(const char* path);
using DescribeFn = BOOL (*)(const char* find, char** listing);
using FreeFn = void (*)(char* block);
using UpdateFn = int32_t (*)(int32_t force, void (*progress)(const char* text), char** outcome);

void PrintProgress(const char* text) { std::printf("%s\n", text ? text : ""); }

constexpr const char* kLogs[] = {"Logs/FIDir_MissingRequiredFields.txt",
                                 "Logs/FIDir_OtherErrors.txt"};

int CmdFidir(Console& console, const ParsedArgs& args) {
  const std::string check = args.Value("--check");
  const std::string find = args.Value("--find");
  const bool update = args.Has("--update");
  const bool force = args.Has("--force");
  std::string error;
  if (!console.module().Load(DefaultModulePath(), error)) return Fail(error);
  if (update) {
    auto run = console.module().FindAs<UpdateFn>("LXFIDirUpdate");
    auto release = console.module().FindAs<FreeFn>("LXFIDirFree");
    if (!run || !release) return Fail("the online module has no directory updater");
    char* said = nullptr;
    int32_t result = run(force ? 1 : 0, PrintProgress, &said);
    std::string outcome = said ? Util::Cp1252ToUtf8(said) : std::string();
    release(said);
    if (result == 0) {
      std::printf("%s\n", outcome.empty() ? "the directory update ended" : outcome.c_str());
      return kExitDone;
    }
    // An old file the update could not put back is named where it is kept; the others stay.
    const bool oneKeptAside = outcome.find("could not be put back") != std::string::npos;
    std::fprintf(
        stderr, "lorvanix: the directory update failed (%d)%s%s; %s\n", result,
        outcome.empty() ? "" : ": ", outcome.c_str(),
        oneKeptAside ? "the other files stay as they were" : "the files stay as they were");
    return kExitRefused;
  }
  if (!check.empty()) {
    auto verify = console.module().FindAs<VerifyFn>("VerifyFIDirFileForLorvanix");
    if (!verify) return Fail("the online module has no check of directory files");
    for (const char* log : kLogs) std::remove(log);
    int32_t result = verify(check.c_str());
    for (const char* log : kLogs) {
      std::ifstream in(log);
      if (!in) continue;
      std::stringstream text;
      text << in.rdbuf();
      std::printf("%s:\n%s", log, Util::Cp1252ToUtf8(text.str()).c_str());
      if (!text.str().empty() && text.str().back() != '\n') std::printf("\n");
    }
    std::printf("%s %s (%d)\n", check.c_str(),
                result == 0 ? "is a clean directory file" : "is not a clean directory file",
                result);
    return result == 0 ? kExitDone : kExitPartly;
  }
  auto describe = console.module().FindAs<DescribeFn>("LXFIDirDescribe");
  auto release = console.module().FindAs<FreeFn>("LXFIDirFree");
  if (!describe || !release) return Fail("the online module has no directory listing");
  char* listing = nullptr;
  bool clean = describe(find.empty() ? nullptr : Util::Utf8ToCp1252(find).c_str(), &listing);
  if (listing) {
    std::fputs(Util::Cp1252ToUtf8(listing).c_str(), stdout);
    release(listing);
  }
  return clean ? kExitDone : kExitPartly;
}

using AccountsFn = int32_t (*)(const char* bank, const char* user, const char* pin, char** listing);

int CmdSetupAccounts(Console& console, const ParsedArgs& args) {
  const std::string bank = args.Value("BANK");
  const std::string user = args.Value("--user");
  auto list = console.module().FindAs<AccountsFn>("LXSetupListFIAccounts");
  auto release = console.module().FindAs<FreeFn>("LXFIDirFree");
  if (!list || !release) return Fail("the online module has no setup account list");
  std::fprintf(stderr, "PIN: ");
  std::string pin;
  if (!ReadTerminalLine(pin, true)) return Fail("no PIN was given");
  std::fprintf(stderr, "\n");
  char* listing = nullptr;
  int32_t status = list(Util::Utf8ToCp1252(bank).c_str(), Util::Utf8ToCp1252(user).c_str(),
                        Util::Utf8ToCp1252(pin).c_str(), &listing);
  std::fill(pin.begin(), pin.end(), '\0');
  if (listing) {
    std::fputs(Util::Cp1252ToUtf8(listing).c_str(), status == 0 ? stdout : stderr);
    release(listing);
  }
  if (status == 0) return kExitDone;
  std::fprintf(stderr, "lorvanix: the bank's accounts could not be had (setup error %d)\n", status);
  return kExitRefused;
}

CommandRegistrar kFidirCommands({
    {96,
     "fidir",
     {Option("--check", "FILE",
             "checks FILE as the module's VerifyFIDirFileForLorvanix does: the lines it refused "
             "and the merge rules' errors are written to Logs/FIDir_MissingRequiredFields.txt and "
             "Logs/FIDir_OtherErrors.txt of the current folder and printed; exit status 0 for a "
             "clean file, 1 otherwise")
          .OneOf(1),
      Option("--find", "NAME", "lists only institutions whose name (or a branch's) holds NAME")
          .OneOf(1),
      Flag("--update",
           "runs the directory updater against the update service of lxw.ini ([FIDirUpdate] "
           "Address, its public key PublicKeyFile or fidir_update.pem in the settings folder) "
           "when index.ini's frequency makes an update due, printing its progress; a failed "
           "update leaves the files as they were (exit status 2)")
          .OneOf(1),
      Flag("--force", "updates whatever the schedule says").With("--update")},
     "checks a directory file of financial institutions, lists the installed directory or "
     "updates it",
     "Without --check, lists the institutions the setup offers from the installed directory\n"
     "(components/olb/branding/filist/fidir.txt under the settings folder, seeded from the\n"
     "bundled share/lorvanix/fidir/ when missing): each institution with its BID, its\n"
     "branches, connection types and services, and the merge rules' error lines.\n",
     CompanyUse::kNone,
     false,
     CmdFidir},
    {97,
     "setup-accounts",
     {Word("BANK", "a bank recorded in the company file (bank add), by name or BID").Required(),
      Option("--user", "ID", "the user's id at the bank").Required()},
     "asks a bank for the user's accounts as the setup does (the account-information request)",
     "The PIN is asked without echo. The bank's profile is read first, then its\n"
     "account-information request is sent; a PIN change the bank demands is made on the way\n"
     "(its new PIN is asked). Lists each account with its type, the last four characters of\n"
     "its number, its routing number and its services.\n",
     CompanyUse::kExisting,
     true,
     CmdSetupAccounts},
});

}  // namespace
