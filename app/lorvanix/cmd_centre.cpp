// "centre [BANK]": the online banking centre of the company's bank-feeds mode. The classic
// centre is a window of the bank's inbox and outbox with its buttons (Send/Receive, Edit,
// Delete, View, Contact Info, ...); the terminal or the answers file presses them and clicks
// rows by number until the window is closed.
#include <cstdio>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "centre_commands.h"
#include "centre_online.h"
#include "centre_view.h"
#include "centre_window.h"
#include "console.h"

// The centre's documents (cmd_centre_xml.cpp).
int RunCentreXml(Console& console, const ParsedArgs& args);
// Must keep the same parameters as the definition in cmd_centre_xml.cpp; a difference compiles
// here and shows only when the program is linked.
int RunCentreReadTable(Console& console, const ParsedArgs& args);

namespace {

using OpenCentreFn = void (*)(const char* bankName);
// The form RunCentre looks for first, and the only one RunOpenCentre and CloseOpenCentre look for.
constexpr int32_t kCentreForm = 200;
// This form and the next are tried by RunCentre, in this order, when the classic centre's form is
// not found.
constexpr int32_t kFrontEndForm = 198;
constexpr int32_t kAdvancedForm = 229;

// Picks one mode and hands over to its function; the tests run from top to bottom and the first
// that matches wins. The order matters: --read-table comes before the bank is looked up, so it
// works whatever BANK says, while the modes after it can rely on BANK being either empty or known.
int CmdCentre(Console& console, const ParsedArgs& args) {
  if (args.Has("--read-table")) return RunCentreReadTable(console, args);
  std::string bank = args.Value("BANK");
  // The host knows bank names in code page 1252, so the name is converted for the lookup, while
  // the message repeats it as typed. An empty name passes: most modes work without a bank, and
  // those that need one test for it themselves.
  if (!bank.empty() && EBCache::MapBankNameToBID(Util::Utf8ToCp1252(bank).c_str()) == 0)
    return Fail("no online bank named " + bank + " (lorvanix banks lists them)");
  if (args.Has("--go-online")) {
    if (bank.empty()) return Fail("--go-online needs the bank");
    return RunCentreGoOnline(console, bank, args.Value("--user"));
  }
  if (args.Has("--xml")) return RunCentreXml(console, args);
  // Refused here for any word but payments, so the view below needs to know only that --history
  // was given, not its value.
  if (args.Given("--history") && args.Value("--history") != "payments")
    return Fail("--history shows the sent bill payments: --history payments");
  if (args.Given("--run"))
    return RunCentreCommand(console, bank, args.Value("--run"), args.Value("--value"));
  // The whole argument list is passed on, because RunCentreItems collects the values of the three
  // options itself and runs them as marks, then unmarks, then deletions, whatever their order on
  // the command line.
  if (args.Given("--mark") || args.Given("--unmark") || args.Given("--delete")) {
    if (bank.empty())
      return Fail("--mark, --unmark and --delete need the BANK whose items they are");
    return RunCentreItems(console, args);
  }
  // Showing the tables is what happens when no other mode was asked for; a window opens only with
  // --window.
  if (!args.Has("--window")) return ShowCentreView(console, bank, args.Given("--history"));
  return RunCentre(console, bank);
}

// The --run option has no Writes() because it depends on the command whether the company file may
// change: RunCentreCommand decides that by name with MayWrite and asks ReadOnlyRefusal. A
// front-end command added later that can write has to be added to MayWrite. --mark and --unmark
// have none either, as their marks last only while the centre is open.
CommandRegistrar kCentreCommands({
    {340,
     "centre",
     {Word("BANK"),
      Option("--history", "payments",
             "the bank's sent bill payments one may inquire about, and those one may cancel")
          .OneOf(1),
      Flag("--window", "opens the centre's window to work in it").OneOf(1).Writes(),
      Flag("--xml", "writes the centre's document for its front end (UTF-8)").OneOf(1),
      Option("--collection", "NAME", "with --xml, the document of one collection").With("--xml"),
      Option("--read-table", "FILE",
             "reads a table document as the centre reads what its front end sends")
          .OneOf(1),
      Flag("--go-online",
           "sends what is marked in the bank's outbox and downloads, without opening the "
           "centre")
          .OneOf(1)
          .Writes(),
      Option("--user", "ID",
             "with --go-online: the customer id at the bank (32 characters at most), kept for "
             "its accounts")
          .With("--go-online"),
      Option("--run", "CMD",
             "runs one command of the centre's front end on the bank and prints its reply")
          .OneOf(1),
      Option("--value", "TEXT", "the command's argument (an item id, a document, a name)")
          .With("--run"),
      Option("--mark", "ITEM", "marks the outbox item ITEM to be sent").Repeatable().OneOf(1),
      Option("--unmark", "ITEM", "takes the mark to be sent off the outbox item ITEM")
          .Repeatable()
          .OneOf(1),
      Option("--delete", "ITEM", "deletes the outbox or inbox item ITEM, after asking")
          .OneOf(1)
          .Writes()},
     "shows the online banking centre, on the bank when one is named",
     "Shows the centre as its front end does: the institutions with online accounts and their\n"
     "service types (WC Web Connect, EWC Web Connect through the bank-feeds provider, M messages,\n"
     "BM transfers and messages, PM bill payments and messages, BPM all of them), the selected\n"
     "institution's accounts with their balances and downloaded transactions to review, its\n"
     "inbox and its outbox with the summary lines (how many items are marked to send and their\n"
     "total) and what waits to be sent. Without BANK the centre selects as it does when it\n"
     "opens: the institution of the first bank account.\n\n"
     "--window opens the centre's window of the company's bank-feeds mode instead. The classic\n"
     "centre shows the bank's items to send (ticked ones go with Send/Receive; click a row by\n"
     "number to tick or untick\n"
     "it) and the items received (statements, messages, alerts), with the buttons Send/Receive,\n"
     "Edit, Delete, View, Delete Received, Delete Checked, Contact Info and Close. The PIN of a\n"
     "send is asked at the terminal without echo (or taken from --answers). It holds exclusive\n"
     "use of the centre until it is closed. In express mode the centre lists the banks with\n"
     "online accounts, the selected bank's accounts with their online balance and transactions\n"
     "to review, what waits to be sent and what was received (lxw.ini [online]\n"
     "OLBCENTERWPF=FALSE: in the native centre, whose Close first reminds of items waiting to\n"
     "be sent); in advanced mode each online account's downloaded transactions as\n"
     "\"downloaded\" lists them: how many, how many are matched to the register and how many\n"
     "wait to be reviewed (with no account in US dollars no advanced centre opens). Close\n"
     "closes it.\n"
     "A user without the centre's rights is told so and no centre opens.\n\n"
     "--xml writes the centre's document as its front end receives it, UTF-8 and declared so:\n"
     "the banks, the selected bank's online accounts and the outbox and inbox summaries, each\n"
     "table's rows followed by its dictionary of columns. --collection NAME writes one\n"
     "collection's document instead: accounts, payments, billpayments, transfers, messages,\n"
     "inquiries, cancellations, inboxmessages, responses, alerts, history or notdelivered.\n"
     "--read-table reads a table document (rows of one element name, each cell once) as the\n"
     "centre reads what its front end sends, and prints #NAME, then each row's name=text\n"
     "cells, and the reader's messages. Exit status 2: the document was refused.\n\n"
     "--go-online runs the centre's Go Online for the bank: its statement requests and the\n"
     "payments, transfers and messages waiting for it (one another user is editing stays\n"
     "unticked) go by the road its accounts prefer (Direct Connect, Web Connect or the Web\n"
     "Connect provider); the PIN is asked as for send. It prints the items, the road, the\n"
     "downloaded transactions to review before and after, and the session's summary.\n\n"
     "--run CMD opens the centre on the bank without its window, as its front end has it, runs\n"
     "one of the front end's commands (GetOutboxBillPaymentsCollectionXML, DeleteAlertItem,\n"
     "OpenLXFormPayBills, SetPopupDialogOpenState, ...) with --value as its argument, prints its\n"
     "reply (a document, or the error text of a refusal) and \"result: CODE\", and closes the\n"
     "centre again. --mark ITEM and --unmark ITEM set whether the outbox item of that id (as\n"
     "--collection lists it) goes with the next send; marks last while the centre is open, as\n"
     "in its window, and every item is marked again when it opens. --delete ITEM deletes the\n"
     "outbox or inbox item of that id: a queued payment or transfer from the register, a\n"
     "message, an inquiry, a cancellation, an alert (one that asks to be acted on first stays).\n"
     "Each item gets one line saying what became of it; exit status 2: an item was refused.\n",
     CompanyUse::kExisting,
     true,
     CmdCentre},
});

}  // namespace

// Opens the centre through the module, finds the window that came up and stays with it until it is
// closed. The module's function returns nothing, so whether a centre opened is learned only by
// looking for its window.
int RunCentre(Console& console, const std::string& bank) {
  // Looked up by name and cast to OpenCentreFn, so the compiler cannot check the signature against
  // the module's; the two have to be kept in step by hand.
  auto open = console.module().FindAs<OpenCentreFn>("LXBOpenOnlineBankingCenter");
  if (!open) return Fail("the online module has no online banking centre");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  // No bank is passed as null, not as an empty string. The pointer is into hostBank, which
  // therefore has to live through the call.
  open(hostBank.empty() ? nullptr : hostBank.c_str());
  // Messages posted while the centre was opening are handled before the search, so that a window
  // they bring up can be found.
  Host::PumpMessages();
  // The search is limited to the online module's instance, because a form number alone could match
  // a form of another module.
  HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, console.module().Instance());
  // The express and advanced centres: the front end's window.
  for (int32_t other : {kFrontEndForm, kAdvancedForm})
    if (!form) form = FindOurWindow(kWindowTypeForm, other, console.module().Instance());
  // Not treated as an error: a user without the rights, for example, gets no centre. Posted
  // commands are still reported, then the exit status is the same as after a centre that was
  // opened and closed.
  if (!form) {
    console.ReportPostedCommands();
    std::printf("The online banking centre is not open.\n");
    return kExitDone;
  }
  // Control stays here while the user works in the window. The messages left over from closing it
  // are then handled before the posted commands are reported, so commands that arise from the
  // closing are included.
  Host::RunWindow(form);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::printf("The online banking centre is closed.\n");
  return kExitDone;
}

// For a centre that something else has already opened: runs it until it is closed, as RunCentre
// does, but opens nothing itself. It looks only for the classic form, so with a front-end or
// advanced centre it returns false, as it does with none, and prints nothing.
bool RunOpenCentre(Console& console) {
  HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, console.module().Instance());
  if (!form) return false;
  Host::RunWindow(form);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::printf("The online banking centre is closed.\n");
  return true;
}

// The counterpart of RunOpenCentre for when nobody is to work in the window: the classic centre is
// dismissed at once and the user is told how to see it. False means there was none to close, and
// nothing is printed.
bool CloseOpenCentre(Console& console) {
  HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, console.module().Instance());
  if (!form) return false;
  FormWinAbort(form);
  // Lets the closing finish before the line is printed and the caller goes on.
  Host::PumpMessages();
  std::printf("The online banking centre opened (lorvanix centre shows it).\n");
  return true;
}
