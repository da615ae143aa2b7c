// The online banks: "banks" lists them with their server, ORG, FID, services and online
// accounts (an account's number only by its last four digits); "bank add" records an OFX bank
// in the engine's bank list as the bank's profile would, kept in the company file; "bank
// remove" takes one out again with the online part of its accounts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/strings.h"
#include "host/win.h"

#include "console.h"
#include "output.h"
#include "store_failure.h"

namespace {

// BIDs of banks recorded by hand, when none is given.
constexpr uint32_t kFirstHandBID = 90000;
// Upper end of the range handed to GetFreeBID. A BID given with --bid is not held to this range.
constexpr uint32_t kLastHandBID = 99999;
// Five low bits set; BankAdd gives this mask to a new bank only.
constexpr uint32_t kAllAccountTypes = 0x1F;  // checking to line of credit
// Converts without escaping; the listing adds that through EscapeText or OrDash. The parameter is
// a std::string, so a null pointer must be ruled out before the call.
std::string Utf8(const std::string& cp1252) { return Util::Cp1252ToUtf8(cp1252); }

std::string OrDash(const std::string& text) { return text.empty() ? "-" : EscapeText(text); }

// The online accounts of a bank, as "Name (type, number ending 1234)".
std::vector<std::string> OnlineAccountsOf(Console& console, const char* bank) {
  const ModuleLoader& m = console.module();
  auto numAccounts = LX_MODULE_ENTRY(m, LXBGetNumAllAccntsForBank);
  auto nthAccount = LX_MODULE_ENTRY(m, LXBGetNthAccntForBank);
  auto ending = LX_MODULE_ENTRY(m, LXBGetAccountNumberEnding);
  std::vector<std::string> listed;
  // Without all three entries the result is an empty list, which callers cannot tell from a bank
  // without online accounts.
  if (!numAccounts || !nthAccount || !ending) return listed;
  short accounts = numAccounts(bank);
  for (short a = 0; a < accounts; ++a) {
    CAccnt account;
    nthAccount(&account, a, bank);
    // The module counts all accounts of the bank, so those that are not online are dropped here
    // and the list can be shorter than the count.
    if (!account.IsValid() || !account.GetOnlineEnabled()) continue;
    // Zeroed so that, when no ending is written, last[0] stays 0 and the "number ending" part is
    // left out.
    char last[8] = {};
    ending(account.GetRecNum(), last, sizeof last);
    listed.push_back(EscapeText(Utf8(account.GetName().c_str())) + " (" +
                     AccountTypeWords(account) +
                     (last[0] ? std::string(", number ending ") + last : std::string()) + ")");
  }
  return listed;
}

int CmdBanks(Console& console, const ParsedArgs& /*args*/) {
  const ModuleLoader& m = console.module();
  auto numBanks = LX_MODULE_ENTRY(m, LXBGetNumBanks);
  auto nthBank = LX_MODULE_ENTRY(m, LXBGetNthBankName);
  auto bidOf = LX_MODULE_ENTRY(m, GetPersistantID);
  auto service = LX_MODULE_ENTRY(m, BankDoesService);
  // All four queries are tested before the first call, so the listing is never begun with only
  // some of them.
  if (!numBanks || !nthBank || !bidOf || !service)
    return Fail("the online module has no bank queries");

  short banks = numBanks(kServiceEither);
  if (banks <= 0) {
    std::printf(
        "No online banks are set up in this company file (lorvanix bank add records "
        "one).\n");
    return kExitDone;
  }
  std::string text;
  for (short b = 0; b < banks; ++b) {
    // Room for 64 characters and the terminator, matching the longest name BankAdd accepts.
    char name[65] = {};
    if (!nthBank(kServiceEither, b, name, sizeof name)) continue;
    uint32_t bid = static_cast<uint32_t>(bidOf(name));
    EBBankProfile profile;
    // The result is not tested: a bank without a profile is still listed, and empty fields show as
    // a dash.
    EBCache::GetBankProfile(bid, profile);
    std::string services;
    if (service(name, kLXBServiceBanking)) services = "online banking";
    // The separator depends on what is there already: both services give "online banking, bill
    // payment", the second alone gives "bill payment", and neither gives "none" below.
    if (service(name, kLXBServiceBillPay))
      services += services.empty() ? "bill payment" : ", bill payment";
    text += EscapeText(Utf8(name)) + " (BID " + std::to_string(bid) + ")\n";
    text += "  URL       " + OrDash(profile.url) + "\n";
    text += "  ORG       " + OrDash(Utf8(profile.fiOrg)) + "\n";
    text += "  FID       " + OrDash(Utf8(profile.fiId)) + "\n";
    text += "  services  " + (services.empty() ? std::string("none") : services) + "\n";
    std::vector<std::string> accounts = OnlineAccountsOf(console, name);
    if (accounts.empty()) text += "  accounts  none\n";
    // The label stands on the first account's line only; later lines start with blanks of the same
    // width so that the accounts align.
    for (size_t a = 0; a < accounts.size(); ++a)
      text += (a == 0 ? "  accounts  " : "            ") + accounts[a] + "\n";
  }
  Page(text);
  return kExitDone;
}

// Leaves bid untouched when it returns false. Zero is refused because BankAdd uses 0 for "no BID
// given".
bool ParseBid(const std::string& text, uint32_t& bid) {
  // Ten digits are enough for 4294967295 and keep strtoull far from overflowing its 64-bit result.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  // The range is checked before narrowing: 4294967296 also has ten digits and would turn into 0 in
  // the cast.
  if (value == 0 || value > 0xFFFFFFFFull) return false;
  bid = static_cast<uint32_t>(value);
  return true;
}

// "URL a -> b" for each value that differs.
std::string Changes(const EBBankProfile& before, const EBBankProfile& after) {
  // Compares just the three values BankAdd can alter in a bank that exists. An empty result
  // therefore means there is nothing to write. An ORG newly set to B1 and a FID going from 10 to
  // 20 give "ORG - -> B1; FID 10 -> 20".
  std::string changes;
  auto note = [&](const char* what, const std::string& a, const std::string& b) {
    if (a == b) return;
    changes += std::string(changes.empty() ? "" : "; ") + what + " " + OrDash(Utf8(a)) + " -> " +
               OrDash(Utf8(b));
  };
  note("URL", before.url, after.url);
  note("ORG", before.fiOrg, after.fiOrg);
  note("FID", before.fiId, after.fiId);
  return changes;
}

// Checks the arguments, then settles which bank and BID are meant, and writes only at the end, so
// a refusal before AddBankProfile leaves the bank list as it was.
int BankAdd(Console& /*console*/, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("NAME");
  // Tested on the typed text, before the conversion to code page 1252 could turn a letter it lacks
  // into something else.
  if (std::string refusal = TextNotHeld("the bank name", given); !refusal.empty())
    return Fail(refusal);
  std::string name = Util::Utf8ToCp1252(given);
  // Measured after the conversion, where a character takes one byte, so an accented letter counts
  // once rather than as its two UTF-8 bytes.
  if (name.empty() || name.size() > 64) return Fail("a bank's name has 1 to 64 characters");
  std::string url = parsed.Value("--url");
  // rfind with position 0 matches at the start only. The prefix has 8 characters, so a longer text
  // is needed for anything to follow it.
  if (url.rfind("https://", 0) != 0 || url.size() <= 8 ||
      url.find_first_of(" \t\r\n") != std::string::npos)
    return Fail("bank add needs --url with the https address of the bank's OFX server");
  uint32_t bid = 0;
  if (parsed.Given("--bid") && !ParseBid(parsed.Value("--bid"), bid))
    return Fail("the BID is a number from 1 to 4294967295");

  uint32_t named = EBCache::MapBankNameToBID(name.c_str());
  EBBankProfile known;
  // Both must hold: a name that maps to a BID but has no profile counts as new, yet keeps that BID
  // below.
  bool exists = named && EBCache::GetBankProfile(named, known);
  if (exists && !parsed.Has("--replace")) {
    Fail("a bank named " + given + " is recorded already (BID " + std::to_string(named) + ", URL " +
         OrDash(known.url) + ")");
    Advise("--replace records it again with the values given; lorvanix banks shows it");
    return kExitRefused;
  }
  if (bid) {
    const char* holder = EBCache::MapBIDToBankName(bid);
    // The BID may be held already, but only by the bank being recorded; otherwise one bank's entry
    // would be given to another.
    if (holder && Util::CompareStrings(holder, name.c_str(), 0) != Util::kEqual)
      return Fail("BID " + std::to_string(bid) + " belongs to " + Utf8(holder));
    // With the name recorded under 90000, --bid 90005 is refused, while --bid 90000 passes.
    if (named && named != bid)
      return Fail("the bank " + given + " is recorded with BID " + std::to_string(named) +
                  "; a BID cannot change");
  } else {
    // A known name keeps its BID; a free one is sought only for a new name, and 0 means that none
    // was found.
    bid = named ? named : EBCache::GetFreeBID(kFirstHandBID, kLastHandBID);
    if (bid == 0) return Fail("no free BID is left for banks recorded by hand");
  }
  // A bank recorded again keeps what its profile said besides the values given.
  EBBankProfile profile = exists ? known : EBBankProfile();
  profile.bid = bid;
  // The recorded name is kept on a replacement, even if the typed one differs from it in form.
  profile.name = exists ? known.name : name;
  profile.url = url;
  // On a replacement, a missing --org or --fid keeps the recorded value; an option given with an
  // empty text clears it.
  if (parsed.Given("--org") || !exists) profile.fiOrg = Util::Utf8ToCp1252(parsed.Value("--org"));
  if (parsed.Given("--fid") || !exists) profile.fiId = Util::Utf8ToCp1252(parsed.Value("--fid"));
  // Defaults for a new bank only; applied to a known one, they would overwrite its recorded
  // services and account types.
  if (!exists) {
    profile.ofx = true;
    profile.hasFIProfile = true;  // what a received FI profile gives: the setup interview offers it
    profile.services = kEBServiceBanking;
    profile.bankingAccountTypes = kAllAccountTypes;
    profile.homeBankingEmail = true;  // until a downloaded profile says otherwise
  }
  // Worked out before the write, so repeating a command with the same values ends without touching
  // the company file.
  std::string changes = exists ? Changes(known, profile) : "";
  if (exists && changes.empty()) {
    std::printf("The bank %s is recorded with these values already; nothing changed.\n",
                given.c_str());
    return kExitDone;
  }
  // This handle is the sign of failure; the cache is freed on this path alone, before the message
  // is made.
  if (EBCache::AddBankProfile(profile) == kUnknownBankHandle) {
    EBCache::FreeCache();
    return Fail(NotStoredMessage("the bank " + given));
  }
  if (exists)
    std::printf("Replaced the bank %s (BID %u): %s.\n", given.c_str(), static_cast<unsigned>(bid),
                changes.c_str());
  else
    std::printf("Recorded the OFX bank %s (BID %u) at %s.\n", given.c_str(),
                static_cast<unsigned>(bid), url.c_str());
  return kExitDone;
}

int BankRemove(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("NAME");
  std::string name = Util::Utf8ToCp1252(given);
  // Goes from name to BID and back, so the messages show the name as recorded rather than as
  // typed. A null from the second lookup counts as not found.
  const char* known = EBCache::MapBIDToBankName(EBCache::MapBankNameToBID(name.c_str()));
  if (!known) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  // A copy, so the messages after the removal do not depend on the pointer the cache returned.
  std::string bankName = Utf8(known);
  auto remove = LX_MODULE_ENTRY(console.module(), LXBRemoveOnlineBank);
  if (!remove) return Fail("the online module cannot remove banks");
  // Gathered before the removal, while the accounts are still online and can be named in the
  // question.
  std::vector<std::string> accounts = OnlineAccountsOf(console, name.c_str());
  std::string question = "Remove the bank " + bankName + " from the company file?";
  if (!accounts.empty()) {
    question += " The online part of its accounts is switched off:";
    for (const std::string& a : accounts) question += "\n  " + a;
    question += "\nTheir downloaded transactions stay.";
  }
  // Nothing has been written up to here, so declining needs no undoing.
  if (!Confirm("Remove Bank", question)) {
    Advise("the bank " + bankName + " stays; nothing was changed");
    return kExitRefused;
  }
  int32_t removed = remove(name.c_str());
  // Named codes get their own messages and other negative values a general one. Zero or more is
  // success and counts the accounts taken offline.
  switch (removed) {
    case kLXBNoBank:
      return Fail("no online bank named " + given);
    case kLXBAccountInUse:
      return Fail("another user is changing an account of " + bankName + "; nothing was changed");
    case kLXBNotWritten:
      return Fail(NotStoredMessage("the removal of " + bankName));
    case kLXBFeedsRefused:
      return Fail("the bank feeds service did not let an account of " + bankName +
                  " go; nothing was changed; try again after some time");
    default:
      if (removed < 0) return Fail("the online engine refused to remove " + bankName);
  }
  std::printf("Removed the bank %s", bankName.c_str());
  // A count of 1 prints "; 1 account is no longer online", 3 prints "; 3 accounts are no longer
  // online", and 0 adds nothing.
  if (removed > 0)
    std::printf("; %d account%s no longer online", static_cast<int>(removed),
                removed == 1 ? " is" : "s are");
  std::printf(".\n");
  return kExitDone;
}

// The argument names are the same strings the handlers look up in ParsedArgs, so renaming one here
// means renaming it there as well.
CommandRegistrar kBankCommands({
    {70,
     "banks",
     {},
     "lists the online banks with their server, services and online accounts",
     "An account number is shown only by its last four digits.\n",
     CompanyUse::kExisting,
     true,
     CmdBanks},
    {80,
     "bank add",
     {Word("NAME").Required(),
      Option("--url", "URL", "the https address of the bank's OFX server").Required(),
      Option("--org", "ORG", "the bank's ORG, as its statements give it"),
      Option("--fid", "FID", "the bank's FID, as its statements give it"),
      Option("--bid", "N", "the bank's BID; without it the first free one from 90000 is taken"),
      Flag("--replace", "records a bank of that name again: the values given replace its own")},
     "records an OFX bank in the company file's bank list",
     "",
     CompanyUse::kChanges,
     true,
     BankAdd},
    {90,
     "bank remove",
     {Word("NAME").Required()},
     "removes a bank and the online part of its accounts, after asking",
     "Asks first; then the bank leaves the bank list and its accounts are no longer online\n"
     "accounts (their downloaded transactions stay). The bank's stored PINs, its messages and\n"
     "what an interrupted connection left to send go with it. One write to the company file.\n",
     CompanyUse::kChanges,
     true,
     BankRemove},
});

}  // namespace
