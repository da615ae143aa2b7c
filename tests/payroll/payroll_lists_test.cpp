// The payroll tab's model without its window: the outbox's line rules, the inbox's order, the
// service messages tied to the stored records, the rows' texts and the stored message's reading.
#include "payroll/payroll_lists.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/values.h"
#include "host/paysvc.h"

#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "payroll/payroll_items.h"
#include "payroll_fixture.h"

namespace LxTest {
namespace {

using Line = COnlineSendManager::SummaryLineType;

// Drives the payroll lists and their items directly, passing null where a window would go, and
// compares rows, texts and stored records. Tests put data into the company file through the host
// or the helper here, call an update, then read the entries back in row order. Rows and stored
// messages are tied by message id, so several tests load a record by the id its row carries.
// Updates are explicit: a change in the company file is looked for in a list after its next
// update.
class PayrollListsTest : public PayrollFixture {
 protected:
  // Stores a received message of the kind at the time; its id.
  uint32_t StoreReceived(const std::string& subject, int32_t kind, int64_t time,
                         int16_t direction = kPayrollReceived) {
    PSMessage message;
    message.m_direction = direction;
    message.m_kind = kind;
    message.m_receivedTime = time;
    message.m_writtenTime = time;
    message.m_subject = subject;
    message.m_firstDate = SplitPayrollTime(time).date;
    // The id is taken from the record store first, since Save files the message under the id it is
    // given. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    uint32_t id = LXBStore(nullptr, 0).GetNextEmailID();
    EXPECT_NE(message.Save(id), 0);
    return id;
  }

  static std::vector<std::string> Subjects(COLPayroll& payroll) {
    std::vector<std::string> subjects;
    for (const auto& e : payroll.m_inbox.Entries()) subjects.push_back(e.item->m_subject);
    return subjects;
  }
};

TEST_F(PayrollListsTest, OutboxListsTheLinesTheServiceShows) {
  struct Case {
    const char* name;
    std::vector<const char*> flags;       // the service record's flags set to "1"
    std::vector<int> linesWithData;       // payroll data waiting on these lines (3: paychecks)
    std::vector<int> rows;                // the summary lines of the rows, in order
    int current;                          // the current row after the update
    std::vector<bool> selectedAfterText;  // each row's selection once its text was drawn
  };
  const Case kCases[] = {
      {"nothing waits", {}, {}, {9}, 0, {false}},
      {"paychecks", {}, {3}, {3}, 0, {true}},
      {"direct deposit lines before the paychecks",
       {"ShowDDAndUsageData", "ServiceStatus.1.4", "ServiceStatus.2.4"},
       {0, 1, 2, 3, 5},
       {0, 1, 5, 2, 3},
       4,
       {true, true, true, true, true}},
      {"lines left out without their flags", {}, {0, 1, 6, 8}, {9}, 0, {false}},
      {"vendors and the cloud after",
       {"ShowDD4V", "CloudV2Offered", "ShowCloud"},
       {3, 6, 8},
       {6, 3, 8, 7},
       1,
       {true, true, true, false}},
      {"the cloud line alone, even empty", {"ShowCloud"}, {}, {7}, 0, {false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one company file, so what earlier cases left waiting is marked sent here.
    // Without this, the paychecks of the second case would still show up in the fourth, which
    // expects none.
    ASSERT_TRUE(Host::SetCompanyColumn("paychecks", "sent", "1"));
    ASSERT_TRUE(Host::SetCompanyColumn("payroll_items", "sent", "1"));
    for (const char* flag : {"ShowDDAndUsageData", "ServiceStatus.1.4", "ServiceStatus.2.4",
                             "ShowDD4V", "CloudV2Offered", "ShowCloud"})
      Host::SetPayrollServiceValue(flag, "0");
    // Flags are set after the loop that puts them all to "0", so a case sees its own flags and
    // none from the case before.
    for (const char* flag : c.flags) Host::SetPayrollServiceValue(flag, "1");
    for (int line : c.linesWithData) {
      // Paychecks are waiting data of their own kind; the other lines get theirs from payroll
      // items carrying the line number.
      if (line == 3)
        ASSERT_TRUE(Host::AddUnsentPaycheck("Ana Ruiz", 120000));
      else
        ASSERT_TRUE(Host::AddPayrollItem(line, "Item of line " + std::to_string(line), 500));
    }
    COLPayroll payroll;
    payroll.UpdateOutbox(nullptr);
    std::vector<int> rows;
    for (const auto& e : payroll.m_outbox.Entries()) rows.push_back(e.item->m_summaryLine);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(payroll.m_curOutboxRow, c.current);
    std::vector<bool> selected;
    for (size_t r = 0; r < rows.size(); ++r) {
      PayrollRowRequest request;
      request.row = static_cast<int32_t>(r);
      // Drawing comes before the selection is read, because the expected selections are those that
      // hold once the row's text has been asked for.
      payroll.GetOutboxListText(request);
      PSOutboxItem* row = payroll.m_outbox.At(request.row);
      selected.push_back(row->IsSelected());
      if (!row->IsSelected()) {
        EXPECT_EQ(request.text, " Send payroll data: (no data to send at this time)");
      }
    }
    EXPECT_EQ(selected, c.selectedAfterText);
  }
}

TEST_F(PayrollListsTest, InboxListsLaterFirstAndServiceMessagesFirstAtOneTime) {
  // This time is 62,400 seconds into its UTC day, 07/25/2026, hence the 17:20:00 in the row text
  // checked at the end.
  const int64_t t = 1785000000;
  StoreReceived("older answer", 4, t - 60);
  StoreReceived("newer answer", 4, t);
  // Stored after the answer of the same time yet expected before it, so the order of storing
  // cannot account for the result.
  StoreReceived("service message", kPayrollKindServiceMessage, t);
  StoreReceived("a warning", kPayrollKindWarning, t - 3600);
  // This record and the next are the latest of all, at t + 60. They would head the list if their
  // direction did not keep them out of the inbox.
  StoreReceived("copy of an outbox row", 2, t + 60, kPayrollCopyOfOutboxRow);
  StoreReceived("sent", 2, t + 60, 1);
  COLPayroll payroll;
  payroll.UpdateInbox(nullptr);
  EXPECT_EQ(Subjects(payroll), (std::vector<std::string>{"service message", "newer answer",
                                                         "older answer", "a warning"}));
  EXPECT_EQ(payroll.m_curInboxRow, 0);
  char text[kInboxListTextSize];
  // Row 1 is the newer answer, whose time is exactly t.
  payroll.m_inbox.At(1)->GetListText(text);
  EXPECT_STREQ(text, " 07/25/2026 17:20:00: newer answer");
}

TEST_F(PayrollListsTest, ServiceMessagesFollowThePayrollLibrarysList) {
  DateType32 today = GetSystemDate();
  Host::AddPayrollServiceMessage("Quarterly filing: 100% done", "filing.html", "All filed.",
                                 NullDate(), NullDate());
  COLPayroll payroll;
  // The list is handed over as a unique_ptr, so the payroll object owns it; the pointer fetched
  // later is borrowed and must not outlive that object.
  payroll.SetMessageList(std::make_unique<CMessageList>(0));
  payroll.SyncServiceMessages();
  payroll.SyncServiceMessages();  // a second pass adds nothing
  payroll.UpdateInbox(nullptr);
  ASSERT_EQ(Subjects(payroll), (std::vector<std::string>{"Quarterly filing: 100% done"}));
  CMessageList* list = payroll.GetMessageList();
  // The list entry and the inbox row must carry the same id, which is what lets a later pass find
  // the record to remove.
  uint32_t id = list->GetUniqueID(0);
  EXPECT_EQ(payroll.m_inbox.At(0)->m_messageId, id);
  PayrollRowRequest request;
  EXPECT_TRUE(payroll.GetInboxListText(request));  // bold while unread

  // Once the library no longer shows it, its record goes and its id returns to 0.
  ASSERT_TRUE(Host::SetCompanyColumn("payroll_messages", "second_date",
                                     std::to_string(DateAdd(today, -1).GetValue())));
  // The message's second date is now yesterday, so this pass withdraws it. The inbox still needs
  // its own update before the row disappears.
  payroll.SyncServiceMessages();
  payroll.UpdateInbox(nullptr);
  EXPECT_TRUE(Subjects(payroll).empty());
  EXPECT_EQ(list->GetUniqueID(0), 0u);
  // An empty inbox has no current row, which is written as -1 and not 0.
  EXPECT_EQ(payroll.m_curInboxRow, -1);
}

TEST_F(PayrollListsTest, AnswersAreTitledByTheirKind) {
  struct Case {
    int32_t kind;
    const char* subject;
  };
  // Kinds 2 and 11 keep the given subject, 4 puts "Re:" before it, 1 has a fixed title, and 3 and
  // 12 ignore it. The percent sign in the subject would expose any use of it as a format string.
  const Case kCases[] = {{1, "Account status from Payroll Service"},
                         {2, "Pay 5% more"},
                         {3, "(no subject)"},
                         {4, "Re:Pay 5% more"},
                         {11, "Pay 5% more"},
                         {12, "(no subject)"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Making the row also stores its message, so the record can be loaded by the row's id straight
    // away with no separate save.
    PSResponseItem row(c.kind, Util::TString("Pay 5% more"), Util::TString("details"));
    EXPECT_STREQ(row.m_subject, c.subject);
    PSMessage stored;
    ASSERT_TRUE(stored.Load(row.m_messageId));
    EXPECT_EQ(stored.m_subject, c.subject);
    EXPECT_EQ(stored.m_body, "details");
    EXPECT_EQ(stored.m_sender, "Lorvanix Payroll Services");
  }
  // A service message's header is its subject as it stands.
  PSResponseItem service("50% %s %d off", "offer.html", NullDate(), NullDate());
  // The %s and %d must come through untouched; read as a printf format they would ask for
  // arguments that do not exist.
  EXPECT_STREQ(service.m_subject, "50% %s %d off");
}

TEST_F(PayrollListsTest, StoredMessagesReadTagsInAnyOrder) {
  // Tags go in as 8, 99, 3, 9, 10, 0, so reading has to go by tag number and not position, and
  // must pass over the unknown 99 to reach those after it.
  TagBuff buffer(64, kTagBuffGrowable);
  buffer.PutI32(8, 4);
  buffer.PutText(99, "a tag of a later release");
  buffer.PutText(3, "subject");
  buffer.PutText(9, "13/45/2026");  // not a date: today
  buffer.PutText(10, "12/31/9999");
  buffer.PutI16(0, 2);
  PSMessage message;
  ASSERT_TRUE(message.Read(buffer.GetBufferPointer(), buffer.GetCurrentOffset()));
  EXPECT_EQ(message.m_kind, 4);
  EXPECT_EQ(message.m_subject, "subject");
  EXPECT_EQ(message.m_direction, 2);
  EXPECT_EQ(message.m_firstDate, GetSystemDate());
  EXPECT_EQ(message.m_secondDate, PayrollMaxDate());
  // Bytes that do not form a record make Read return false; 12 is the text's length without its
  // terminator.
  EXPECT_FALSE(message.Read("not a record", 12));
}

TEST_F(PayrollListsTest, ViewingAnOutboxRowTwiceReusesItsStoredCopy) {
  PSOutboxItem row(COnlineSendManager::kItemPayrollData, COnlineSendManager::kLinePaychecks);
  std::strcpy(row.m_detail, "Paycheck for Ana Ruiz: $1,200.00\n");
  // Edit puts the view to the user before it returns, so the press that closes it has to be queued
  // beforehand.
  pressing_.Queue({kView, kClose});
  row.Edit(nullptr);
  uint32_t id = row.m_messageId;
  ASSERT_NE(id, 0u);
  PSMessage first;
  ASSERT_TRUE(first.Load(id));
  // Moving the clock on by 90 seconds makes the second save tell itself apart from the first by
  // its written time, while the id stays the same.
  Host::SetClock(Host::Now() + 90);
  pressing_.Queue({kView, kClose});
  row.Edit(nullptr);
  EXPECT_EQ(row.m_messageId, id);
  PSMessage second;
  ASSERT_TRUE(second.Load(id));
  EXPECT_EQ(second.m_writtenTime, first.m_writtenTime + 90);
  EXPECT_EQ(second.m_direction, kPayrollCopyOfOutboxRow);
  EXPECT_EQ(pressing_.TimesShown(kView), 2);
}

TEST_F(PayrollListsTest, MessagesWindowMakesItsOnlyMessageCurrent) {
  Host::AddPayrollServiceMessage("Only message", "only.html", "Its text.", NullDate(), NullDate(),
                                 2);
  Host::AddPayrollServiceMessage("For the send centre alone", "", "", NullDate(), NullDate(), 1);
  CPayBasicMsg messages;
  messages.SetMessageList(std::make_unique<CMessageList>(0));
  // Starting from no current row shows that the update itself picks row 0. The count of 1 before
  // it shows that the message added with a last argument of 1 is left out here.
  messages.m_curInboxRow = -1;
  messages.UpdateInbox(nullptr);
  EXPECT_EQ(messages.GetInboxCount(), 1);
  EXPECT_EQ(messages.m_curInboxRow, 0);
  // No press is queued for this window, so the pressing user passes the question on to the
  // scripted user, who needs an answer ready.
  user_.Queue("OK");
  messages.ViewCurInboxItem();
  EXPECT_TRUE(user_.WasShown("Its text."));
  EXPECT_TRUE(messages.GetMessageList()->HasBeenRead(0));
}

}  // namespace
}  // namespace LxTest
