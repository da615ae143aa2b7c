// The console's table of commands: registration, look-up by name, the help texts made from the
// table, and the parsing of a command's arguments (and the dates they give) against its usage.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"

namespace {

std::vector<CommandSpec>& Registry() {
  static std::vector<CommandSpec> commands;
  return commands;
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

// The words a usage names first, in place of the command's own words ("NAME", "FILE"): those
// before its first option.
std::vector<std::string> Placeholders(const char* arguments) {
  std::vector<std::string> found;
  std::string text = arguments;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(start, end - start);
    if (token.empty() || token[0] == '-' || token[0] == '[') break;
    found.push_back(token);
    start = end + 1;
  }
  return found;
}

bool Contains(std::initializer_list<const char*> list, const std::string& word) {
  for (const char* item : list)
    if (word == item) return true;
  return false;
}

}  // namespace

CommandRegistrar::CommandRegistrar(std::initializer_list<CommandSpec> commands) {
  std::vector<CommandSpec>& registry = Registry();
  for (const CommandSpec& c : commands) registry.push_back(c);
  std::stable_sort(registry.begin(), registry.end(),
                   [](const CommandSpec& a, const CommandSpec& b) { return a.order < b.order; });
}

const std::vector<CommandSpec>& Commands() { return Registry(); }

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

std::string UsageLine(const CommandSpec& command) {
  std::string line = std::string("usage: lorvanix [OPTIONS] ") + command.name;
  if (*command.arguments) line += std::string(" ") + command.arguments;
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
  return text;
}

std::string ParsedArgs::Value(const std::string& option, const std::string& fallback) const {
  auto found = values.find(option);
  return found == values.end() ? fallback : found->second;
}

bool ParseArgs(const char* command, const std::vector<std::string>& args, const ArgRules& rules,
               ParsedArgs& parsed) {
  parsed = ParsedArgs();
  std::string error;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& word = args[i];
    bool option = !optionsEnded && word.size() > 1 && word[0] == '-';
    if (option && word == "--") {
      optionsEnded = true;
    } else if (option && Contains(rules.valued, word)) {
      if (i + 1 >= args.size())
        error = word + " needs a value";
      else if (parsed.values.count(word))
        error = word + " is given twice";
      else
        parsed.values[word] = args[++i];
    } else if (option && Contains(rules.flags, word)) {
      parsed.flags.insert(word);
    } else if (option && IsGlobalOption(word)) {
      error = word + " is an option of lorvanix itself: give it before the command";
    } else if (option) {
      error = "unknown option " + word + " of " + command;
    } else if (parsed.words.size() >= rules.maxWords) {
      error = rules.maxWords == 0
                  ? std::string(command) + " takes no arguments; \"" + word + "\" is not one"
                  : "too many arguments for " + std::string(command) + ": \"" + word + "\"";
    } else {
      parsed.words.push_back(word);
    }
  }
  const CommandSpec* entry = FindCommand(command);
  if (error.empty() && parsed.words.size() < rules.minWords) {
    std::vector<std::string> wanted =
        entry ? Placeholders(entry->arguments) : std::vector<std::string>();
    std::string missing;
    for (size_t i = parsed.words.size(); i < rules.minWords && i < wanted.size(); ++i)
      missing += (missing.empty() ? "" : " ") + wanted[i];
    error = std::string(command) + " needs " + (missing.empty() ? "more arguments" : missing);
  }
  if (error.empty()) return true;
  Fail(error);
  if (entry) std::fprintf(stderr, "%s\n", UsageLine(*entry).c_str());
  return false;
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
