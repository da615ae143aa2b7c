// "payment model BANK MODEL [--days-with N] [--days-to-pay N] [--cutoff HH:MM|none]": the
// bank pays bills online by that payment-date model, as its bill-pay profile would say; a
// change of model the user must hear of files a payment-processing change alert.
// "payment dates BANK --payee NAME [--date D] [--process] [--account ACCOUNT] [--today D]
// [--time HH:MM]": the earliest valid processing and delivery dates of a payment to the
// payee asked for on D (today when none is given), as a delivery date or, with --process, as
// a processing date, and the warning the payment form would show. --today and --time answer
// as if the clock said so.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"
#include "hostenv/hostui.h"

#include "console.h"

namespace {

// The module's entries (payments/payment_entries.h).
struct PaymentDates {
  int32_t model;
  int32_t leadDaysFound;
  int16_t daysWith;
  int16_t daysToPay;
  uint32_t processDate;
  uint32_t deliveryDate;
};
using PaymentDatesFn = int32_t (*)(int32_t account, int32_t payee, uint32_t date,
                                   int32_t asProcessDate, int32_t showWarnings, PaymentDates* out);
using ModelChangeFn = void (*)(uint32_t bid, int32_t oldModel, int32_t newModel);
using AlertProc = void (*)(void*, int32_t, uint32_t, uint32_t, const char*, const char*, uint32_t,
                           int32_t);
using ListAlertsFn = int32_t (*)(const char* bank, AlertProc proc, void* context);

constexpr uint32_t kBillPayAccountTypes = 0x0F;  // checking, savings, credit card, money market

const char* ModelText(int32_t model) {
  switch (model) {
    case 1:
      return "one date, moved to a business day";
    case 2:
      return "one date, taken as given";
    case 3:
      return "processing the payee's days-with before delivery, delivery its days-to-pay after";
    case 4:
      return "a processing date and a delivery date, the payee's days-with apart";
    case 5:
      return "a processing date and a delivery date, the bank's days-with apart";
    default:
      return "none named (taken as one date)";
  }
}

std::string Utf8(const std::string& cp1252) { return Util::Cp1252ToUtf8(cp1252); }

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::atoi(text.c_str());
  return value >= low && value <= high;
}

bool ParseTime(const std::string& text, int& minutes) {
  int h = 0, m = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &tail) != 2 || h < 0 || h > 23 || m < 0 ||
      m > 59)
    return false;
  minutes = h * 60 + m;
  return true;
}

std::string DayText(DateType32 date) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  char text[kDateTextSize];
  std::string day = DateToString(text, date, 2);
  if (day.empty()) return "(none)";
  return std::string(kDays[DayOfWeek(date)]) + " " + day;
}

void CountAlert(void* context, int32_t, uint32_t, uint32_t, const char*, const char*, uint32_t,
                int32_t) {
  ++*static_cast<int*>(context);
}

int PaymentModel(Console& console, const std::vector<std::string>& args) {
  const char* usage =
      "payment model BANK MODEL [--days-with N] [--days-to-pay N] [--cutoff HH:MM|none]";
  if (args.size() < 3) return Fail(usage);
  std::string bank = Util::Utf8ToCp1252(args[1]);
  EBBankProfile profile;
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0 || !EBCache::GetBankProfile(bid, profile))
    return Fail("no online bank named " + args[1]);
  int model = 0;
  if (!ParseNumber(args[2], 1, 5, model)) return Fail("a payment-date model is 1 to 5");
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    const std::string& value = args[i + 1];
    int number = 0;
    if (args[i] == "--days-with" && ParseNumber(value, 0, 60, number)) {
      profile.daysWith = static_cast<int16_t>(number);
    } else if (args[i] == "--days-to-pay" && ParseNumber(value, 0, 60, number)) {
      profile.defaultDaysToPay = static_cast<int16_t>(number);
    } else if (args[i] == "--cutoff" && value == "none") {
      profile.procEndMinutes = -1;
    } else if (args[i] == "--cutoff" && ParseTime(value, number)) {
      profile.procEndMinutes = static_cast<int16_t>(number);
    } else if (args[i] == "--days-with" || args[i] == "--days-to-pay") {
      return Fail(args[i] + " takes 0 to 60 business days");
    } else if (args[i] == "--cutoff") {
      return Fail("--cutoff takes a time of day HH:MM, or none");
    } else {
      return Fail("unknown option " + args[i] + " of payment model");
    }
  }
  int oldModel = profile.pmtDateModel;
  profile.pmtDateModel = static_cast<int16_t>(model);
  profile.services |= kEBServiceBillPay;
  if (profile.billPayAccountTypes == 0) profile.billPayAccountTypes = kBillPayAccountTypes;
  if (profile.billPayMsgSetVersion < 0) profile.billPayMsgSetVersion = 1;
  if (EBCache::AddBankProfile(profile) == kUnknownBankHandle)
    return Fail("the bank's bill-pay profile could not be written to the company file");
  std::printf("%s pays bills online by payment-date model %d: %s.\n", args[1].c_str(), model,
              ModelText(model));
  std::printf("  days with %d, default days to pay %d, cut-off %s\n", profile.daysWith,
              profile.defaultDaysToPay,
              profile.procEndMinutes < 0 ? "none"
                                         : (std::to_string(profile.procEndMinutes / 60) + ":" +
                                            (profile.procEndMinutes % 60 < 10 ? "0" : "") +
                                            std::to_string(profile.procEndMinutes % 60))
                                               .c_str());
  if (oldModel != model && oldModel != 0) {
    auto changed = console.module().FindAs<ModelChangeFn>("LXBNotePaymentModelChange");
    auto list = console.module().FindAs<ListAlertsFn>("LXBListAlerts");
    if (!changed || !list) return Fail("the online module takes no change of model");
    int before = 0;
    int after = 0;
    list(bank.c_str(), CountAlert, &before);
    changed(bid, oldModel, model);
    list(bank.c_str(), CountAlert, &after);
    if (after > before)
      std::printf("The change from model %d filed a payment-processing change alert.\n", oldModel);
  }
  return 0;
}

// Takes the warnings the date rules show and confirms them, so that they can be printed as
// part of the answer.
class WarningCollector : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    std::string text;
    for (const std::string& line : prompt.lines) text += (text.empty() ? "" : " ") + line;
    warnings.push_back(text);
    Host::Answer answer;
    if (const Host::PromptButton* ok = Host::AffirmativeButton(prompt)) {
      answer.given = true;
      answer.button = ok->id;
    }
    return answer;
  }
  std::vector<std::string> warnings;
};

// The bank's first account that pays bills online.
int32_t BillPayAccountOf(uint32_t bid) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.GetOnlineBankID() == bid && account.GetOnlineBillPmt()) return recNum;
  }
  return 0;
}

int PaymentDatesCommand(Console& console, const std::vector<std::string>& args) {
  const char* usage =
      "payment dates BANK --payee NAME [--date D] [--process] [--account ACCOUNT] [--today D] "
      "[--time HH:MM]";
  if (args.size() < 2) return Fail(usage);
  std::string bank = Util::Utf8ToCp1252(args[1]);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) return Fail("no online bank named " + args[1]);
  std::string payeeName;
  std::string accountName;
  DateType32 asked;
  DateType32 today;
  int minutes = -1;
  bool process = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--process") {
      process = true;
      continue;
    }
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    const std::string& value = args[++i];
    if (args[i - 1] == "--payee") {
      payeeName = Util::Utf8ToCp1252(value);
    } else if (args[i - 1] == "--account") {
      accountName = Util::Utf8ToCp1252(value);
    } else if (args[i - 1] == "--date") {
      if (!ParseDate(value, asked)) return Fail("a date is MM/DD/YYYY or YYYY-MM-DD: " + value);
    } else if (args[i - 1] == "--today") {
      if (!ParseDate(value, today)) return Fail("a date is MM/DD/YYYY or YYYY-MM-DD: " + value);
    } else if (args[i - 1] == "--time") {
      if (!ParseTime(value, minutes)) return Fail("a time of day is HH:MM: " + value);
    } else {
      return Fail("unknown option " + args[i - 1] + " of payment dates");
    }
  }
  if (payeeName.empty()) return Fail(usage);
  int32_t payee = FindNameNamed(payeeName);
  if (!payee)
    return Fail("no payee named " + Utf8(payeeName) + " (add one with payee NAME --bank BANK)");
  int32_t account = accountName.empty() ? BillPayAccountOf(bid) : FindAccountNamed(accountName);
  if (!account)
    return Fail(accountName.empty()
                    ? "no account pays bills online at " + args[1] +
                          " (link one with account link NAME --bank BANK --acctid ACCT --bill-pay)"
                    : "no account named " + Utf8(accountName));
  if (CAccnt(account).GetOnlineBankID() != bid)
    return Fail(Utf8(accountName) + " is not an online account at " + args[1]);

  if (!today.IsNull() || minutes >= 0) {
    LXTimeParts now;
    GetLXLocalTime(now);
    if (!today.IsNull()) {
      now.year = today.GetYear();
      now.month = today.GetMonth();
      now.day = today.GetDay();
      if (minutes < 0) minutes = 9 * 60;
    }
    if (minutes >= 0) {
      now.hour = static_cast<int16_t>(minutes / 60);
      now.minute = static_cast<int16_t>(minutes % 60);
      now.second = 0;
    }
    now.isDst = -1;
    Host::SetClock(_LXmktime64(now));
  }
  if (asked.IsNull()) asked = GetSystemDate();

  auto dates = console.module().FindAs<PaymentDatesFn>("LXBPaymentDates");
  if (!dates) return Fail("the online module has no payment-date rules");
  WarningCollector collector;
  Host::User* previous = Host::GetUser();
  Host::SetUser(&collector);
  PaymentDates out{};
  int32_t result = dates(account, payee, asked.GetValue(), process ? 1 : 0, 1, &out);
  Host::SetUser(previous);
  if (result == -1) return Fail("the account is not at an online bank");
  if (result != 0) return Fail("the payee could not be read");

  std::printf("%s pays bills by payment-date model %d: %s.\n", args[1].c_str(), out.model,
              ModelText(out.model));
  if (out.leadDaysFound)
    std::printf("Lead days: %d days with, %d days to pay.\n", out.daysWith, out.daysToPay);
  else
    std::printf("Lead days: none known.\n");
  std::printf("Today:      %s\n", DayText(GetSystemDate()).c_str());
  std::printf("Asked for:  %s as the %s date\n", DayText(asked).c_str(),
              process ? "processing" : "delivery");
  std::printf("Processing: %s\n", DayText(DateType32::FromValue(out.processDate)).c_str());
  std::printf("Delivery:   %s\n", DayText(DateType32::FromValue(out.deliveryDate)).c_str());
  for (const std::string& w : collector.warnings) std::printf("Warning: %s\n", w.c_str());
  return 0;
}

int CmdPayment(Console& console, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "model") return PaymentModel(console, args);
  if (!args.empty() && args[0] == "dates") return PaymentDatesCommand(console, args);
  return Fail("payment model BANK MODEL [options] | payment dates BANK --payee NAME [options]");
}

CommandRegistrar kPaymentCommands({
    {"payment",
     "payment model BANK MODEL [--days-with N] [--days-to-pay N] [--cutoff HH:MM|none] | payment "
     "dates BANK --payee NAME [--date D] [--process] [--account ACCOUNT] [--today D] [--time "
     "HH:MM]",
     true, true, CmdPayment},
});

}  // namespace
