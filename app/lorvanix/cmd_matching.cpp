// "matching ACCOUNT" opens the account's matching window in the terminal: the register above,
// the downloaded transactions below, and the buttons Match, Unmatch, Add One to Register, Add
// Multiple... and Done. Each round the user clicks a row of either list by its number
// ("303=2", "11901=1") and presses a button, or types a button's name.
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "lxonline/entry_points.h"

namespace {

int CmdMatching(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("ACCOUNT");
  int32_t account = FindAccountNamed(Util::Utf8ToCp1252(given));
  if (!account) return Fail("no account named " + given);
  std::string refusal = ReadOnlyRefusal("matching");
  if (!refusal.empty()) return Fail(refusal);
  auto open = LX_MODULE_ENTRY(console.module(), LXBOpenMatchingWindow);
  if (!open) return Fail("the online module has no matching window");
  switch (open(account)) {
    case 0:
      return kExitDone;
    case kLXBMatchInUse:
      return Fail("another user works with the account " + given + "; nothing was changed");
    case kLXBMatchSavedInPart:
      return DoneInPart(
          "the company file refused some of the window's writes; the messages above name what "
          "was not saved");
    case kLXBMatchNotSaved:
      return Fail(
          "the company file refused the window's writes; nothing was saved (the "
          "messages above say what)");
    default:
      return Fail("no account named " + given);
  }
}

CommandRegistrar kMatchingCommands({
    {320,
     "matching",
     {Word("ACCOUNT").Required()},
     "opens the account's matching window",
     "Shows the account's register and its unmatched downloaded transactions, matches them\n"
     "automatically and reports the result, then lets you work row by row:\n"
     "  303=N            clicks downloaded row N (11901=N: register row N)\n"
     "  Match            matches the clicked downloaded row to the clicked register row\n"
     "  Unmatch          undoes the clicked row's match\n"
     "  Add One to Register  adds the clicked row (in the register, or through a deposit,\n"
     "                   check, card charge or transfer window); Record saves a register entry\n"
     "  Add Multiple...  adds every row whose payee is known at once\n"
     "  Done             writes the matches back; Cancel drops them\n"
     "A write the company file refuses is said in the window; exit status 1 when something was\n"
     "saved all the same, 2 when nothing was.\n"
     "Several answers on one line are separated by tabs (303=2<TAB>11901=1<TAB>button=Match).\n",
     CompanyUse::kExisting,
     true,
     CmdMatching},
});

}  // namespace
