// "banks" lists the online banks of the company file with their online accounts (an
// account's number only by its last four digits); "bank add" records an OFX bank in the
// engine's bank list as the bank's profile would, kept in the company file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "console.h"

namespace {

// The module's entry points, as it exports them (C linkage; enums are 32-bit).
using NumBanksFn = short (*)(int32_t svc);
using NthBankNameFn = unsigned char (*)(int32_t svc, short n, char* buffer, short size);
using PersistantIdFn = ULONG (*)(const char* bank);
using DoesServiceFn = unsigned char (*)(const char* bank, int32_t service);
using NumAccntsFn = short (*)(const char* bank);
using NthAccntFn = CAccnt* (*)(CAccnt* out, short n, const char* bank);
using NumberEndingFn = unsigned char (*)(int32_t recordNumber, char* out, size_t size);

constexpr int32_t kAllServices = 2;
constexpr int32_t kServiceBanking = 0;
constexpr int32_t kServiceBillPay = 1;
// The module's string list of account type names (StringList::kAccountTypeNames there).
constexpr short kAccountTypeNames = 12851;
// BIDs of banks recorded by hand, when none is given.
constexpr uint32_t kFirstHandBID = 90000;
constexpr uint32_t kLastHandBID = 99999;
constexpr uint32_t kAllAccountTypes = 0x1F;  // checking to line of credit

std::string Utf8(const char* cp1252) { return Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""); }

int CmdBanks(Console& console, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail("banks takes no arguments");
  const ModuleLoader& m = console.module();
  auto numBanks = m.FindAs<NumBanksFn>("LXBGetNumBanks");
  auto nthBank = m.FindAs<NthBankNameFn>("LXBGetNthBankName");
  auto bidOf = m.FindAs<PersistantIdFn>("GetPersistantID");
  auto service = m.FindAs<DoesServiceFn>("BankDoesService");
  auto numAccounts = m.FindAs<NumAccntsFn>("LXBGetNumAllAccntsForBank");
  auto nthAccount = m.FindAs<NthAccntFn>("LXBGetNthAccntForBank");
  auto ending = m.FindAs<NumberEndingFn>("LXBGetAccountNumberEnding");
  if (!numBanks || !nthBank || !bidOf || !service || !numAccounts || !nthAccount || !ending)
    return Fail("the online module has no bank queries");

  short banks = numBanks(kAllServices);
  if (banks <= 0) {
    std::printf("No online banks are set up in this company file.\n");
    return 0;
  }
  for (short b = 0; b < banks; ++b) {
    char name[65] = {};
    if (!nthBank(kAllServices, b, name, sizeof name)) continue;
    std::string services;
    if (service(name, kServiceBanking)) services = "online banking";
    if (service(name, kServiceBillPay))
      services += services.empty() ? "bill payment" : ", bill payment";
    if (services.empty()) services = "no online services";
    std::printf("%s  (BID %u; %s)\n", Utf8(name).c_str(), static_cast<unsigned>(bidOf(name)),
                services.c_str());
    short accounts = numAccounts(name);
    int listed = 0;
    for (short a = 0; a < accounts; ++a) {
      CAccnt account;
      nthAccount(&account, a, name);
      if (!account.IsValid()) continue;
      char last[8] = {};
      ending(account.GetRecNum(), last, sizeof last);
      Util::TString type = GetIndString(console.module().Instance(), kAccountTypeNames,
                                        account.GetOnlineAccntType());
      std::printf("    %-32s  %-14s  number ending %s\n", Utf8(account.GetName().c_str()).c_str(),
                  type.IsEmpty() ? "" : Utf8(type.c_str()).c_str(), last[0] ? last : "-");
      ++listed;
    }
    if (listed == 0) std::printf("    (no online accounts)\n");
  }
  return 0;
}

bool ParseBid(const std::string& text, uint32_t& bid) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value == 0 || value > 0xFFFFFFFFull) return false;
  bid = static_cast<uint32_t>(value);
  return true;
}

int CmdBank(Console& /*console*/, const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0] != "add")
    return Fail("bank add NAME --url URL [--org ORG] [--fid FID] [--bid N]");
  EBBankProfile profile;
  profile.name = Util::Utf8ToCp1252(args[1]);
  bool bidGiven = false;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    const std::string& option = args[i];
    const std::string& value = args[i + 1];
    if (option == "--url") {
      profile.url = value;
    } else if (option == "--org") {
      profile.fiOrg = Util::Utf8ToCp1252(value);
    } else if (option == "--fid") {
      profile.fiId = Util::Utf8ToCp1252(value);
    } else if (option == "--bid") {
      if (!ParseBid(value, profile.bid)) return Fail("the BID is a number from 1 to 4294967295");
      bidGiven = true;
    } else {
      return Fail("unknown option " + option + " of bank add");
    }
  }
  if (profile.name.empty() || profile.name.size() > 64)
    return Fail("a bank's name has 1 to 64 characters");
  if (profile.url.rfind("https://", 0) != 0 || profile.url.size() <= 8)
    return Fail("bank add needs --url with an https address of the bank's OFX server");
  uint32_t named = EBCache::MapBankNameToBID(profile.name.c_str());
  if (bidGiven) {
    const char* holder = EBCache::MapBIDToBankName(profile.bid);
    if (holder && Util::CompareStrings(holder, profile.name.c_str(), 0) != Util::kEqual)
      return Fail("BID " + std::to_string(profile.bid) + " belongs to " + Utf8(holder));
    if (named && named != profile.bid)
      return Fail("a bank named " + args[1] + " is recorded with BID " + std::to_string(named));
  } else {
    profile.bid = named ? named : EBCache::GetFreeBID(kFirstHandBID, kLastHandBID);
    if (profile.bid == 0) return Fail("no free BID is left for banks recorded by hand");
  }
  EBBankProfile known;
  if (EBCache::GetBankProfile(profile.bid, known)) {
    // A bank recorded again keeps what its profile said besides the values given.
    if (profile.fiOrg.empty()) profile.fiOrg = known.fiOrg;
    if (profile.fiId.empty()) profile.fiId = known.fiId;
  }
  profile.ofx = true;
  profile.hasFIProfile =
      true;  // what a received FI profile gives, so the setup interview offers it
  profile.services = kEBServiceBanking;
  profile.bankingAccountTypes = kAllAccountTypes;
  if (EBCache::AddBankProfile(profile) == kUnknownBankHandle)
    return Fail("the bank could not be recorded in the company file");
  std::printf("Recorded the OFX bank %s (BID %u) at %s.\n", args[1].c_str(),
              static_cast<unsigned>(profile.bid), profile.url.c_str());
  return 0;
}

CommandRegistrar kBankCommands({
    {"banks", "banks", true, true, CmdBanks},
    {"bank", "bank add NAME --url URL [--org ORG] [--fid FID] [--bid N]", true, true, CmdBank},
});

}  // namespace
