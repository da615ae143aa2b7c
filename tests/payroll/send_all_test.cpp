// Send All against the loopback payroll service: an accepted send is recorded once and its
// answer shows; every failed one leaves the payroll data to send and falls back to the usage
// data; the checks before a send reach no service.
#include <functional>
#include <string>
#include <vector>

#include "host/paysvc.h"
#include "host/preflib.h"

#include "hostenv/company_doors.h"
#include "payroll/send_window.h"
#include "payroll_fixture.h"

namespace LxTest {
namespace {

class SentSink : public CNotify<CNotifySentOnlinePayroll> {
 public:
  void OnNotify(const CNotifySentOnlinePayroll*) override { ++count; }
  int count = 0;
};

// The company file's id, by which the service's answer names the items it took.
std::string FileId() {
  for (const std::string& row : Host::CompanyTableRows("meta")) {
    if (row.rfind("'file_id'|'", 0) != 0) continue;
    std::string id = row.substr(11);
    return id.substr(0, id.find('\''));
  }
  return "";
}

std::string Accepted(const std::string& fileId, const std::string& extra = "") {
  return R"({"status":"accepted","accessDate":"2026-07-20","taken":[")" + fileId +
         R"(:paycheck:1",")" + fileId +
         R"(:paycheck:2"],"responses":[{"type":2,"responseType":4,"summary":"2 paychecks received","detail":"Ana Ruiz\nBen Okafor\n"}])" +
         extra + "}";
}

class SendAllTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(Host::AddUnsentPaycheck("Ana Ruiz", 215000));
    ASSERT_TRUE(Host::AddUnsentPaycheck("Ben Okafor", 187550));
  }
  SentSink sink_;
};

TEST_F(SendAllTest, AcceptedSendIsRecordedOnceAndItsAnswerShows) {
  ServiceAnswers(Accepted(FileId()));
  int updates = TaxTableUpdateCount();
  QueueSend();
  QueueClose();
  RunCentre();

  ASSERT_EQ(Sends(), 1u);
  std::string body = server_.Requests()[0].body;
  EXPECT_NE(body.find("\"serviceId\":\"PS-20001\""), std::string::npos);
  EXPECT_NE(body.find("\"pin\":\"secret123\""), std::string::npos);
  EXPECT_FALSE(ExistPaychecksToSend());
  EXPECT_TRUE(Shows(centre_, "Re:2 paychecks received"));
  EXPECT_TRUE(Shows(centre_, " Send payroll data: (no data to send at this time)"));
  EXPECT_TRUE(Shows(centre_, "07/20/2026"));  // the service's date of access
  EXPECT_EQ(sink_.count, 1);
  EXPECT_FALSE(Host::LogContains("Send data failed"));
  EXPECT_FALSE(Host::LogContains("secret123"));
  // The window's end asked once for the tax tables: its payroll object went once.
  EXPECT_EQ(TaxTableUpdateCount(), updates + 1);
}

TEST_F(SendAllTest, EachFailedAnswerLeavesTheDataToSendAndFallsBackToUsageData) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool reachable;
    const char* told;
  };
  const Case kCases[] = {
      {"refused", 200,
       R"({"status":"refused","responses":[{"type":2,"responseType":1,"summary":"The PIN was not accepted."}]})",
       true, "did not take the payroll data: The PIN was not accepted."},
      {"damaged", 200, R"({"status":"accepted","taken":[1,2]})", true, "could not be read"},
      {"not JSON", 200, "<html>maintenance</html>", true, "could not be read"},
      {"server error", 500, "", true, "refused the request (HTTP status 500)"},
      {"unreachable", 0, "", false, "could not reach the payroll service"},
  };
  int notices = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.reachable)
      ServiceAnswers(c.body, c.status);
    else
      UseService("https://127.0.0.1:1/payroll");
    Host::TakeLogLines();
    user_.ClearShown();
    QueueSend();
    QueueClose();
    RunCentre();
    EXPECT_TRUE(ExistPaychecksToSend());
    EXPECT_TRUE(Shows(centre_, " Send payroll data: 2 paychecks for $4,025.50"));
    EXPECT_TRUE(user_.WasShown(c.told));
    EXPECT_TRUE(
        Host::LogContains("LX - Send Center: Send data failed, trying to send using "
                          "usage data."));
    // The notice goes out after a failed send as well.
    EXPECT_EQ(sink_.count, ++notices);
  }
  // The refusal's reason stayed among the items received.
  QueueClose();
  RunCentre();
  EXPECT_TRUE(Shows(centre_, "Account status from Payroll Service"));
}

TEST_F(SendAllTest, ChecksBeforeTheSendReachNoService) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* told;  // "" when nothing is told
  };
  // In this order: each case leaves the one before it undone.
  const Case kCases[] = {
      {"PIN cancelled", [] {}, ""},
      {"legal address missing", [] { Host::SetPayrollServiceValue("ServiceKind", "DIY"); },
       "Your company file is missing your legal address"},
      {"nothing to send",
       [] {
         Host::SetPayrollServiceValue("ServiceKind", "Assisted");
         Host::SetCompanyColumn("paychecks", "sent", "1");
       },
       "There are no vendor payment transactions to send."},
  };
  ServiceAnswers(Accepted(FileId()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    user_.ClearShown();
    pressing_.Queue({kCentre, kSendAll});
    if (!*c.told) pressing_.Queue({kPinForm, kCancel});
    QueueClose();
    RunCentre();
    EXPECT_EQ(Sends(), 0u);
    if (*c.told) {
      EXPECT_TRUE(user_.WasShown(c.told));
    }
    EXPECT_EQ(pressing_.Remaining(), 0u);
  }
}

TEST_F(SendAllTest, DiyServiceSendsWithACompleteLegalAddress) {
  Host::SetPayrollServiceValue("ServiceKind", "DIY");
  PrefGetPrefHandle()->SetLegalAddress("", "Suite 4", "Salem", 38, "97301");
  ServiceAnswers(Accepted(FileId()));
  QueueSend();
  QueueClose();
  RunCentre();
  EXPECT_EQ(Sends(), 1u);
  EXPECT_FALSE(ExistPaychecksToSend());
}

TEST_F(SendAllTest, ForcedCloseEndsTheCentreAfterTheRefresh) {
  ServiceAnswers(Accepted(FileId(), R"(,"closeSendCenter":true)"));
  QueueSend();
  RunCentre();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 1);
  EXPECT_FALSE(ExistPaychecksToSend());
  EXPECT_TRUE(Host::LogContains("LX - Send Center: Trying to close send center Forcefully."));
}

TEST_F(SendAllTest, ServiceMessagesOfTheAnswerShowOnceAmongTheItemsReceived) {
  std::string message =
      R"(,"serviceMessages":[{"id":"m-7","header":"New tax rates for 100% of states","fileName":"rates.html","body":"Rates change in August."}])";
  ServiceAnswers(Accepted(FileId(), message));
  QueueSend();
  QueueClose();
  RunCentre();
  // The same answer again (a repeated send) adds no second message.
  ASSERT_TRUE(Host::AddUnsentPaycheck("Cy Lee", 1000));
  QueueSend();
  QueueClose();
  RunCentre();
  int rows = 0;
  for (const std::string& line : centre_.lines)
    rows += line.find("New tax rates for 100% of states") != std::string::npos;
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(Shows(centre_, "new"));  // not read yet
}

}  // namespace
}  // namespace LxTest
