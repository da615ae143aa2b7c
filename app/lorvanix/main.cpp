// lorvanix: the console host. It opens a company file, loads the online module, starts it,
// runs one command and stops it again.
//   lorvanix [OPTIONS] COMMAND [ARGS]      lorvanix help [COMMAND]      lorvanix --version
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "console.h"
#include "hostenv/updates.h"
#include "output.h"

namespace {

constexpr const char* kSeeHelp = "lorvanix --help lists the commands and options";

bool IsHelpFlag(const std::string& word) { return word == "--help" || word == "-h"; }

// The options before the command, then the command's words. False, with the error, when an
// option is unknown, lacks its value or is given twice.
bool ParseOptions(int argc, char** argv, Options& options, bool& help, bool& version,
                  std::string& error) {
  std::vector<std::string> given;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string option = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = option + " needs a value";
        return false;
      }
      for (const std::string& g : given) {
        if (g == option) {
          error = option + " is given twice";
          return false;
        }
      }
      given.push_back(option);
      out = argv[++i];
      return true;
    };
    if (option == "--company") {
      if (!value(options.company)) return false;
    } else if (option == "--settings") {
      if (!value(options.settings)) return false;
    } else if (option == "--answers") {
      if (!value(options.answersFile)) return false;
    } else if (option == "--user") {
      if (!value(options.userName)) return false;
    } else if (option == "--yes") {
      options.yes = true;
    } else if (option == "--multi-user") {
      options.multiUser = true;
    } else if (option == "--create") {
      options.create = true;
    } else if (option == "--version") {
      version = true;
    } else if (IsHelpFlag(option)) {
      help = true;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  for (; i < argc; ++i) options.words.emplace_back(argv[i]);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The words after a word with subcommands ask for its help (before any "--").
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (IsHelpFlag(a)) return true;
  }
  return false;
}

// Installs what waited for this restart (the update channels' "Install pending") and says so.
void ReportStagedUpdates() {
  for (const Host::StagedUpdate& update : Host::InstallStagedUpdates()) {
    std::string name =
        Util::Cp1252ToUtf8(update.display) + (update.version.empty() ? "" : " " + update.version);
    if (update.error == 0)
      std::fprintf(stderr, "lorvanix: %s, which waited for a restart, is installed.\n",
                   name.c_str());
    else
      std::fprintf(stderr,
                   "lorvanix: %s, which waited for a restart, is not installed (error %d; "
                   "lorvanix run osu_link_geterror Error=%d explains it).\n",
                   name.c_str(), static_cast<int>(update.error), static_cast<int>(update.error));
  }
}

// Whether the command line only reads the company file, and so writes nothing in it, beside
// it or in the settings folder.
bool OnlyReads(const CommandSpec& command, const ParsedArgs& args, bool create) {
  return command.company == CompanyUse::kReads && Changer(command, args).empty() && !create;
}

// The command on the company file: opened (made when create is set), the module started when
// the command needs it or older online data is to be converted, and everything closed again.
int RunOnCompany(const Options& options, const CommandSpec& command, const ParsedArgs& args,
                 bool create) {
  std::string error;
  Console console(options);
  if (!console.SetUpUser(error)) return Fail(error);
  std::string changer = Changer(command, args);
  // A command that only reads leaves the file as it found it: it takes less than a write to
  // open it, close it and see it on disk afterwards.
  bool toRead = OnlyReads(command, args, create);
  if (!console.OpenCompany(create, changer, error, toRead)) return Fail(error);
  // Online data of an older release is converted by the module before any command uses it; a
  // file open for reading only keeps it as it is. A command that only reads opens it again to
  // write the conversion.
  bool convert = Host::CompanyReadOnly().empty() && console.OnlineDataIsOlder();
  if (convert && toRead) {
    Host::CloseCompany();
    if (!console.OpenCompany(false, changer, error)) return Fail(error);
  }
  if ((command.module || convert) && !console.StartModule(error)) {
    Host::CloseCompany();
    return Fail(error);
  }
  if (convert) console.ConvertOnlineData();
  int status = command.run(console, args);
  console.StopModule();
  Host::CloseCompany();
  return status;
}

int Run(Options options) {
  size_t nameWords = 0;
  const CommandSpec* command = FindCommand(options.words, nameWords);
  if (!command) {
    const std::string& word = options.words[0];
    std::vector<const CommandSpec*> subcommands = SubcommandsOf(word);
    if (subcommands.empty()) {
      Fail("unknown command " + word);
      Advise(kSeeHelp);
      return kExitRefused;
    }
    if (AsksForHelp(options.words)) {
      Page(SubcommandsHelp(word));
      return kExitDone;
    }
    std::string names;
    for (const CommandSpec* c : subcommands)
      names += (names.empty() ? "" : ", ") + std::string(c->name).substr(word.size() + 1);
    Fail(word + " needs one of " + names +
         (options.words.size() > 1 ? "; \"" + options.words[1] + "\" is not one" : ""));
    for (const CommandSpec* c : subcommands) std::fprintf(stderr, "%s\n", UsageLine(*c).c_str());
    return kExitRefused;
  }
  std::vector<std::string> words(options.words.begin() + static_cast<long>(nameWords),
                                 options.words.end());
  // The arguments are checked before anything is opened: a wrong call touches no file.
  ParsedArgs args;
  std::string error;
  switch (ParseArgs(*command, words, args, error)) {
    case ParseOutcome::kHelp:
      Page(CommandHelp(*command));
      return kExitDone;
    case ParseOutcome::kRefused:
      Fail(error);
      std::fprintf(stderr, "%s\n", UsageLine(*command).c_str());
      return kExitRefused;
    case ParseOutcome::kParsed:
      break;
  }
  // A command that only reads writes nothing in the settings folder either: a folder named
  // for the first time is not made for it, and an update that waits for a restart waits on
  // for the next command that writes.
  const bool onlyReads = OnlyReads(*command, args, options.create);
  if (!options.settings.empty()) Host::SetSettingsDir(options.settings, !onlyReads);
  if (!onlyReads) ReportStagedUpdates();
  if (command->company == CompanyUse::kNone ||
      (command->withoutCompany && args.Has(command->withoutCompany))) {
    // Such a command may still read the settings folder (its registry, its keys).
    Console console(options);
    return command->run(console, args);
  }
  if (options.company.empty()) {
    Fail(std::string(command->name) + " needs the company file: --company FILE");
    std::fprintf(stderr, "%s\n", UsageLine(*command).c_str());
    return kExitRefused;
  }
  bool create = options.create || command->company == CompanyUse::kCreates;
  if (!create && !FileExists(options.company)) {
    Fail("there is no company file " + options.company + "; nothing was made");
    Advise(
        "lorvanix --company FILE sample makes one with the sample accounts and start an "
        "empty one; --create lets " +
        std::string(command->name) + " make it");
    return kExitRefused;
  }

  if (!options.userName.empty()) Host::SetUserName(Util::Utf8ToCp1252(options.userName));
  // A company file this run makes and then fails on goes again with what lies beside it: a
  // refused command leaves nothing behind, not a half-made file.
  std::vector<std::string> made;
  if (!FileExists(options.company))
    for (const char* beside : {"", "-wal", "-shm", ".key"})
      if (!FileExists(options.company + beside)) made.push_back(options.company + beside);
  int status = RunOnCompany(options, *command, args, create);
  if (status == kExitRefused)
    for (const std::string& file : made) ::unlink(file.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Some commands learn from the module's log lines what it did: those are kept in memory
  // whatever level the user's lxwdebug.ini keeps in the log file.
  Host::CaptureFromLevel(Util::kLevelInfo);
  // The user at the terminal names the locks this process takes; --user overrides it.
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* user = std::getenv(variable);
    if (user && *user) {
      Host::SetUserName(Util::Utf8ToCp1252(user));
      break;
    }
  }
  Options options;
  bool help = false;
  bool version = false;
  std::string error;
  if (!ParseOptions(argc, argv, options, help, version, error)) {
    Fail(error);
    Advise(kSeeHelp);
    return kExitRefused;
  }
  if (version) {
    const CLXSysVersion* v = GetCurrentSystemVersion();
    std::printf("lorvanix %d.%d.%d\n", v->release, v->major, v->minor);
    return kExitDone;
  }
  if (help || options.words.empty()) {
    Page(GeneralHelp());
    return kExitDone;
  }
  return Run(std::move(options));
}
