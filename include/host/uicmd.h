// uicmd: host commands and the command map, command arguments, posting menu commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

class CAbstractEdListElement;
class LXCommandMap;

// Named arguments of a command, in the order they were put.
class CArguments {
 public:
  CArguments() = default;
  void PutString(const char* name, const char* value);
  void PutInt(const char* name, int32_t value);
  void PutEdListElem(const char* name, CAbstractEdListElement* element);
  bool GetString(const char* name, Util::TString& value) const;
  bool GetInt(const char* name, int32_t& value) const;
  // The list element put under the name, or null.
  CAbstractEdListElement* GetEdListElem(const char* name) const;
  bool Has(const char* name) const;
  const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

 private:
  std::vector<std::pair<std::string, std::string>> m_items;
  std::vector<std::pair<std::string, CAbstractEdListElement*>> m_elements;
};

class LXCommand {
 public:
  LXCommand(HINSTANCE instance, const char* name);
  virtual ~LXCommand();
  virtual long Execute(const CArguments& args, const LXCommandMap* map) = 0;
  const char* GetName() const { return m_name.c_str(); }
  HINSTANCE GetInstance() const { return m_instance; }

 private:
  HINSTANCE m_instance;
  std::string m_name;
};

class LXGenericCommand : public LXCommand {
 public:
  using Handler = std::function<long(const CArguments&, const LXCommandMap*)>;
  LXGenericCommand(HINSTANCE instance, const char* name, Handler handler);
  long Execute(const CArguments& args, const LXCommandMap* map) override;

 private:
  Handler m_handler;
};

// The host's command table. It owns the commands added to it.
class LXCommandMap {
 public:
  LXCommandMap() = default;
  ~LXCommandMap();
  LXCommandMap(const LXCommandMap&) = delete;
  LXCommandMap& operator=(const LXCommandMap&) = delete;
  // Takes the command; a second command of the same name is refused and deleted.
  bool Add(LXCommand* command);
  LXCommand* Find(const char* name) const;
  // Removes and deletes the commands that the module of this instance added.
  void RemoveCommandsOf(HINSTANCE instance);
  std::vector<std::string> Names() const;
  // Names of the commands added by the module of this instance, in the order added.
  std::vector<std::string> NamesOf(HINSTANCE instance) const;
  // Runs a command by name; -1 when there is none.
  long Execute(const char* name, const CArguments& args) const;

 private:
  std::vector<std::unique_ptr<LXCommand>> m_commands;
};

extern LXCommandMap LXCommands;

// Runs "lxw:NAME?A=1&B=2" (or a plain name) through LXCommands; -1 when unknown.
long ExecuteCommand(const char* commandWithArguments);
long ExecuteCommand(const char* name, const CArguments& args);

// Posts a host menu command to a window; the host handles it after the current handler.
void PostCommand(HWND window, int32_t command, int32_t arg1, int32_t arg2);

// A menu command as the host's menus send it.
struct MenuMessage {
  int32_t command = 0;
  int32_t arg1 = 0;
  int32_t arg2 = 0;
};
// Runs the host's menu command now, before returning.
void DoMenuCommand(const MenuMessage& message);

#pragma GCC visibility pop
