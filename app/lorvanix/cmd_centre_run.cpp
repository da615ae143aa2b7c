// "centre [BANK] --run CMD [--value TEXT]": the centre opened on the bank without its window,
// one of its front end's commands run with the text as the front end sends it, and its reply
// printed with its result; the centre is closed again.
#include <cstdio>
#include <string>

#include "host/utilcore/codepage.h"

#include "centre_commands.h"
#include "console.h"
#include "lxonline/entry_points.h"
#include "output.h"

namespace {

void Keep(void* context, const char* text) {
  *static_cast<std::string*>(context) = text ? text : "";
}

// The commands that may change the company file: deleting items, and those that open the
// host's forms, where the user may record.
bool MayWrite(const std::string& command) {
  return command.rfind("Delete", 0) == 0 || command.rfind("OpenLXForm", 0) == 0 ||
         command == "OpenCCPaymentInfoForm" || command == "RunGoOnline";
}

}  // namespace

int RunCentreCommand(Console& console, const std::string& bank, const std::string& command,
                     const std::string& value) {
  if (MayWrite(command)) {
    std::string refusal = ReadOnlyRefusal("centre --run " + command);
    if (!refusal.empty()) return Fail(refusal);
  }
  auto open = LX_MODULE_ENTRY(console.module(), LXBCentreOpen);
  auto run = LX_MODULE_ENTRY(console.module(), LXBCentreRun);
  auto close = LX_MODULE_ENTRY(console.module(), LXBCentreClose);
  if (!open || !run || !close) return Fail("the online module cannot run the centre's commands");
  int32_t opened = open(Util::Utf8ToCp1252(bank).c_str());
  if (opened != 0) {
    close();
    return Fail("the online banking centre did not open (result " + std::to_string(opened) +
                (opened == -322 ? ": the user lacks a right the centre needs)" : ")"));
  }
  std::string reply;
  int32_t status =
      run(Util::Utf8ToCp1252(command).c_str(), Util::Utf8ToCp1252(value).c_str(), Keep, &reply);
  close();
  if (status == -303 && reply.empty())
    return Fail("the centre has no command " + EscapeText(command, 60));
  std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(reply)).c_str());
  std::printf("result: %d\n", status);
  std::fflush(stdout);
  return status == 0 ? kExitDone : Fail("the command answered " + std::to_string(status));
}
