// "payment stop BANK --payment N [--withdraw]": asks the bank to stop a sent bill payment (its
// transaction number in the register) with the next send, or takes a stop that waits to be sent
// back. The bank's answer comes with lorvanix send.
#include <cstdio>
#include <string>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_entry.h"
#include "store_failure.h"

namespace {

int CmdPaymentStop(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("BANK");
  const std::string id = parsed.Value("--payment");
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos)
    return Fail(
        "--payment takes the transaction number of a sent bill payment (lorvanix "
        "register ACCOUNT lists them)");
  auto stop = LX_MODULE_ENTRY(console.module(), LXBStopPayment);
  if (!stop) return Fail("the online module stops no payments");
  std::string bank = Util::Utf8ToCp1252(given);
  bool withdraw = parsed.Has("--withdraw");
  int32_t answer = stop(bank.c_str(), PaymentLineOf(id), withdraw ? 1 : 0);
  switch (answer) {
    case 1:
      std::printf(
          "A stop of payment %s waits to be sent to %s: lorvanix send %s sends it (lorvanix "
          "payment stop --withdraw takes it back before then).\n",
          id.c_str(), given.c_str(), given.c_str());
      return kExitDone;
    case 2:
      std::printf("The stop of payment %s is withdrawn; the payment stands.\n", id.c_str());
      return kExitDone;
    case -2:
      return Fail("no sent bill payment " + id + " at " + given +
                  " (a payment still in the outbox is deleted there, not stopped)");
    case -3:
      return Fail("no stop of payment " + id + " waits to be sent");
    case -4:
      return Fail("payment " + id + " cannot be stopped: it is cancelled already, or " + given +
                  " keeps no instruction of it");
    case 800:
      Fail("payment " + id +
           " cannot be stopped while the bank's alert about a change of it "
           "waits");
      Advise("lorvanix alerts " + given + " lists it, lorvanix alerts --handle N acts on it");
      return kExitRefused;
    case 789:
      return Fail("a stop of payment " + id + " waits to be sent already");
    case 771:
      return Fail(given + " says it is too late to stop payment " + id);
    default:
      return Fail(
          NotStoredMessage(withdraw ? "the withdrawal of the stop" : "the stop of payment " + id));
  }
}

CommandRegistrar kPaymentStopCommands({
    {133,
     "payment stop",
     {Word("BANK").Required(),
      Option("--payment", "N", "the sent bill payment: its transaction number in the register")
          .Required(),
      Flag("--withdraw", "takes back a stop that has not been sent yet")},
     "asks the bank to stop a sent bill payment, or withdraws the stop before it is sent",
     "The stop waits in the outbox (lorvanix outbox BANK) and goes with the next send; the\n"
     "register then shows what the bank answered: the payment stopped, or, when the bank\n"
     "refuses, the payment as it stood. A payment cannot be\n"
     "stopped when the bank says it is too late, when a stop waits already, or while the\n"
     "bank's alert about a change of the payment waits. A sent payment cannot be changed\n"
     "online: stop it and pay again.\n",
     CompanyUse::kChanges,
     true,
     CmdPaymentStop},
});

}  // namespace
