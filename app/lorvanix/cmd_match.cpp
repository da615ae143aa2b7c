// "match ACCOUNT" lists the account's downloaded transactions in date order with their match
// state and the register transaction each is matched to; "--auto [--as-of DATE]" first matches
// them to the register automatically (as if today were DATE: automatic matching looks back 90
// days from today) and says why each matched or did not; "--link ROW --to TXN" matches the
// downloaded transaction numbered ROW (as feeds numbers it too) to register transaction TXN by
// hand (their amounts and numbers must agree);
// "--unlink ROW" undoes a match and puts the register transaction back to not cleared.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/clock.h"

#include "console.h"
#include "output.h"
#include "register_text.h"

namespace {

// Payee and memo come as the bank sent them (UTF-8); status and reason are host text.
void AddRow(void* context, const LXBMatchRow* r) {
  auto& table = *static_cast<TextTable*>(context);
  std::string payee = r->payee && *r->payee ? r->payee : (r->memo ? r->memo : "");
  std::string matched = r->matchedTrans ? "txn " + std::to_string(r->matchedTrans) : "";
  table.Add({std::to_string(r->id), DayText(r->transDate), r->checkNum ? r->checkNum : "", payee,
             AmountText(r->cents), Util::Cp1252ToUtf8(r->status ? r->status : ""), matched,
             Util::Cp1252ToUtf8(r->reason ? r->reason : "")});
}

bool Number(const std::string& text, int32_t& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  value = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  return value > 0;
}

int CmdMatch(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("ACCOUNT");
  int32_t account = FindAccountNamed(Util::Utf8ToCp1252(given));
  if (!account) return Fail("no account named " + given);
  int32_t action = args.Has("--auto")       ? kLXBMatchAuto
                   : args.Given("--link")   ? kLXBMatchLink
                   : args.Given("--unlink") ? kLXBMatchUnlink
                                            : kLXBMatchList;
  int32_t row = 0;
  int32_t trans = 0;
  if (action == kLXBMatchLink && !Number(args.Value("--link"), row))
    return Fail("--link needs the number of a downloaded transaction (the Row of the list)");
  if (action == kLXBMatchLink && !Number(args.Value("--to"), trans))
    return Fail("--to needs a register transaction number");
  if (action == kLXBMatchUnlink && !Number(args.Value("--unlink"), row))
    return Fail("--unlink needs the number of a downloaded transaction (the Row of the list)");
  if (args.Given("--as-of")) {
    DateType32 day;
    if (!ParseDate(args.Value("--as-of"), day))
      return Fail("--as-of takes a date as YYYY-MM-DD or MM/DD/YYYY");
    // Noon of that day, so the day is the same in every time zone of the host.
    int64_t seconds =
        (static_cast<int64_t>(Date2JDate(day)) - Date2JDate(DateType32(1, 1, 1970))) * 86400 +
        12 * 3600;
    Host::SetClock(seconds);
  }
  auto match = LX_MODULE_ENTRY(console.module(), LXBMatchAccount);
  if (!match) return Fail("the online module cannot match downloaded transactions");
  TextTable table({{"Row", true},
                   {"Date"},
                   {"Check"},
                   {"Payee", false, 28},
                   {"Amount", true},
                   {"Status"},
                   {"Register"},
                   {action == kLXBMatchAuto ? "Why" : ""}});
  int32_t result = match(account, action, row, trans, AddRow, &table);
  Host::SetClock(0);
  if (result >= 0) std::fputs(table.Render().c_str(), stdout);
  switch (result) {
    case kLXBMatchNoAccount:
      return Fail("no account named " + given);
    case kLXBMatchNoRow:
      return Fail("there is no row " + std::to_string(row) +
                  " among the downloaded transactions of " + given);
    case kLXBMatchNoTransaction:
      return Fail("transaction " + std::to_string(trans) + " is not in the register of " + given);
    case kLXBMatchInUse:
      return Fail("the account or the transaction is in use by another user");
    case kLXBMatchRefused:
      return kExitRefused;  // the module told the user why
    case kLXBMatchNotSaved:
      return Fail("the matches could not be saved");
    default:
      break;
  }
  if (action == kLXBMatchAuto)
    std::printf("%d downloaded transaction%s matched automatically.\n", result,
                result == 1 ? "" : "s");
  return kExitDone;
}

CommandRegistrar kMatchCommands({
    {114,
     "match",
     {Word("ACCOUNT").Required(),
      Flag("--auto",
           "matches them to the register first (amount, check number, 29 days apart at most, "
           "payee or alias; register transactions of the last 90 days, and not more than 60 "
           "before the earliest download) and says why each matched or did not")
          .OneOf(1)
          .Writes(),
      Option("--as-of", "DATE", "runs it as if today were DATE").With("--auto"),
      Option("--link", "ROW",
             "matches row ROW to register transaction TXN by hand (their amounts and numbers "
             "must agree)")
          .OneOf(1)
          .Writes(),
      Option("--to", "TXN", "the register transaction of --link").Required().With("--link"),
      Option("--unlink", "ROW",
             "undoes a match; the register transaction is not cleared again, and automatic "
             "matching leaves the row until it is linked by hand")
          .OneOf(1)
          .Writes()},
     "matches the account's downloaded transactions to its register",
     "Lists the account's downloaded transactions in date order with their match state and\n"
     "the register transaction each is matched to. Row is the downloaded transaction's number,\n"
     "the same that feeds lists and takes.\n",
     CompanyUse::kExisting,
     true,
     CmdMatch},
});

}  // namespace
