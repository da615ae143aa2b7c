// "payee NAME --bank BANK [--days-with N] [--days-to-pay N] [--address A] [--city C]
// [--state S] [--zip Z] [--phone P] [--payee-account N]": a payee of online bill payment and
// its lead days at a bank, as the bank's payee list would give them: the business days
// between the bank withdrawing the funds and the payee receiving them (days with), and the
// days the payee needs to receive a payment (days to pay); with where the payee takes
// payments and the customer's account number with it, as a payment's request names them. The
// host name is added as a vendor when it does not exist yet; the payee is kept in the engine's
// payee file of the company.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

constexpr short kVendor = 1;
constexpr int kMaxLeadDays = 60;

bool ParseDays(const std::string& text, int16_t& days) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int value = std::atoi(text.c_str());
  if (value > kMaxLeadDays) return false;
  days = static_cast<int16_t>(value);
  return true;
}

int CmdPayee(Console& /*console*/, const std::vector<std::string>& args) {
  const char* usage =
      "payee NAME --bank BANK [--days-with N] [--days-to-pay N] [--address A] [--city C] "
      "[--state S] [--zip Z] [--phone P] [--payee-account N]";
  if (args.empty() || args[0].rfind("--", 0) == 0) return Fail(usage);
  std::string bank;
  int16_t daysWith = -1;
  int16_t daysToPay = -1;
  BpPayeeAddress address;
  struct AddressOption {
    const char* name;
    OEString BpPayeeAddress::*field;
    size_t length;
  };
  const AddressOption kAddress[] = {
      {"--address", &BpPayeeAddress::addr1, 32}, {"--city", &BpPayeeAddress::city, 32},
      {"--state", &BpPayeeAddress::state, 5},    {"--zip", &BpPayeeAddress::postalCode, 11},
      {"--phone", &BpPayeeAddress::phone, 32},   {"--payee-account", &BpPayeeAddress::account, 32},
  };
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    const std::string& value = args[i + 1];
    if (args[i] == "--bank") {
      bank = Util::Utf8ToCp1252(value);
    } else if (args[i] == "--days-with") {
      if (!ParseDays(value, daysWith)) return Fail("--days-with takes 0 to 60 business days");
    } else if (args[i] == "--days-to-pay") {
      if (!ParseDays(value, daysToPay)) return Fail("--days-to-pay takes 0 to 60 business days");
    } else {
      const AddressOption* option = nullptr;
      for (const AddressOption& o : kAddress)
        if (args[i] == o.name) option = &o;
      if (!option) return Fail("unknown option " + args[i] + " of payee");
      std::string text = Util::Utf8ToCp1252(value);
      if (text.size() > option->length)
        return Fail(args[i] + " has at most " + std::to_string(option->length) + " characters");
      address.*(option->field) = text.c_str();
    }
  }
  if (bank.empty()) return Fail(usage);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) return Fail("no online bank named " + Util::Cp1252ToUtf8(bank));
  std::string name = Util::Utf8ToCp1252(args[0]);
  if (name.empty() || name.size() > BpPayee::kMaxNameLength)
    return Fail("a payee's name has 1 to 32 characters");

  int32_t recNum = FindNameNamed(name);
  bool added = false;
  if (!recNum) {
    CName payee;
    payee.SetName(name.c_str());
    payee.SetType(kVendor);
    if (!payee.Save()) return Fail("the payee could not be written to the company file");
    recNum = payee.GetRecNum();
    added = true;
  }
  VEBEPay store;
  BpPayee engine;
  if (!store.GetCache(recNum, &engine)) {
    engine.SetPayeeId(recNum);
    engine.SetName(name.c_str());
  }
  int16_t keptWith = engine.HasBankInfo(bid) ? engine.GetDaysWith(bid, "") : 0;
  int16_t keptToPay = engine.HasBankInfo(bid) ? engine.GetDaysToPay(bid, "") : 0;
  if (daysWith < 0) daysWith = keptWith;
  if (daysToPay < 0) daysToPay = keptToPay;
  BpPayeeAddress kept = engine.GetAddress();
  for (const AddressOption& o : kAddress)
    if (!(address.*(o.field)).IsEmpty()) kept.*(o.field) = address.*(o.field);
  engine.SetAddress(kept);
  if (!engine.SetBankInfo(bid, daysWith, daysToPay) || !store.Add(engine))
    return Fail("the payee's lead days could not be written to the company file");
  std::printf("%s %s at %s: %d days with, %d days to pay.\n", added ? "Added the payee" : "Payee",
              args[0].c_str(), Util::Cp1252ToUtf8(EBCache::MapBIDToBankName(bid)).c_str(), daysWith,
              daysToPay);
  return 0;
}

CommandRegistrar kPayeeCommands({
    {"payee",
     "payee NAME --bank BANK [--days-with N] [--days-to-pay N] [--address A] [--city C] "
     "[--state S] [--zip Z] [--phone P] [--payee-account N]",
     true, true, CmdPayee},
});

}  // namespace
