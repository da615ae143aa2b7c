// "centre [BANK]" and "centre BANK --history payments": the online banking centre as its front
// end shows it, in tables: the institutions with their service types, the selected one's
// accounts with their balances and transactions to review, its inbox and outbox with their
// summary lines and what waits to be sent; or the sent bill payments one may inquire about or
// cancel. The module loads the centre without writing to the company file.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "centre_view.h"
#include "console.h"
#include "output.h"

namespace {

using Tables = std::map<std::string, std::vector<std::vector<std::string>>>;

// Called back by the module once for each row while LXBCentreView runs; context is the Tables of
// ShowCentreView. The first row of a table creates its entry, and rows keep the order in which
// they come. The texts are copied, so the module's pointers are not needed after the call.
void TakeRow(void* context, const char* table, int32_t count, const char* const* cells) {
  std::vector<std::string> row;
  // A null cell becomes an empty text instead of being left out, so the cells after it stay under
  // their columns.
  for (int32_t i = 0; i < count; ++i) row.push_back(Util::Cp1252ToUtf8(cells[i] ? cells[i] : ""));
  (*static_cast<Tables*>(context))[table ? table : ""].push_back(std::move(row));
}

// The table's rows under its columns; nothing when it has none and says so with none.
std::string Table(const std::string& heading, std::vector<TextTable::Column> columns,
                  const std::vector<std::vector<std::string>>& rows, const char* none) {
  std::string out = heading + ":\n";
  if (rows.empty()) return out + "  " + none + "\n\n";
  TextTable table(std::move(columns));
  for (const auto& row : rows) table.Add(row);
  std::string text = table.Render();
  size_t at = 0;
  // Indents the rendered text by two blanks, line by line. For "ab\ncd\n" at goes 0, 3, 6 and the
  // loop ends at the size, 6, so the last newline adds no empty line. A last line without a
  // newline is taken up to the end of the text.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out += "  " + text.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return out + "\n";
}

// A table the module sent no rows for reads as an empty one. kNone is static because a reference
// is returned and has to outlive the call.
const std::vector<std::vector<std::string>>& RowsOf(const Tables& tables, const char* name) {
  static const std::vector<std::vector<std::string>> kNone;
  auto found = tables.find(name);
  return found == tables.end() ? kNone : found->second;
}

std::string SelectedBank(const Tables& tables) {
  // The third cell of a bank row says whether it is selected: {"Bank A", "BM", "yes"} gives Bank
  // A. Shorter rows are passed over, and the first match counts.
  for (const auto& row : RowsOf(tables, "bank"))
    if (row.size() > 2 && row[2] == "yes") return row[0];
  return "";
}

std::string CentreText(const Tables& tables) {
  std::string bank = SelectedBank(tables);
  std::string out = Table("Financial institutions", {{"Institution"}, {"Service"}, {"Selected"}},
                          RowsOf(tables, "bank"),
                          "No bank has online accounts (lorvanix account link makes one).");
  // The other tables belong to the selected institution, so without one the text ends after the
  // list of institutions.
  if (bank.empty()) return out;
  out += Table("Accounts at " + bank,
               {{"Account"},
                {"Type"},
                {"Online balance", true},
                {"Last updated"},
                {"Lorvanix balance", true},
                {"To review", true},
                {"Download"}},
               RowsOf(tables, "account"), "none");
  out += Table(
      "Inbox",
      {{"Item"}, {"To review", true}, {"Online balance", true}, {"Lorvanix balance", true}, {""}},
      RowsOf(tables, "inbox"), "empty");
  // Received and Waiting to be sent are left out when they have no rows; Accounts, Inbox and
  // Outbox are shown even then, with their word for it.
  if (!RowsOf(tables, "received").empty())
    out += Table("Received", {{"Kind"}, {"Date"}, {"Subject", false, 60}},
                 RowsOf(tables, "received"), "nothing");
  out += Table("Outbox", {{"Kind"}, {"To send", true}, {"Items", true}, {"Total", true}},
               RowsOf(tables, "outbox"), "empty");
  if (!RowsOf(tables, "to send").empty())
    out += Table("Waiting to be sent",
                 {{"Kind"}, {"Date"}, {"Payee or subject", false, 60}, {"Amount", true}, {"Send"}},
                 RowsOf(tables, "to send"), "nothing");
  return out;
}

std::string HistoryText(const Tables& tables) {
  std::string bank = SelectedBank(tables);
  // Table takes its columns by value and moves only its own copy, so this one list serves both
  // calls.
  std::vector<TextTable::Column> columns = {
      {"Delivery date"}, {"Payee"}, {"Amount", true}, {"Status"}};
  return Table("Sent bill payments of " + bank + " one may inquire about", columns,
               RowsOf(tables, "inquire"), "none") +
         Table("Sent bill payments of " + bank + " one may cancel", columns,
               RowsOf(tables, "cancel"), "none");
}

}  // namespace

// Has the module fill the tables through TakeRow, then turns them into text in one go. Nothing is
// shown until the result code has been tested, so a load that fails halfway prints no partial
// centre.
int ShowCentreView(Console& console, const std::string& bank, bool history) {
  auto view = LX_MODULE_ENTRY(console.module(), LXBCentreView);
  if (!view) return Fail("the online module has no online banking centre");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  Tables tables;
  int32_t r = view(hostBank.empty() ? nullptr : hostBank.c_str(),
                   history ? kLXBCentreViewHistory : kLXBCentreViewCentre, TakeRow, &tables);
  Host::PumpMessages();
  // Codes with a known cause get their own sentence; they must stay ahead of the general test for
  // any code but 0, which would otherwise catch them.
  if (r == kLXBCentreUnknownBank)
    return Fail("no bank named " + bank + " has online accounts (lorvanix banks lists them)");
  if (r == -315) return Fail("the bank's name is too long: at most 63 characters");
  if (r == -323) return Fail("the register's transactions cannot be read");
  if (r == -107) return Fail("the register's sent payments cannot be listed");
  if (r != 0) return Fail("the centre could not be loaded (code " + std::to_string(r) + ")");
  // The history's headings name the bank, so it needs a selected one. The centre's own view does
  // not stop here, as its first table already says that no bank has online accounts.
  if (history && SelectedBank(tables).empty())
    return Fail("no bank has online accounts (lorvanix account link makes one)");
  Page(history ? HistoryText(tables) : CentreText(tables));
  return kExitDone;
}
