// "pay BANK --payee NAME --amount A --date D [--memo M] [--account ACCOUNT]": an online bill
// payment in the register, from the bank's bill-pay account (the first, or the one named) to
// a payee of online bill payment, waiting in the outbox for the next send. A memo goes to the
// bank with the payment.
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_entry.h"
#include "register_text.h"

namespace {

constexpr size_t kMaxMemo = 255;

int CmdPay(Console& /*console*/, const ParsedArgs& args) {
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
  std::printf("Payment %d to %s for %s on %s from %s waits to be sent to %s.\n",
              recorded.GetMasterNum(), Util::Cp1252ToUtf8(payeeName).c_str(), amount, day,
              Util::Cp1252ToUtf8(CAccnt(account).GetName().c_str()).c_str(), given.c_str());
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
     "the outbox until lorvanix send.\n",
     CompanyUse::kChanges,
     true,
     CmdPay},
});

}  // namespace
