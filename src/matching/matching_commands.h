// The commands of the matching window's register pane: record the current entry and start a
// new one, clear the entry, and bring up the account's own register window.
#pragma once

#include "host/uicmd.h"
#include "host/win.h"

class MatchNewCommand : public FormCommand {
 public:
  explicit MatchNewCommand(HINSTANCE instance) : FormCommand(instance, "matching_new") {}
  ~MatchNewCommand() override;
  long ExecuteOnForm(const CArguments& args, const LXCommandMap* map, HWND form) override;
};

class MatchClearCommand : public FormCommand {
 public:
  explicit MatchClearCommand(HINSTANCE instance) : FormCommand(instance, "matching_clear") {}
  ~MatchClearCommand() override;
  long ExecuteOnForm(const CArguments& args, const LXCommandMap* map, HWND form) override;
};

class MatchGotoCommand : public FormCommand {
 public:
  explicit MatchGotoCommand(HINSTANCE instance) : FormCommand(instance, "matching_goto") {}
  ~MatchGotoCommand() override;
  long ExecuteOnForm(const CArguments& args, const LXCommandMap* map, HWND form) override;
};
