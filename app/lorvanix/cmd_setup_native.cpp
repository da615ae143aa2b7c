// "setup --native [--page PAGE] [--account NAME]": the setup wizard's window opened at step 2,
// on its introduction (the host account chosen in it) or on a question of special access,
// then page by page as "setup" runs it.
#include <cstdio>
#include <string>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "centre_window.h"
#include "console.h"
#include "lxonline/entry_points.h"

namespace {

struct NativePage {
  const char* name;
  int32_t page;
};
constexpr NativePage kPages[] = {{"intro", 1}, {"access", 10}, {"pin", 11}, {"pin-access", 12}};

}  // namespace

int RunNativeSetup(Console& console, const ParsedArgs& args) {
  if (args.Has("--interview")) return Fail("--native and --interview exclude each other");
  if (args.Given("BANK") || args.Given("--bid")) return Fail("BANK and --bid go with --interview");
  int32_t page = 1;
  if (args.Given("--page")) {
    page = 0;
    for (const NativePage& p : kPages)
      if (args.Value("--page") == p.name) page = p.page;
    if (page == 0) return Fail("--page takes intro, access, pin or pin-access");
  }
  int32_t record = 0;
  if (args.Given("--account")) {
    record = FindAccountNamed(Util::Utf8ToCp1252(args.Value("--account")));
    if (record <= 0) return Fail("no account named " + args.Value("--account"));
  }
  auto wizard = LX_MODULE_ENTRY(console.module(), LXOLBRunNativeSetupWizard);
  if (!wizard) return Fail("the online module has no setup wizard");
  int32_t outcome = wizard(record, page);
  Host::PumpMessages();
  console.ReportPostedCommands();
  CloseOpenCentre(console);  // a finished setup opens the centre on the bank
  if (outcome == 1)
    std::printf("The account is set up for online banking and its first statement downloaded.\n");
  else if (outcome == 2)
    std::printf("Web Connect goes on at the institution's Web site.\n");
  else
    std::printf("The setup did not finish.\n");
  return outcome == 0 ? kExitPartly : kExitDone;
}
