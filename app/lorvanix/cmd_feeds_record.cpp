// The feeds command's recording of downloaded rows (--record ROW, --record-all) and its lists of
// the renaming rules and aliases (--rules, --aliases). The module fills each row's transaction
// as the front end would and reads back what it wrote; the console shows it.
#include "cmd_feeds_record.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "output.h"
#include "store_failure.h"

namespace {

// The recording's lines come in UTF-8, with the bank's payee as it came.
void PrintLine(void* /*context*/, const char* text) {
  std::printf("%s\n", EscapeText(text ? text : "").c_str());
}

void Pump() { Host::PumpMessages(); }

// A row number as the review lists it: a whole number above 0.
bool RowNumber(const std::string& text, int32_t& row) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value <= 0 || value > INT32_MAX)
    return false;
  row = static_cast<int32_t>(value);
  return true;
}

struct Listing {
  std::unique_ptr<TextTable> table;
  std::string title;
  bool wantHeader = false;
};

void ListingLine(void* context, const char* text) {
  auto& listing = *static_cast<Listing*>(context);
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  if (!line.empty() && line[0] == '#') {
    listing.title = line.substr(1);
    listing.wantHeader = true;
  } else if (listing.wantHeader) {
    std::vector<TextTable::Column> columns;
    for (const std::string& title : Cells(line)) columns.push_back({title, false, 60});
    listing.table = std::make_unique<TextTable>(std::move(columns));
    listing.wantHeader = false;
  } else if (listing.table) {
    listing.table->Add(Cells(line));
  }
}

}  // namespace

int FeedsRecordRows(Console& console, int32_t recNum, const ParsedArgs& parsed) {
  int32_t row = 0;
  if (parsed.Given("--record") && !RowNumber(parsed.Value("--record"), row))
    return Fail("--record takes a row number as the review lists it, not " +
                EscapeText(parsed.Value("--record"), 40));
  auto record = LX_MODULE_ENTRY(console.module(), LXBFeedsRecordRows);
  if (!record) return Fail("the online module cannot record downloaded rows");
  std::string payee = Util::Utf8ToCp1252(parsed.Value("--payee"));
  std::string account = Util::Utf8ToCp1252(parsed.Value("--account"));
  int32_t status = record(recNum, row, payee.c_str(), account.c_str(), Pump, PrintLine, nullptr);
  std::fflush(stdout);
  switch (status) {
    case 0:
      return kExitDone;
    case -3:
      return DoneInPart("some rows were refused (see above)");
    case -2:
      return Fail("no row was recorded (see above); nothing was written for them");
    case kLXBFeedsRowHasMatch:
      return Fail("row " + std::to_string(row) + " was not recorded");
    case -117:
      return Fail("row " + std::to_string(row) + " was not recorded (feeds " +
                  EscapeText(parsed.Value("ACCOUNT"), 60) + " lists the rows to review)");
    case -127:
      return Fail("another user reviews or reconciles the account: nothing was recorded");
    case kLXBFeedsNotWritten:
      return Fail(NotStoredMessage("the account's review lock") + ": nothing was recorded");
    case -190:
      return Fail("the user has no right to the bank feeds: nothing was recorded");
    default:
      return Fail("the account's bank feeds were not opened (result " + std::to_string(status) +
                  "): nothing was recorded");
  }
}

int FeedsListRules(Console& console, bool aliases) {
  auto list = LX_MODULE_ENTRY(console.module(), LXBFeedsListRules);
  if (!list) return Fail("the online module cannot list the rules");
  Listing listing;
  int32_t status =
      list(aliases ? kLXBFeedsListAliases : kLXBFeedsListRenamingRules, ListingLine, &listing);
  if (status != 0 || !listing.table)
    return Fail("the alias store could not be read (result " + std::to_string(status) + ")");
  size_t rows = listing.table->Rows();
  Page(listing.title + " (" + std::to_string(rows) + (rows == 1 ? " row" : " rows") + ")\n" +
       (rows ? listing.table->Render() : ""));
  return kExitDone;
}
