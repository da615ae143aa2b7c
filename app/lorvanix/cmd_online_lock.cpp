// "online-lock [CONTEXT]": takes exclusive use of online banking for one activity as going
// online does (Direct Connect unless another is named), holds it until standard input closes,
// then gives it up. While another user holds it, the module's in-use message names them.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/company.h"
#include "hostenv/messages.h"

#include "console.h"

namespace {

using namespace LxEnumerations;

// One activity the lock can be taken for: name is what the user types, context is what the module
// receives, and words completes the sentence "It is held for ..." and the line in the help.
struct Context {
  const char* name;
  OLBContextType context;
  const char* words;
};

// Lookup and help both read this table, so a new row reaches both. A name may have at most 22
// characters, the width of its column in the help.
constexpr Context kContexts[] = {
    {"any-activity", kOLBContextAnyActivity, "any online activity"},
    {"center", kOLBContextCenter, "the online banking centre"},
    {"setup-wizard", kOLBContextSetupWizard, "the online banking setup wizard"},
    {"transfer", kOLBContextTransfer, "changing an online transfer"},
    {"message", kOLBContextMessage, "writing a message to the bank"},
    {"online-payment", kOLBContextOnlinePayment, "changing an online payment"},
    {"bill-payment", kOLBContextBillPayment, "entering an online bill payment"},
    {"payment-inquiry", kOLBContextPaymentInquiry, "a payment status inquiry"},
    {"cancel-payment", kOLBContextCancelPayment, "a cancel payment request"},
    {"register-transaction", kOLBContextRegisterTransaction,
     "changing an online transaction in the register"},
    {"account-info", kOLBContextAccountInfo, "editing an account's online information"},
    {"online-payee", kOLBContextOnlinePayee, "editing an online payee"},
    {"error-recovery", kOLBContextErrorRecovery, "completing the previous connection"},
    {"fi-info-internet", kOLBContextFIInfoInternet, "viewing bank information on the Internet"},
    {"update-fi-info", kOLBContextUpdateFIInfo, "updating bank information"},
    {"web-connect-import", kOLBContextWebConnectImport, "importing a Web Connect file"},
    {"direct-connect", kOLBContextDirectConnect, "going online by Direct Connect (the default)"},
};
// Only the number of rows is compared, so a row repeated in place of another would still build;
// check the context of a new row by hand.
static_assert(std::size(kContexts) == kOLBContextCount, "every context has a name");

// A context by its name or its number.
const Context* FindContext(const std::string& text) {
  // The whole text must match, in the same case, and a number must be written as to_string writes
  // it: "7" can match, "07" cannot. The pointer returned is into the static table, so it stays
  // valid for the callback.
  for (const Context& c : kContexts)
    if (text == c.name || text == std::to_string(static_cast<int>(c.context))) return &c;
  return nullptr;
}

// The module calls this back from LXBHoldExclusiveUse, with the Context that CmdOnlineLock passed
// as data. The hold lasts while this function blocks; returning lets the module go on to the
// release.
void HoldUntilInputEnds(void* data) {
  const Context* context = static_cast<const Context*>(data);
  std::printf("Exclusive use of online banking is held by %s.\n",
              Util::Cp1252ToUtf8(Host::UserName()).c_str());
  std::printf("It is held for %s until standard input ends (Ctrl-D at the terminal).\n",
              context->words);
  // Output to a pipe or file is buffered, so without the flush a script waiting for these lines
  // would see nothing while the loop below blocks.
  std::fflush(stdout);
  std::string line;
  // Lines typed meanwhile are read and dropped; just the end of input, or a read error, ends the
  // loop.
  while (std::getline(std::cin, line)) {
  }
}

int CmdOnlineLock(Console& console, const ParsedArgs& args) {
  const Context* context = FindContext(args.Value("CONTEXT", "direct-connect"));
  if (!context) {
    Fail("unknown context " + args.Value("CONTEXT"));
    Advise("lorvanix online-lock --help names the contexts");
    return kExitRefused;
  }
  auto hold = LX_MODULE_ENTRY(console.module(), LXBHoldExclusiveUse);
  if (!hold) return Fail("the online module has no exclusive-use locks");
  // The cast only fits the callback's void* parameter. HoldUntilInputEnds turns it back into a
  // const pointer, and it must never write through it, since the table is constant.
  int32_t held = hold(context->context, HoldUntilInputEnds, const_cast<Context*>(context));
  Host::PumpMessages();  // a refusal names the holder from a posted message
  switch (held) {
    case kLXBHoldReleased:
      std::printf("Exclusive use of online banking released.\n");
      return kExitDone;
    case kLXBHoldStillNeeded:
      return Fail("exclusive use of online banking is still needed by an activity");
    default:
      return Fail("exclusive use of online banking was not granted");
  }
}

// The help names the contexts from the table above, so the two cannot differ.
const std::string kDetails = [] {
  std::string text =
      "Takes exclusive use as the activity CONTEXT takes it (asking first in multi-user mode),\n"
      "holds it until standard input ends, then gives it back. Refused, it shows who holds it.\n\n"
      "contexts (by name or number):\n";
  for (const Context& c : kContexts) {
    std::string number = std::to_string(static_cast<int>(c.context));
    std::string name = c.name;
    // Pads the number to 3 columns and the name to 22: "center" has 6 characters and gets 16
    // spaces. The subtraction is unsigned, so a longer name would wrap to a huge count and the
    // string constructor would throw while the program starts.
    text += "  " + number + std::string(3 - number.size(), ' ') + name +
            std::string(22 - name.size(), ' ') + c.words + "\n";
  }
  return text;
}();

// Has to stay below kDetails: objects in one source file are initialized in order of definition,
// and c_str() here needs the finished text. kDetails is constant and lives as long as the program,
// so the pointer stays good.
CommandRegistrar kOnlineLockCommands({
    {140,
     "online-lock",
     {Word("CONTEXT")},
     "takes exclusive use of online banking until standard input ends",
     kDetails.c_str(),
     CompanyUse::kChanges,
     true,
     CmdOnlineLock},
});

}  // namespace
