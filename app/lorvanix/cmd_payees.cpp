// "payees BANK [--add NAME --address A [--address2 A] --city C --state S --zip Z --phone P
// --account N | --delete NAME | --verify]": the online payees that the bank's bill payment
// sends to: a vendor made an online payee once its address passes the bank's checks (each
// problem named), its payee deleted (at an OFX bank the deletion goes with the next send), or
// every payee of the payee file listed with whether its record passes the checks.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"
#include "store_failure.h"

namespace {

constexpr size_t kProblemsSize = 2048;

struct ListedPayee {
  int32_t id;
  std::string name;
  std::string payee;
  bool valid;
  std::vector<std::string> problems;  // why it is invalid, one a paragraph
};

void ListPayee(void* context, int32_t id, const char* name, const char* payee, int32_t valid,
               const char* problems) {
  ListedPayee listed{id, *name ? Util::Cp1252ToUtf8(name) : std::string("(no name)"),
                     Util::Cp1252ToUtf8(payee), valid != 0,
                     NonEmptyLines(Util::Cp1252ToUtf8(problems ? problems : ""))};
  static_cast<std::vector<ListedPayee>*>(context)->push_back(std::move(listed));
}

// The payees in columns, each invalid one followed by what stands in the way of paying it.
std::string PayeeListing(const std::vector<ListedPayee>& payees) {
  TextTable table({{"Id", true}, {"State"}, {"Name"}, {"Paid as"}});
  for (const ListedPayee& p : payees)
    table.Add({std::to_string(p.id), p.valid ? "valid" : "invalid", p.name, p.payee});
  std::string rendered = table.Render();
  std::string text;
  size_t row = 0;  // the header comes first
  for (size_t start = 0; start < rendered.size(); ++row) {
    size_t end = std::min(rendered.find('\n', start), rendered.size());
    text += rendered.substr(start, end - start) + "\n";
    start = end + 1;
    if (row == 0 || row > payees.size()) continue;
    for (const std::string& problem : payees[row - 1].problems)
      text += "        " + EscapeText(problem) + "\n";
  }
  size_t invalid = 0;
  for (const ListedPayee& p : payees) invalid += p.valid ? 0 : 1;
  text += std::to_string(payees.size()) + (payees.size() == 1 ? " payee" : " payees");
  if (invalid > 0)
    text += ", " + std::to_string(invalid) +
            " invalid: the bank cannot pay it until the problems below it are mended";
  return text + ".\n";
}

// A payee made online is one the bank pays: it is recorded at the bank, with the lead days it
// had there (the module keeps them when it writes the payee anew), or 0 until lorvanix payee
// sets them. False, with the reason said, when that could not be written.
bool RecordAtBank(const std::string& name, uint32_t bid) {
  int32_t recNum = FindNameNamed(name);
  VEBEPay store;
  BpPayee engine;
  if (!recNum || !store.GetCache(recNum, &engine)) return true;
  if (engine.HasBankInfo(bid)) return true;
  if (!engine.SetBankInfo(bid, 0, 0)) return false;
  CompanyWriteScope write;
  if (write.Began() && store.Add(engine) && write.Commit()) return true;
  write.End(false);
  EBCache::FreeCache();  // the engine's payee cache may hold what was undone
  return false;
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
    for (const char* option :
         {"--add", "--address", "--address2", "--city", "--state", "--zip", "--phone", "--account"})
      if (std::string refusal = TextNotHeld(option, parsed.Value(option)); !refusal.empty())
        return Fail(refusal);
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
    if (added < 0) return Fail(NotStoredMessage("the payee " + parsed.Value("--add")));
    uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
    if (!RecordAtBank(name, bid)) {
      std::printf("%s is an online payee; the bank is told with the next send.\n",
                  parsed.Value("--add").c_str());
      std::fflush(stdout);
      Fail(NotStoredMessage("that " + given + " pays " + parsed.Value("--add")));
      Advise("lorvanix payee NAME --bank BANK records it");
      return kExitPartly;
    }
    std::printf(
        "%s is an online payee of %s; the bank is told with the next send, and lorvanix pay "
        "pays it (lorvanix payee sets its lead days).\n",
        parsed.Value("--add").c_str(), given.c_str());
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
  std::vector<ListedPayee> payees;
  int32_t listed = list(ListPayee, &payees);
  if (listed < 0) return Fail("the payee file could not be read");
  if (listed == 0) {
    std::printf("No online payees.\n");
    return kExitDone;
  }
  Page(PayeeListing(payees));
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
     "This is how a payee is made one that the bank pays: --add names each problem of the\n"
     "address the bank's checks find; once it passes, lorvanix pay BANK --payee NAME pays it\n"
     "(lorvanix payee NAME --bank BANK sets its lead days). Without --add or --delete, each\n"
     "payee of the payee file is listed: its id, whether it is valid, its name, the name the\n"
     "bank pays it as, and below an invalid one what stands in the way.\n",
     CompanyUse::kChanges,
     true,
     CmdPayees},
});

}  // namespace
