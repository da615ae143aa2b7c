// Mail records: a message saved to send and read back after the company file is reopened,
// an inquiry about a payment saved with what the payment carries, the three print jobs read
// back from their PDF files, and whether any message is stored at all.
#include "payments/mail_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/uicmd.h"
#include "hostenv/printing.h"

#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "payments/mail_print.h"
#include "payments/outbox_test_support.h"
#include "support/pdf_text.h"

namespace {

using OutboxTest::kBank;
using OutboxTest::kBid;
using OutboxTest::kOtherBank;

class MailRecordsTest : public OutboxTest::Fixture {
 protected:
  // Builds a message without storing it, so each test decides when it gets its id. Text longer
  // than a member's array is cut to fit and still ends in a null.
  std::unique_ptr<HBMailOutboxListItem> Message(const char* subject, const char* text) {
    auto message = std::make_unique<HBMailOutboxListItem>();
    std::snprintf(message->m_subject, sizeof message->m_subject, "%s", subject);
    std::snprintf(message->m_text, sizeof message->m_text, "%s", text);
    std::snprintf(message->m_from, sizeof message->m_from, "%s", "Admin");
    std::snprintf(message->m_to, sizeof message->m_to, "%s", kBank);
    message->m_account = checking_;
    return message;
  }

  // Collects the ids of the bank's messages whose state matches the mask, in the order the cursor
  // gives them. Id 0 ends the walk, and the null last argument is there because only ids are
  // wanted.
  std::vector<uint32_t> Ids(MAIL_FLAGS mask) {
    StoreCursor cursor;
    std::vector<uint32_t> ids;
    for (uint32_t id = ReadFirstHBMailForBank(cursor, kBank, mask, nullptr); id != 0;
         id = ReadNextHBMailForBank(cursor, kBank, mask, nullptr))
      ids.push_back(id);
    return ids;
  }

  // The one PDF a print wrote, as text; "" when none was written.
  std::string Printed() {
    // Taking the list also empties it, so each call sees just the files printed since the last
    // one. More than one file gives "" as well, which makes a double print fail the text checks.
    std::vector<std::string> files = Host::TakePrintedFiles();
    if (files.size() != 1) return "";
    struct stat st {};
    EXPECT_EQ(::stat(files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a printed message may name an account";
    // Kept for the long message test, which counts the pages of the same file after its text was
    // read.
    lastPdf_ = files[0];
    return LxTest::PdfText(files[0]);
  }

  std::string lastPdf_;
};

TEST_F(MailRecordsTest, ASavedMessageIsKeptToSendAndReadsBackAfterReopening) {
  auto message = Message("Wire question", "Did the wire of 12/20 arrive?");
  uint32_t id = message->SaveMessage();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(message->m_mailState, kMailSaved);
  EXPECT_TRUE(message->m_time1.date.IsValid());
  EXPECT_EQ(Ids(kMailSaved), std::vector<uint32_t>{id});
  EXPECT_TRUE(Ids(kMailSent | kMailReceived).empty());
  // Account and routing numbers are kept enciphered: neither as text nor as bytes of a blob.
  std::string digest = Host::CompanyDigest();
  EXPECT_EQ(digest.find("021000021"), std::string::npos);
  // The same nine digits as the hex of their character codes: 0 is 30, 2 is 32 and 1 is 31. This
  // catches a number written into a blob that the plain search would miss.
  EXPECT_EQ(digest.find("303231303030303231"), std::string::npos);

  // Without reopening, the reads below could be answered from memory and would not show that the
  // message reached the file.
  ReopenCompany();
  // The constructor gets only the id; LoadMessage then fills in the fields that are compared.
  HBMailOutboxListItem read(id);
  ASSERT_TRUE(read.LoadMessage());
  EXPECT_STREQ(read.m_subject, "Wire question");
  EXPECT_STREQ(read.m_text, "Did the wire of 12/20 arrive?");
  EXPECT_STREQ(read.m_from, "Admin");
  EXPECT_EQ(read.m_account.GetRecNum(), checking_.GetRecNum());
  EXPECT_EQ(read.m_mailState, kMailSaved);

  // Saved again, it keeps its id; the next new message takes the next one.
  std::snprintf(read.m_text, sizeof read.m_text, "%s", "Any news?");
  EXPECT_EQ(read.SaveMessage(), id);
  EXPECT_EQ(Message("Second", "text")->SaveMessage(), id + 1);
  HBMailOutboxListItem again(id);
  ASSERT_TRUE(again.LoadMessage());
  EXPECT_STREQ(again.m_text, "Any news?");
}

TEST_F(MailRecordsTest, AMessageAboutAnAccountWithALongCardIdFindsItsAccountAgain) {
  // The account is found again through its number, so a stored copy cut short would match no
  // account.
  const char kCardId[] = "4000-1234-5678-9010-ABCD-EFGH-123456";  // 36 characters
  CAccnt card = Linked("Business Visa", kBank, kCardId);
  auto message = Message("Card fees", "Why was I charged?");
  message->m_account = card;
  uint32_t id = message->SaveMessage();
  ASSERT_NE(id, 0u);
  ReopenCompany();
  HBMailOutboxListItem read(id);
  ASSERT_TRUE(read.LoadMessage());
  EXPECT_EQ(read.m_account.GetRecNum(), card.GetRecNum()) << "the number is kept whole";
  EXPECT_EQ(Host::CompanyDigest().find("ABCD-EFGH"), std::string::npos);
}

TEST_F(MailRecordsTest, AnInquiryIsSavedWithWhatItsPaymentCarries) {
  TargType payment = Payment(12345);
  // The inquiry below is given only the payment and a text. Check number and payee name have to
  // come from this instruction, which is tied to the payment through its transaction id.
  BpPayment stored;
  stored.SetTxRegisterIDFrom(payment.GetThisTarg());
  stored.SetCheckNumber(1042);
  stored.SetAmount(12345);
  stored.SetPayeeName(OEString("Power Company"));
  stored.SetDueDate(OEDateTime(2026, 3, 9));
  ASSERT_EQ(VEBBillPay(nullptr).Put(&stored), 1);

  PIMailOutboxListItem inquiry;
  inquiry.m_payment = payment;
  std::snprintf(inquiry.m_text, sizeof inquiry.m_text, "%s", "Was it delivered?");
  uint32_t id = inquiry.SaveMessage();
  ASSERT_NE(id, 0u);
  EXPECT_STREQ(inquiry.m_checkNumber, "1042");
  EXPECT_STREQ(inquiry.m_payee, "Power Company");

  PIMailOutboxListItem read(id);
  read.LoadMessage();
  EXPECT_STREQ(read.m_text, "Was it delivered?");
  EXPECT_STREQ(read.m_checkNumber, "1042");
  EXPECT_EQ(read.m_amount.ToCents(), 12345);
  // The two date types take their parts in different order: year, month, day above and month, day,
  // year here. Both mean March 9, 2026.
  EXPECT_EQ(read.m_paymentDate, DateType32(3, 9, 2026));
  EXPECT_EQ(read.m_payment.GetThisTarg(), payment.GetThisTarg());
  StoreCursor cursor;
  // The test never sets a bank on the inquiry, yet it is listed under the payment's bank.
  EXPECT_EQ(ReadFirstPIMailForBank(cursor, kBank, kMailSaved, nullptr), id);
}

TEST_F(MailRecordsTest, EachKindOfMessagePrintsItsFieldsToAPdf) {
  auto message = Message("Wire question", "Did the wire of 12/20 arrive?");
  // Saving has to come first, since a message that is not stored prints nothing, as the end of
  // this test shows.
  message->SaveMessage();
  message->Print();
  std::string text = Printed();
  // Only the last four digits of the account number appear on paper.
  for (const char* words :
       {"First Test Bank Message", "From:", "Admin", "To:", "Regarding account #...1111.",
        "Subject:", "Wire question", "Did the wire of 12/20 arrive?"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;

  StoredMailRecord broadcast;
  broadcast.id = 77;
  broadcast.state = kMailStateReceivedNew;
  // This is midnight UTC at the start of that day, so a date worked out in a zone behind UTC would
  // print as 12/18.
  broadcast.time = 1797638400;  // 12/19/2026
  broadcast.text = "Our branches close early on 12/24.";
  ASSERT_EQ(PutMailRecord(kMailTypeBroadcast, broadcast), 1);
  // No LoadMessage call comes before Print: the id is enough for it to get at the stored text. The
  // inquiry further down is printed the same way.
  BroadcastMailOutboxListItem notice(77);
  notice.Print();
  text = Printed();
  EXPECT_NE(text.find("Broadcast Message Sent 12/19/2026"), std::string::npos) << text;
  EXPECT_NE(text.find("Our branches close early on 12/24."), std::string::npos) << text;

  // Amounts are in cents, so 4200 prints as 42.00. The delivery date checked below is not set
  // here; it comes with the fixture's payment.
  TargType payment = Payment(4200);
  PIMailOutboxListItem inquiry;
  inquiry.m_payment = payment;
  std::snprintf(inquiry.m_text, sizeof inquiry.m_text, "%s", "Where is it?");
  uint32_t id = inquiry.SaveMessage();
  PIMailOutboxListItem(id).Print(kBank);
  text = Printed();
  for (const char* words : {"First Test Bank Payment Inquiry", "Amount:", "42.00",
                            "Scheduled for delivery on: 03/05/2026", "Where is it?"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;

  HBMailOutboxListItem unsaved;
  unsaved.Print();
  EXPECT_TRUE(Host::TakePrintedFiles().empty()) << "a message not stored prints nothing";
}

TEST_F(MailRecordsTest, ALongMessageFlowsOntoFurtherPagesWhole) {
  std::string body;
  // The loop stops after 66 lines with 1773 characters, and the long word adds 109. The whole body
  // of 1882 has to fit m_text, because Message would otherwise cut the word that is searched for
  // at the end.
  for (int line = 1; body.size() < 1750; ++line)
    body += "Line " + std::to_string(line) + " of a long message.\n";
  body +=
      "The-last-word-is-one-long-word-without-any-blank-that-must-be-broken-somewhere-"
      "across-the-page-before-it-ends";
  auto message = Message("Long", body.c_str());
  message->SaveMessage();
  message->Print();
  std::string text = Printed();
  EXPECT_GE(LxTest::PdfPages(lastPdf_), 2);
  EXPECT_NE(text.find("Line 1 of a long message."), std::string::npos);
  // The place where the word is broken depends on the page width, so the search runs on the text
  // with blanks and line feeds taken out, which joins the pieces again.
  std::string joined;
  for (char c : text)
    if (c != ' ' && c != '\n') joined += c;
  EXPECT_NE(joined.find("The-last-word-is-one-long-word-without-any-blank-that-must-be-broken-"
                        "somewhere-across-the-page-before-it-ends"),
            std::string::npos)
      << "the word is broken across lines, nothing of it lost";
}

TEST_F(MailRecordsTest, AnyEmailLooksForSentOrReceivedMessagesOfAnyBank) {
  GetPDynPrefs()->SetOnlineEver(true);
  EXPECT_FALSE(LXBAnyEmail(kMailSaved));
  Message("saved only", "not sent")->SaveMessage();
  EXPECT_FALSE(LXBAnyEmail(kMailSaved)) << "a message not yet sent does not count";

  StoredMailRecord sent;
  sent.id = 40;
  sent.state = 1;
  // Another bank's message counts too, because the question names no bank.
  sent.bid = OutboxTest::kOtherBid;
  sent.accountNumber = "1111";
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, sent), 1);
  EXPECT_TRUE(LXBAnyEmail(0));
  // With the sent message gone, the broadcast stored next has to give the answer by itself.
  ASSERT_EQ(DeleteMailRecord(kMailTypeHomeBanking, 40), 1);

  StoredMailRecord broadcast;
  broadcast.id = 41;
  broadcast.state = kMailStateReceivedNew;
  ASSERT_EQ(PutMailRecord(kMailTypeBroadcast, broadcast), 1);
  EXPECT_TRUE(LXBAnyEmail(0));
}

TEST_F(MailRecordsTest, ASaveThatCannotBeWrittenAnswersNoId) {
  // Refuses the first write of a save, then the second, and so on, so every write gets its turn to
  // fail. If a save made three writes, n from 1 to 3 would fail, and n = 4 would never be reached
  // and would end the loop.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    // Each round takes a fresh message, so no id or state is carried over from a failed attempt.
    auto attempt = Message("Refused", "text");
    Host::FailNthWrite(n);
    uint32_t id = attempt->SaveMessage();
    // Read before the injection is switched off. It tells whether the nth write was reached at
    // all, which separates a refused save from one with fewer writes.
    bool failed = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (!failed) {
      EXPECT_NE(id, 0u);
      break;
    }
    EXPECT_EQ(id, 0u) << "a message that was not stored has no id";
  }
}

}  // namespace
