// "feeds ACCOUNT" reviews the account's downloaded transactions as the front end shows them,
// and "--accept", "--accept-all", "--match", "--unmatch", "--delete" run its matching
// commands; "--model" lists the loaded model as tables; "feeds ACCOUNT --xml
// [DOCUMENT]" writes one of the account's bank-feeds documents to standard output (UTF-8,
// declared so); "feeds ACCOUNT --parse FILE [--command CMD]" runs a front-end document through
// the module's parse commands and prints the outcome and the reader's messages; "feeds ACCOUNT
// --record-document FILE" records a document's transactions and "--run CMD [--value TEXT]" runs
// one command of the workflow controller's table, both as the front end would. "--record ROW",
// "--record-all", "--rules" and "--aliases" are in cmd_feeds_record.cpp.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"
#include "host/xmltools.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"

#include "cmd_feeds_record.h"
#include "console.h"
#include "document_file.h"
#include "output.h"
#include "store_failure.h"

namespace {

// The two log levels Parse and RecordFile pass on to the user; lines of other levels are taken
// from the log and dropped.
constexpr int kReaderLevel = 5;
constexpr int kErrorLevel = 4;

// Receives a document or a reply from the module; context is the caller's std::string. It assigns
// rather than appends, so if it were called twice the last text would stay.
void Keep(void* context, const char* text) { *static_cast<std::string*>(context) = text; }

// The parse's lines tell what the document holds: its texts come from the file.
void PrintLine(void* /*context*/, const char* text) {
  // Converted to UTF-8 first and escaped second, so EscapeText sees the text as it will be
  // printed. A null text prints an empty line.
  std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(text ? text : "")).c_str());
}

// A recording's line names the register line the front end is given back; the user knows the
// transaction by the number the register shows.
void PrintRecorded(void* context, const char* text) {
  // Turns a line ending in ": recorded 812" into one ending in ": recorded as transaction 57" when
  // record 812 can be read and its master number is 57. Lines without the mark, such as refusals,
  // pass through as they are.
  std::string line = text ? text : "";
  const std::string mark = ": recorded ";
  size_t at = line.find(mark);
  if (at != std::string::npos) {
    char* end = nullptr;
    // The digits must run to the very end of the line and give a number other than 0, which is
    // also what strtoul returns when there are none. If that fails, or the record cannot be read,
    // the line keeps the number the module wrote.
    unsigned long recNum = std::strtoul(line.c_str() + at + mark.size(), &end, 10);
    TargType target;
    if (end && *end == '\0' && recNum != 0 && target.ReadThis(static_cast<uint32_t>(recNum)))
      line = line.substr(0, at + mark.size()) + "as transaction " +
             std::to_string(target.GetMasterNum());
  }
  PrintLine(context, line.c_str());
}

int WriteXml(Console& console, int32_t recNum, const std::string& which) {
  auto write = LX_MODULE_ENTRY(console.module(), LXBFeedsWriteDocument);
  if (!write) return Fail("the online module cannot write bank-feeds documents");
  std::string document;
  // The module hands the document to Keep during this call, so the string is complete once the
  // call returns; it is used only when the status is 0.
  int32_t status = write(recNum, which.c_str(), Keep, &document);
  // -1 means the name is not one of the documents, so the answer lists the names; another nonzero
  // result is reported by its number.
  if (status == -1)
    return Fail("no bank-feeds document is named " + EscapeText(which, 40) +
                " (workflow, accounts, classes, register, candidates or aliases)");
  if (status != 0)
    return Fail("the document was not written (result " + std::to_string(status) + ")");
  // Converted as a whole document and written by its length, without the escaping other output
  // gets: escapes would change the document a reader of standard output receives.
  std::string utf8 = Util::XMLDocumentToUtf8(document);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::printf("\n");
  return kExitDone;
}

int Parse(Console& console, int32_t recNum, const std::string& file, const std::string& command) {
  std::string text;
  if (!ReadDocumentFile(file, text)) return kExitRefused;
  auto parse = LX_MODULE_ENTRY(console.module(), LXBFeedsParseDocument);
  if (!parse) return Fail("the online module cannot read bank-feeds documents");
  // Throws away what was logged before, so that the loop after the parse shows the lines of this
  // parse alone.
  Host::TakeLogLines();
  // PrintLine writes each line as it arrives and ignores its context, hence the null pointer. What
  // the document holds is therefore printed before the log lines, and also when the parse ends in
  // a refusal.
  int32_t status = parse(recNum, command.c_str(), text.c_str(), PrintLine, nullptr);
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    if (line.level != kReaderLevel && line.level != kErrorLevel) continue;
    // A logged line may end in its own line break, which is removed because printf adds one;
    // otherwise blank lines would appear, or an escaped break at the end.
    std::string shown = Util::Cp1252ToUtf8(line.text);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    std::printf("log: %s\n", EscapeText(shown).c_str());
  }
  if (status == 0) return kExitDone;
  // Standard output is buffered, so it is flushed before the failure is reported; otherwise "the
  // lines above" could come out below the message.
  std::fflush(stdout);
  return Fail("the parse refused " + file + " (result " + std::to_string(status) +
              "); the lines above say why");
}

// Four outcomes: 0 is done, -3 is done in part, -2 means no transaction was recorded, and another
// result means the document itself was not taken. PrintRecorded has already printed the lines for
// the single transactions by the time the status is known.
int RecordFile(Console& console, int32_t recNum, const std::string& file) {
  std::string text;
  if (!ReadDocumentFile(file, text)) return kExitRefused;
  auto record = LX_MODULE_ENTRY(console.module(), LXBFeedsRecordDocument);
  if (!record) return Fail("the online module cannot record bank-feeds transactions");
  // Empties the log before the call, for the same reason as in Parse: the lines shown further down
  // must belong to this document.
  Host::TakeLogLines();
  int32_t status = record(recNum, text.c_str(), PrintRecorded, nullptr);
  std::fflush(stdout);
  if (status == 0) return kExitDone;
  if (status == -3) {
    return DoneInPart("some transactions were refused (see above)");
  }
  if (status == -2) return Fail("no transaction of " + file + " was recorded (see above)");
  // Reached only when the document as a whole was turned down. For -2 and -3 the lines already
  // printed carry the reasons, so the log is not shown.
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    if (line.level != kReaderLevel && line.level != kErrorLevel) continue;
    std::string shown = Util::Cp1252ToUtf8(line.text);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    std::printf("log: %s\n", EscapeText(shown).c_str());
  }
  std::fflush(stdout);
  return Fail(file + " is not a transaction document the front end sends (result " +
              std::to_string(status) + ")");
}

// The commands that may write the company file: recording, and the uncategorized accounts,
// which are made when first asked for.
bool MayWrite(const std::string& command) {
  // rfind with start position 0 can match only at the beginning, so this is a prefix test: a name
  // that has "Create" further in does not count. The comparison is case-sensitive. A new command
  // that writes the company file needs its prefix added here, or RunCommand will not ask about
  // read-only use before running it.
  return command.rfind("Create", 0) == 0 ||
         command.rfind("GetLXAccountNameForUncategorized", 0) == 0;
}

int RunCommand(Console& console, int32_t recNum, const std::string& command,
               const std::string& value) {
  // --record and its like are marked Writes() in the option table. --run is not, because whether
  // it writes depends on the command named, so the question is asked here, before the module is
  // called.
  if (MayWrite(command)) {
    std::string refusal = ReadOnlyRefusal("feeds --run " + command);
    if (!refusal.empty()) return Fail(refusal);
  }
  auto run = LX_MODULE_ENTRY(console.module(), LXBFeedsRunCommand);
  if (!run) return Fail("the online module cannot run the front end's commands");
  std::string reply;
  // Command and value go over in the host's code page and the reply comes back in it; it is turned
  // into UTF-8 for printing.
  int32_t status = run(recNum, Util::Utf8ToCp1252(command).c_str(),
                       Util::Utf8ToCp1252(value).c_str(), Keep, &reply);
  // A command of the table that answers -103 replies with its error text.
  if (status == -103 && reply.empty())
    return Fail("the workflow controller has no command " + EscapeText(command, 60));
  std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(reply)).c_str());
  std::printf("result: %d\n", status);
  // The reply and the result leave the buffer before a window is run and before a failure is
  // reported, so they appear first.
  std::fflush(stdout);
  // A window the command opened and left open (the account's register) is put to the user.
  if (HWND opened = WMFrontWindow()) Host::RunWindow(opened);
  // The reply is printed whatever the status; a nonzero status then also makes the command fail,
  // so a script can tell the two apart without reading the text.
  return status == 0 ? kExitDone : Fail("the command answered " + std::to_string(status));
}

// What TableLine has to remember from one line to the next while the module sends tables line by
// line. titles and all run in parallel: the table at an index belongs to the title at the same
// index.
struct Tables {
  std::string out;
  // The table that receives rows now, null until the first header line. It points at an object
  // owned by all; since that vector holds unique_ptrs, the table stays where it is when the vector
  // grows.
  TextTable* table = nullptr;
  std::vector<std::unique_ptr<TextTable>> all;
  std::vector<std::string> titles;
  bool wantHeader = false;
  // Set before the module is called, as TableLine reads it for each line.
  bool utf8 = false;  // the lines come in UTF-8, not host text
};

// Reads a simple line protocol: "#" and a title, then one line of column heads, then rows until
// the next title. For example "done", "#Matched", a line of heads and two rows leave "done" in out
// and one table of two rows titled "Matched".
void TableLine(void* context, const char* text) {
  auto& tables = *static_cast<Tables*>(context);
  std::string line = text ? text : "";
  if (!tables.utf8) line = Util::Cp1252ToUtf8(line);
  if (!line.empty() && line[0] == '#') {
    // Only notes the title; the table is made when the line of heads arrives. That line has to
    // follow before the next title, or the titles and tables would no longer share their indexes.
    tables.titles.push_back(line.substr(1));
    tables.wantHeader = true;
    return;
  }
  if (tables.wantHeader) {
    std::vector<TextTable::Column> columns;
    // The number of columns comes from the module's own header line, so a column added there shows
    // up here without a change.
    for (const std::string& title : Cells(line)) columns.push_back({title, false, 40});
    tables.all.push_back(std::make_unique<TextTable>(std::move(columns)));
    tables.table = tables.all.back().get();
    tables.wantHeader = false;
    return;
  }
  // The first table ends the leading text for good: from then on a line that is not a title or a
  // header is a row of the current table.
  if (tables.table) {
    tables.table->Add(Cells(line));
  } else if (!line.empty()) {
    tables.out += line + "\n";  // the lines before the first table: a command's result
  }
}

std::string RenderTables(const Tables& tables) {
  std::string text;
  for (size_t i = 0; i < tables.all.size(); ++i) {
    // Gives headings such as "Matched (1 row)" and "Unmatched (0 rows)", with an empty line
    // between tables. A table without rows keeps its heading, so the user sees that it is empty,
    // but its column heads are not drawn.
    size_t rows = tables.all[i]->Rows();
    text += (i ? "\n" : "") + tables.titles[i] + " (" + std::to_string(rows) +
            (rows == 1 ? " row" : " rows") + ")\n";
    if (rows) text += tables.all[i]->Render();
  }
  return text;
}

// The review: the account's transactions still to review as the front end shows them, after
// the matching command when one is given.
int Review(Console& console, int32_t recNum, const std::string& command,
           const std::string& argument) {
  auto review = LX_MODULE_ENTRY(console.module(), LXBFeedsReview);
  if (!review) return Fail("the online module cannot review bank feeds");
  Tables tables;
  // The review sends UTF-8 while ListModel's lines come in the host's code page. Without this flag
  // TableLine would convert the text a second time and garble every character beyond ASCII.
  tables.utf8 = true;
  int32_t status =
      review(recNum, command.c_str(), Util::Utf8ToCp1252(argument).c_str(), TableLine, &tables);
  // No table at all means the review never got as far as listing, so the bank feeds were not
  // opened. This is decided by the tables and not by the status, because a refused command also
  // has a nonzero status but still sends its listing.
  if (tables.all.empty()) {
    std::fputs(tables.out.c_str(), stdout);
    std::fflush(stdout);
    if (status == kLXBFeedsNotWritten)
      return Fail(NotStoredMessage("the account's review lock") +
                  "; the account's bank feeds were not opened");
    return Fail("the account's bank feeds were not opened (result " + std::to_string(status) +
                (status == -127 ? ": another user reviews or reconciles the account)" : ")"));
  }
  // The listing is shown before the status is looked at, so the user sees the current state even
  // after a refusal, and "see above" has something to point at.
  Page(tables.out + (tables.out.empty() ? "" : "\n") + RenderTables(tables));
  if (status == 0) return kExitDone;
  // The two results for work done in part are told apart before the general refusal below, whose
  // text says that nothing was changed and would be untrue for them.
  if (status == kLXBFeedsSomeRefused)
    return DoneInPart(
        "the rows named accepted were accepted, the others were refused and nothing was "
        "changed for them (see above)");
  if (status == kLXBFeedsServiceNotTold)
    return DoneInPart(
        "the matches were accepted, but the bank-feeds service did not take their news; it is "
        "told when the account's bank feeds are next opened (lorvanix feeds ACCOUNT)");
  return Fail("the command was refused (result " + std::to_string(status) +
              "); nothing was changed for the row it names");
}

// Wraps the ids as the delete command takes them: a Values element holding a List with one Id
// element for each entry, in the order given. --delete passes a single row in the same list form.
std::string ValuesDocument(const std::vector<std::string>& ids) {
  std::string doc = "<Values><List>";
  for (const std::string& id : ids) doc += "<Id>" + id + "</Id>";
  return doc + "</List></Values>";
}

int ListModel(Console& console, int32_t recNum) {
  auto list = LX_MODULE_ENTRY(console.module(), LXBFeedsListModel);
  if (!list) return Fail("the online module cannot list the bank-feeds model");
  // utf8 keeps its default here, so TableLine converts the lines from the host's code page.
  Tables tables;
  int32_t status = list(recNum, TableLine, &tables);
  // The tables are gathered first and printed only on status 0, so a load that fails midway shows
  // no partial listing.
  if (status != 0)
    return Fail("the bank-feeds data was not loaded (result " + std::to_string(status) + ")");
  Page(RenderTables(tables));
  return kExitDone;
}

// The first option found in the order below decides what runs, and each branch returns. With none
// of them given, the last line lists the review.
int CmdFeeds(Console& console, const ParsedArgs& parsed) {
  // --payee and --account may go with either of two options, so the check is made by hand;
  // --value, --to and --command have one partner each and name it with With() in the option table.
  if ((parsed.Given("--payee") || parsed.Given("--account")) && !parsed.Given("--record") &&
      !parsed.Has("--record-all"))
    return Fail("--payee and --account go with --record or --record-all");
  const std::string name = parsed.Value("ACCOUNT");
  // The account is looked up before any branch, so it has to exist even for --rules and --aliases,
  // which do not use its record number.
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  if (parsed.Given("--run"))
    return RunCommand(console, recNum, parsed.Value("--run"), parsed.Value("--value"));
  if (parsed.Given("--record-document"))
    return RecordFile(console, recNum, parsed.Value("--record-document"));
  if (parsed.Given("--record") || parsed.Has("--record-all"))
    return FeedsRecordRows(console, recNum, parsed);
  // Both lists come from one function; its second argument is true for the aliases and false for
  // the rules.
  if (parsed.Has("--rules") || parsed.Has("--aliases"))
    return FeedsListRules(console, parsed.Has("--aliases"));
  if (parsed.Has("--xml")) return WriteXml(console, recNum, parsed.Value("DOCUMENT", "workflow"));
  if (parsed.Given("--parse"))
    return Parse(console, recNum, parsed.Value("--parse"), parsed.Value("--command"));
  if (parsed.Has("--model")) return ListModel(console, recNum);
  if (parsed.Given("--accept"))
    return Review(console, recNum, "AcceptMatch", parsed.Value("--accept"));
  if (parsed.Has("--accept-all")) return Review(console, recNum, "AcceptMultipleMatches", "");
  if (parsed.Given("--unmatch"))
    return Review(console, recNum, "UnmatchDownloadedTransaction", parsed.Value("--unmatch"));
  // The command takes both numbers in one text, the downloaded row first: --match 12 --to 345
  // sends "12, 345".
  if (parsed.Given("--match"))
    return Review(console, recNum, "ManualMatchLXTransactionToDownloadedTransaction",
                  parsed.Value("--match") + ", " + parsed.Value("--to"));
  if (parsed.Given("--delete"))
    return Review(console, recNum, "DeleteDownloadedTransactions",
                  ValuesDocument({parsed.Value("--delete")}));
  // An empty command makes the module only open and list the review.
  return Review(console, recNum, "", "");
}

// Writes() stands on the options that change the company file. --unmatch goes without it because
// it holds for this review only, and --run because RunCommand checks the command's name itself.
// The options in group 1 are the alternatives CmdFeeds chooses between; a new one needs its branch
// there, or the plain review would run in its place.
CommandRegistrar kFeedsCommands({
    {135,
     "feeds",
     {Word("ACCOUNT").Required(),
      Flag("--xml", "writes the document DOCUMENT to standard output").OneOf(1),
      Word("DOCUMENT").With("--xml"),
      Option("--parse", "FILE", "reads the front-end document in FILE").OneOf(1),
      Option("--command", "CMD", "the front-end command whose parse reads it").With("--parse"),
      Option("--record-document", "FILE", "records the transactions of the document in FILE")
          .OneOf(1)
          .Writes(),
      Option("--record", "ROW", "records a register transaction from downloaded row ROW")
          .OneOf(1)
          .Writes(),
      Option("--payee", "P", "the payee of what --record or --record-all records"),
      Option("--account", "A", "the account (category) of its split line"),
      Flag("--record-all", "records every downloaded row without a match").OneOf(1).Writes(),
      Flag("--rules", "lists the renaming rules, as the Rules List shows them").OneOf(1),
      Flag("--aliases", "lists the name aliases, as the Rules List shows them").OneOf(1),
      Option("--run", "CMD",
             "runs a command of the workflow controller, as the front end sends it "
             "(GetLXClasses, GetLXNames, GetLXOpenAPTransactions, "
             "GetAccountAssociationsForLXName ...), and prints its reply")
          .OneOf(1),
      Option("--value", "TEXT", "the command's argument (a name, an account, a document)")
          .With("--run"),
      Flag("--model", "lists the loaded model's tables: downloaded rows, candidates, register")
          .OneOf(1),
      Option("--accept", "ROW", "accepts the match found for downloaded row ROW").OneOf(1).Writes(),
      Flag("--accept-all", "accepts every match found").OneOf(1).Writes(),
      Option("--unmatch", "ROW", "takes the match of row ROW apart for this review").OneOf(1),
      Option("--match", "ROW", "matches row ROW by hand with the register line given by --to")
          .OneOf(1)
          .Writes(),
      Option("--to", "LINE", "the register line (a candidate of the review) of --match")
          .With("--match"),
      Option("--delete", "ROW", "deletes downloaded row ROW without recording it")
          .OneOf(1)
          .Writes()},
     "reviews the account's downloaded transactions and matches them, writes one of its "
     "documents, reads one of the front end or records its transactions",
     "Without options, opens the account's bank feeds as the transaction list does (the user's\n"
     "right, the account's reconcile lock) and lists the downloaded transactions still to\n"
     "review, in date order: matched (with the register line, its score and the rules that\n"
     "decided it), partly matched (one line per candidate) and unmatched. \"Named as\" is the\n"
     "name an alias, a renaming rule, an advanced rule or the name list gave the bank's payee.\n"
     "A score adds 10,000,000 for equal amounts, 1,000,000 for equal check numbers, 100,000\n"
     "for the same payee and 10,000 less the days between the dates.\n\n"
     "--accept ROW accepts the match of the row: the register line is marked cleared as\n"
     "downloaded and the row as matched, in one write or not at all; --accept-all accepts every\n"
     "match listed, each row so, and names each row accepted or refused with its reason (exit\n"
     "status 1: some were refused, or the bank-feeds service of the account did not take the\n"
     "news, which the account's next open of its bank feeds gives it). --match ROW --to LINE\n"
     "accepts the row with a candidate line of equal amount chosen by hand. --unmatch ROW\n"
     "leaves the match out for this review (the row is listed again without it). --delete ROW\n"
     "removes a downloaded row that should not be recorded. After each the review is listed\n"
     "again; exit status 2: the command was refused, with its reason, and nothing was changed\n"
     "for that row.\n\n"
     "--model lists the loaded model's tables: the downloaded transactions, the register\n"
     "transactions offered as matches, the register and the pairs found.\n\n"
     "--xml writes one of the account's documents as the front end receives it, UTF-8 and\n"
     "declared so: workflow (the default), accounts, classes, register, candidates or aliases.\n"
     "--parse reads a front-end document (any declared encoding) through the parse command of\n"
     "the front-end command CMD, or by its shape without one, and prints what it holds, the\n"
     "result and the reader's messages; a document feeds wrote is read back table by table and\n"
     "compared with the account's data. Exit status 2: the parse refused the document.\n"
     "--record-document records the transactions of a front-end document (one transaction, or a\n"
     "list of them) into the account's register, each in one write of the company file, and\n"
     "prints each one's record number or refusal with its code and text; register ACCOUNT shows\n"
     "them. Exit status 1: some were refused, 2: none was recorded.\n\n"
     "--record ROW records a register transaction from the downloaded row ROW (the number the\n"
     "review lists) as the transaction list does: a check or deposit (a charge or credit on a\n"
     "card account) of the row's date and amount, to payee P (default: the name the row was\n"
     "given by its aliases and rules) with one split line in account A (default: the account an\n"
     "advanced rule chose, else Uncategorized Expense or Income). The transaction and the row's\n"
     "match land in one write, or nothing is written; the transaction is printed with its split\n"
     "lines and their sum. A row that has a match is accepted (--accept), not recorded.\n"
     "--record-all records every row without a match as the add-multiple window does (--payee\n"
     "and --account then apply to each), and\n"
     "learns from each a renaming rule: payees containing the bank's cleaned payee text are named\n"
     "as the transaction's payee from then on. None is learned when a rule names the payee\n"
     "already, when the cleaned text has two characters or fewer, or when the payee holds\n"
     "\"check\" (unless the company preference ExcludeCheckRename is set to another value than\n"
     "1). Exit status 1: some rows were refused, 2: none was recorded.\n\n"
     "--rules lists the renaming rules of the company file, --aliases the name aliases, as the\n"
     "Rules List shows them.\n",
     CompanyUse::kExisting,
     true,
     CmdFeeds},
});

}  // namespace
