// Send from the console as a user runs it: a bill payment, a transfer and a message are
// queued for a bank, Send runs the checks and the session against the test bank over HTTPS,
// and the register shows what the bank answered; a refusal leaves the register as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/console_run.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

using LxTest::RunResult;

// Gives each test its own directory, HTTPS test bank, console installation and company file. A
// test queues work with Run, goes online with Send or a centre command, then compares three views:
// the console's output, the requests the server recorded, and the register or outbox read back by
// a further run. The console runs share state only through the company file, so what a later run
// shows was really stored.
class SendConsoleTest : public ::testing::Test {
 protected:
  // The order matters: the server must be up before its URL and root certificate are used, the
  // installation must exist before Lorvanix runs program_, and the bank must be added before
  // accounts and payees can name it.
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    server_.ExpectSignOn("user1", "secret1");
    InstallWithTheTestBanksRoot();
    ASSERT_EQ(Lorvanix("sample").status, 0);
    Run("bank add 'Test Bank' --url " + server_.Url() + " --org ORG --fid 19501 --bid 19501");
    Run("payment model 'Test Bank' 2");
    // Only Checking gets bill payment, but both accounts are linked to the bank, which is why
    // tests that download expect two statement requests in a session.
    Run("account link Checking --bank 'Test Bank' --acctid 1234567890 --bankid 121000248 "
        "--bill-pay");
    Run("account link Savings --bank 'Test Bank' --acctid 5555000011 --bankid 121000248");
    Run("payee 'Power Co' --bank 'Test Bank' --days-with 2 --days-to-pay 4 --address "
        "'1 Grid Way' --city Springfield --state IL --zip 62701 --phone '(217) 555-0199' "
        "--payee-account PWR-1");
  }

  // A date the bank can honour under model 2: a month from the tests' day, MM/DD/YYYY.
  static std::string InAMonth() {
    // Counts 30 days of 86400 seconds from the fixed test clock, not from the real date, so
    // repeated calls give the same string. gmtime_r keeps the machine's time zone from shifting
    // the day.
    std::time_t t = static_cast<std::time_t>(LxTest::kTestClockStart + 30 * 86400);
    std::tm day{};
    gmtime_r(&t, &day);
    // MM/DD/YYYY takes 10 characters and the terminator, 11 in all, so 16 is enough.
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", &day);
    return text;
  }

  // An installation of the build's console and module of this test's own, whose root list
  // trusts the test bank's root (the build's list is every test's).
  void InstallWithTheTestBanksRoot() {
    // Needs a started server for CaDer. roots_ is a member so that what it owns lasts for the
    // whole test, since every later run uses this installation.
    program_ = LxTest::InstallConsole(dir_.File("install"), {{2001, server_.CaDer()}}, roots_);
  }

  // args is one command line in shell style, so a name with spaces or an apostrophe has to be
  // quoted by the caller. The exit status is left for the caller to check, which makes this the
  // call for commands expected to fail.
  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args,
                               "", "", program_);
  }

  // For steps that must succeed. A nonzero status is reported with the command and both outputs
  // but does not stop the test, and the output is still returned.
  std::string Run(const std::string& args) {
    RunResult r = Lorvanix(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out << r.err;
    return r.out;
  }

  // Writes the replies for the console's prompts, one to a line in the order they are asked,
  // replacing those of an earlier call. Callers check the status themselves, because some sends
  // are meant to fail.
  RunResult Send(const std::string& answers) {
    std::ofstream(dir_.File("answers")) << answers;
    return Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) +
                    " send 'Test Bank' --user user1");
  }

  static bool Has(const std::string& text, const std::string& words) {
    return text.find(words) != std::string::npos;
  }

  // Whether one line of the text holds every one of the words.
  static bool HasLine(const std::string& text, std::initializer_list<const char*> words) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A last line without a newline ends at the end of the text; start then moves past the size
      // and the loop stops. Empty text has no lines and gives false.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      bool all = true;
      for (const char* w : words) all = all && line.find(w) != std::string::npos;
      if (all) return true;
      start = end + 1;
    }
    return false;
  }

  // Members are destroyed in reverse order, so the installed roots and the server are gone before
  // the directory that the test's files live in.
  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  std::string program_;
};

}  // namespace

TEST_F(SendConsoleTest, QueuedPaymentTransferAndMessageReachTheBankAndTheRegister) {
  const std::string due = InAMonth();
  Run("pay 'Test Bank' --payee 'Power Co' --amount 42.50 --date " + due + " --memo 'Acct 7788'");
  // Entered as 100, the amount is expected as 100.00 in the bank's request and as -100.00 in the
  // Checking register.
  Run("transfer 'Test Bank' --from Checking --to Savings --amount 100");
  std::ofstream(dir_.File("question.txt")) << "Why was I charged?\n";
  Run("mail 'Test Bank' --compose Checking --subject 'Card fees' --text " +
      LxTest::Quote(dir_.File("question.txt")));
  // Read before the send, so that the empty outbox at the end shows that the send removed these
  // entries.
  std::string outbox = Run("outbox 'Test Bank'");
  EXPECT_TRUE(Has(outbox, "Payment to Power Co for 42.50 on " + due)) << outbox;
  EXPECT_TRUE(Has(outbox, "Card fees")) << outbox;

  // The payment has a memo, so a notice about bill details comes before the PIN prompt, and OK
  // answers it. Payments without a memo need only the PIN line.
  RunResult sent = Send("# the bank takes no bill details\nOK\nPIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_TRUE(Has(sent.out, "[x] Payment to Power Co for 42.50 on " + due)) << sent.out;
  EXPECT_TRUE(Has(sent.out, "Send to Test Bank completed.")) << sent.out;
  EXPECT_TRUE(Has(sent.out, "The financial institution accepted the payment")) << sent.out;
  EXPECT_TRUE(Has(sent.out, "The financial institution received the message.")) << sent.out;
  // The payment, the transfer and the message must share one session; the field checks below all
  // read this single request.
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/TRNAMT"), "42.50");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/MEMO"), "Acct 7788");
  EXPECT_EQ(request.Field("INTRATRNRQ", "INTRARQ/XFERINFO/TRNAMT"), "100.00");
  EXPECT_EQ(request.Field("MAILTRNRQ", "MAILRQ/MAIL/SUBJECT"), "Card fees");

  std::string reg = Run("register Checking");
  // All of these must stand in one row, which ties the number, payee, memo, negative amount and
  // sent state to the same payment.
  EXPECT_TRUE(
      HasLine(reg, {"1000002", "Power Co", "Acct 7788", "-42.50", "sent, held by the bank"}))
      << reg;
  EXPECT_TRUE(HasLine(reg, {"OXfr", "-100.00", "sent, held by the bank"})) << reg;
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "No requests are waiting")) << "nothing left";
}

// The build's console does not trust the test bank: its refusal says so from the first line.
TEST_F(SendConsoleTest, AnUntrustedServerIsToldAsUntrustedNotAsUnreachable) {
  std::ofstream(dir_.File("pin")) << "PIN=secret1\n";
  // Calls the helper directly, without program_, so the build's own console runs instead of the
  // installation made in SetUp. The company file is the same, so the bank and its accounts are
  // known and it is the server's certificate that is refused.
  RunResult r = LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) +
                                              " --answers " + LxTest::Quote(dir_.File("pin")) +
                                              " download Checking --user user1");
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_TRUE(Has(r.err,
                  "statement download for Checking failed: the bank's server is not "
                  "trusted"))
      << r.err;
  // A failed trust check must not be worded as a connection failure, which would point the user to
  // the wrong cause.
  EXPECT_FALSE(Has(r.err, "could not be reached")) << r.err;
}

TEST_F(SendConsoleTest, RefusedPaymentLeavesTheRegisterAsItWas) {
  LxTest::OfxServer::InstructionAnswer refused;
  refused.code = 2012;
  refused.message = "Payee account closed";
  // Must be set before the send; it makes the server answer payment requests with this code and
  // message instead of accepting them.
  server_.SetInstructionAnswer("PMTTRNRQ", refused);
  Run("pay 'Test Bank' --payee 'Power Co' --amount 12 --date " + InAMonth());
  // Taken after the payment is queued, so the later comparison covers the payment's own row as
  // well: a refused payment must not turn into a sent one.
  std::string before = Run("register Checking");

  RunResult sent = Send("PIN=secret1\n");
  // The two streams are joined, so the bank's words may come out on either. The status is not
  // checked here; the register and the outbox decide the outcome.
  EXPECT_TRUE(Has(sent.out + sent.err, "Payee account closed")) << sent.out << sent.err;
  EXPECT_EQ(Run("register Checking"), before);
  // The refused payment stays queued, where the user can still change or delete it.
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "Payment to Power Co for 12.00"));
}

TEST_F(SendConsoleTest, CentreSendsAMessageAndDownloadsTheStatementsFromItsWindow) {
  std::ofstream(dir_.File("question.txt")) << "Why was I charged?\n";
  Run("mail 'Test Bank' --compose Checking --subject 'Card fees' --text " +
      LxTest::Quote(dir_.File("question.txt")));
  // The first and last lines press the window's buttons and the PIN is asked between them, so the
  // order must follow the window's own course.
  std::ofstream(dir_.File("answers")) << "Send/Receive\nPIN=secret1\nClose\n";
  RunResult centre =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " centre 'Test Bank' --window");
  ASSERT_EQ(centre.status, 0) << centre.out << centre.err;
  EXPECT_TRUE(HasLine(centre.out, {"[x]", "Card fees"})) << centre.out;
  EXPECT_TRUE(HasLine(centre.out, {"[x]", "Download Bank Data for account: Checking"}))
      << centre.out;
  EXPECT_TRUE(Has(centre.out, "The online banking centre is closed.")) << centre.out;
  // The message and both statement downloads must travel in one session, not in one session each.
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Field("MAILTRNRQ", "MAILRQ/MAIL/SUBJECT"), "Card fees");
  EXPECT_EQ(request.Count("STMTTRNRQ"), 2u);
  std::string downloaded = Run("downloaded Checking");
  EXPECT_FALSE(Has(downloaded, "No downloaded")) << downloaded;
}

TEST_F(SendConsoleTest, APayeeAddedHereAndChangedByTheBankIsRecordedFromItsAlert) {
  LxTest::OfxServer::InstructionAnswer listed;
  // This list id is the link between the two halves of the test: the bank's later change carries
  // the same LST-GAS, while the name it gives differs in case from the one stored here.
  listed.payeeListId = "LST-GAS";
  listed.payeeId = "GAS-1";
  server_.SetInstructionAnswer("PAYEETRNRQ", listed);
  Run("payees 'Test Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
      "--zip 62701 --phone '(217) 555-0100' --account A-1");
  // A transfer queued beside the new payee; the single request checked below carries both.
  Run("transfer 'Test Bank' --from Checking --to Savings --amount 10");
  RunResult sent = Send("PIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_TRUE(Has(sent.out, "The payee Gas Co was added.")) << sent.out;
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].Field("PAYEETRNRQ", "PAYEERQ/PAYEE/NAME"), "Gas Co");
  EXPECT_EQ(server_.Requests()[0].Field("PAYEETRNRQ", "PAYEERQ/PAYACCT"), "A-1");

  // The bank's processing centre moves the payee; the next send brings the change.
  LxTest::OfxServer::PayeeChange moved;
  // The id matches the answer given when the payee was added. Address, city, postal code and phone
  // all differ from what was entered, so the alert has a real change to record.
  moved.listId = "LST-GAS";
  moved.name = "GAS CO";
  moved.addr1 = "PO Box 77";
  moved.city = "Chicago";
  moved.state = "IL";
  moved.postalCode = "60601";
  moved.phone = "3125550100";
  moved.account = "A-1";
  server_.AddPayeeChange(moved);
  // Gives the second send something to carry; the payee change comes back in the bank's answer to
  // it.
  Run("transfer 'Test Bank' --from Checking --to Savings --amount 11");
  sent = Send("PIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  std::string alerts = Run("alerts 'Test Bank'");
  EXPECT_TRUE(HasLine(alerts, {"Modification to payee named GAS CO detected"})) << alerts;

  // Handling it records the bank's address into the vendor, after asking.
  // Its position in the listing: each alert is a line, its text indented below it.
  int position = 0;
  // Stays 0 until the alert is found. Alerts are counted from 1, so 0 can serve both as the loop's
  // condition and as the not-found value asserted below.
  int number = 0;
  for (size_t start = 0; start < alerts.size() && !number;) {
    size_t end = alerts.find('\n', start);
    if (end == std::string::npos) end = alerts.size();
    std::string line = alerts.substr(start, end - start);
    // Only a line that is neither empty nor indented starts a new alert. With one alert and its
    // indented text ahead of it, the payee alert's heading raises position to 2, and 2 is what
    // --handle is given.
    if (!line.empty() && line[0] != ' ') ++position;
    if (line.find("Modification to payee named") != std::string::npos) number = position;
    start = end + 1;
  }
  ASSERT_NE(number, 0) << alerts;
  // Two prompts are answered in turn: OK, then Yes to the question whether to record the address.
  std::ofstream(dir_.File("answers")) << "OK\nYes\n";
  RunResult handled = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) +
                               " alerts --handle " + std::to_string(number));
  ASSERT_EQ(handled.status, 0) << handled.out << handled.err;
  EXPECT_TRUE(Has(handled.out, "PO Box 77")) << handled.out;
  EXPECT_TRUE(Has(handled.out, "The alert was acted on and deleted.")) << handled.out;
  EXPECT_FALSE(Has(Run("alerts 'Test Bank'"), "Modification to payee")) << "handled once";
  std::string payees = Run("payees 'Test Bank' --verify");
  // The vendor keeps the name Gas Co although the bank wrote GAS CO, and is reported valid after
  // the change.
  EXPECT_TRUE(HasLine(payees, {"valid", "Gas Co"})) << payees;
}

TEST_F(SendConsoleTest, AMessageWrittenInItsWindowIsSentAndReadBack) {
  // One answer fills the whole window: the fields are name=value pairs separated by tabs, and the
  // button that closes it comes last. From and Subject are looked for again in the bank's request.
  std::ofstream(dir_.File("write")) << "From=Pat\tSubject=Card fees\tMessage=Why was I charged?"
                                       "\tbutton=OK\n";
  RunResult written =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("write")) + " mail 'Test Bank' --write");
  ASSERT_EQ(written.status, 0) << written.out << written.err;
  EXPECT_TRUE(Has(written.out, "Vero Reviz Message")) << written.out;
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "Card fees"));

  RunResult sent = Send("PIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_TRUE(Has(sent.out, "The financial institution received the message.")) << sent.out;
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].Field("MAILTRNRQ", "MAILRQ/MAIL/SUBJECT"), "Card fees");
  EXPECT_EQ(server_.Requests()[0].Field("MAILTRNRQ", "MAILRQ/MAIL/FROM"), "Pat");

  std::string listed = Run("mail 'Test Bank'");
  EXPECT_TRUE(HasLine(listed, {"Card fees", "sent"})) << listed;
  // Reading the message also opens a window, so it needs its own answer to close it.
  std::ofstream(dir_.File("read")) << "Close\n";
  RunResult read =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("read")) + " mail 'Test Bank' --view 1");
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  EXPECT_TRUE(Has(read.out, "Online Banking Message")) << read.out;
  EXPECT_TRUE(Has(read.out, "Message from: Pat")) << read.out;
  EXPECT_TRUE(Has(read.out, "Why was I charged?")) << read.out;
  EXPECT_TRUE(Has(read.out, "The message window is closed.")) << read.out;
}

TEST_F(SendConsoleTest, ASentPaymentIsStoppedWithTheNextSend) {
  std::string paid = Run("pay 'Test Bank' --payee 'Power Co' --amount 30 --date " + InAMonth());
  // "Payment " is 8 characters long, so at + 8 is where the number begins. stoi reads the digits
  // and stops at the first other character, so "Payment 57 to ..." would give "57".
  size_t at = paid.find("Payment ");
  ASSERT_NE(at, std::string::npos) << paid;
  const std::string id = std::to_string(std::stoi(paid.substr(at + 8)));
  // Asked before any send: a payment that the bank has not yet received is not stopped but deleted
  // from the outbox, and the refusal says so.
  RunResult early = Lorvanix("payment stop 'Test Bank' --payment " + id);
  EXPECT_EQ(early.status, 2);
  EXPECT_TRUE(Has(early.err, "a payment still in the outbox is deleted there")) << early.err;
  ASSERT_EQ(Send("PIN=secret1\n").status, 0);

  std::string stopped = Run("payment stop 'Test Bank' --payment " + id);
  EXPECT_TRUE(Has(stopped, "A stop of payment " + id + " waits to be sent")) << stopped;
  struct Refusal {
    std::string args;
    const char* error;
  };
  // Run while a stop is already waiting. The rows cover a second stop of the same payment, a
  // number that matches no payment, a number with a stray letter, and the right number under
  // another bank's name.
  const Refusal kRefusals[] = {
      {"payment stop 'Test Bank' --payment " + id, "waits to be sent already"},
      {"payment stop 'Test Bank' --payment 99999", "no sent bill payment 99999 at Test Bank"},
      {"payment stop 'Test Bank' --payment 12x", "--payment takes the transaction number"},
      {"payment stop 'Hill Bank' --payment " + id, "no sent bill payment"},
  };
  for (const Refusal& r : kRefusals) {
    RunResult refused = Lorvanix(r.args);
    EXPECT_EQ(refused.status, 2) << r.args;
    EXPECT_TRUE(Has(refused.err, r.error)) << r.args << "\n" << refused.err;
  }
  // Taken back and asked again: one stop waits, and it goes with the send.
  EXPECT_TRUE(Has(Run("payment stop 'Test Bank' --payment " + id + " --withdraw"), "withdrawn"));
  // The stop was withdrawn just above, so there is nothing left to take back and the command must
  // fail.
  EXPECT_EQ(Lorvanix("payment stop 'Test Bank' --payment " + id + " --withdraw").status, 2);
  Run("payment stop 'Test Bank' --payment " + id);
  std::string outbox = Run("outbox 'Test Bank'");
  EXPECT_TRUE(Has(outbox, "Cancel payment to Power Co for 30.00")) << outbox;

  RunResult sent = Send("PIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  ASSERT_EQ(server_.RequestCount(), 2u);
  // Index 1 is the second session. The stop was asked twice and withdrawn once, and exactly one
  // cancel request may reach the bank.
  EXPECT_EQ(server_.Requests()[1].Count("PMTCANCTRNRQ"), 1u);
  std::string reg = Run("register Checking");
  EXPECT_TRUE(HasLine(reg, {"Power Co", "void"})) << reg;
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "No requests are waiting"));
}

TEST_F(SendConsoleTest, CentreGoOnlineSendsThePaymentAndDownloadsTheStatementsOnce) {
  const std::string due = InAMonth();
  Run("pay 'Test Bank' --payee 'Power Co' --amount 42.50 --date " + due);
  // No memo on this payment, so no notice comes first and the PIN is the only answer needed.
  std::ofstream(dir_.File("answers")) << "PIN=secret1\n";
  RunResult run = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) +
                           " centre 'Test Bank' --go-online --user user1");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(HasLine(run.out, {"[x]", "Download Bank Data for account: Checking"})) << run.out;
  const std::string payment = "Payment to Power Co for 42.50 on " + due;
  // HasLine takes C strings; payment is a named local so that the pointer stays valid during the
  // call.
  EXPECT_TRUE(HasLine(run.out, {"[x]", payment.c_str()})) << run.out;
  EXPECT_TRUE(Has(run.out, "Went online to Test Bank by Direct Connect.")) << run.out;
  EXPECT_TRUE(HasLine(run.out, {"to review: 0 before,"})) << run.out;
  EXPECT_TRUE(Has(run.out, "The financial institution accepted the payment")) << run.out;
  // One session: the payment once, both statements in it.
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Count("PMTTRNRQ"), 1u);
  EXPECT_EQ(request.Count("STMTTRNRQ"), 2u);
  EXPECT_TRUE(HasLine(Run("register Checking"), {"Power Co", "-42.50", "sent, held by the bank"}));
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "No requests are waiting"));
  std::string downloaded = Run("downloaded Checking");
  EXPECT_FALSE(Has(downloaded, "No downloaded")) << downloaded;

  // Going online again sends nothing twice: the statements come again, the payment does not,
  // and the rows already stored are not stored again.
  run = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) +
                 " centre 'Test Bank' --go-online");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(Has(run.out, "Power Co")) << run.out;
  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(server_.Requests()[1].Count("PMTTRNRQ"), 0u);
  // Compares the whole listing, so a statement row stored a second time would show as a
  // difference.
  EXPECT_EQ(Run("downloaded Checking"), downloaded);
}

TEST_F(SendConsoleTest, APaymentsMemoReachesTheBankByEveryRoad) {
  struct Road {
    const char* name;
    std::string answers;
    std::string args;
  };
  // The same notice and PIN prompt come up on each road; the window also needs its button pressed
  // first and its Close at the end.
  const Road kRoads[] = {
      {"send", "OK\nPIN=secret1\n", "send 'Test Bank' --user user1"},
      {"the centre's window", "Send/Receive\nOK\nPIN=secret1\nClose\n",
       "centre 'Test Bank' --window"},
      {"Go Online", "OK\nPIN=secret1\n", "centre 'Test Bank' --go-online --user user1"},
  };
  // The bank takes no bill details: each road warns that the memo goes alone, and sends it.
  size_t requests = 0;
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    // The road's name makes each memo unique, so a request holding an earlier round's memo would
    // fail. "the centre's window" contains an apostrophe, which is why the memo goes through Quote
    // below.
    const std::string memo = std::string("Acct 7788 by ") + road.name;
    Run("pay 'Test Bank' --payee 'Power Co' --amount 42.50 --date " + InAMonth() + " --memo " +
        LxTest::Quote(memo));
    std::ofstream(dir_.File("answers")) << road.answers;
    RunResult sent = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " " + road.args);
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
    EXPECT_TRUE(Has(sent.out, "The payment is sent with its memo alone.")) << sent.out;
    // The server lives through all three rounds, so the expected count grows by one each time and
    // back() is the current road's request.
    ASSERT_EQ(server_.RequestCount(), ++requests);
    LxTest::OfxServer::Request request = server_.Requests().back();
    EXPECT_EQ(request.Count("PMTTRNRQ"), 1u);
    EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/MEMO"), memo);
  }
}

TEST_F(SendConsoleTest, GoOnlineAfterALostAnswerSendsWhatWasUnansweredOnceUnderItsIds) {
  Run("pay 'Test Bank' --payee 'Power Co' --amount 42.50 --date " + InAMonth());
  std::ofstream(dir_.File("question.txt")) << "Why was I charged?\n";
  Run("mail 'Test Bank' --compose Checking --subject 'Card fees' --text " +
      LxTest::Quote(dir_.File("question.txt")));
  auto goOnline = [this](const std::string& answers) {
    std::ofstream(dir_.File("answers")) << answers;
    return Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) +
                    " centre 'Test Bank' --go-online --user user1");
  };
  // The bank acts on the session, and its answer never arrives.
  server_.SetFault(LxTest::OfxServer::Fault::kDropAfterRequest);
  RunResult lost = goOnline("PIN=secret1\n");
  EXPECT_NE(lost.status, 0) << lost.out << lost.err;
  ASSERT_EQ(server_.RequestCount(), 1u);
  // A copy of the lost request, whose ids are compared with those of the resend.
  const LxTest::OfxServer::Request first = server_.Requests()[0];
  const std::string payment = first.Field("PMTTRNRQ", "TRNUID");
  const std::string statement = first.Field("STMTTRNRQ", "TRNUID");
  const std::string message = first.Field("MAILTRNRQ", "TRNUID");
  // Without these checks, an id missing from both requests would compare equal below and prove
  // nothing.
  ASSERT_FALSE(payment.empty());
  ASSERT_FALSE(statement.empty());
  ASSERT_FALSE(message.empty());

  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  // Holds answers for two sessions, because the interrupted one is completed first and the run may
  // then go online again for its own work. For the same reason the count below is a minimum.
  RunResult again = goOnline("PIN=secret1\nClose\nPIN=secret1\nClose\n");
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  // The same payment and message acted on once by the bank.
  ASSERT_GE(server_.RequestCount(), 2u);
  const LxTest::OfxServer::Request resent = server_.Requests()[1];
  EXPECT_EQ(resent.Field("PMTTRNRQ", "TRNUID"), payment) << again.out;
  EXPECT_EQ(resent.Field("MAILTRNRQ", "TRNUID"), message) << again.out;
  EXPECT_EQ(resent.Field("STMTTRNRQ", "TRNUID"), statement) << again.out;
  EXPECT_TRUE(Has(again.out, "The interrupted connection was completed first:")) << again.out;
  // Four requests: the payment, the message, and one statement for each of the two linked
  // accounts.
  EXPECT_TRUE(Has(again.out, "4 requests were sent again as before.")) << again.out;
  size_t payments = 0;
  size_t messages = 0;
  for (const LxTest::OfxServer::Request& r : server_.Requests()) {
    payments += r.Count("PMTTRNRQ");
    messages += r.Count("MAILTRNRQ");
  }
  // One in the lost session and one in the resend. A third would mean that a later session sent
  // the payment again.
  EXPECT_EQ(payments, 2u) << "the payment once more, under its id";
  EXPECT_EQ(messages, 2u);
  // The server's own count of repeated requests agrees with the four that the console reports.
  EXPECT_EQ(server_.Repeats().size(), 4u);
  EXPECT_TRUE(HasLine(Run("register Checking"), {"Power Co", "-42.50", "sent, held by the bank"}));
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "No requests are waiting"));

  // Nothing is left to send again.
  RunResult third = goOnline("PIN=secret1\nClose\n");
  ASSERT_EQ(third.status, 0) << third.out << third.err;
  EXPECT_EQ(server_.Requests().back().Count("PMTTRNRQ"), 0u);
  EXPECT_EQ(server_.Requests().back().Count("MAILTRNRQ"), 0u);
}

TEST_F(SendConsoleTest, CentreGoOnlineRefusesABankItDoesNotKnowAndNeedsTheBank) {
  RunResult unknown = Lorvanix("centre 'No Such Bank' --go-online");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(Has(unknown.err, "no online bank named No Such Bank")) << unknown.err;
  RunResult bare = Lorvanix("centre --go-online");
  EXPECT_EQ(bare.status, 2);
  EXPECT_TRUE(Has(bare.err, "--go-online needs the bank")) << bare.err;
  // Both commands must be refused before any connection is made.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(SendConsoleTest, AnInquiryTheBankAnswersCanceledOrFailedStopsThePaymentAndSaysSo) {
  struct Row {
    const char* code;
    const char* why;
  };
  // Each round queues a payment of its own, so its id separates this round's register row from
  // that of the other round.
  for (const Row r : {Row{"CANCELEDON", "was canceled"}, Row{"FAILEDON", "failed"}}) {
    SCOPED_TRACE(r.code);
    std::string paid = Run("pay 'Test Bank' --payee 'Power Co' --amount 61 --date " + InAMonth());
    size_t at = paid.find("Payment ");
    ASSERT_NE(at, std::string::npos) << paid;
    const std::string id = std::to_string(std::stoi(paid.substr(at + 8)));
    ASSERT_EQ(Send("PIN=secret1\n").status, 0);
    // Does two things: it shows the status known so far and queues the question that the next send
    // carries to the bank.
    std::string asked = Run("inquiry 'Test Bank' --payment " + id);
    EXPECT_TRUE(Has(asked, "Scheduled for delivery")) << asked;

    LxTest::OfxServer::InstructionAnswer answer;
    answer.processingCode = r.code;
    server_.SetInstructionAnswer("PMTINQTRNRQ", answer);
    RunResult sent = Send("PIN=secret1\n");
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;

    std::string reg = Run("register Checking");
    // The id is among the words because the payee and the amount are the same in both rounds.
    EXPECT_TRUE(HasLine(reg, {id.c_str(), "Power Co", "-61.00", "sent, stopped"})) << reg;
    EXPECT_FALSE(HasLine(reg, {id.c_str(), "held by the bank"})) << reg;
    std::string alerts = Run("alerts 'Test Bank'");
    EXPECT_TRUE(HasLine(alerts, {"61.00", "Power Co", r.why})) << alerts;
    // Both codes end in the same stored status: a payment that failed is also shown as Canceled,
    // and only the alert tells the two apart.
    std::string again = Run("inquiry 'Test Bank' --payment " + id);
    EXPECT_TRUE(Has(again, "Canceled")) << again;
    EXPECT_FALSE(Has(again, "Scheduled for delivery")) << again;
    // Puts the default answer back, so this round's code does not carry over to the next round's
    // first send.
    server_.SetInstructionAnswer("PMTINQTRNRQ", LxTest::OfxServer::InstructionAnswer());
  }
}

TEST_F(SendConsoleTest, TheBanksReplyToAnInquiryMessageShowsInTheInbox) {
  std::string paid = Run("pay 'Test Bank' --payee 'Power Co' --amount 18 --date " + InAMonth());
  size_t at = paid.find("Payment ");
  ASSERT_NE(at, std::string::npos) << paid;
  const std::string id = std::to_string(std::stoi(paid.substr(at + 8)));
  ASSERT_EQ(Send("PIN=secret1\n").status, 0);
  // With --text the inquiry goes to the bank as a message, so the reply is set on PMTMAILTRNRQ and
  // not on PMTINQTRNRQ as in the test above.
  Run("inquiry 'Test Bank' --payment " + id + " --text 'Has it been delivered?'");

  LxTest::OfxServer::InstructionAnswer answer;
  answer.mailReply = "The payment reached Power Co on the due date.";
  server_.SetInstructionAnswer("PMTMAILTRNRQ", answer);
  RunResult sent = Send("PIN=secret1\n");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_TRUE(Has(sent.out, "The financial institution's reply is in the inbox.")) << sent.out;
  std::string inbox = Run("inbox 'Test Bank'");
  EXPECT_TRUE(HasLine(inbox, {"inquiry answer", "(new)"})) << inbox;

  // A second send asks nothing again and files no second answer.
  ASSERT_EQ(Send("PIN=secret1\n").status, 0);
  std::string later = Run("inbox 'Test Bank'");
  // The first and the last occurrence are at the same place only if the text appears no more than
  // once.
  EXPECT_EQ(later.find("inquiry answer"), later.rfind("inquiry answer")) << later;

  // A plain message's reply is a message of the bank.
  std::ofstream(dir_.File("question.txt")) << "Why was I charged?\n";
  Run("mail 'Test Bank' --compose Checking --subject 'Card fees' --text " +
      LxTest::Quote(dir_.File("question.txt")));
  LxTest::OfxServer::InstructionAnswer fees;
  fees.mailReply = "The fee was refunded.";
  // A message that is not about a payment is answered under a different request name, and its
  // reply is listed as "message" instead of "inquiry answer".
  server_.SetInstructionAnswer("MAILTRNRQ", fees);
  ASSERT_EQ(Send("PIN=secret1\n").status, 0);
  EXPECT_TRUE(HasLine(Run("inbox 'Test Bank'"), {"message", "(new)"}));
}

TEST_F(SendConsoleTest, SendAfterALostAnswerSaysWhatItCompletedAndWhatStillWaits) {
  const std::string due = InAMonth();
  // The bank acts on a send whose answer never arrives; another payment is queued after it.
  Run("pay 'Test Bank' --payee 'Power Co' --amount 42.50 --date " + due);
  server_.SetFault(LxTest::OfxServer::Fault::kDropAfterRequest);
  // Status 2 marks a send that failed outright. It differs from the 1 expected below, where the
  // send did part of its work.
  EXPECT_EQ(Send("PIN=secret1\n").status, 2);
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  // The id under which the bank has already acted on the payment. The resend must use it again, or
  // the bank would take it for a second payment.
  const std::string inFlight = server_.Requests()[0].Field("PMTTRNRQ", "TRNUID");
  Run("pay 'Test Bank' --payee 'Power Co' --amount 7.25 --date " + due);

  // The send completes the connection, resending the payment under its id, and stops there.
  RunResult r = Send("PIN=secret1\nClose\n");
  // Status 1 because the old connection was completed but the 7.25 payment, queued after it, still
  // waits; the error output has to name that payment and the command that sends it.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "The last online connection with Test Bank was not completed")) << r.out;
  EXPECT_TRUE(Has(r.out, "The interrupted connection with Test Bank was completed")) << r.out;
  EXPECT_FALSE(Has(r.err, "did not complete")) << r.err;
  EXPECT_TRUE(Has(r.err,
                  "1 request waiting for Test Bank was not sent:\n  Payment to Power Co "
                  "for 7.25 on " +
                      due))
      << r.err;
  EXPECT_TRUE(Has(r.err, "done in part: lorvanix send 'Test Bank' sends it")) << r.err;
  ASSERT_EQ(server_.RequestCount(), 2u);
  // Only the 42.50 payment is in the resent session; the newer one must not be slipped in with it.
  EXPECT_EQ(server_.Requests()[1].Count("PMTTRNRQ"), 1u);
  EXPECT_EQ(server_.Requests()[1].Field("PMTTRNRQ", "TRNUID"), inFlight);

  // What it names is sent by the next send, once.
  r = Send("PIN=secret1\nClose\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Send to Test Bank completed.")) << r.out;
  ASSERT_EQ(server_.RequestCount(), 3u);
  // The third session carries the payment that was left waiting, recognised by its amount.
  EXPECT_EQ(server_.Requests()[2].Field("PMTTRNRQ", "PMTRQ/PMTINFO/TRNAMT"), "7.25");

  // With nothing queued after the lost answer, completing the connection does all there was.
  Run("pay 'Test Bank' --payee 'Power Co' --amount 9.10 --date " + due);
  server_.SetFault(LxTest::OfxServer::Fault::kDropAfterRequest);
  EXPECT_EQ(Send("PIN=secret1\n").status, 2);
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  r = Send("PIN=secret1\nClose\n");
  // The same recovery as before, but with nothing queued behind it, so the status is 0 and not 1.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Nothing else waits to be sent to Test Bank.")) << r.out;
  EXPECT_TRUE(HasLine(Run("register Checking"), {"Power Co", "-9.10", "sent, held by the bank"}));
  EXPECT_TRUE(Has(Run("outbox 'Test Bank'"), "No requests are waiting"));
}
