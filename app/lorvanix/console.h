// The console host's run: options, the company file, the loaded module and the commands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "hostenv/hostui.h"

#include "module_loader.h"

struct Options {
  std::string company;
  std::string settings;
  std::string answersFile;
  bool yes = false;
  bool multiUser = false;
  std::string command;
  std::vector<std::string> args;
};

class Console {
 public:
  explicit Console(Options options) : m_options(std::move(options)) {}
  const Options& options() const { return m_options; }

  // Installs the user that answers the questions (terminal, --yes or --answers FILE).
  bool SetUpUser(std::string& error);
  bool OpenCompany(std::string& error);
  // Loads and starts the module, then tells it that the company file is open.
  bool StartModule(std::string& error);
  // Closes the company for the module, stops and unloads it.
  void StopModule();
  ModuleLoader& module() { return m_module; }
  // Prints host commands posted while the module ran.
  void ReportPostedCommands();

 private:
  Options m_options;
  ModuleLoader m_module;
  std::unique_ptr<Host::User> m_user;
  bool m_started = false;
};

struct CommandSpec {
  const char* name;
  const char* usage;
  bool needsCompany;
  bool needsModule;
  int (*run)(Console& console, const std::vector<std::string>& args);
};

// Every command file registers its commands with a static registrar (cmd_*.cpp files beside
// commands.cpp), in the order they are listed.
const std::vector<CommandSpec>& Commands();
const CommandSpec* FindCommand(const std::string& name);

struct CommandRegistrar {
  explicit CommandRegistrar(std::initializer_list<CommandSpec> commands);
};
// The record number of the host account of that name (Windows-1252, ignoring case); 0 when
// there is none.
int32_t FindAccountNamed(const std::string& name);
// The record number of the host name (payee) of that name, likewise; 0 when there is none.
int32_t FindNameNamed(const std::string& name);
// A date typed as "MM/DD/YYYY" or "YYYY-MM-DD".
bool ParseDate(const std::string& text, DateType32& date);
// An amount typed as "25", "25.5", "1234.56" or "$1,234.56" (positive), in cents.
bool ParseAmount(const std::string& text, int64_t& cents);
// One clear line on standard error.
int Fail(const std::string& message);
// A summary the module wrote (Windows-1252, "\r\n" line ends) as the console prints it.
std::string PrintableSummary(const std::string& cp1252);
