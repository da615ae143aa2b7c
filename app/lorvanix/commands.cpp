// The console's table of commands: registration, look-up by name, and what comes from each
// command's arguments as the table declares them: its usage, its help, and the one parser that
// checks a command line against them (and the dates the arguments give).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"

namespace {

struct Registered {
  std::vector<CommandSpec> commands;
  bool sorted = true;
};

Registered& Registry() {
  static Registered registered;
  return registered;
}

// The options of lorvanix itself, before the command.
constexpr const char* kGlobalOptions[][2] = {
    {"--company FILE", "the company file to work on"},
    {"--create", "lets any command make the company file when it is missing"},
    {"--settings DIR", "the settings folder (lxw.ini, keys, Logs/)"},
    {"--multi-user", "shares the company file with other lorvanix processes"},
    {"--user NAME", "the user named in locks (default $USER)"},
    {"--yes", "answers every question with its affirmative button"},
    {"--answers FILE", "takes the answers to questions from FILE, one a line"},
    {"--version", "prints the version"},
    {"-h, --help", "prints this help; COMMAND --help prints the command's"},
};

bool IsGlobalOption(const std::string& word) {
  for (const auto& option : kGlobalOptions) {
    std::string text = option[0];
    if (text.substr(0, text.find(' ')) == word) return true;
  }
  return false;
}

constexpr size_t kHelpWidth = 80;  // the help's lines fit a terminal of 80 columns
constexpr size_t kMinColumn = 15;  // where the help lines' texts start at the least
constexpr size_t kMaxColumn = 30;  // a longer name puts its text on the line below

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

bool IsWord(const Arg& arg) { return arg.kind == Arg::Kind::kWord; }

const Arg* FindArg(const CommandSpec& command, const std::string& name) {
  for (const Arg& a : command.args)
    if (name == a.name) return &a;
  return nullptr;
}

// The argument as the usage shows it alone: "NAME", "--url URL", "--replace".
std::string Label(const Arg& arg) {
  if (IsWord(arg)) return *arg.value ? arg.value : arg.name;
  return *arg.value ? std::string(arg.name) + " " + arg.value : arg.name;
}

// The argument as a message names it: a word by its usage text, an option by its name.
std::string Named(const Arg& arg) { return IsWord(arg) ? Label(arg) : arg.name; }

std::string Named(const CommandSpec& command, const char* name) {
  const Arg* arg = FindArg(command, name);
  return arg ? Named(*arg) : name;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : between) + p;
  return text;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

// The argument with those that go with it, as the usage shows them: "--link ROW --to TXN",
// "--auto [--as-of DATE]".
std::string WithFollowers(const CommandSpec& command, const Arg& arg) {
  std::string text = Label(arg);
  for (const Arg& f : command.args) {
    if (std::string(f.with) != arg.name) continue;
    std::string shown = WithFollowers(command, f);
    text += " " + (f.required ? shown : "[" + shown + "]") + (f.repeatable ? "..." : "");
  }
  return text;
}

std::vector<const Arg*> GroupOf(const CommandSpec& command, int group) {
  std::vector<const Arg*> members;
  for (const Arg& a : command.args)
    if (a.group == group) members.push_back(&a);
  return members;
}

// A word that stands on its own and may be left out: consecutive ones nest ("[A [B]]").
bool IsLooseOptionalWord(const Arg& arg) {
  return IsWord(arg) && !arg.required && arg.group == 0 && !*arg.with;
}

// The argument's line of the help: its label, then its text from the column on, cut into lines
// of the help's width ("\n" in the text starts a new line). A label too long for the column
// has its text on the lines below.
std::string HelpLine(const std::string& label, const std::string& help, size_t column) {
  std::string text = "  " + label;
  std::string indent(column, ' ');
  text += text.size() + 2 > column ? "\n" + indent : std::string(column - text.size(), ' ');
  size_t used = column;
  for (size_t at = 0; at <= help.size();) {
    size_t end = std::min(help.find_first_of(" \n", at), help.size());
    std::string word = help.substr(at, end - at);
    if (used > column && used + 1 + word.size() > kHelpWidth) {
      text += "\n" + indent;
      used = column;
    }
    if (!word.empty()) {
      std::string spaced = (used > column ? " " : "") + word;
      text += spaced;
      used += spaced.size();
    }
    if (end < help.size() && help[end] == '\n') {
      text += "\n" + indent;
      used = column;
    }
    at = end + 1;
  }
  return text + "\n";
}

}  // namespace

CommandRegistrar::CommandRegistrar(std::initializer_list<CommandSpec> commands) {
  Registered& registry = Registry();
  registry.commands.insert(registry.commands.end(), commands.begin(), commands.end());
  registry.sorted = false;
}

// Sorted once, at the first look after the registrars have run: ties keep the order in which
// they were registered.
const std::vector<CommandSpec>& Commands() {
  Registered& registry = Registry();
  if (!registry.sorted) {
    std::stable_sort(registry.commands.begin(), registry.commands.end(),
                     [](const CommandSpec& a, const CommandSpec& b) { return a.order < b.order; });
    registry.sorted = true;
  }
  return registry.commands;
}

const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

const CommandSpec* FindCommand(const std::vector<std::string>& line, size_t& words) {
  words = 0;
  if (line.empty()) return nullptr;
  if (line.size() >= 2) {
    if (const CommandSpec* sub = FindCommand(line[0] + " " + line[1])) {
      words = 2;
      return sub;
    }
  }
  const CommandSpec* command = FindCommand(line[0]);
  if (command) words = 1;
  return command;
}

std::vector<const CommandSpec*> SubcommandsOf(const std::string& word) {
  std::vector<const CommandSpec*> found;
  std::string prefix = word + " ";
  for (const CommandSpec& c : Commands())
    if (std::string(c.name).rfind(prefix, 0) == 0) found.push_back(&c);
  return found;
}

std::string Synopsis(const CommandSpec& command) {
  std::vector<std::string> parts;
  std::vector<int> groupsShown;
  const std::vector<Arg>& args = command.args;
  for (size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args[i];
    if (*a.with) continue;  // shown after the argument it goes with
    if (a.group != 0) {
      if (std::count(groupsShown.begin(), groupsShown.end(), a.group)) continue;
      groupsShown.push_back(a.group);
      std::vector<std::string> members;
      for (const Arg* m : GroupOf(command, a.group)) members.push_back(WithFollowers(command, *m));
      std::string text = Joined(members, " or ");
      parts.push_back(a.required ? text : "[" + text + "]");
    } else if (IsLooseOptionalWord(a)) {
      size_t last = i;
      while (last + 1 < args.size() && IsLooseOptionalWord(args[last + 1])) ++last;
      std::string text;
      for (size_t w = last + 1; w-- > i;)
        text = "[" + WithFollowers(command, args[w]) + (args[w].repeatable ? "..." : "") +
               (text.empty() ? "" : " " + text) + "]";
      parts.push_back(text);
      i = last;
    } else if (a.required) {
      parts.push_back(WithFollowers(command, a) + (a.repeatable ? "..." : ""));
    } else {
      parts.push_back("[" + WithFollowers(command, a) + "]" + (a.repeatable ? "..." : ""));
    }
  }
  return Joined(parts, " ");
}

std::string UsageLine(const CommandSpec& command) {
  std::string line = std::string("usage: lorvanix [OPTIONS] ") + command.name;
  std::string synopsis = Synopsis(command);
  if (!synopsis.empty()) line += " " + synopsis;
  return line;
}

std::string GeneralHelp() {
  std::string text =
      "usage: lorvanix [OPTIONS] COMMAND [ARGS]\n"
      "       lorvanix help [COMMAND] | lorvanix COMMAND --help | lorvanix --version\n"
      "\ncommands:\n";
  size_t width = 0;
  for (const CommandSpec& c : Commands()) width = std::max(width, std::string(c.name).size());
  for (const CommandSpec& c : Commands()) {
    std::string name = c.name;
    text += "  " + name + std::string(width + 2 - name.size(), ' ') + c.description + "\n";
  }
  text += "\noptions (before the command):\n";
  for (const auto& option : kGlobalOptions) {
    std::string name = option[0];
    text +=
        "  " + name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') + option[1] + "\n";
  }
  text +=
      "\nexit status: 0 everything was done, 1 done in part (the rest is named on standard\n"
      "error), 2 refused or failed, nothing changed.\n";
  return text;
}

std::string CommandHelp(const CommandSpec& command) {
  std::string text = UsageLine(command) + "\n\n";
  std::string description = command.description;
  if (!description.empty()) description[0] = static_cast<char>(std::toupper(description[0]));
  text += description + ".\n";
  if (*command.details) text += std::string("\n") + command.details;
  if (text.back() != '\n') text += "\n";
  size_t longest = 0;
  for (const Arg& a : command.args)
    if (*a.help) longest = std::max(longest, Label(a).size());
  size_t column = std::min(kMaxColumn, std::max(kMinColumn, 2 + longest + 3));
  for (bool words : {true, false}) {
    std::string lines;
    for (const Arg& a : command.args)
      if (*a.help && IsWord(a) == words) lines += HelpLine(Label(a), a.help, column);
    if (!lines.empty()) text += std::string(words ? "\narguments:\n" : "\noptions:\n") + lines;
  }
  return text;
}

std::string SubcommandsHelp(const std::string& word) {
  std::string text;
  for (const CommandSpec* c : SubcommandsOf(word))
    text += (text.empty() ? "" : "\n") + CommandHelp(*c);
  return text;
}

std::string ParsedArgs::Value(const std::string& name, const std::string& fallback) const {
  auto found = m_given.find(name);
  return found == m_given.end() ? fallback : found->second.front();
}

std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
  auto found = m_given.find(name);
  return found == m_given.end() ? std::vector<std::string>() : found->second;
}

namespace {

// Reads the options and their values, and gathers the words: false when --help or -h stands
// among the options. The first fault goes into error; what follows it is still read, for a
// --help after it.
bool ReadLine(const CommandSpec& command, const std::vector<std::string>& args, ParsedArgs& parsed,
              std::vector<std::string>& words, std::string& error) {
  auto refuse = [&](const std::string& why) {
    if (error.empty()) error = why;
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      words.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (IsHelpWord(word)) {
      return false;
    } else if (const Arg* arg = FindArg(command, word); !arg || IsWord(*arg)) {
      refuse(IsGlobalOption(word)
                 ? word + " is an option of lorvanix itself: give it before the command"
                 : "unknown option " + word + " of " + command.name);
    } else if (arg->kind == Arg::Kind::kFlag) {
      parsed.Add(word, "");
    } else if (i + 1 >= args.size()) {
      refuse(word + " needs a value");
    } else {
      if (parsed.Given(word) && !arg->repeatable) refuse(word + " is given twice");
      parsed.Add(word, args[++i]);
    }
  }
  return true;
}

// Gives the words their places in the order of the table; a repeatable last one takes the
// rest. The fault, or "".
std::string PlaceWords(const CommandSpec& command, const std::vector<std::string>& words,
                       ParsedArgs& parsed) {
  std::vector<const Arg*> places;
  for (const Arg& a : command.args)
    if (IsWord(a)) places.push_back(&a);
  const std::string name = command.name;
  for (size_t w = 0; w < words.size(); ++w) {
    if (w < places.size())
      parsed.Add(places[w]->name, words[w]);
    else if (!places.empty() && places.back()->repeatable)
      parsed.Add(places.back()->name, words[w]);
    else if (places.empty())
      return name + " takes no arguments; \"" + words[w] + "\" is not one";
    else
      return "too many arguments for " + name + ": \"" + words[w] + "\"";
  }
  return "";
}

// What the arguments given break of the table's rules, or "": two of one group, one without
// the argument it goes with, a needed one missing, one without what it takes.
std::string BrokenRule(const CommandSpec& command, const ParsedArgs& parsed) {
  const std::string name = command.name;
  std::vector<int> groups;
  for (const Arg& a : command.args)
    if (a.group != 0 && !std::count(groups.begin(), groups.end(), a.group))
      groups.push_back(a.group);
  for (int g : groups) {
    std::vector<std::string> given;
    for (const Arg* m : GroupOf(command, g))
      if (parsed.Given(m->name)) given.push_back(Named(*m));
    if (given.size() > 1) return name + " takes " + given[0] + " or " + given[1] + ", not both";
  }
  for (const Arg& a : command.args)
    if (*a.with && parsed.Given(a.name) && !parsed.Given(a.with))
      return Named(a) + " goes with " + Named(command, a.with);
  std::vector<std::string> missing;
  for (const Arg& a : command.args) {
    // A word is asked for as its help line describes it ("the name of a bank").
    if (a.required && a.group == 0 && !*a.with && !parsed.Given(a.name))
      missing.push_back(IsWord(a) && *a.help ? a.help : Label(a));
    if (!a.required || a.group == 0 || GroupOf(command, a.group).front() != &a) continue;
    std::vector<std::string> members;
    bool given = false;
    for (const Arg* m : GroupOf(command, a.group)) {
      members.push_back(Label(*m));
      given = given || parsed.Given(m->name);
    }
    if (!given) missing.push_back(Joined(members, " or "));
  }
  if (!missing.empty()) return name + " needs " + Joined(missing, " ");
  // An argument without one that it needs is refused naming all it takes.
  for (const Arg& anchor : command.args) {
    if (!parsed.Given(anchor.name)) continue;
    std::vector<std::string> takes;
    bool lacking = false;
    for (const Arg& f : command.args) {
      if (!f.required || anchor.name != std::string(f.with)) continue;
      takes.push_back(Label(f));
      lacking = lacking || !parsed.Given(f.name);
    }
    if (lacking) return Named(anchor) + " takes " + Listed(takes);
  }
  return "";
}

}  // namespace

ParseOutcome ParseArgs(const CommandSpec& command, const std::vector<std::string>& args,
                       ParsedArgs& parsed, std::string& error) {
  parsed = ParsedArgs();
  error.clear();
  std::vector<std::string> words;
  if (!ReadLine(command, args, parsed, words, error)) return ParseOutcome::kHelp;
  if (error.empty()) error = PlaceWords(command, words, parsed);
  if (error.empty()) error = BrokenRule(command, parsed);
  return error.empty() ? ParseOutcome::kParsed : ParseOutcome::kRefused;
}

std::string Changer(const CommandSpec& command, const ParsedArgs& parsed) {
  if (command.company == CompanyUse::kChanges) return command.name;
  for (const Arg& a : command.args)
    if (a.writes && parsed.Given(a.name)) return std::string(command.name) + " " + a.name;
  return "";
}

std::string ArgTableProblem(const CommandSpec& command) {
  const std::vector<Arg>& args = command.args;
  bool optionalWordSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args[i];
    std::string n = a.name;
    if (n.empty()) return "an argument without a name";
    for (size_t j = i + 1; j < args.size(); ++j)
      if (n == args[j].name) return n + " is declared twice";
    bool option = n[0] == '-';
    if (IsWord(a) == option)
      return n + (option ? " is a word named as an option" : " is an option without its dashes");
    if (option && (n.size() < 3 || n.rfind("--", 0) != 0 || IsHelpWord(n)))
      return n + " cannot be an option of a command";
    if ((a.kind == Arg::Kind::kValue) != (!IsWord(a) && *a.value))
      return n + (a.kind == Arg::Kind::kValue ? " takes a value without naming it"
                                              : " is a flag with a value");
    if (option && !*a.help) return n + " has no help line";
    if (a.writes && !option) return n + " is a word, which cannot write";
    if (*a.with) {
      const Arg* anchor = FindArg(command, a.with);
      if (!anchor || anchor == &a) return n + " goes with " + a.with + ", which is not there";
      if (a.group != 0) return n + " goes with another and is in a group";
    }
    if (a.group != 0) {
      std::vector<const Arg*> members = GroupOf(command, a.group);
      if (members.size() < 2) return n + " is alone in its group";
      for (const Arg* m : members)
        if (m->required != a.required) return n + "'s group is required in part";
    }
    if (IsWord(a)) {
      bool loose = a.group == 0 && !*a.with;
      if (loose && a.required && optionalWordSeen) return n + " is needed after a word that is not";
      if (!loose || !a.required) optionalWordSeen = true;
      for (size_t j = i + 1; j < args.size(); ++j)
        if (a.repeatable && IsWord(args[j])) return n + " is repeatable but not the last word";
    }
  }
  return "";
}

int32_t ParseDateArgument(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  char tail = 0;
  bool iso = std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3;
  bool us = !iso && std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &month, &day, &year, &tail) == 3;
  if ((!iso && !us) || year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return 0;
  return year * 10000 + month * 100 + day;
}
