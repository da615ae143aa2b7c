// "pay BANK --payee NAME --amount A --date D [--memo M] [--account ACCOUNT]": an online bill
// payment in the register, from the bank's bill-pay account (the first, or the one named) to
// a payee the bank can pay, waiting in the outbox for the next send, dated as the bank's
// payment-date rules say. A memo goes to the bank with the payment.
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"
#include "payment_date_rules.h"
#include "register_entry.h"
#include "register_text.h"

namespace {

constexpr size_t kMaxMemo = 255;
constexpr size_t kProblemsSize = 2048;

// What stands in the way of the bank paying the payee, a line each, as payees BANK lists it;
// "" when it can be paid.
std::string PayeeProblems(Console& console, int32_t payee) {
  auto check = LX_MODULE_ENTRY(console.module(), LXBCheckOnlinePayee);
  if (!check) return "  the online module cannot check online payees\n";
  char problems[kProblemsSize] = {};
  if (check(payee, problems, sizeof problems) == 1) return "";
  std::string lines;
  for (const std::string& line : NonEmptyLines(Util::Cp1252ToUtf8(problems)))
    lines += "  " + EscapeText(line) + "\n";
  return lines.empty() ? "  its record does not pass the payee checks\n" : lines;
}

// A payment of more than the account holds is asked about first: a digit too many is easily
// typed, and the bank would send it as given.
bool ConfirmAmount(int32_t account, int64_t cents, const std::string& payeeName) {
  CAccnt drawn(account);
  if (drawn.GetATypeSign() < 0) return true;  // a card or credit line holds no money of its own
  BalType balance = drawn.GetTotalEndingBal();
  if (cents <= balance.ToCents()) return true;
  char amount[kMoneyTextSize] = {};
  char held[kMoneyTextSize] = {};
  Money2Str(amount, BalType::FromCents(cents), 0);
  Money2Str(held, balance, 0);
  std::string from = Util::Cp1252ToUtf8(drawn.GetName().c_str());
  return Confirm("Online Payment", "The payment of " + std::string(amount) + " to " +
                                       Util::Cp1252ToUtf8(payeeName) + " is more than " + from +
                                       " holds (" + held + "). Queue it anyway?");
}

int CmdPay(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("BANK");
  std::string payeeName = Util::Utf8ToCp1252(args.Value("--payee"));
  std::string memo = Util::Utf8ToCp1252(args.Value("--memo"));
  std::string accountName = Util::Utf8ToCp1252(args.Value("--account"));
  int64_t cents = 0;
  DateType32 date;
  std::string amountProblem = AmountProblem(args.Value("--amount"), false, cents);
  if (!amountProblem.empty())
    return Fail("--amount " + args.Value("--amount") + " " + amountProblem);
  if (!ParseDate(args.Value("--date"), date))
    return Fail("a date is MM/DD/YYYY or YYYY-MM-DD: " + args.Value("--date"));
  if (payeeName.empty()) return Fail("pay needs --payee NAME");
  if (std::string refusal = TextNotHeld("--memo", args.Value("--memo")); !refusal.empty())
    return Fail(refusal);
  if (memo.size() > kMaxMemo) return Fail("a memo has at most 255 characters");
  std::string bank = Util::Utf8ToCp1252(given);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) return Fail("no online bank named " + given);
  int32_t account =
      accountName.empty() ? FirstBillPayAccount(bid) : OnlineAccountAtBank(accountName, bid, true);
  if (!account)
    return Fail("no account pays bills online at " + given +
                "; link one with account link --bill-pay");
  int32_t payee = FindNameNamed(payeeName);
  BpPayee engine;
  if (!payee || !VEBEPay().GetCache(payee, &engine) || !engine.HasBankInfo(bid))
    return Fail("no online payee named " + Util::Cp1252ToUtf8(payeeName) + " at " + given +
                "; lorvanix payees " + given + " --add NAME (with its address) makes one");
  if (std::string problems = PayeeProblems(console, payee); !problems.empty()) {
    Fail(Util::Cp1252ToUtf8(payeeName) + " cannot be paid online yet:");
    std::fprintf(stderr, "%s", problems.c_str());
    Advise("nothing was queued; lorvanix payees " + given +
           " --add NAME with the address, or lorvanix payee NAME --bank " + given +
           " --address ..., gives the payee what it lacks");
    return kExitRefused;
  }

  // The date goes through the bank's payment-date rules, as the payment form takes it: a past
  // date is refused, and a date the rules move is dated as they say, with their reason.
  PaymentDateRules rules = AskPaymentDateRules(console, account, payee, date, false);
  if (rules.result != 0)
    return Fail("the payment dates of " + given + " cannot be worked out for this payee");
  DateType32 delivery = DateType32::FromValue(rules.dates.deliveryDate);
  DateType32 processing = DateType32::FromValue(rules.dates.processDate);
  if (date < GetSystemDate())
    return Fail("--date " + DateText(date) + " is past; the earliest delivery date " + given +
                " can meet is " + DateText(delivery));
  if (!ConfirmAmount(account, cents, payeeName)) {
    Advise("nothing was queued");
    return kExitRefused;
  }
  for (const std::string& warning : rules.warnings) std::printf("%s\n", warning.c_str());
  date = delivery;

  TargType line;
  line.SetAccnt(account);
  line.SetAmount(BalType::FromCents(-cents));
  line.SetDate(date);
  line.SetName(payee);
  line.SetOnlineState(kOnlineStateToSend);
  line.SetStrMemo(memo.c_str());
  line.SetTransmitMemo(memo.empty() ? 0 : 1);
  TargType recorded = RecordTransaction(kViewOnlineBillPayment, date, {line});
  if (recorded.IsBlank()) return Fail("the payment could not be written to the company file");
  char amount[kMoneyTextSize] = {};
  char day[kDateTextSize] = {};
  Money2Str(amount, BalType::FromCents(cents), 0);
  DateToString(day, date, 2);
  std::string processed =
      processing == date || processing.IsNull() ? "" : " (processed " + DateText(processing) + ")";
  std::printf("Payment %d to %s for %s on %s%s from %s waits to be sent to %s.\n",
              recorded.GetMasterNum(), Util::Cp1252ToUtf8(payeeName).c_str(), amount, day,
              processed.c_str(), Util::Cp1252ToUtf8(CAccnt(account).GetName().c_str()).c_str(),
              given.c_str());
  return kExitDone;
}

CommandRegistrar kPayCommands({
    {129,
     "pay",
     {Word("BANK").Required(), Option("--payee", "NAME", "the payee").Required(),
      Option("--amount", "A", "the amount, more than zero (42.50, $1,234.56)").Required(),
      Option("--date", "D", "the date it is to be delivered (YYYY-MM-DD or MM/DD/YYYY)").Required(),
      Option("--memo", "M", "a memo that goes to the bank with it (255 characters at most)"),
      Option("--account", "ACCOUNT", "the account it is paid from")},
     "queues an online bill payment to a payee for the bank's next send",
     "Records an online bill payment in the register, from the bank's bill-pay account (the\n"
     "first, or the one named) to a payee of online bill payment (lorvanix payee), waiting in\n"
     "the outbox until lorvanix send. The payee must be one the bank can pay (lorvanix payees\n"
     "BANK lists it valid). The date goes through the bank's payment-date rules (lorvanix\n"
     "payment dates shows them): a past date is refused, and a date the rules move (a weekend\n"
     "or holiday, too few lead days, more than a year ahead) is dated as they say, with their\n"
     "reason. A payment of more than the account holds is asked about first.\n",
     CompanyUse::kChanges,
     true,
     CmdPay},
});

}  // namespace
