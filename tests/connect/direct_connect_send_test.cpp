// The Direct Connect send against the loopback bank: a payment, a transfer and a message go
// with the statement requests in one request, and each answer (accepted, refused, a payee
// the bank names its own way, a dropped connection) reaches the register, the engine's store,
// the mail records and the summary; a refusal leaves the register as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/recovery.h"
#include "host/toollib/locks.h"

#include "connect/connect_test_support.h"
#include "connect/direct_connect_controller.h"
#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "payments/alerts.h"
#include "payments/bank_messages.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"

namespace {

using ConnectTest::kBank;
using Answer = LxTest::OfxServer::InstructionAnswer;

// Drives the whole send from outside: a test writes payments, transfers, messages or payee changes
// through the fixture, sets what the loopback server will answer, queues the user's replies and
// then calls Send or the controller's GoOnline. It checks the request the server received first,
// then rereads the register, the payee store, the mail records and the alerts. Objects made before
// a send are copies, so results show only after a Reread or a fresh lookup. Queued replies must
// match the prompts in order, which is why each send is preceded by its own PIN reply.
class DirectConnectSendTest : public ConnectTest::Fixture {
 protected:
  // The console's Send: the result code and the summary's (or the error's) text.
  int32_t Send(std::string* text = nullptr) {
    // Zero-filled, so the buffer reads as an empty string when the send writes no text.
    std::vector<char> result(32000, '\0');
    int32_t sent =
        LXBSendToBank(kBank, nullptr, nullptr, result.data(), static_cast<uint32_t>(result.size()));
    // Replaces what the string held, so a test that sends several times with one variable sees
    // only the latest text.
    if (text) *text = result.data();
    return sent;
  }

  // The register's transaction headers without their write counts.
  static std::vector<std::string> Headers() {
    // A row is text with fields parted by '|', and the last field is cut off: "7|x|3" becomes
    // "7|x". Each row needs at least one '|', since erase throws on the npos that rfind gives
    // otherwise.
    std::vector<std::string> rows = Host::CompanyTableRows("reg_trans");
    for (std::string& row : rows) row.erase(row.rfind('|'));
    return rows;
  }

  // EXPECT_TRUE does not end the helper, so a failed lookup is reported and the default record
  // still comes back to the caller.
  static StoredMailRecord Mail(uint32_t id) {
    StoredMailRecord record;
    EXPECT_TRUE(GetMailRecord(kMailTypeHomeBanking, id, record));
    return record;
  }
};

// Thirteen days after the fixture's clock and a business day, so it goes out without a date
// warning.
const DateType32 kDue(3, 15, 2027);  // a Monday

// Answers as the scripted user does, and notes whether the send held its exclusive-use
// context when the PIN was asked; can throw there instead, as a failing host call would.
class PinProbe : public Host::User {
 public:
  // Keeps a reference to the inner user, which must outlive the probe.
  PinProbe(Host::User& inner, bool throws) : m_inner(inner), m_throws(throws) {}
  Host::Answer Ask(const Host::Prompt& prompt) override {
    // The PIN prompt is known by its title. The lock is noted before the throw, so the reading can
    // still be checked after the exception.
    if (prompt.title.find("Access to") != std::string::npos) {
      m_heldAtPin = OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect) != 0;
      if (m_throws) throw std::runtime_error("the PIN dialog failed");
    }
    // Every prompt that does not throw goes on to the inner user, so its queued replies are used
    // up in the same order as without the probe.
    return m_inner.Ask(prompt);
  }
  // Also false when no PIN was asked, so a true value proves both that the prompt came and that
  // the context was held then.
  bool HeldAtPin() const { return m_heldAtPin; }

 private:
  Host::User& m_inner;
  bool m_throws;
  bool m_heldAtPin = false;
};

}  // namespace

// The full accepted path in multi-user mode: three kinds of item go out with the statements, and
// each accepted item is then followed back to its own record.
TEST_F(DirectConnectSendTest, PaymentTransferAndMessageGoWithTheStatementsInOneRequest) {
  // A memo that is not empty also sets the transmit flag in Payment, which is what lets the test
  // look for MEMO in the request.
  TargType payment = Payment(2500, kDue, "Account 778899, March");
  TargType transfer = Transfer(10000);
  uint32_t message = LXBQueueBankMessage(kBank, 0, "Card fees", "Why was I charged?\nThanks");
  ASSERT_NE(message, 0u);
  Answer accepted;
  // Fifteen characters, longer than what the register keeps: without the first four, "0000", it
  // becomes the "01234567890" expected below.
  accepted.checkNumber = "000001234567890";
  server_.SetInstructionAnswer("PMTTRNRQ", accepted);
  // Closes and reopens the company, so the items are recorded before it and the exclusive-use
  // question becomes the first prompt of the send.
  OpenMultiUser();
  user_.Queue("Yes");  // exclusive use
  user_.Queue("OK");   // the bank takes no bill details
  user_.Queue("PIN=secret1");
  PinProbe probe(user_, false);
  // The probe is a local object, so TearDown puts user_ back before it does anything else.
  Host::SetUser(&probe);

  std::string text;
  ASSERT_EQ(Send(&text), 1) << text;
  EXPECT_TRUE(probe.HeldAtPin());
  // Has to be an ASSERT, because the next line indexes the first request.
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  // One statement request for each account linked at this bank, checking and savings.
  EXPECT_EQ(request.Count("STMTTRNRQ"), 2u);
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/BANKACCTFROM/ACCTID"), "1234567890");
  // The register line holds -2500 cents, as money leaving checking; the request carries the amount
  // without the sign.
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/TRNAMT"), "25.00");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/PAYEE/NAME"), "Power Company");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/PAYEE/POSTALCODE"), "62701");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/PAYACCT"), "PWR-778899");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/DTDUE"), "20270315");
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/MEMO"), "Account 778899, March");
  EXPECT_EQ(request.Field("INTRATRNRQ", "INTRARQ/XFERINFO/BANKACCTTO/ACCTID"), "5555000011");
  EXPECT_EQ(request.Field("INTRATRNRQ", "INTRARQ/XFERINFO/TRNAMT"), "100.00");
  // The transfer was recorded for March 2, the clock's today, but goes out dated March 3. The
  // register date is expected to follow, as checked below.
  EXPECT_EQ(request.Field("INTRATRNRQ", "INTRARQ/XFERINFO/DTDUE"), "20270303");
  EXPECT_EQ(request.Field("MAILTRNRQ", "MAILRQ/MAIL/SUBJECT"), "Card fees");
  EXPECT_EQ(request.Field("MAILTRNRQ", "MAILRQ/MAIL/USERID"), "user1");

  TargType paid = Reread(payment);
  // The payment's state, document number and electronic type are separate marks of the same
  // accepted answer, so each is checked by itself.
  EXPECT_EQ(paid.GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(paid.GetDocument(), "01234567890") << "the last 11 characters";
  EXPECT_EQ(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()), kTxTypeAtBank);
  TargType moved = Reread(transfer);
  EXPECT_EQ(moved.GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(moved.GetDocument(), "OXfr");
  EXPECT_EQ(moved.GetDate(), DateType32(3, 3, 2027));
  EXPECT_EQ(Mail(message).state, 1) << "sent";
  EXPECT_NE(text.find("The financial institution accepted the payment"), std::string::npos) << text;
  // The counterpart of HeldAtPin: the context was held at the PIN prompt and must be free once the
  // send returns.
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
}

// Compares whole tables before and after a refused send, so a change to any row of them is caught,
// not only one to the items sent.
TEST_F(DirectConnectSendTest, RefusedItemsLeaveTheRegisterAsItWasWithTheBanksMessage) {
  TargType payment = Payment(4000, kDue);
  TargType transfer = Transfer(2500);
  uint32_t message = LXBQueueBankMessage(kBank, 0, "Address", "I moved.");
  Answer refused;
  // One Answer is refilled for the three kinds: the code stays the same and the message changes,
  // so the summary must show each refusal with its own text.
  refused.code = 2012;
  refused.message = "Account closed to payments";
  server_.SetInstructionAnswer("PMTTRNRQ", refused);
  refused.message = "Transfers are suspended";
  server_.SetInstructionAnswer("INTRATRNRQ", refused);
  refused.message = "Mail is not taken";
  server_.SetInstructionAnswer("MAILTRNRQ", refused);
  // Taken after the items are recorded and before the send. Headers leaves out the write counts,
  // so a header saved again with the same content still compares equal.
  const std::vector<std::string> before[] = {Headers(), Host::CompanyTableRows("reg_targets"),
                                             Host::CompanyTableRows("reg_trans_state")};
  user_.Queue("PIN=secret1");

  std::string text;
  Send(&text);
  ASSERT_EQ(server_.RequestCount(), 1u);
  for (const char* said :
       {"Account closed to payments", "Transfers are suspended", "Mail is not taken"})
    EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateToSend);
  EXPECT_EQ(Reread(payment).GetDocument(), "");
  // No electronic type at all: a refused payment must not look like one the bank holds.
  EXPECT_EQ(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()), 0);
  EXPECT_EQ(Reread(transfer).GetOnlineState(), kOnlineStateToSend);
  EXPECT_EQ(Headers(), before[0]);
  EXPECT_EQ(Host::CompanyTableRows("reg_targets"), before[1]);
  EXPECT_EQ(Host::CompanyTableRows("reg_trans_state"), before[2]);
  EXPECT_NE(Mail(message).state, 1) << "not sent";

  // Waiting as before, they go again with the next send.
  server_.SetInstructionAnswer("PMTTRNRQ", Answer{});
  // A default Answer carries no refusal, so the same items that were turned down are now accepted
  // without being entered again.
  server_.SetInstructionAnswer("INTRATRNRQ", Answer{});
  server_.SetInstructionAnswer("MAILTRNRQ", Answer{});
  user_.Queue("PIN=secret1");
  ASSERT_EQ(Send(&text), 1) << text;
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(Reread(transfer).GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(Mail(message).state, 1);
}

// The bank's answer carries its own id, name and lead days for the payee, and these must end up in
// the engine's payee record as well as in the summary.
TEST_F(DirectConnectSendTest, PayeeTheBankNamesItsOwnWayReachesThePayeeFile) {
  Payment(1800, kDue);
  Answer renamed;
  renamed.payeeId = "P-0042";
  renamed.payeeName = "SPRINGFIELD POWER CO";
  renamed.daysToPay = 6;
  renamed.payeeListId = "L-17";
  server_.SetInstructionAnswer("PMTTRNRQ", renamed);
  user_.Queue("PIN=secret1");

  std::string text;
  ASSERT_EQ(Send(&text), 1) << text;
  EXPECT_NE(text.find("names the payee \"SPRINGFIELD POWER CO\""), std::string::npos) << text;
  BpPayee payee;
  // Looks the payee up by the host's name record number, which Payee also gave the engine as the
  // payee id.
  ASSERT_TRUE(VEBEPay().GetCache(payee_, &payee));
  EXPECT_EQ(payee.GetStandardName(), "SPRINGFIELD POWER CO");
  EXPECT_EQ(payee.GetBankPayeeID(), "P-0042");
  // Payee set 2 and 4 as this bank's figures, so a 6 can only have come from the answer.
  EXPECT_EQ(payee.GetDaysToPay(ConnectTest::kBid, OEString()), 6);
}

// Covers three sends: one whose answer is cut off, one that completes it, and one that shows
// nothing is left over.
TEST_F(DirectConnectSendTest, DroppedConnectionIsRecoveredByTheNextSend) {
  TargType payment = Payment(2500, kDue);
  server_.SetFault(LxTest::OfxServer::Fault::kCutResponse);
  user_.Queue("PIN=secret1");
  std::string text;
  // The send fails although the server counted the request. This is the uncertain state the rest
  // of the test is about: the bank may have acted, and the client does not know.
  EXPECT_EQ(Send(&text), 0);
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_NE(Reread(payment).GetOnlineState(), kOnlineStateSent) << "no answer taken";
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));

  // The bank may hold it now: the user cannot leave it out of the next send.
  OnlineBankingType& centre = OpenCentre();
  // Guards against an empty pass: without it the loop would succeed when the outbox held no
  // payment at all.
  bool found = false;
  for (size_t i = 0; i < centre.m_outbox->Count(); ++i) {
    auto* item = static_cast<OutboxListItem*>(centre.m_outbox->At(i));
    if (item->GetItemKind() != OutboxListItem::kItemPayment) continue;
    found = true;
    EXPECT_TRUE(OnlinePayment::LXBIsOLTransPending(item->GetID()));
    ASSERT_TRUE(item->IsSelected());
    // Toggling would normally clear the tick. On a pending payment it must change nothing, so that
    // the next send finds out what became of it.
    item->ToggleSelected();
    EXPECT_TRUE(item->IsSelected());
  }
  EXPECT_TRUE(found);
  CloseCentre();

  // The next send first completes the interrupted connection and stops there: its statements
  // and the payment sent again as they were, the payment under the id it went under.
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  user_.Queue("PIN=secret1");
  // Zero again, because this connection only completes the old one. The three requests in the text
  // are the two statements and the payment.
  EXPECT_EQ(Send(&text), 0);
  EXPECT_NE(text.find("was completed: 3 requests were sent again"), std::string::npos) << text;
  ASSERT_EQ(server_.RequestCount(), 2u);
  // The same TRNUID lets the bank recognise the payment as one it may already have; a new id could
  // make it pay twice.
  EXPECT_EQ(server_.Requests()[1].Field("PMTTRNRQ", "TRNUID"),
            server_.Requests()[0].Field("PMTTRNRQ", "TRNUID"));
  TargType paid = Reread(payment);
  EXPECT_EQ(paid.GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()), kTxTypeAtBank);
  // Answered: the send after it has no payment to send again.
  user_.Queue("PIN=secret1");
  ASSERT_EQ(Send(&text), 1) << text;
  // Looks at the last request only, since the server keeps the earlier ones that did carry the
  // payment.
  EXPECT_EQ(server_.Requests().back().Count("PMTTRNRQ"), 0u);
}

// Each row leaves the send at a different point, and all must end alike: context free, nothing at
// the server, the centre's entry command posted.
TEST_F(DirectConnectSendTest, ContextIsReleasedAndTheCentreOpensOnEveryWayOut) {
  struct Row {
    const char* name;
    bool untick;   // nothing selected
    bool withPin;  // the PIN is given
    bool throws;   // the PIN dialog throws
  };
  const Row kRows[] = {{"nothing selected", true, false, false},
                       {"PIN cancelled", false, false, false},
                       {"error thrown in the send", false, false, true}};
  // One payment serves all three rows, because none of them gets as far as sending it.
  TargType payment = Payment(2500, kDue);
  OpenMultiUser();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    // Drops commands left from the row before, so the entry command found below belongs to this
    // row.
    Host::TakePostedCommands();
    user_.Queue("Yes");  // exclusive use
    if (!r.untick) user_.Queue("OK");
    PinProbe probe(user_, r.throws);
    Host::SetUser(&probe);
    OnlineBankingType& centre = OpenCentre();
    // The condition includes r.untick, so the loop does nothing in the other rows and their items
    // stay ticked.
    for (size_t i = 0; r.untick && i < centre.m_outbox->Count(); ++i) {
      auto* item = static_cast<OutboxListItem*>(centre.m_outbox->At(i));
      if (item->IsSelected()) item->ToggleSelected();
    }
    bool sent = true;
    // Either ending is accepted, false returned or the exception let through. What counts is the
    // state checked afterwards.
    try {
      sent = DirectConnectController::GoOnline(*centre.m_outbox, *centre.m_bankContext);
    } catch (const std::runtime_error&) {
      sent = false;  // whether the host's dialog lets it through is the host's
    }
    EXPECT_FALSE(sent);
    // The probe goes out of scope at the end of each pass, so user_ must be back in place before
    // then.
    Host::SetUser(&user_);
    EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
    EXPECT_EQ(server_.RequestCount(), 0u);
    std::vector<std::string> shown = Shown();
    // Compared with r.untick so it works both ways: the message must appear in the first row and
    // must not in the others.
    EXPECT_EQ(AnyContains(shown, "You haven't selected anything to send"), r.untick);
    // Shows that the context really had been taken, without which finding it free afterwards would
    // prove nothing. With nothing selected the row makes no claim about the PIN.
    if (!r.untick) {
      EXPECT_TRUE(probe.HeldAtPin());
    }
    Host::PumpMessages();
    bool entered = false;
    for (const Host::PostedCommand& c : Host::TakePostedCommands())
      entered = entered || c.command == 757;
    EXPECT_TRUE(entered) << "the centre entry message";
    CloseCentre();
    // Gives exclusive use back so that the next row is asked for it again and uses up its own
    // "Yes".
    OLBLockMgr::ReleaseExclusiveUse(0, CAccnt());
    OLBLockMgr::SetLockStatus(OLBLockMgr::kLockNotHeld);
  }
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateToSend);
}

// Three payments, two with dates that must move: each moved date is warned of once, and the new
// date must reach both the register and the request.
TEST_F(DirectConnectSendTest, PaymentDatesTheBankCannotHonourAreMovedWithAWarningEach) {
  // A Saturday moves to the Friday before; a date past a year ahead to the last one allowed.
  TargType weekend = Payment(1000, DateType32(3, 13, 2027));
  // With the clock at March 2, 2027, this lies about three months beyond the year allowed.
  TargType farAhead = Payment(2000, DateType32(6, 1, 2028));
  TargType fine = Payment(3000, kDue);
  // One OK for each warning; the third payment needs none, so the PIN comes next.
  user_.Queue("OK");
  user_.Queue("OK");
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Send(&text), 1) << text;
  std::vector<std::string> shown = Shown();
  std::vector<std::string> warnings;
  for (const std::string& t : shown)
    if (t.find("will be changed") != std::string::npos) warnings.push_back(t);
  // Must stop the test here, because both entries are indexed below.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Payment to Power Company for 10.00 on 03/13/2027\n\n03/13/2027 is "
                             "not a business day. The date will be changed to 03/12/2027."),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("You can only schedule payments up to a year in advance."),
            std::string::npos)
      << warnings[1];
  EXPECT_EQ(Reread(weekend).GetDate(), DateType32(3, 12, 2027));
  // March 2, 2028 at the latest, one year on from the clock. Only the upper bound is checked, not
  // the exact day.
  EXPECT_LT(Reread(farAhead).GetDate(), DateType32(3, 3, 2028));
  EXPECT_EQ(Reread(fine).GetDate(), kDue);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Count("PMTTRNRQ"), 3u);
  // The request holds three payments, so the body is searched for the moved date whichever of them
  // carries it.
  EXPECT_NE(request.body.find("<DTDUE>20270312"), std::string::npos);
}

// Each row sends a payment of its own first, then asks to stop it and sends again; only the bank's
// code decides whether it ends voided or as it was.
TEST_F(DirectConnectSendTest, StopPaymentConfirmedVoidsThePaymentAndRefusedIsWithdrawn) {
  struct Row {
    const char* name;
    int code;  // the bank's answer to the cancellation
  };
  for (const Row r : {Row{"refused", 2000}, Row{"confirmed", 0}}) {
    SCOPED_TRACE(r.name);
    TargType payment = Payment(6100, kDue);
    user_.Queue("PIN=secret1");
    std::string text;
    ASSERT_EQ(Send(&text), 1) << text;
    // The stop is asked for a payment the bank already holds, so the first send must have got that
    // far.
    ASSERT_EQ(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()), kTxTypeAtBank);

    OnlinePayment::MakeStopPayment(payment.GetThisTarg());
    ASSERT_TRUE(OnlinePayment::IsStopPaymentPending(payment.GetThisTarg()));
    Answer cancel;
    cancel.code = r.code;
    cancel.message = "Too late to stop";
    server_.SetInstructionAnswer("PMTCANCTRNRQ", cancel);
    // The server's count runs on across the rows, so the second send is measured from here.
    size_t before = server_.RequestCount();
    user_.Queue("PIN=secret1");
    Send(&text);
    ASSERT_EQ(server_.RequestCount(), before + 1);
    // The cancellation has to name the payment by the id the bank's server gave it.
    EXPECT_EQ(server_.Requests().back().Field("PMTCANCTRNRQ", "PMTCANCRQ/SRVRTID").empty(), false);
    // Holds for both answers: a refused stop is withdrawn too and does not wait for another send.
    EXPECT_FALSE(OnlinePayment::IsStopPaymentPending(payment.GetThisTarg()));
    TargType after = Reread(payment);
    if (r.code == 0) {
      EXPECT_EQ(after.GetStrMemo(), "VOID: by request of online banking payment");
      EXPECT_TRUE(after.GetAmount().IsEmpty()) << "a voided payment";
    } else {
      // After a refusal the amount and the sent state stand, and the bank's reason is shown.
      EXPECT_NE(text.find("Too late to stop"), std::string::npos) << text;
      EXPECT_EQ(after.GetAmount(), payment.GetAmount());
      EXPECT_EQ(after.GetOnlineState(), kOnlineStateSent);
    }
  }
}

// The same kind of answer is read under five date models, which decide whether the bank's date or
// the user's goes in the register and whether a delivery date is kept.
TEST_F(DirectConnectSendTest, AcceptedPaymentDatesReachTheRegisterByTheBanksModel) {
  // The bank processes the payment due Monday March 15 on Friday March 12.
  struct Row {
    short model;
    DateType32 date;
    DateType32 delivery;  // null: none
  };
  const DateType32 kProcessed(3, 12, 2027);
  const Row kRows[] = {
      {1, kProcessed, DateType32()},
      {2, kProcessed, DateType32()},
      {3, kDue, DateType32()},
      {4, kProcessed, kDue},
      // The payment date and three business days on for delivery (the profile's days-with).
      {5, kDue, DateType32(3, 18, 2027)},
  };
  Answer early;
  for (const Row& r : kRows) {
    SCOPED_TRACE("model " + std::to_string(r.model));
    EBBankProfile bank;
    // Reads the stored profile and changes two fields, so the server's address and the other
    // settings of the fixture stay.
    ASSERT_TRUE(EBCache::GetBankProfile(ConnectTest::kBid, bank));
    bank.pmtDateModel = r.model;
    bank.daysWith = 3;
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    // Under model 5 the request carries the processing date; its answer names the due date.
    early.processingDate = r.model == 5 ? "20270315" : "20270312";
    server_.SetInstructionAnswer("PMTTRNRQ", early);
    // Amounts run from 20.01 to 20.05, so the payments can be told apart. Under model 5 the user
    // enters the delivery date, March 18; three business days back is Monday March 15, the date
    // expected on the transaction.
    TargType payment = Payment(2000 + r.model, r.model == 5 ? DateType32(3, 18, 2027) : kDue);
    user_.Queue("PIN=secret1");
    std::string text;
    ASSERT_EQ(Send(&text), 1) << text;
    TransTag trans;
    // Read by transaction number, because the dates under test are on the master line and Reread
    // returns a single target.
    ASSERT_EQ(trans.ReadTrans(payment.GetTransNum(), 0, 0), 1);
    EXPECT_EQ(trans.GetMaster()->GetDate(), r.date);
    EXPECT_EQ(trans.GetMaster()->GetDeliveryDate(), r.delivery);
    EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateSent);
  }
}

// A payment the bank may already hold cannot be left out, so when a lock keeps it from being
// ticked the send has to refuse as a whole.
TEST_F(DirectConnectSendTest, PendingPaymentAnotherUserHoldsStopsTheWholeSend) {
  TargType payment = Payment(2500, kDue);
  server_.SetFault(LxTest::OfxServer::Fault::kCutResponse);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(Send(), 0);
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  // The record of the connection is gone (too old to complete); the payment stays pending.
  ASSERT_EQ(ClearErrorRecovery(kBank), 1);
  // Confirms that clearing the recovery record left the pending mark, which the refusal below
  // depends on.
  ASSERT_TRUE(OnlinePayment::LXBIsOLTransPending(payment.GetThisTarg()));

  // Another user edits the payment the bank may hold: its item cannot be ticked.
  OpenMultiUser();
  std::string theirs = Host::SimulateOtherSession("ann", ::getpid());
  // Everything between this call and ActAsSession("") is done as the other user, so the lock
  // belongs to that session and stands in the way of this one.
  Host::ActAsSession(theirs);
  LockReturnInfoType result;
  // Kept in a variable for the rest of the test, since the lock must still be held when the centre
  // builds its outbox and when GoOnline runs.
  std::unique_ptr<TransLock> held(
      TransLock::AcquireLock(&result, 1, payment.GetTransNum(), -1, 0, 0));
  Host::ActAsSession("");
  ASSERT_TRUE(held);

  user_.SetAffirmativeWhenEmpty(true);
  OnlineBankingType& centre = OpenCentre();
  // Shown also clears the list, so the check after GoOnline sees only what GoOnline said.
  EXPECT_TRUE(AnyContains(Shown(), "being edited by another user"));
  EXPECT_FALSE(DirectConnectController::GoOnline(*centre.m_outbox, *centre.m_bankContext));
  EXPECT_TRUE(AnyContains(Shown(),
                          "You have an item to send which might have already been "
                          "accepted by your financial institution.  Please checkmark "
                          "this item to send so that it can be updated to reflect its "
                          "current status."));
  // The one request is that of the cut connection at the start.
  EXPECT_EQ(server_.RequestCount(), 1u) << "nothing sent, the statements neither";
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
}

// Asking for a local file lets GoOnline pass its early steps with nothing ticked; the log shows
// how far it went and the server that no session began.
TEST_F(DirectConnectSendTest, NothingTickedWithALocalFileAskedForRunsTheChecksButNoSession) {
  Module().onlineManager->SetLocalSessionRequest(1);
  OnlineBankingType& centre = OpenCentre();
  for (size_t i = 0; i < centre.m_outbox->Count(); ++i) {
    auto* item = static_cast<OutboxListItem*>(centre.m_outbox->At(i));
    if (item->IsSelected()) item->ToggleSelected();
  }
  // Clears the log and the messages from building the centre, so what is found below comes from
  // GoOnline.
  Host::TakeLogLines();
  Shown();
  EXPECT_FALSE(DirectConnectController::GoOnline(*centre.m_outbox, *centre.m_bankContext));
  EXPECT_TRUE(AnyContains(Shown(), "You haven't selected anything to send from your outbox."));
  EXPECT_TRUE(Host::LogContains("Success - No Error Recovery Needed"));
  EXPECT_TRUE(Host::LogContains("is due for an update")) << "the directory refresh ran";
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_EQ(Module().onlineManager->GetLocalSessionRequest(), 1) << "left for the local session";
  Module().onlineManager->SetLocalSessionRequest(0);
}

// ---- payees -----------------------------------------------------------------------------------

namespace {

using PayeeChange = LxTest::OfxServer::PayeeChange;

// Returns a copy: changes to it reach the payee file only through AddPayee.
BpPayee EnginePayee(int32_t id) {
  BpPayee payee;
  EXPECT_EQ(GetPayeeById(id, &payee), 1);
  return payee;
}

// The payee as the bank listed it before, with a change of the client's to send.
void MarkPayee(int32_t id, int send, const char* listId) {
  // Reads the payee, changes two marks and adds it again under the same id, so its address and
  // bank figures are kept.
  BpPayee payee = EnginePayee(id);
  payee.SetPayeeListID(OEString(listId));
  payee.GetOfxPayee().SetSendStatus(static_cast<uint16_t>(send));
  // An ASSERT in a helper ends only the helper; the calling test is marked failed but runs on.
  ASSERT_EQ(AddPayee(payee), 1);
}

LXBOnlineManager& Manager() { return *Module().onlineManager; }

}  // namespace

// Runs one payee through each kind of change and checks the request chosen, the marks left on the
// payee and the summary. What is sent depends on the list id as well as the mark: a modification
// with an empty list id goes as PAYEETRNRQ.
TEST_F(DirectConnectSendTest, PayeeChangesGoWithTheSendAndTheAnswersReachThePayeeFile) {
  using Ofx = BpPayee::OfxPayee;
  struct Case {
    const char* name;
    int send;
    const char* listId;
    int refusal;  // the bank's code, 0 accepted
    const char* request;
    const char* listIdAfter;  // nullptr: the payee is gone
    int sendAfter;
    const char* summary;
  };
  const Case kCases[] = {
      {"added", Ofx::kSendAdd, "", 0, "PAYEETRNRQ", "LST-7", Ofx::kSendNothing,
       "The payee Power Company was added."},
      {"changed", Ofx::kSendModify, "LST-7", 0, "PAYEEMODTRNRQ", "LST-7", Ofx::kSendNothing,
       "The changes to the payee Power Company were taken."},
      {"a change the bank never listed goes as an addition", Ofx::kSendModify, "", 0, "PAYEETRNRQ",
       "LST-7", Ofx::kSendNothing, "was added"},
      {"deleted", Ofx::kSendDelete, "LST-7", 0, "PAYEEDELTRNRQ", nullptr, 0,
       "The payee Power Company was deleted."},
      {"refused", Ofx::kSendAdd, "", 10500, "PAYEETRNRQ", "", Ofx::kSendAdd,
       "Payees in Illinois are not taken"},
  };
  // Written back at the start of each case, because a case leaves new ids on the payee or, after a
  // deletion, no payee at all.
  const BpPayee original = EnginePayee(payee_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(AddPayee(original), 1);
    MarkPayee(payee_, c.send, c.listId);
    // All three kinds get the same answer, so a change sent as the wrong kind shows up in the
    // request count and not as a lack of an answer.
    for (const char* kind : {"PAYEETRNRQ", "PAYEEMODTRNRQ", "PAYEEDELTRNRQ"}) {
      Answer how;
      how.payeeListId = "LST-7";
      how.payeeId = "PAY-7";
      if (c.refusal) {
        how.code = c.refusal;
        how.message = "Payees in Illinois are not taken";
      }
      server_.SetInstructionAnswer(kind, how);
    }
    Transfer(500);  // something of the outbox to send with
    size_t before = server_.RequestCount();
    user_.Queue("PIN=secret1");
    std::string text;
    Send(&text);
    ASSERT_EQ(server_.RequestCount(), before + 1) << text;
    LxTest::OfxServer::Request request = server_.Requests().back();
    EXPECT_EQ(request.Count(c.request), 1u) << text;
    EXPECT_EQ(request.Count("PAYEESYNCRQ"), 1u) << "the bank's payee list comes along";
    // The address sits under PAYEERQ in an addition and under PAYEEMODRQ in a modification; a
    // deletion has no address and names the payee by list id alone.
    if (c.send != Ofx::kSendDelete) {
      EXPECT_EQ(request.Field(c.request, c.send == Ofx::kSendAdd || !*c.listId
                                             ? "PAYEERQ/PAYEE/POSTALCODE"
                                             : "PAYEEMODRQ/PAYEE/POSTALCODE"),
                "62701");
    } else {
      EXPECT_EQ(request.Field(c.request, "PAYEEDELRQ/PAYEELSTID"), "LST-7");
    }
    BpPayee after;
    if (!c.listIdAfter) {
      EXPECT_EQ(GetPayeeById(payee_, &after), 0) << "deleted at the bank, gone here";
    } else {
      ASSERT_EQ(GetPayeeById(payee_, &after), 1);
      EXPECT_STREQ(after.GetPayeeListID().c_str(), c.listIdAfter);
      // After a refusal the mark is still kSendAdd, so the change stays waiting; after acceptance
      // it is kSendNothing.
      EXPECT_EQ(after.GetOfxPayee().GetSendStatus(), c.sendAfter);
      if (!c.refusal && std::string(c.request) == "PAYEETRNRQ") {
        EXPECT_STREQ(after.GetBankPayeeID().c_str(), "PAY-7") << "an addition names the bank's id";
      }
    }
    EXPECT_NE(text.find(c.summary), std::string::npos) << text;
  }
}

// With no list id there is nothing the bank could delete, so the payee is removed here and the one
// request carries only the rest of the send.
TEST_F(DirectConnectSendTest, APayeeDeletedHereThatTheBankNeverListedGoesWithoutARequest) {
  MarkPayee(payee_, BpPayee::OfxPayee::kSendDelete, "");
  Transfer(500);
  user_.Queue("PIN=secret1");
  std::string text;
  Send(&text);
  ASSERT_EQ(server_.RequestCount(), 1u) << text;
  EXPECT_EQ(server_.Requests()[0].Count("PAYEEDELTRNRQ"), 0u);
  BpPayee gone;
  EXPECT_EQ(GetPayeeById(payee_, &gone), 0);
}

// Two sends: the first brings a changed and a new payee from the bank, the second only what
// happened after them.
TEST_F(DirectConnectSendTest, TheBanksOwnPayeeChangesBecomePayeeAlertsOnce) {
  // The list id is what ties the bank's change to this payee; the names differ.
  MarkPayee(payee_, BpPayee::OfxPayee::kSendNothing, "LST-7");
  PayeeChange changed;
  changed.listId = "LST-7";
  changed.name = "POWER COMPANY";
  changed.addr1 = "PO Box 9";
  changed.city = "Chicago";
  changed.state = "IL";
  changed.postalCode = "60601";
  changed.phone = "3125550100";
  server_.AddPayeeChange(changed);
  // Copies the address from the first change; only the kind, the list id and the name differ.
  PayeeChange added = changed;
  added.kind = PayeeChange::Kind::kAdded;
  added.listId = "LST-99";
  added.name = "WATER WORKS";
  server_.AddPayeeChange(added);
  Transfer(500);
  user_.Queue("PIN=secret1");
  std::string text;
  Send(&text);
  // The first request asks from token 0, which means the bank's whole list of changes.
  EXPECT_EQ(server_.Requests().back().Field("PAYEESYNCRQ", "TOKEN"), "0");

  BpPayee payee = EnginePayee(payee_);
  EXPECT_STREQ(payee.GetAddress1().c_str(), "PO Box 9") << "the bank's data wait in the file";
  EXPECT_STREQ(payee.GetCity().c_str(), "Chicago");
  OLBPayeeAlert* modified = Manager().FindPayeeAlert(static_cast<uint32_t>(payee_));
  ASSERT_NE(modified, nullptr) << text;
  EXPECT_EQ(modified->GetIsModification(), 1);
  EXPECT_EQ(modified->GetBankId(), ConnectTest::kBid);
  EXPECT_EQ(modified->GetUserId(), "user1");
  // The payee new to the client is kept under an id apart from the host's names.
  int32_t fresh = 0;
  // The payee file is read in sequence, so it is opened first, read until GetNextPayee finds no
  // more, and closed before other lookups.
  ASSERT_TRUE(OpenPayeeFile(0));
  BpPayee each;
  while (GetNextPayee(&each))
    if (each.GetPayeeListID() == OEString("LST-99")) fresh = each.GetPayeeId();
  ClosePayeeFile();
  // Also fails when LST-99 was not found, since fresh is then still 0.
  ASSERT_GE(fresh, 10000);
  OLBPayeeAlert* alien = Manager().FindPayeeAlert(static_cast<uint32_t>(fresh));
  ASSERT_NE(alien, nullptr);
  EXPECT_EQ(alien->GetIsModification(), 0);
  EXPECT_EQ(alien->GetTitle(), "Payee named WATER WORKS detected");

  // The next send asks from the token on: nothing again; the bank's deletion withdraws the
  // alert of the payee.
  PayeeChange deleted;
  deleted.kind = PayeeChange::Kind::kDeleted;
  deleted.listId = "LST-7";
  server_.AddPayeeChange(deleted);
  Transfer(600);
  user_.Queue("PIN=secret1");
  Send(&text);
  // Two changes were taken in the first time, so the token moved from 0 to 2 and only the deletion
  // is new.
  EXPECT_EQ(server_.Requests().back().Field("PAYEESYNCRQ", "TOKEN"), "2");
  EXPECT_EQ(Manager().FindPayeeAlert(static_cast<uint32_t>(payee_)), nullptr) << text;
  EXPECT_NE(Manager().FindPayeeAlert(static_cast<uint32_t>(fresh)), nullptr);
  // The payee itself stays in the file after the bank's deletion; it only loses its list id.
  EXPECT_TRUE(EnginePayee(payee_).GetPayeeListID().IsEmpty());
}

// The id a change went under is stored with the payee until an answer comes, so that sending it
// again cannot make a second payee at the bank.
TEST_F(DirectConnectSendTest, APayeeChangeWhoseAnswerWasLostGoesAgainUnderItsOldId) {
  MarkPayee(payee_, BpPayee::OfxPayee::kSendAdd, "");
  Answer how;
  how.payeeListId = "LST-7";
  server_.SetInstructionAnswer("PAYEETRNRQ", how);
  server_.SetFault(LxTest::OfxServer::Fault::kDropAfterRequest);
  Transfer(500);
  user_.Queue("PIN=secret1");
  std::string text;
  Send(&text);
  ASSERT_EQ(server_.RequestCount(), 1u) << text;
  const std::string first = server_.Requests()[0].Field("PAYEETRNRQ", "TRNUID");
  ASSERT_FALSE(first.empty());
  BpPayee pending = EnginePayee(payee_);
  // Still marked to send, with the id and the bank it went to: all three are needed to repeat it
  // properly.
  EXPECT_EQ(pending.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendAdd);
  EXPECT_STREQ(pending.GetOfxPayee().GetSentTrnUid().c_str(), first.c_str());
  EXPECT_EQ(pending.GetOfxPayee().GetSentBID(), ConnectTest::kBid) << "kept for its bank";

  // The next send completes the interrupted connection's statements; the one after sends the
  // payee again.
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  user_.Queue("PIN=secret1");
  Send(&text);
  user_.Queue("PIN=secret1");
  Send(&text);
  // The lost send, the one that completes its statements, and the one that carries the payee
  // again.
  ASSERT_EQ(server_.RequestCount(), 3u) << text;
  EXPECT_EQ(server_.Requests()[2].Field("PAYEETRNRQ", "TRNUID"), first);
  std::vector<std::string> repeats = server_.Repeats();
  EXPECT_NE(std::find(repeats.begin(), repeats.end(), first), repeats.end())
      << "the bank answers it as a repeat, not a second payee";
  BpPayee added = EnginePayee(payee_);
  EXPECT_EQ(added.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendNothing);
  // Cleared once answered, so a later change to this payee does not go under the used id.
  EXPECT_TRUE(added.GetOfxPayee().GetSentTrnUid().IsEmpty());
  EXPECT_STREQ(added.GetPayeeListID().c_str(), "LST-7");
}

TEST_F(DirectConnectSendTest, APayeeChangeAnotherBankOwesAnAnswerForWaitsForThatBank) {
  BpPayee payee = EnginePayee(payee_);
  payee.GetOfxPayee().PrepareToAdd();
  // kBid + 1 stands for a bank other than the one sent to. The change counts as already sent there
  // under "OTHER-1".
  payee.GetOfxPayee().SetSent(ConnectTest::kBid + 1, OEString("OTHER-1"),
                              BpPayee::OfxPayee::kSendAdd);
  ASSERT_EQ(AddPayee(payee), 1);
  Transfer(500);
  user_.Queue("PIN=secret1");
  std::string text;
  Send(&text);
  ASSERT_EQ(server_.RequestCount(), 1u) << text;
  EXPECT_EQ(server_.Requests()[0].Count("PAYEETRNRQ"), 0u);
  // The stored id must survive this send untouched, or the other bank could not be asked again
  // under it.
  EXPECT_STREQ(EnginePayee(payee_).GetOfxPayee().GetSentTrnUid().c_str(), "OTHER-1");
}

// The bank's answer to an inquiry can show that a payment it had accepted was not made; the
// register then shows it canceled but keeps its amount, unlike a confirmed stop.
TEST_F(DirectConnectSendTest,
       AnInquiryTheBankAnswersWithANonPaymentStopsThePaymentAndTellsTheUser) {
  struct Row {
    const char* code;
    const char* why;
  };
  for (const Row r : {Row{"CANCELEDON", "was canceled"}, Row{"FAILEDON", "failed"}}) {
    SCOPED_TRACE(r.code);
    TargType payment = Payment(6100, kDue);
    user_.Queue("PIN=secret1");
    std::string text;
    ASSERT_EQ(Send(&text), 1) << text;
    ASSERT_EQ(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()), kTxTypeAtBank);

    OnlinePayment(&payment).MakePaymentInquiry();
    ASSERT_TRUE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()));
    Answer inquiry;
    inquiry.processingCode = r.code;
    server_.SetInstructionAnswer("PMTINQTRNRQ", inquiry);
    // Alerts pile up over the two rows, so the new one is counted from here.
    size_t alerts = Manager().GetAlertList().Count();
    user_.Queue("PIN=secret1");
    Send(&text);
    TargType after = Reread(payment);
    EXPECT_TRUE(OnlinePayment::IsCanceledPayment(after)) << "the inquiry prints it canceled";
    EXPECT_EQ(after.GetAmount(), payment.GetAmount()) << "stopped, not voided";
    // Tests the single bit, so other bits of the type may remain set.
    EXPECT_FALSE(VEBBillPay(nullptr).GetTxElectronicType(payment.GetThisTarg()) & kTxTypeAtBank)
        << "no longer held by the bank";
    ASSERT_EQ(Manager().GetAlertList().Count(), alerts + 1) << text;
    bool told = false;
    for (size_t i = 0; i < Manager().GetAlertList().Count(); ++i)
      told = told || Manager().GetAlertList().At(i)->GetText().find(r.why) != std::string::npos;
    EXPECT_TRUE(told) << "an alert says why";
  }
}

// The same rule as for payees, with the id kept in the mail record: it is stored before the
// request leaves and emptied when the answer comes.
TEST_F(DirectConnectSendTest, AMessageWhoseAnswerWasLostGoesAgainUnderItsOldId) {
  uint32_t message = LXBQueueBankMessage(kBank, 0, "Card fees", "Why was I charged?");
  ASSERT_NE(message, 0u);
  server_.SetFault(LxTest::OfxServer::Fault::kDropAfterRequest);
  user_.Queue("PIN=secret1");
  std::string text;
  Send(&text);
  ASSERT_EQ(server_.RequestCount(), 1u) << text;
  const std::string first = server_.Requests()[0].Field("MAILTRNRQ", "TRNUID");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Mail(message).sentTrnUid, first) << "kept before it left";

  // The next send completes the interrupted statements; the one after sends the message again.
  server_.SetFault(LxTest::OfxServer::Fault::kNone);
  user_.Queue("PIN=secret1");
  Send(&text);
  user_.Queue("PIN=secret1");
  Send(&text);
  std::string again;
  std::vector<LxTest::OfxServer::Request> requests = server_.Requests();
  // Starts after the first request, whose id is the one compared with. If the message were not
  // sent again, the string would stay empty and differ from first.
  for (size_t i = 1; i < requests.size(); ++i)
    if (requests[i].Count("MAILTRNRQ")) again = requests[i].Field("MAILTRNRQ", "TRNUID");
  EXPECT_EQ(again, first);
  std::vector<std::string> repeats = server_.Repeats();
  EXPECT_NE(std::find(repeats.begin(), repeats.end(), first), repeats.end())
      << "the bank takes it once";
  EXPECT_EQ(Mail(message).state, 1) << "sent";
  EXPECT_TRUE(Mail(message).sentTrnUid.empty());
}
