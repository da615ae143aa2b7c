// "payee NAME --bank BANK [--days-with N] [--days-to-pay N] [--address A] [--city C]
// [--state S] [--zip Z] [--phone P] [--payee-account N]": a payee of online bill payment and
// its lead days at a bank, as the bank's payee list would give them: the business days
// between the bank withdrawing the funds and the payee receiving them (days with), and the
// days the payee needs to receive a payment (days to pay); with where the payee takes
// payments and the customer's account number with it, as a payment's request names them and
// the payee checks read them. The host name is added as a vendor when it does not exist yet;
// the payee is kept in the engine's payee file of the company.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "store_failure.h"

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

int CmdPayee(Console& /*console*/, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("NAME");
  int16_t daysWith = -1;
  int16_t daysToPay = -1;
  if (parsed.Given("--days-with") && !ParseDays(parsed.Value("--days-with"), daysWith))
    return Fail("--days-with takes 0 to 60 business days");
  if (parsed.Given("--days-to-pay") && !ParseDays(parsed.Value("--days-to-pay"), daysToPay))
    return Fail("--days-to-pay takes 0 to 60 business days");
  std::string bank = Util::Utf8ToCp1252(parsed.Value("--bank"));
  // Where the bank sends the payments, as its bill-payment requests name it.
  // The name's own details are what the payee checks read (lorvanix payees): the same fields
  // go there too, so that the listing and pay see the address given here.
  struct AddressOption {
    const char* name;
    OEString BpPayeeAddress::*field;
    std::string NameDetails::*detail;
    size_t length;
  };
  const AddressOption kAddress[] = {
      {"--address", &BpPayeeAddress::addr1, nullptr, 32},
      {"--city", &BpPayeeAddress::city, &NameDetails::city, 32},
      {"--state", &BpPayeeAddress::state, &NameDetails::state, 5},
      {"--zip", &BpPayeeAddress::postalCode, &NameDetails::zip, 11},
      {"--phone", &BpPayeeAddress::phone, &NameDetails::phone, 32},
      {"--payee-account", &BpPayeeAddress::account, &NameDetails::accountNumber, 32},
  };
  BpPayeeAddress address;
  std::vector<std::string> typed;  // as given, for the name's details
  for (const AddressOption& o : kAddress) {
    std::string text = Util::Utf8ToCp1252(parsed.Value(o.name));
    typed.push_back(text);
    if (!parsed.Given(o.name)) continue;
    if (text.size() > o.length)
      return Fail(std::string(o.name) + " has at most " + std::to_string(o.length) + " characters");
    // The payee file keeps a telephone as its digits, as the bank's requests send it.
    if (o.field == &BpPayeeAddress::phone)
      text.erase(std::remove_if(text.begin(), text.end(),
                                [](unsigned char c) { return !std::isdigit(c); }),
                 text.end());
    address.*(o.field) = text.c_str();
  }
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) {
    Fail("no online bank named " + parsed.Value("--bank"));
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  if (std::string refusal = TextNotHeld("the payee", given); !refusal.empty()) return Fail(refusal);
  std::string name = Util::Utf8ToCp1252(given);
  if (name.empty() || name.size() > BpPayee::kMaxNameLength)
    return Fail("a payee's name has 1 to 32 characters");

  // A new payee and its lead days are one write: both or neither.
  CompanyWriteScope write;
  if (!write.Began()) return Fail(NotStoredMessage("the payee " + given));
  int32_t recNum = FindNameNamed(name);
  bool added = false;
  if (!recNum) {
    CName payee;
    payee.SetName(name.c_str());
    payee.SetType(kVendor);
    if (!payee.Save()) return Fail(NotStoredMessage("the payee " + given));
    recNum = payee.GetRecNum();
    added = true;
  }
  bool addressGiven = false;
  for (const AddressOption& o : kAddress) addressGiven = addressGiven || parsed.Given(o.name);
  if (addressGiven) {
    CName host(recNum);
    NameDetails details = host.GetDetails();
    details.address[0] = name;  // the first line of a payee's address is its name
    for (size_t i = 0; i < std::size(kAddress); ++i) {
      const AddressOption& o = kAddress[i];
      if (parsed.Given(o.name)) (o.detail ? details.*(o.detail) : details.address[1]) = typed[i];
    }
    host.SetDetails(details);
    if (!host.Save()) return Fail(NotStoredMessage("the address of the payee " + given));
  }
  VEBEPay store;
  BpPayee engine;
  if (!store.GetCache(recNum, &engine)) {
    engine.SetPayeeId(recNum);
    engine.SetName(name.c_str());
  }
  // The bank pays it by its name until the bank's list says otherwise.
  if (engine.GetStandardName().IsEmpty()) engine.SetStandardName(name.c_str());
  int16_t keptWith = engine.HasBankInfo(bid) ? engine.GetDaysWith(bid, "") : 0;
  int16_t keptToPay = engine.HasBankInfo(bid) ? engine.GetDaysToPay(bid, "") : 0;
  if (daysWith < 0) daysWith = keptWith;
  if (daysToPay < 0) daysToPay = keptToPay;
  BpPayeeAddress kept = engine.GetAddress();
  for (const AddressOption& o : kAddress)
    if (!(address.*(o.field)).IsEmpty()) kept.*(o.field) = address.*(o.field);
  engine.SetAddress(kept);
  if (!engine.SetBankInfo(bid, daysWith, daysToPay) || !store.Add(engine) || !write.Commit()) {
    write.End(false);
    EBCache::FreeCache();  // the engine's payee cache may hold what was undone
    return Fail(NotStoredMessage("the payee " + given + " with its lead days"));
  }
  std::printf("%s %s at %s: %d days with, %d days to pay.\n", added ? "Added the payee" : "Payee",
              given.c_str(), Util::Cp1252ToUtf8(EBCache::MapBIDToBankName(bid)).c_str(), daysWith,
              daysToPay);
  return kExitDone;
}

CommandRegistrar kPayeeCommands({
    {127,
     "payee",
     {Word("NAME").Required(),
      Option("--bank", "BANK", "the bank that pays it: one that lorvanix banks lists").Required(),
      Option("--days-with", "N",
             "business days between the bank's withdrawal and the payee's receipt, 0 to 60 "
             "(kept when not given)"),
      Option("--days-to-pay", "N", "business days the payee needs to receive a payment, 0 to 60"),
      Option("--address", "A", "its street address (32 characters at most)"),
      Option("--city", "C", "its city"), Option("--state", "S", "its state"),
      Option("--zip", "Z", "its ZIP code"), Option("--phone", "P", "its telephone"),
      Option("--payee-account", "N", "your account number with the payee, kept enciphered")},
     "records a payee of online bill payment, its lead days at the bank and where it is paid",
     "The payee is added to the company file as a vendor when it is new; its lead days at the\n"
     "bank are what the payment-date rules take (lorvanix payment dates), its address and your\n"
     "account number with it what the bank's bill-payment requests name and what the payee\n"
     "checks read (lorvanix payees BANK lists it valid once they pass, and lorvanix pay pays\n"
     "it). The address fields given replace those kept; the others stay.\n",
     CompanyUse::kChanges,
     true,
     CmdPayee},
});

}  // namespace
