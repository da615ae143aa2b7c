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

int CmdPay(Console& /*console*/, const std::vector<std::string>& args) {
  const char* usage = "pay BANK --payee NAME --amount A --date D [--memo M] [--account ACCOUNT]";
  if (args.empty() || args[0].rfind("--", 0) == 0) return Fail(usage);
  std::string payeeName, memo, accountName;
  int64_t cents = 0;
  DateType32 date;
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    const std::string& value = args[i + 1];
    if (args[i] == "--payee") {
      payeeName = Util::Utf8ToCp1252(value);
    } else if (args[i] == "--amount") {
      if (!ParseAmount(value, cents)) return Fail("an amount is a positive number: " + value);
    } else if (args[i] == "--date") {
      if (!ParseDate(value, date)) return Fail("a date is MM/DD/YYYY or YYYY-MM-DD: " + value);
    } else if (args[i] == "--memo") {
      memo = Util::Utf8ToCp1252(value);
    } else if (args[i] == "--account") {
      accountName = Util::Utf8ToCp1252(value);
    } else {
      return Fail("unknown option " + args[i] + " of pay");
    }
  }
  if (payeeName.empty() || cents == 0 || date.IsNull()) return Fail(usage);
  if (memo.size() > kMaxMemo) return Fail("a memo has at most 255 characters");
  std::string bank = Util::Utf8ToCp1252(args[0]);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) return Fail("no online bank named " + args[0]);
  int32_t account =
      accountName.empty() ? FirstBillPayAccount(bid) : OnlineAccountAtBank(accountName, bid, true);
  if (!account)
    return Fail("no account pays bills online at " + args[0] +
                "; link one with account link --bill-pay");
  int32_t payee = FindNameNamed(payeeName);
  BpPayee engine;
  if (!payee || !VEBEPay().GetCache(payee, &engine) || !engine.HasBankInfo(bid))
    return Fail("no payee named " + Util::Cp1252ToUtf8(payeeName) + " at " + args[0] +
                "; add it with payee first");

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
  std::printf("Payment %u to %s for %s on %s from %s waits to be sent to %s.\n",
              recorded.GetThisTarg(), Util::Cp1252ToUtf8(payeeName).c_str(), amount, day,
              Util::Cp1252ToUtf8(CAccnt(account).GetName().c_str()).c_str(), args[0].c_str());
  return kExitDone;
}

CommandRegistrar kPayCommands({
    {129, "pay", "BANK --payee NAME --amount A --date D [--memo M] [--account ACCOUNT]",
     "queues an online bill payment to a payee for the bank's next send",
     "Records an online bill payment in the register, from the bank's bill-pay account (the\n"
     "first, or the one named) to a payee of online bill payment (lorvanix payee), waiting in\n"
     "the outbox until lorvanix send.\n\n"
     "options:\n"
     "  --payee NAME       the payee\n"
     "  --amount A         the amount, more than zero (42.50, $1,234.56)\n"
     "  --date D           the date it is to be delivered (YYYY-MM-DD or MM/DD/YYYY)\n"
     "  --memo M           a memo that goes to the bank with it (255 characters at most)\n"
     "  --account ACCOUNT  the account it is paid from\n",
     CompanyUse::kChanges, true, CmdPay},
});

}  // namespace
