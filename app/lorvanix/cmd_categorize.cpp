// "categorize ACCOUNT" runs the categorization of every downloaded transaction that has no
// account yet against the configured categorization service, and prints the account each of
// the named account's downloaded transactions got.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/queries.h"
#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "console.h"
#include "output.h"

namespace {

// One downloaded transaction as read at one moment. CmdCategorize compares two such readings, so
// categorized records whether the account column held a value, and account is looked up only for
// rows where it did.
struct Row {
  std::string payee;
  bool categorized = false;
  int32_t account = 0;
};

// The account's downloaded transactions by id, with the account each has.
std::map<uint32_t, Row> RowsOf(int32_t account) {
  // A failed query gives the same empty map as an account without downloads; the caller is not
  // told which it was.
  std::map<uint32_t, Row> rows;
  DQEWrapper query;
  query.SetSelect(DQE::OLBTxnTxnId);
  query.SetSelect(DQE::OLBTxnPayee);
  query.SetSelect(DQE::OLBTxnUserAccountId);
  query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, static_cast<uint32_t>(account));
  if (query.DoQuery().Failed()) return rows;
  // Columns are read by their place in the SetSelect calls above: 0 the id, 1 the payee, 2 the
  // user's account. A column added between them shifts these numbers.
  for (const DQEResult* r = query.Current(); r; r = query.Next()) {
    Row row;
    row.payee = r->GetString(1).c_str();
    row.categorized = !r->IsNull(2);
    row.account = r->GetInt(2);
    rows[r->GetUnsignedLong(0)] = row;
  }
  return rows;
}

int CmdCategorize(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("ACCOUNT");
  int32_t account = FindAccountNamed(given);
  if (account == 0) return Fail("there is no account " + given);
  auto categorize = LX_MODULE_ENTRY(console.module(), LXBCategorizeAll);
  if (!categorize) return Fail("the online module cannot categorize transactions");
  // Must be read before the run: what the run set is known only from the difference between the
  // two readings, since categorize takes no account and returns no list.
  std::map<uint32_t, Row> before = RowsOf(account);
  int32_t done = categorize();
  Host::PumpMessages();
  std::map<uint32_t, Row> after = RowsOf(account);
  int set = 0;
  // With 7 unassigned before and assigned now, 8 assigned both times and 9 unassigned both times,
  // only 7 is printed. An id absent from the first reading is printed too if it has an account
  // now.
  for (const auto& [id, row] : after) {
    auto was = before.find(id);
    if (!row.categorized || (was != before.end() && was->second.categorized)) continue;
    CAccnt chosen(row.account);
    std::string name =
        chosen.IsValid() ? EscapeText(Util::Cp1252ToUtf8(chosen.GetName().c_str())) : "(none)";
    std::printf("%s: %s\n", EscapeText(Util::Cp1252ToUtf8(row.payee)).c_str(), name.c_str());
    ++set;
  }
  // Tested after the loop, so accounts that were set before a failure are still listed ahead of
  // the error.
  if (!done)
    return Fail(
        "the categorization did not complete (the service, the sign-in or the reply "
        "failed); the host log says why, and what has no account is sent again next "
        "time");
  std::printf("%d downloaded transaction%s of %s categorized.\n", set, set == 1 ? "" : "s",
              given.c_str());
  return kExitDone;
}

CommandRegistrar kCategorizeCommands({
    {302,
     "categorize",
     {Word("ACCOUNT").Required()},
     "categorizes downloaded transactions by the web service",
     "Sends every downloaded transaction that has no account yet to the categorization\n"
     "service (remote configuration [AdvancedOnlineBanking/CategorizationService]\n"
     "ServiceEndpoint, an https address of the service domain), signed in as the token store's\n"
     "user, in batches of 500, and stores the account of each proposed category (the first\n"
     "account when the category names none). Prints what the account's transactions got.\n",
     CompanyUse::kChanges,
     true,
     CmdCategorize},
});

}  // namespace
