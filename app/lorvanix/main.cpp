// lorvanix: the console host. It opens a company file, loads the online module, starts it,
// runs one command and stops it again.
//   lorvanix [--company FILE] [--settings DIR] [--multi-user] [--user NAME]
//            [--yes | --answers FILE] COMMAND [ARGS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: lorvanix [--company FILE] [--settings DIR] [--multi-user] [--user NAME]\n"
               "                [--yes | --answers FILE] COMMAND [ARGS]\n\ncommands:\n");
  for (const CommandSpec& c : Commands()) std::fprintf(out, "  %s\n", c.usage);
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    std::string option = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = option + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (option == "--company") {
      if (!value(options.company)) return false;
    } else if (option == "--settings") {
      if (!value(options.settings)) return false;
    } else if (option == "--answers") {
      if (!value(options.answersFile)) return false;
    } else if (option == "--yes") {
      options.yes = true;
    } else if (option == "--multi-user") {
      options.multiUser = true;
    } else if (option == "--user") {
      std::string user;
      if (!value(user)) return false;
      Host::SetUserName(Util::Utf8ToCp1252(user));
    } else if (option == "--help") {
      options.command = "--help";
      return true;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  if (i >= argc) {
    error = "no command given";
    return false;
  }
  options.command = argv[i++];
  for (; i < argc; ++i) options.args.emplace_back(argv[i]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  // The user at the terminal names the locks this process takes; --user overrides it.
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* user = std::getenv(variable);
    if (user && *user) {
      Host::SetUserName(Util::Utf8ToCp1252(user));
      break;
    }
  }
  if (!ParseOptions(argc, argv, options, error)) {
    Fail(error);
    Usage(stderr);
    return 2;
  }
  if (options.command == "--help") {
    Usage(stdout);
    return 0;
  }
  const CommandSpec* command = FindCommand(options.command);
  if (!command) return Fail("unknown command " + options.command) + 1;
  if (command->needsCompany && options.company.empty())
    return Fail(options.command + " needs --company FILE") + 1;
  if (!options.settings.empty()) Host::SetSettingsDir(options.settings);

  Console console(options);
  if (!console.SetUpUser(error)) return Fail(error) + 1;
  if (command->needsCompany && !console.OpenCompany(error)) return Fail(error) + 1;
  // Online data of an older release is converted by the module before any command uses it.
  bool convert = command->needsCompany && console.OnlineDataIsOlder();
  if ((command->needsModule || convert) && !console.StartModule(error)) {
    Host::CloseCompany();
    return Fail(error) + 1;
  }
  if (convert) console.ConvertOnlineData();
  int rc = command->run(console, options.args);
  console.StopModule();
  Host::CloseCompany();
  return rc;
}
