// "payees BANK [--add NAME --address A [--address2 A] --city C --state S --zip Z --phone P
// --account N | --delete NAME | --verify]": the online payees that the bank's bill payment
// sends to: a vendor made an online payee once its address passes the bank's checks (each
// problem named), its payee deleted (at an OFX bank the deletion goes with the next send), or
// every payee of the payee file listed with whether its record passes the checks.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

constexpr size_t kProblemsSize = 2048;

void ListPayee(void* context, int32_t id, const char* name, const char* payee, int32_t valid) {
  std::string& listing = *static_cast<std::string*>(context);
  std::string owner = *name ? EscapeText(Util::Cp1252ToUtf8(name)) : std::string("(no name)");
  char line[48];
  std::snprintf(line, sizeof line, "%6d  %-8s  ", id, valid ? "valid" : "invalid");
  listing += line + owner + "  as " + EscapeText(Util::Cp1252ToUtf8(payee)) + "\n";
}

int CmdPayees(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("BANK");
  std::string bank = Util::Utf8ToCp1252(given);
  if (EBCache::MapBankNameToBID(bank.c_str()) == 0) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  if (parsed.Given("--add")) {
    auto add = LX_MODULE_ENTRY(console.module(), LXBAddOnlinePayee);
    if (!add) return Fail("the online module keeps no online payees");
    std::string name = Util::Utf8ToCp1252(parsed.Value("--add"));
    std::vector<std::string> texts;
    for (const char* option :
         {"--address", "--address2", "--city", "--state", "--zip", "--phone", "--account"})
      texts.push_back(Util::Utf8ToCp1252(parsed.Value(option)));
    LXBPayeeDetailsTag details{texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                               texts[3].c_str(), texts[4].c_str(), texts[5].c_str(),
                               texts[6].c_str()};
    char problems[kProblemsSize] = {};
    int32_t added = add(name.c_str(), &details, problems, sizeof problems);
    if (added == 0) {
      Fail(parsed.Value("--add") + " cannot be an online payee yet:");
      std::fprintf(stderr, "%s\n", Util::Cp1252ToUtf8(problems).c_str());
      return kExitRefused;
    }
    if (added == -2)
      return Fail(parsed.Value("--add") + " is being edited by " +
                  (*problems ? Util::Cp1252ToUtf8(problems) : std::string("another user")) +
                  "; try again when they are done");
    if (added < 0) return Fail("the payee " + parsed.Value("--add") + " could not be written");
    std::printf("%s is an online payee; the bank is told with the next send.\n",
                parsed.Value("--add").c_str());
    return kExitDone;
  }
  if (parsed.Given("--delete")) {
    auto remove = LX_MODULE_ENTRY(console.module(), LXBDeleteOnlinePayee);
    if (!remove) return Fail("the online module keeps no online payees");
    std::string name = Util::Utf8ToCp1252(parsed.Value("--delete"));
    int32_t removed = remove(name.c_str());
    if (removed == -2)
      return Fail(parsed.Value("--delete") +
                  " is being edited by another user; try again when they are done");
    if (removed != 1) return Fail(parsed.Value("--delete") + " is no online payee");
    std::printf("Deleted the online payee %s.\n", parsed.Value("--delete").c_str());
    return kExitDone;
  }
  auto list = LX_MODULE_ENTRY(console.module(), LXBListOnlinePayees);
  if (!list) return Fail("the online module keeps no online payees");
  std::string listing;
  int32_t listed = list(ListPayee, &listing);
  if (listed < 0) return Fail("the payee file could not be read");
  if (listed == 0) {
    std::printf("No online payees.\n");
    return kExitDone;
  }
  Page(listing);
  return kExitDone;
}

CommandRegistrar kPayeesCommands({
    {360,
     "payees",
     {Word("BANK").Required(),
      Option("--add", "NAME",
             "makes the vendor NAME (added when it does not exist) an online payee with the "
             "address given, once the address passes the bank's checks")
          .OneOf(1),
      Option("--address", "A", "the street line").Required().With("--add"),
      Option("--address2", "A", "a second street line").With("--add"),
      Option("--city", "C", "the city").Required().With("--add"),
      Option("--state", "S", "the state, two letters").Required().With("--add"),
      Option("--zip", "Z", "the ZIP code, NNNNN or NNNNN-NNNN").Required().With("--add"),
      Option("--phone", "P", "ten digits, with blanks, '-', '(' and ')' as you like")
          .Required()
          .With("--add"),
      Option("--account", "N", "the account number the payee knows you by")
          .Required()
          .With("--add"),
      Option("--delete", "NAME", "deletes its online payee (at an OFX bank with the next send)")
          .OneOf(1),
      Flag("--verify", "lists each payee of the payee file (also without options)").OneOf(1)},
     "makes a vendor an online payee, deletes one, or checks the payee file",
     "--add names each problem of the address the bank's checks find. Without --add or\n"
     "--delete, each payee of the payee file is listed with its name and whether its record\n"
     "passes the checks.\n",
     CompanyUse::kChanges,
     true,
     CmdPayees},
});

}  // namespace
