// "downloaded NAME" lists the downloaded transactions of an account as the module stores them:
// in date order (then in their statement's order) with type, check number, payee and memo (as
// the bank sent them, in any script) and match state, and a total; filtered by state and dates,
// or as comma-separated values.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

// Indexed by a row's transaction type, so the order is fixed: 0 prints "credit", 10 "check" and 16
// "other". A word put in the middle would rename the types after it; new words go at the end, and
// TypeName takes its upper bound from the array's size.
constexpr const char* kTypeWords[] = {
    "credit",        "debit",          "interest",     "dividend",
    "fee",           "service charge", "deposit",      "ATM",
    "point of sale", "transfer",       "check",        "payment",
    "cash",          "direct deposit", "direct debit", "repeating payment",
    "other",
};

// Holds its own copies of the texts, so the rows can be sorted and filtered after the module's
// listing call has returned. Collect fills it by position, so a field moved here has to move there
// too.
struct Row {
  // Year, month and day as one decimal number, 20240315 for 15 March 2024, so comparing the
  // integers compares the dates. The date functions below print 0 or less as an empty text.
  int32_t postDate;
  int64_t cents;
  std::string payee;  // UTF-8
  std::string memo;
  std::string checkNumber;
  int32_t type;
  int32_t state;
  uint32_t statementId;
  uint32_t id;
};

// Called back by the module's listing; context is the vector CmdDownloaded hands over with it. A
// null text is stored as an empty one, because a std::string may not be built from a null pointer.
void Collect(void* context, const LXBDownloadedRow* row) {
  if (!row) return;
  auto* rows = static_cast<std::vector<Row>*>(context);
  auto text = [](const char* utf8) { return std::string(utf8 ? utf8 : ""); };
  rows->push_back({row->postDate, row->cents, text(row->payee), text(row->memo),
                   text(row->checkNumber), row->transactionType, row->state, row->statementId,
                   row->id});
}

// State 0 is also the one --unmatched filters on. State 4 has no word of its own and prints as
// question marks, like a number outside the list.
const char* StateName(int32_t state) {
  switch (state) {
    case 0:
      return "Unmatched";
    case 1:
      return "Added";
    case 2:
      return "Matched";
    case 3:
      return "Not Recorded";
    case 5:
      return "Deleted";
    default:
      return "?????";
  }
}

std::string TypeName(int32_t type) {
  // The range test comes before the lookup, so a type the table does not know gives an empty cell
  // instead of a read past the array.
  return type >= 0 && type < static_cast<int32_t>(std::size(kTypeWords)) ? kTypeWords[type] : "";
}

std::string Money(int64_t cents) {
  // Negated as unsigned, since the smallest int64_t has no positive counterpart and negating it
  // signed would overflow. The sign is printed apart from the digits because a whole part of zero
  // cannot carry it: -5 gives "-0.05" and -1234 gives "-12.34".
  uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char text[32];
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%02" PRIu64, cents < 0 ? "-" : "",
                magnitude / 100, magnitude % 100);
  return text;
}

std::string UsDate(int32_t day) {
  if (day <= 0) return "";
  char text[16];
  // 20240315 splits into 2024 (divided by 10000), 3 (divided by 100, then the remainder by 100)
  // and 15 (remainder by 100), which gives 03/15/2024.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day / 100 % 100, day % 100, day / 10000);
  return text;
}

std::string IsoDate(int32_t day) {
  if (day <= 0) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return text;
}

int CmdDownloaded(Console& console, const ParsedArgs& parsed) {
  const std::string name = parsed.Value("NAME");
  // The two limits start wide open, so giving just one of the options leaves the other side
  // unbounded. Both limits are inclusive.
  int32_t from = 0;
  int32_t to = 99991231;
  for (const char* option : {"--from", "--to"}) {
    if (!parsed.Given(option)) continue;
    int32_t day = ParseDateArgument(parsed.Value(option));
    // 0 is how a text that is no date comes back, so it never becomes a limit.
    if (!day)
      return Fail(std::string(option) + " takes a date as YYYY-MM-DD or MM/DD/YYYY, not \"" +
                  EscapeText(parsed.Value(option), 40) + "\"");
    (std::string(option) == "--from" ? from : to) = day;
  }
  if (from > to) return Fail("--from is after --to");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  auto list = LX_MODULE_ENTRY(console.module(), LXBListDownloadedRows);
  if (!list) return Fail("the online module cannot list downloaded transactions");
  std::vector<Row> rows;
  int32_t stored = list(recNum, Collect, &rows);
  // Only the sign of the result matters here; the numbers printed below are counted from the rows
  // Collect received.
  if (stored < 0) return Fail("no account named " + name);

  // Rows come in the order of their ids, which is each statement's own order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.postDate < b.postDate; });
  std::vector<Row> shown;
  // Filtering after the stable sort keeps the order, and keeps rows whole for the "3 of 10" line
  // at the end.
  for (const Row& r : rows) {
    if (parsed.Has("--unmatched") && r.state != 0) continue;
    // With --to alone the lower limit stays 0, so a row without a date (0) is still listed; a
    // --from date drops it.
    if ((parsed.Given("--from") || parsed.Given("--to")) && (r.postDate < from || r.postDate > to))
      continue;
    shown.push_back(r);
  }

  if (parsed.Has("--csv")) {
    // The header line is written even when no row passes the filters. This output has no total and
    // does not go through Page, so it holds nothing but the header and the rows.
    std::string text = CsvLine({"date", "amount", "type", "check", "payee", "memo", "state"});
    for (const Row& r : shown)
      text +=
          CsvLine({IsoDate(r.postDate), Money(r.cents), TypeName(r.type), CsvText(r.checkNumber),
                   CsvText(r.payee), CsvText(r.memo), StateName(r.state)});
    std::fputs(text.c_str(), stdout);
    return kExitDone;
  }
  TextTable table({{"Date"},
                   {"Amount", true},
                   {"Type"},
                   {"Check"},
                   {"Payee", false, 32},
                   {"Memo", false, 32},
                   {"State"}});
  int64_t total = 0;
  for (const Row& r : shown) {
    table.Add({UsDate(r.postDate), Money(r.cents), TypeName(r.type), r.checkNumber, r.payee, r.memo,
               StateName(r.state)});
    total += r.cents;
  }
  // With nothing to show, the column heads are left out too and only the count line is printed.
  std::string text = shown.empty() ? std::string() : table.Render();
  size_t count = shown.size();
  // The noun follows the number of all rows, not of those shown: "1 of 10 downloaded transactions
  // shown", but "0 of 1 downloaded transaction shown".
  std::string noun = rows.size() == 1 ? " downloaded transaction" : " downloaded transactions";
  if (count == rows.size())
    text += std::to_string(count) + noun;
  else
    text += std::to_string(count) + " of " + std::to_string(rows.size()) + noun + " shown";
  // The total is the signed sum of the rows shown, so charges and credits offset each other: 1000
  // and -250 cents give 7.50.
  text += count ? ", total " + Money(total) + ".\n" : ".\n";
  Page(text);
  return kExitDone;
}

CommandRegistrar kDownloadedCommands({
    {110,
     "downloaded",
     {Word("NAME").Required(), Flag("--unmatched", "only those not matched to the register yet"),
      Option("--from", "DATE", "only those posted on or after DATE (YYYY-MM-DD or MM/DD/YYYY)"),
      Option("--to", "DATE", "only those posted on or before DATE"),
      Flag("--csv", "comma-separated values for a spreadsheet, with a header line")},
     "lists the account's downloaded transactions with a total",
     "In date order, then in their statement's order: date, amount, type, check number, payee,\n"
     "memo and match state, and the total of those shown. Payee and memo are as the bank sent\n"
     "them, in any script.\n",
     CompanyUse::kExisting,
     true,
     CmdDownloaded},
});

}  // namespace
