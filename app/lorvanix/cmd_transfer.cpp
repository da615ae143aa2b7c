// "transfer BANK --from ACCOUNT --to ACCOUNT --amount A": an online transfer between two
// accounts of the bank in the register, dated today, waiting in the outbox for the next send
// (the bank is asked to make it the next business day).
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_entry.h"

namespace {

int CmdTransfer(Console& /*console*/, const ParsedArgs& args) {
  const std::string given = args.Value("BANK");
  std::string fromName = Util::Utf8ToCp1252(args.Value("--from"));
  std::string toName = Util::Utf8ToCp1252(args.Value("--to"));
  int64_t cents = 0;
  std::string amountProblem = AmountProblem(args.Value("--amount"), false, cents);
  if (!amountProblem.empty())
    return Fail("--amount " + args.Value("--amount") + " " + amountProblem);
  uint32_t bid = EBCache::MapBankNameToBID(Util::Utf8ToCp1252(given).c_str());
  if (bid == 0) return Fail("no online bank named " + given);
  int32_t from = OnlineAccountAtBank(fromName, bid, false);
  int32_t to = OnlineAccountAtBank(toName, bid, false);
  if (!from || !to)
    return Fail("both accounts must be online accounts at " + given + ": " +
                Util::Cp1252ToUtf8(from ? toName : fromName));
  if (from == to) return Fail("a transfer needs two different accounts");
  DateType32 today = GetSystemDate();
  TargType drawn;
  drawn.SetAccnt(from);
  drawn.SetAmount(BalType::FromCents(-cents));
  drawn.SetDate(today);
  drawn.SetOnlineState(kOnlineStateToSend);
  TargType paid;
  paid.SetAccnt(to);
  paid.SetAmount(BalType::FromCents(cents));
  paid.SetDate(today);
  TargType recorded = RecordTransaction(kViewTransfer, today, {drawn, paid});
  if (recorded.IsBlank()) return Fail("the transfer could not be written to the company file");
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, BalType::FromCents(cents), 0);
  std::printf("Transfer %d of %s from %s to %s waits to be sent to %s.\n", recorded.GetMasterNum(),
              amount, Util::Cp1252ToUtf8(fromName).c_str(), Util::Cp1252ToUtf8(toName).c_str(),
              given.c_str());
  return kExitDone;
}

CommandRegistrar kTransferCommands({
    {131,
     "transfer",
     {Word("BANK").Required(),
      Option("--from", "ACCOUNT", "the account the money leaves, online at the bank").Required(),
      Option("--to", "ACCOUNT", "the account it goes to, online at the bank").Required(),
      Option("--amount", "A", "the amount, more than zero").Required()},
     "queues an online transfer between two accounts of the bank for its next send",
     "Records a transfer dated today in the register, waiting in the outbox until lorvanix\n"
     "send; the bank is asked to make it the next business day.\n",
     CompanyUse::kChanges,
     true,
     CmdTransfer},
});

}  // namespace
