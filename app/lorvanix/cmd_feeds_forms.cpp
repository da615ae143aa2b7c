// "feeds-window ACCOUNT WINDOW" opens one of the bank-feeds front end's windows as its button
// does: the account's Transactions List, the Rules List, the Account Summary or the modal
// add-multiple window; then lists what the host's forms hold and closes them again.
#include <cstdio>
#include <string>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "console.h"
#include "store_failure.h"

namespace {

void PrintLine(void* /*context*/, const char* text) {
  std::printf("%s\n", Util::Cp1252ToUtf8(text ? text : "").c_str());
}

int CmdFeedsWindow(Console& console, const ParsedArgs& args) {
  const std::string name = args.Value("ACCOUNT");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  const std::string window = args.Value("WINDOW", "list");
  auto open = LX_MODULE_ENTRY(console.module(), LXBFeedsOpenWindow);
  auto close = LX_MODULE_ENTRY(console.module(), LXBFeedsCloseWindows);
  if (!open || !close) return Fail("the online module cannot open the bank-feeds windows");
  int32_t status = open(recNum, window.c_str(), PrintLine, nullptr);
  // What the windows do after the button's command: the front end's data handed over.
  Host::PumpMessages();
  close(PrintLine, nullptr);
  Host::PumpMessages();
  if (status == -1)
    return Fail("no window is named " + window + " (list, rules, summary or add-multiple)");
  if (status == -190) return Fail("the user has no right to the bank feeds (result -190)");
  if (status == -127)
    return Fail("the account is in use: another user reviews or reconciles it (result -127)");
  if (status == kLXBFeedsNotWritten)
    return Fail(NotStoredMessage("the account's review lock") + "; the window was not opened");
  if (status != 0) return Fail("the window was not opened (result " + std::to_string(status) + ")");
  return kExitDone;
}

CommandRegistrar kFeedsWindowCommands({
    {141,
     "feeds-window",
     {Word("ACCOUNT").Required(), Word("WINDOW")},
     "opens a window of the bank feeds (list, rules, summary or add-multiple) as the front end's "
     "button does, lists it and closes it",
     "WINDOW is list (the default: the account's Transactions List, under the user's bank-feeds\n"
     "right and the account's reconcile lock; the native window when lxw.ini [online]\n"
     "WORKFLOWWPF is FALSE), rules (the Rules List, under the same right), summary (the\n"
     "Account Summary) or add-multiple (the add-multiple window, which runs until it is\n"
     "closed). Each open window is listed with its form, caption and size, then closed.\n"
     "Exit status 2: the window was refused, with the reason.\n",
     CompanyUse::kExisting,
     true,
     CmdFeedsWindow},
});

}  // namespace
