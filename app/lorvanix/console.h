// The console host's run: options, the company file, the loaded module, and the table of
// commands from which the help, the dispatch and the README's table of commands all come.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "hostenv/hostui.h"

#include "module_loader.h"

// Exit statuses, as the README gives them.
constexpr int kExitDone = 0;     // everything asked was done
constexpr int kExitPartly = 1;   // done in part; what was not done is said on standard error
constexpr int kExitRefused = 2;  // refused or failed: nothing was changed

struct Options {
  std::string company;
  std::string settings;
  std::string answersFile;
  std::string userName;
  bool yes = false;
  bool multiUser = false;
  bool create = false;             // a missing company file may be made
  std::vector<std::string> words;  // the command and its arguments
};

class Console {
 public:
  explicit Console(Options options) : m_options(std::move(options)) {}
  const Options& options() const { return m_options; }

  // Installs the user that answers the questions (terminal, --yes or --answers FILE).
  bool SetUpUser(std::string& error);
  // Opens the company file (making it when create is set). One open for reading only is said
  // so on standard error, or refused when changer, the command that would change it, is named.
  // With toRead, for a command that only reads it, the open writes nothing in it or beside it.
  bool OpenCompany(bool create, const std::string& changer, std::string& error,
                   bool toRead = false);
  // Loads and starts the module, then tells it that the company file is open.
  bool StartModule(std::string& error);
  // Closes the company for the module, stops and unloads it.
  void StopModule();
  // Goes over to another company file between commands' work: stops the module, closes the
  // open file, opens path for changer and starts the module again on it (converting older
  // online data as at the start). False, with the reason, when path cannot be opened; no
  // company file is open then.
  bool SwitchCompany(const std::string& path, const std::string& changer, std::string& error);
  // Whether the company file holds online data of an older release, to be converted by the
  // started module (ConvertOnlineData) before anything else uses it.
  bool OnlineDataIsOlder() const;
  // Converts it, after asking, in one write transaction, and prints what was converted; when
  // it is declined or fails, the file stays as it was and a line says so.
  void ConvertOnlineData();
  ModuleLoader& module() { return m_module; }
  // Says, in the user's words, what the module asked of the application while it ran (open
  // the centre, close); a request the console has no words for is not shown.
  void ReportPostedCommands();

 private:
  Options m_options;
  ModuleLoader m_module;
  std::unique_ptr<Host::User> m_user;
  bool m_started = false;
};

// What a command needs of the company file.
enum class CompanyUse {
  kNone,      // no company file (help)
  kExisting,  // one that exists; a missing one is refused unless --create is given
  kReads,     // the same, only read: nothing is written in it or beside it (no session row)
  kChanges,   // the same, and it is changed: one open for reading only is refused up front
  kCreates,   // made when missing (start, sample)
};

// One argument of a command, as its usage shows it, its help explains it and the parser checks
// it: a word in its place ("NAME"), an option with a value ("--url URL") or a flag
// ("--replace"). The builders below make one; the modifiers return a changed copy.
struct Arg {
  enum class Kind : uint8_t { kWord, kValue, kFlag };
  Kind kind = Kind::kWord;
  const char* name = "";    // "NAME", "--url": what the command asks the parsed values for
  const char* value = "";   // an option's value as the usage names it ("URL"); a word's usage
                            // text where it is not its name ("accounts or pvs-accounts")
  const char* help = "";    // its line of "COMMAND --help"
  bool required = false;    // in a group: one of the group is; with an anchor: when it is given
  bool repeatable = false;  // an option given again adds a value; the last word takes the rest
  bool writes = false;      // given, it changes the company file: refused up front when read only
  int group = 0;            // the arguments of one group (1, 2, ...) exclude each other
  const char* with = "";    // the argument it goes with ("--to" with "--link"), refused alone

  constexpr Arg Required() const {
    Arg a = *this;
    a.required = true;
    return a;
  }
  constexpr Arg Repeatable() const {
    Arg a = *this;
    a.repeatable = true;
    return a;
  }
  constexpr Arg Writes() const {
    Arg a = *this;
    a.writes = true;
    return a;
  }
  constexpr Arg OneOf(int g) const {
    Arg a = *this;
    a.group = g;
    return a;
  }
  constexpr Arg With(const char* anchor) const {
    Arg a = *this;
    a.with = anchor;
    return a;
  }
  constexpr Arg Shown(const char* usage) const {
    Arg a = *this;
    a.value = usage;
    return a;
  }
};

// An optional word; Required() makes it needed.
constexpr Arg Word(const char* name, const char* help = "") {
  Arg a;
  a.name = name;
  a.help = help;
  return a;
}
constexpr Arg Option(const char* name, const char* value, const char* help) {
  Arg a;
  a.kind = Arg::Kind::kValue;
  a.name = name;
  a.value = value;
  a.help = help;
  return a;
}
constexpr Arg Flag(const char* name, const char* help) {
  Arg a;
  a.kind = Arg::Kind::kFlag;
  a.name = name;
  a.help = help;
  return a;
}

// What the parser found: each argument given by its name, with its values in the order given.
class ParsedArgs {
 public:
  bool Given(const std::string& name) const { return m_given.count(name) != 0; }
  bool Has(const std::string& flag) const { return Given(flag); }
  // The (first) value of an option or word, or fallback when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value of a repeatable option or word, in the order given.
  std::vector<std::string> Values(const std::string& name) const;
  void Add(const std::string& name, const std::string& value) { m_given[name].push_back(value); }

 private:
  std::map<std::string, std::vector<std::string>> m_given;
};

// One command of the console. Each cmd_*.cpp file registers its own with a CommandRegistrar;
// the order key places them in the help and the README's table (gaps of 10 leave room).
struct CommandSpec {
  int order;
  const char* name;         // one word, or a word and its subcommand ("bank add")
  std::vector<Arg> args;    // its arguments, in the order its usage shows them
  const char* description;  // one line, as the help and the README's table give it
  const char* details;      // what "COMMAND --help" says before its options ("" none)
  CompanyUse company;
  bool module;                                           // the module is started for it
  int (*run)(Console& console, const ParsedArgs& args);  // an exit status
  // A flag with which the command runs on no company file and without the module, one given
  // or not (update --stop, which must reach an update that holds the company file).
  const char* withoutCompany = nullptr;
};

struct CommandRegistrar {
  explicit CommandRegistrar(std::initializer_list<CommandSpec> commands);
};

// Every registered command, by order key.
const std::vector<CommandSpec>& Commands();
// The command a command line names: its name is its first word, or its first two words for a
// subcommand ("bank add"). words receives how many words the name took (0: none matched).
const CommandSpec* FindCommand(const std::vector<std::string>& line, size_t& words);
const CommandSpec* FindCommand(const std::string& name);
// The commands whose name starts with the word and a subcommand ("bank" gives "bank add" ...).
std::vector<const CommandSpec*> SubcommandsOf(const std::string& word);
// The arguments as the usage shows them, from the table: "NAME --url URL [--replace]".
std::string Synopsis(const CommandSpec& command);
// "usage: lorvanix [OPTIONS] NAME ARGUMENTS".
std::string UsageLine(const CommandSpec& command);
// The list of every command, with the options of lorvanix itself and the exit statuses.
std::string GeneralHelp();
// One command's usage, description, details and the help lines of its arguments.
std::string CommandHelp(const CommandSpec& command);
// The help of every subcommand of the word ("bank"), one after another.
std::string SubcommandsHelp(const std::string& word);

enum class ParseOutcome { kParsed, kHelp, kRefused };
// Checks the command's arguments against its table once: unknown options, missing values,
// words too many or missing, arguments that exclude each other or go with another. kHelp when
// --help or -h stands among its options; kRefused with the one thing that was wrong in error.
ParseOutcome ParseArgs(const CommandSpec& command, const std::vector<std::string>& args,
                       ParsedArgs& parsed, std::string& error);
// What the parsed command line changes, as a refusal names it when the company file is open
// for reading only: the command itself when it changes the file, else the command and the first
// argument given that writes ("inbox --delete"); "" for none.
std::string Changer(const CommandSpec& command, const ParsedArgs& parsed);
// What is wrong with the command's table of arguments (a name twice, an anchor that is not
// there, a group of one...); "" when it is sound.
std::string ArgTableProblem(const CommandSpec& command);

// A date given as YYYY-MM-DD or MM/DD/YYYY, as YYYYMMDD; 0 when it is not a date.
int32_t ParseDateArgument(const std::string& text);

// The account's type in words ("checking", "credit card"): its online type once it has one,
// else its host type.
std::string AccountTypeWords(const CAccnt& account);
// The record number of the host account of that name (Windows-1252, ignoring case); 0 when
// there is none.
int32_t FindAccountNamed(const std::string& name);
// The record number of the host name (payee) of that name, likewise; 0 when there is none.
int32_t FindNameNamed(const std::string& name);
// An amount typed as "25", "25.5", "-850.00", "1,234.56" or "$1,234.56", in cents: "" when it
// is one, else what is wrong with it, to follow the option and the text as typed ("has more
// than two decimals"). A negative one is refused unless negativeAllowed.
std::string AmountProblem(const std::string& text, bool negativeAllowed, int64_t& cents);
// Asks the user (terminal, answers file or --yes) a question with Yes and No, neither of them
// the default; true for Yes.
bool Confirm(const std::string& title, const std::string& question);
// Why a change is refused before anything is asked or sent, when the open company file is open
// for reading only ("" when it can be written): for a change that depends on what an option
// names (feeds --run CMD); the table refuses a kChanges command, and an option that writes, up
// front.
std::string ReadOnlyRefusal(const std::string& changer);
// Why a text typed for the company file cannot be kept as typed: the letters its Windows-1252
// text cannot hold ("WHAT Łódź Ops has letters the company file cannot hold: Ł, ź"); "" when it
// holds every one.
std::string TextNotHeld(const std::string& what, const std::string& utf8);
// Those letters alone, once each, in the order they come ("Ł, ź"); "" for none.
std::string LettersNotHeld(const std::string& utf8);
// A refusal or failure: one clear line on standard error, and a second with the cause when the
// company file refused a write earlier in the run; answers kExitRefused.
int Fail(const std::string& message);
// Prints "lorvanix: done in part: MESSAGE" to standard error, with the company file's refusal
// that made it so when one was refused, and answers kExitPartly.
int DoneInPart(const std::string& message);
// A second line for the user after a refusal, on standard error.
void Advise(const std::string& message);
// A summary the module wrote (Windows-1252, "\r\n" line ends) as the console prints it: UTF-8,
// control characters escaped, with the console's own lines beside texts of the system that
// point at the desktop application.
std::string PrintableSummary(const std::string& cp1252);
