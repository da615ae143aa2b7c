// "payment model BANK MODEL [--days-with N] [--days-to-pay N] [--cutoff TIME]": the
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
#include "hostenv/clock.h"
#include "hostenv/hostui.h"

#include "console.h"
#include "payment_date_rules.h"
#include "store_failure.h"

namespace {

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

// A date as the console's arguments give it (YYYY-MM-DD or MM/DD/YYYY).
bool ParseDate(const std::string& text, DateType32& date) {
  int32_t day = ParseDateArgument(text);
  if (day == 0) return false;
  date = DateType32(day / 100 % 100, day % 100, day / 10000);
  return date.IsValid();
}

bool ParseTime(const std::string& text, int& minutes) {
  int h = 0;
  int m = 0;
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

std::string CutoffText(int16_t minutes) {
  if (minutes < 0) return "none";
  char text[8];
  std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
  return text;
}

int PaymentModel(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("BANK");
  std::string bank = Util::Utf8ToCp1252(given);
  EBBankProfile profile;
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0 || !EBCache::GetBankProfile(bid, profile)) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  int model = 0;
  if (!ParseNumber(parsed.Value("MODEL"), 1, 5, model))
    return Fail("a payment-date model is 1 to 5");
  int number = 0;
  for (const char* option : {"--days-with", "--days-to-pay"}) {
    if (!parsed.Given(option)) continue;
    if (!ParseNumber(parsed.Value(option), 0, 60, number))
      return Fail(std::string(option) + " takes 0 to 60 business days");
    (std::string(option) == "--days-with" ? profile.daysWith : profile.defaultDaysToPay) =
        static_cast<int16_t>(number);
  }
  if (parsed.Given("--cutoff")) {
    if (parsed.Value("--cutoff") == "none")
      profile.procEndMinutes = -1;
    else if (ParseTime(parsed.Value("--cutoff"), number))
      profile.procEndMinutes = static_cast<int16_t>(number);
    else
      return Fail("--cutoff takes a time of day HH:MM, or none");
  }
  auto changed = LX_MODULE_ENTRY(console.module(), LXBNotePaymentModelChange);
  auto list = LX_MODULE_ENTRY(console.module(), LXBListAlerts);
  if (!changed || !list) return Fail("the online module takes no change of model");

  int oldModel = profile.pmtDateModel;
  profile.pmtDateModel = static_cast<int16_t>(model);
  profile.services |= kEBServiceBillPay;
  if (profile.billPayAccountTypes == 0) profile.billPayAccountTypes = kBillPayAccountTypes;
  if (profile.billPayMsgSetVersion < 0) profile.billPayMsgSetVersion = 1;
  if (EBCache::AddBankProfile(profile) == kUnknownBankHandle)
    return Fail(NotStoredMessage("the bill-pay profile of " + given));
  std::printf("%s pays bills online by payment-date model %d: %s.\n", given.c_str(), model,
              ModelText(model));
  std::printf("  days with %d, default days to pay %d, cut-off %s\n", profile.daysWith,
              profile.defaultDaysToPay, CutoffText(profile.procEndMinutes).c_str());
  if (oldModel != model && oldModel != 0) {
    int before = 0;
    int after = 0;
    list(bank.c_str(), CountAlert, &before);
    changed(bid, oldModel, model);
    list(bank.c_str(), CountAlert, &after);
    if (after > before)
      std::printf("The change from model %d filed a payment-processing change alert.\n", oldModel);
  }
  return kExitDone;
}

// The bank's first account that pays bills online.
int32_t BillPayAccountOf(uint32_t bid) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.GetOnlineBankID() == bid && account.GetOnlineBillPmt()) return recNum;
  }
  return 0;
}

// Sets the clock as --today and --time ask: that day at 9:00 unless a time is given.
void SetClockTo(DateType32 today, int minutes) {
  if (today.IsNull() && minutes < 0) return;
  LXTimeParts now;
  GetLXLocalTime(now);
  if (!today.IsNull()) {
    now.year = today.GetYear();
    now.month = today.GetMonth();
    now.day = today.GetDay();
    if (minutes < 0) minutes = 9 * 60;
  }
  now.hour = static_cast<int16_t>(minutes / 60);
  now.minute = static_cast<int16_t>(minutes % 60);
  now.second = 0;
  now.isDst = -1;
  Host::SetClock(_LXmktime64(now));
}

int PaymentDatesCommand(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("BANK");
  std::string bank = Util::Utf8ToCp1252(given);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  std::string payeeName = Util::Utf8ToCp1252(parsed.Value("--payee"));
  std::string accountName = Util::Utf8ToCp1252(parsed.Value("--account"));
  if (payeeName.empty()) return Fail("payment dates needs --payee NAME");
  DateType32 asked;
  DateType32 today;
  int minutes = -1;
  bool process = parsed.Has("--process");
  for (const char* option : {"--date", "--today"}) {
    if (parsed.Given(option) &&
        !ParseDate(parsed.Value(option), std::string(option) == "--date" ? asked : today))
      return Fail("a date is MM/DD/YYYY or YYYY-MM-DD: " + parsed.Value(option));
  }
  if (parsed.Given("--time") && !ParseTime(parsed.Value("--time"), minutes))
    return Fail("a time of day is HH:MM: " + parsed.Value("--time"));
  int32_t payee = FindNameNamed(payeeName);
  if (!payee)
    return Fail("no payee named " + Utf8(payeeName) + " (add one with payee NAME --bank BANK)");
  int32_t account = accountName.empty() ? BillPayAccountOf(bid) : FindAccountNamed(accountName);
  if (!account)
    return Fail(accountName.empty()
                    ? "no account pays bills online at " + given +
                          " (link one with account link NAME --bank BANK --acctid ACCT --bill-pay)"
                    : "no account named " + Utf8(accountName));
  if (CAccnt(account).GetOnlineBankID() != bid)
    return Fail(Utf8(accountName) + " is not an online account at " + given);

  SetClockTo(today, minutes);
  if (asked.IsNull()) asked = GetSystemDate();

  PaymentDateRules rules = AskPaymentDateRules(console, account, payee, asked, process);
  if (rules.result == -3) return Fail("the online module has no payment-date rules");
  if (rules.result == -1) return Fail("the account is not at an online bank");
  if (rules.result != 0) return Fail("the payee could not be read");
  const LXBPaymentDatesTag& out = rules.dates;

  std::printf("%s pays bills by payment-date model %d: %s.\n", given.c_str(), out.model,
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
  for (const std::string& w : rules.warnings) std::printf("Warning: %s\n", w.c_str());
  return kExitDone;
}

CommandRegistrar kPaymentCommands({
    {126,
     "payment model",
     {Word("BANK").Required(), Word("MODEL", "the payment-date model, 1 to 5").Required(),
      Option("--days-with", "N",
             "the bank's business days between withdrawal and receipt, 0 to 60"),
      Option("--days-to-pay", "N", "the days to pay of payees with none of their own, 0 to 60"),
      Option("--cutoff", "TIME",
             "the time of day (HH:MM) after which today is no longer a processing day, or none")},
     "sets the payment-date model by which the bank pays bills online",
     "The bank pays bills online by payment-date model 1 to 5, with its lead days and daily\n"
     "cut-off time, as its bill-pay profile says (README: Payment dates). A change of model\n"
     "that the user must hear of files a payment-processing change alert (lorvanix alerts).\n",
     CompanyUse::kChanges,
     true,
     PaymentModel},
    {128,
     "payment dates",
     {Word("BANK").Required(),
      Option("--payee", "NAME", "a payee that lorvanix payee recorded").Required(),
      Option("--date", "D", "the date asked for: YYYY-MM-DD or MM/DD/YYYY"),
      Flag("--process", "D is the processing date, not the delivery date"),
      Option("--account", "ACCOUNT",
             "the account that pays (by default the bank's first account linked with --bill-pay)"),
      Option("--today", "D", "answer as if the clock said that day"),
      Option("--time", "HH:MM", "answer as if the clock said that time of day")},
     "gives the valid processing and delivery dates of a payment to the payee",
     "The dates of a payment asked for on D (today when none is given), as its delivery date\n"
     "or with --process as its processing date, and the warning the payment form shows when a\n"
     "date is moved. Nothing is written.\n",
     CompanyUse::kExisting,
     true,
     PaymentDatesCommand},
});

}  // namespace
