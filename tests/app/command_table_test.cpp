// The console's one table of commands against the README's table and the program's help, the
// argument rules each command declares there and the parser that checks a command line against
// them, and the parts of its output that a test cannot reach through a terminal or a full disk:
// escaping, comma-separated values and the reasons for a refused write.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "console_notes.h"
#include "output.h"
#include "store_failure.h"
#include "support/console_run.h"

namespace {

// ReadmeCommands cuts each row into these two parts, and TheReadmesTableIsTheConsolesTable
// compares them, by position, with the usage and description of the console's own table.
struct ReadmeRow {
  std::string command;  // as the first cell gives it, without the backticks
  std::string description;
};

// The rows of the README's table of console commands.
std::vector<ReadmeRow> ReadmeCommands() {
  // The path starts at the source folder the build passes in, so the working directory does not
  // matter. A README that cannot be opened gives no rows, which the count check of the test then
  // reports.
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/README.md");
  std::vector<ReadmeRow> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // The heading must match to the letter. Lines before it are skipped, and the first line after
    // it that does not start with a bar ends the table.
    if (line == "| command | what it does |") {
      inTable = true;
      continue;
    }
    if (!inTable || line == "|---|---|") continue;
    if (line.empty() || line[0] != '|') break;
    // The command stands between the first two backticks, and the bar is looked for only after the
    // closing one, so a bar inside the command does not split the row. From "| `a [x | y]` | Does
    // it |" come the command "a [x | y]" and the text "Does it |", whose last two characters are
    // then cut. The three searches may run before the check below: a missing backtick makes open +
    // 1 wrap to 0, and the later searches find nothing either.
    size_t open = line.find('`');
    size_t close = line.find('`', open + 1);
    size_t bar = line.find(" | ", close);
    if (open == std::string::npos || close == std::string::npos || bar == std::string::npos) {
      // This failure is not fatal, so the remaining rows are still read. The row itself is left
      // out and also shows as a difference in the count.
      ADD_FAILURE() << "a row of the README's table of commands that is not `COMMAND` | TEXT: "
                    << line;
      continue;
    }
    std::string description = line.substr(bar + 3);
    if (description.size() >= 2 && description.substr(description.size() - 2) == " |")
      description.resize(description.size() - 2);
    rows.push_back({line.substr(open + 1, close - open - 1), description});
  }
  return rows;
}

// The text of entry id of a string list of the module (resources/strings/LIST-*.txt).
std::string SystemText(const std::string& list, const std::string& id) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(LX_SOURCE_DIR) + "/resources/strings")) {
    std::string name = entry.path().filename().string();
    // The dash belongs to the match: without it list "11" would also take the files of list "117".
    if (name.rfind(list + "-", 0) != 0) continue;
    std::ifstream in(entry.path());
    // A line is the id, a tab and the text. The tab keeps id 11 from matching entry 110. For id 17
    // the text starts at position 3, after two digits and the tab.
    for (std::string line; std::getline(in, line);)
      if (line.rfind(id + "\t", 0) == 0) return line.substr(id.size() + 1);
  }
  // An entry that is not found gives an empty text, which the caller has to check for.
  return "";
}

}  // namespace

// Each listed text must give exactly one note, which opens with "lorvanix: " and holds the phrase
// of its row. Several texts share a phrase, so a change to one note can touch several rows.
TEST(ConsoleNotesTest, TextsThatPointAtTheDesktopApplicationGetTheConsolesCommand) {
  // The system's texts as its string lists hold them, so that a changed wording is noticed.
  struct Case {
    const char* list;
    const char* id;
    const char* note;  // a part of the console's line beside it
  };
  const Case kCases[] = {
      {"117", "17", "the holder's lorvanix command ends (lorvanix online-lock gives it back"},
      {"107", "110", "lorvanix downloaded ACCOUNT lists the downloaded transactions"},
      {"107", "53", "end your other lorvanix commands on this company file"},
      {"117", "11", "the console has no windows to close"},
      {"117", "12", "the console has no windows to close"},
      {"103", "22", "the console has no windows to close"},
      {"117", "101", "once your lorvanix commands that use online banking end"},
      {"117", "25", "run the command again"},
      {"117", "26", "run the command again"},
      {"117", "22", "run the command again"},
      {"117", "23", "run the command again"},
      {"107", "123", "name your own company file with --company FILE"},
  };
  for (const Case& c : kCases) {
    std::string text = SystemText(c.list, c.id);
    SCOPED_TRACE(std::string(c.list) + "/" + c.id + ": " + text);
    // A missing entry stops the test here, before an empty text is handed to ConsoleNotesFor and
    // its answer is taken for a fault of the notes.
    ASSERT_FALSE(text.empty());
    std::vector<std::string> notes = ConsoleNotesFor(text);
    // Fatal, because notes[0] is read next.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("lorvanix: ", 0), 0u);
    EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
  }
  // An ordinary result line must get no note, which keeps the matching from growing too broad.
  EXPECT_TRUE(ConsoleNotesFor("Statements downloaded: 1, transactions: 7").empty());
}

// Rows are compared by index, so the README must list the commands in the same order as
// Commands(), not just the same set.
TEST(CommandTableTest, TheReadmesTableIsTheConsolesTable) {
  std::vector<ReadmeRow> readme = ReadmeCommands();
  // The loops over pairs stop at i + 1 < size() and not at i < size() - 1, because the unsigned
  // size of an empty table would wrap to a huge number.
  const std::vector<CommandSpec>& commands = Commands();
  // Each command file registers its own: two of one name, or of one place, would hide one.
  for (size_t i = 0; i + 1 < commands.size(); ++i) {
    for (size_t j = i + 1; j < commands.size(); ++j) {
      EXPECT_STRNE(commands[i].name, commands[j].name);
      EXPECT_NE(commands[i].order, commands[j].order)
          << commands[i].name << ", " << commands[j].name;
    }
  }
  // Fatal, because the loop below reads readme[i] for every index of commands.
  ASSERT_EQ(readme.size(), commands.size()) << "the README lists another number of commands";
  for (size_t i = 0; i < commands.size(); ++i) {
    const CommandSpec& c = commands[i];
    SCOPED_TRACE(c.name);
    std::string synopsis = Synopsis(c);
    // The space is added only when there is a synopsis, so a command without one is compared by
    // its bare name.
    std::string usage = std::string(c.name) + (synopsis.empty() ? "" : " " + synopsis);
    EXPECT_EQ(readme[i].command, usage) << "row " << i + 1 << " of the README's table";
    EXPECT_EQ(readme[i].description, c.description) << "row " << i + 1;
  }
}

// The general help must equal GeneralHelp() and name every command in order; then each command's
// own --help is run with a company file that does not exist, which must neither fail nor create
// anything.
TEST(CommandTableTest, TheProgramsHelpComesFromTheTableAndOpensNothing) {
  LxTest::TempDir dir;
  // Not even the folder exists, so the check at the end sees whether any of the help runs made it.
  std::string missing = dir.File("nowhere/company.lxc");
  LxTest::RunResult list = LxTest::RunLorvanix(dir, {"help"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, GeneralHelp());
  // One line per command, in the table's order.
  std::string previous;
  for (const CommandSpec& c : Commands()) {
    // The line break, the indent and the closing space tie the search to a whole name at the start
    // of a line. Otherwise "account" could be found inside "accounts" or within a description.
    std::string line = std::string("\n  ") + c.name + " ";
    size_t at = list.out.find(line);
    EXPECT_NE(at, std::string::npos) << c.name;
    // The search starts at the command's own line, so the same words in an earlier entry do not
    // count.
    EXPECT_NE(list.out.find(c.description, at), std::string::npos) << c.name;
    // The line of the command before must stand earlier in the help. The first command has none to
    // compare with.
    if (!previous.empty()) {
      EXPECT_LT(list.out.find(previous), at) << c.name;
    }
    previous = line;
  }
  for (const CommandSpec& c : Commands()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words{"--company", missing};
    // A name can be two words, as "bank add" is, and the console must get them as separate
    // arguments.
    std::istringstream name(c.name);
    for (std::string word; name >> word;) words.push_back(word);
    words.push_back("--help");
    std::string args;
    // Each word is quoted by itself, so that a space in the temporary path does not split it.
    for (const std::string& w : words) args += " " + LxTest::Quote(w);
    LxTest::RunResult help = LxTest::RunLorvanix(dir, args);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, CommandHelp(c));
    // The help opens with the usage line followed by an empty line.
    EXPECT_EQ(help.out.rfind(UsageLine(c) + "\n\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
}

TEST(CommandTableTest, EveryCommandDeclaresItsArgumentsSoundlyAndExplainsEachOption) {
  for (const CommandSpec& c : Commands()) {
    SCOPED_TRACE(c.name);
    // An empty answer means that the declaration is sound; the next test shows the faults that
    // ArgTableProblem names.
    EXPECT_EQ(ArgTableProblem(c), "");
    std::string help = CommandHelp(c);
    // Takes whichever heading comes first. A heading that is absent gives npos, the largest
    // size_t, so min() prefers the one that is there and yields npos only when both are absent.
    // The check further down then has to come before substr, which throws for npos.
    size_t explained = std::min(help.find("\narguments:\n"), help.find("\noptions:\n"));
    for (const Arg& a : c.args) {
      // A word may go without a help text. An option without one has already been reported by
      // ArgTableProblem above.
      if (!*a.help) continue;
      bool word = a.kind == Arg::Kind::kWord;
      // The label as the help prints it: a word appears under its value's name if it has one, an
      // option under its own name followed by that of its value. An option --to with the value TXN
      // gives "--to TXN", and a flag gives just its name.
      std::string label = word && *a.value ? a.value : a.name;
      if (!word && *a.value) label += std::string(" ") + a.value;
      EXPECT_NE(help.find("\n  " + label + " ", explained), std::string::npos) << a.name;
    }
    // The lines made from the help texts fit a terminal.
    if (explained == std::string::npos) continue;
    std::istringstream lines(help.substr(explained));
    // Only the part from the first heading on is measured, so the usage line and the description
    // may be longer. size() counts bytes, so a letter outside ASCII counts more than once.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

// Each row breaks one rule, and the exact message shows that ArgTableProblem found that fault and
// not some other.
TEST(CommandTableTest, ATableThatCannotBeParsedIsNamed) {
  struct Case {
    const char* what;
    std::vector<Arg> args;
    const char* problem;
  };
  // The number given to OneOf names a group: arguments with the same number exclude each other.
  // Required must then be set on all members of a group or on none, which is why --a with it and
  // --b without it are refused.
  const Case kCases[] = {
      {"an anchor that is not there",
       {Option("--to", "TXN", "t").With("--link")},
       "--to goes with --link, which is not there"},
      {"a group of one", {Flag("--auto", "a").OneOf(1)}, "--auto is alone in its group"},
      {"a group required in part",
       {Flag("--a", "a").OneOf(1).Required(), Flag("--b", "b").OneOf(1)},
       "--a's group is required in part"},
      {"a needed word after one that is not",
       {Word("BANK"), Word("MODEL").Required()},
       "MODEL is needed after a word that is not"},
      {"a repeatable word before another",
       {Word("ARG").Repeatable(), Word("FILE")},
       "ARG is repeatable but not the last word"},
      {"an option without its value's name",
       {Option("--url", "", "u")},
       "--url takes a value without naming it"},
      {"an option without help", {Flag("--csv", "")}, "--csv has no help line"},
      {"the option that asks for the help",
       {Flag("--help", "h")},
       "--help cannot be an option of a command"},
      {"a name twice", {Word("NAME"), Flag("--x", "x"), Word("NAME")}, "NAME is declared twice"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The rest of the spec is the same for all rows, so only the arguments decide the answer. It
    // is a local object and never joins the table that Commands() gives.
    CommandSpec spec{1, "broken", c.args, "", "", CompanyUse::kNone, false, nullptr};
    EXPECT_EQ(ArgTableProblem(spec), c.problem);
  }
}

// The rows use the real declarations of the commands, found by name, so a change to a command's
// arguments or to their help can call for a change here.
TEST(CommandTableTest, TheParserChecksACommandLineOnceAgainstTheTable) {
  struct Case {
    const char* command;
    std::vector<std::string> args;
    std::string outcome;  // "" parsed, "help", else the one error
    // The default lets rows that expect an error or the help leave the values out.
    std::vector<std::pair<const char*, const char*>> values = {};  // values joined by "|"
  };
  // When something is missing, the message lists all that the anchor takes, not just what is
  // absent: "payees Bank --add" with only --city given still names --city among the six, and "mail
  // --compose" with --text given still names --text. Words are handed out in the order of their
  // declaration, so "help account link" fills COMMAND and then SUBCOMMAND.
  const Case kCases[] = {
      {"bank add",
       {"River", "--url", "https://ofx.river.test/", "--replace"},
       "",
       {{"NAME", "River"}, {"--url", "https://ofx.river.test/"}, {"--replace", ""}}},
      {"bank add", {"River"}, "bank add needs --url URL"},
      {"bank add", {"River", "--url"}, "--url needs a value"},
      {"bank add", {"River", "--url", "a", "--url", "b"}, "--url is given twice"},
      {"bank add", {"River", "--url", "a", "--bogus"}, "unknown option --bogus of bank add"},
      {"bank add",
       {"River", "--url", "a", "--yes"},
       "--yes is an option of lorvanix itself: give it before the command"},
      {"accounts", {"extra"}, "accounts takes no arguments; \"extra\" is not one"},
      {"import", {"a.ofx", "b.ofx"}, "too many arguments for import: \"b.ofx\""},
      // A word is asked for as its help describes it.
      {"inbox", {}, "inbox needs the name of a bank"},
      {"transfer", {"River", "--amount", "5"}, "transfer needs --from ACCOUNT --to ACCOUNT"},
      // Groups: one of them at most, and one at least where the group is required.
      {"import", {}, "import needs FILE or --saved"},
      {"import", {"a.ofx", "--saved"}, "import takes FILE or --saved, not both"},
      {"feeds",
       {"Checking", "--xml", "--parse", "f.xml"},
       "feeds takes --xml or --parse, not both"},
      {"account validate", {}, "account validate needs --routing N or --acctid N or --custid N"},
      // What goes with another: refused alone, and its anchor refused without what it takes.
      {"import", {"--later", "--saved"}, "--later goes with FILE"},
      {"feeds", {"Checking", "register"}, "DOCUMENT goes with --xml"},
      {"feeds", {"Checking", "--xml", "register"}, "", {{"DOCUMENT", "register"}}},
      {"match", {"Checking", "--as-of", "2026-12-01"}, "--as-of goes with --auto"},
      {"match", {"Checking", "--link", "3"}, "--link takes --to TXN"},
      {"mail",
       {"Bank", "--compose", "Checking", "--text", "t.txt"},
       "--compose takes --subject S and --text FILE"},
      {"payees",
       {"Bank", "--add", "Gas Co", "--city", "Springfield"},
       "--add takes --address A, --city C, --state S, --zip Z, --phone P and --account N"},
      {"rename-rules", {"--edit", "3"}, "--edit takes FILE"},
      {"rename-rules", {"rule.xml"}, "FILE goes with --edit"},
      // A value is taken as it stands, even one that starts with a dash.
      {"register",
       {"Checking", "--add", "--date", "2026-12-01", "--amount", "-850.00"},
       "",
       {{"--amount", "-850.00"}}},
      {"pay",
       {"Bank", "--payee", "Power Co", "--amount", "5", "--date", "2026-12-01", "--memo", "-h"},
       "",
       {{"--memo", "-h"}}},
      // --help wins over a fault before it; after "--" everything is a word.
      {"downloaded", {"Checking", "--bogus", "--help"}, "help"},
      {"downloaded", {"Checking", "--", "--csv"}, "too many arguments for downloaded: \"--csv\""},
      // Repeatable options and a repeatable last word keep every value in order.
      {"classes",
       {"--add", "Region", "--hide", "Old", "--add", "Region:East"},
       "",
       {{"--add", "Region|Region:East"}, {"--hide", "Old"}}},
      {"run",
       {"online_signup", "A=1", "B=2"},
       "",
       {{"NAME", "online_signup"}, {"ARG=VALUE", "A=1|B=2"}}},
      {"help", {"account", "link"}, "", {{"COMMAND", "account"}, {"SUBCOMMAND", "link"}}},
      // A repeatable option that goes with another keeps its values; alone it is refused.
      {"update",
       {"--now", "--channel", "Patch", "--reset", "--channel", "Message"},
       "",
       {{"--channel", "Patch|Message"}, {"--reset", ""}}},
      {"update", {"--auto", "off"}, "--auto goes with --options"},
      {"update", {"--stop", "--critical", "Patch"}, "update takes --stop or --critical, not both"},
  };
  for (const Case& c : kCases) {
    std::string line = c.command;
    // This line is only for the trace; the parser gets the arguments as separate strings, so "Gas
    // Co" stays one value.
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const CommandSpec* command = FindCommand(c.command);
    ASSERT_NE(command, nullptr);
    ParsedArgs parsed;
    std::string error;
    ParseOutcome outcome = ParseArgs(*command, c.args, parsed, error);
    // For a request for help only the outcome is checked; the error text and the values are left
    // open.
    if (c.outcome == "help") {
      EXPECT_EQ(outcome, ParseOutcome::kHelp);
      continue;
    }
    // A row that parses has an empty outcome, so this also checks that no error text is left
    // behind on success.
    EXPECT_EQ(error, c.outcome);
    EXPECT_EQ(outcome, c.outcome.empty() ? ParseOutcome::kParsed : ParseOutcome::kRefused);
    for (const auto& [name, values] : c.values) {
      std::string joined;
      // Two values "Region" and "Region:East" become "Region|Region:East", which checks their
      // number and order at once. For a flag the joined text is empty whether it was given or not,
      // so the check of Given is the one that counts there.
      for (const std::string& v : parsed.Values(name)) joined += (joined.empty() ? "" : "|") + v;
      EXPECT_TRUE(parsed.Given(name)) << name;
      EXPECT_EQ(joined, values) << name;
    }
  }
}

// Changer names the part of a command line that writes: the command alone, the command with an
// option, or nothing when the line only reads.
TEST(CommandTableTest, WhatACommandLineChangesIsNamedForAFileOpenForReadingOnly) {
  struct Case {
    const char* command;
    std::vector<std::string> args;
    const char* changer;
  };
  // The same command can fall on either side: inbox with --delete changes the file, with --view it
  // does not. Of "match --link 3 --to 7" only --link is named, since --to merely goes with it.
  const Case kCases[] = {
      {"bank add", {"River", "--url", "https://ofx.river.test/"}, "bank add"},
      {"inbox", {"Bank", "--delete", "1"}, "inbox --delete"},
      {"inbox", {"Bank", "--view", "1"}, ""},
      {"classes", {"--hide", "Old"}, "classes --hide"},
      {"match", {"Checking", "--link", "3", "--to", "7"}, "match --link"},
      {"downloaded", {"Checking"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    const CommandSpec* command = FindCommand(c.command);
    ASSERT_NE(command, nullptr);
    ParsedArgs parsed;
    std::string error;
    // Fatal, because Changer is asked about arguments that have passed the parser.
    ASSERT_EQ(ParseArgs(*command, c.args, parsed, error), ParseOutcome::kParsed) << error;
    EXPECT_EQ(Changer(*command, parsed), c.changer);
  }
}

TEST(ConsoleOutputTest, TextsFromFilesAreEscapedAndCut) {
  struct Case {
    std::string text;
    // With 0 the text is not cut. A limit counts the kept text without the dots: 300 letters at a
    // limit of 200 give 200 letters and "...", 203 in all.
    size_t max;
    std::string shown;
  };
  const Case kCases[] = {
      {"Harbor Street Rentals", 0, "Harbor Street Rentals"},
      {"Caf\xC3\xA9 \xE2\x82\xAC 5", 0, "Caf\xC3\xA9 \xE2\x82\xAC 5"},  // UTF-8 stays
      {"a\tb\r\nc", 0, "a\\tb\\r\\nc"},
      {"\x1b[31mred\x1b[0m", 0, "\\x1b[31mred\\x1b[0m"},
      {"bell\x07 del\x7f", 0, "bell\\x07 del\\x7f"},
      {"c1 \xC2\x9B"
       "2J",
       0, "c1 \\u009b2J"},                     // a C1 escape, as UTF-8
      {"cut \xFF byte", 0, "cut \\xff byte"},  // not UTF-8
      {std::string(300, 'x'), 200, std::string(200, 'x') + "..."},
      {"short", 200, "short"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeText(c.text, c.max), c.shown);
  }
}

TEST(ConsoleOutputTest, WideLettersTakeTwoColumnsAndCutsFallBetweenLetters) {
  // The payee column is at most 6 columns wide and the amounts are set to the right.
  TextTable table({{"Payee", false, 6}, {"Amount", true}});
  table.Add({"\u6771\u4eac\u30ac\u30b9", "-12.00"});  // four wide letters: eight columns
  table.Add({"Caf\u00e9", "-3.50"});
  table.Add({"e\u0301t\u00e9", "1.00"});  // a combining accent takes no column
  // Three of the wide letters fill the 6 columns, so the fourth is dropped. The accented word of
  // the last row takes 3 columns, so 3 of padding, 2 between the columns and 2 before "1.00" make
  // the seven spaces.
  EXPECT_EQ(table.Render(),
            "Payee   Amount\n"
            "\u6771\u4eac\u30ac  -12.00\n"
            "Caf\u00e9     -3.50\n"
            "e\u0301t\u00e9       1.00\n");
}

TEST(ConsoleOutputTest, TextsOutsideTheCompanyFilesLettersAreNamed) {
  struct Case {
    const char* text;
    const char* refusal;  // "" when it is held
  };
  const Case kCases[] = {
      {"\u0141\u00f3d\u017a Ops",
       "the name \u0141\u00f3d\u017a Ops has letters the company file cannot hold (it keeps "
       "Western European text, Windows-1252): \u0141, \u017a"},
      {"M\u00fcller & S\u00f6hne \u20ac", ""},
      {"\U0001F600", "the name \U0001F600 has letters"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string refusal = TextNotHeld("the name", c.text);
    // The empty case needs a check of its own: every string starts with "", so the comparison of
    // beginnings would accept any refusal.
    if (!*c.refusal)
      EXPECT_EQ(refusal, "");
    else
      EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
  }
}

TEST(ConsoleOutputTest, CommaSeparatedFieldsAreQuotedAndFormulasDisarmed) {
  // A comma, a quote or a line break puts the field in quotes, and quotes inside it are doubled.
  // The amount -850.00 passes unchanged: the apostrophe comes from CsvText alone, so numbers given
  // straight to CsvLine stay numbers.
  EXPECT_EQ(CsvLine({"2026-12-03", "-850.00", "Rent, check 1042", "say \"hi\"", "two\nlines"}),
            "2026-12-03,-850.00,\"Rent, check 1042\",\"say \"\"hi\"\"\",\"two\nlines\"\n");
  struct Case {
    const char* text;
    const char* field;
  };
  // A spreadsheet can take a cell that starts with =, +, - or @ as a formula, and the apostrophe
  // in front makes it text. The quotes within the first row are not doubled here, since that is
  // the work of CsvLine.
  const Case kCases[] = {
      {"=HYPERLINK(\"http://x.test\")", "'=HYPERLINK(\"http://x.test\")"},
      {"+1 555", "'+1 555"},
      {"-cmd", "'-cmd"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"Northwind Payroll", "Northwind Payroll"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(CsvText(c.text), c.field) << c.text;
}

// StoreFailureReason gets all its facts in one struct, so full disks, read-only folders and
// foreign locks are tested without having to make them.
TEST(ConsoleOutputTest, ARefusedWriteIsExplainedByWhatTheFileShows) {
  // The sessions differ in their last number as well as in their names: the one with 2 is reported
  // as holding the lock, the one with 0 is passed over.
  Host::SessionInfo otherUser{"bob", 4242, "hal", true, false, 2};
  Host::SessionInfo reader{"carol", 4343, "hal", true, false, 0};
  struct Case {
    const char* what;
    StoreFacts facts;
    std::string reason;
  };
  const std::string f = "/books/acme.lxc";
  // The first error number belongs to the file and the second to its folder, so EACCES in one
  // place or the other gives a different reason. A free space of 1u << 30 bytes is ample, and 4096
  // already counts as full. A cause given at the end outweighs the rest: kDiskFull is reported
  // although there is room again, and kFolderNotWritable blames the folder although the file's own
  // error is EACCES too.
  const Case kCases[] = {
      {"nothing to say", {f, 0, 0, 1u << 30, {reader}, true}, ""},
      {"the disk is full",
       {f, 0, 0, 4096, {}, true},
       "the disk holding the company file " + f + " is full"},
      {"the file is read-only",
       {f, EACCES, 0, 1u << 30, {}, true},
       "the company file " + f + " is read-only"},
      {"an immutable file",
       {f, EPERM, 0, 1u << 30, {}, true},
       "the company file " + f + " is read-only"},
      {"a read-only disk",
       {f, EROFS, EROFS, 1u << 30, {}, true},
       "the company file " + f + " is on a read-only disk"},
      {"its folder is read-only",
       {f, 0, EACCES, 1u << 30, {}, true},
       "the folder of the company file " + f +
           " is read-only (the file's journal is written "
           "beside it)"},
      {"another user holds locks",
       {f, 0, 0, 1u << 30, {reader, otherUser}, true},
       "the company file " + f + " is locked by another user, bob (process 4242 on hal)"},
      // The host's own cause goes before what the file shows now.
      {"opened for reading only on a read-only file system",
       {f, 0, 0, 1u << 30, {}, true, Host::StoreCause::kReadOnlyFileSystem},
       "the company file " + f + " is on a read-only disk"},
      {"opened for reading only for its folder",
       {f, EACCES, EACCES, 1u << 30, {}, true, Host::StoreCause::kFolderNotWritable},
       "the folder of the company file " + f +
           " is read-only (the file's journal is written "
           "beside it)"},
      {"a write the full disk refused, with room again since",
       {f, 0, 0, 1u << 30, {}, true, Host::StoreCause::kDiskFull},
       "the disk holding the company file " + f + " is full"},
      {"locked by a program that is no session",
       {f, 0, 0, 1u << 30, {reader}, true, Host::StoreCause::kLocked},
       "the company file " + f + " is locked by another program"},
      {"locked by a session",
       {f, 0, 0, 1u << 30, {otherUser}, true, Host::StoreCause::kLocked},
       "the company file " + f + " is locked by another user, bob (process 4242 on hal)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StoreFailureReason(c.facts), c.reason);
  }
}
