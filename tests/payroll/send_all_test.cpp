// Send All against the loopback payroll service: an accepted send is recorded once and its
// answer shows; every failed one leaves the payroll data to send and falls back to the usage
// data; the checks before a send reach no service.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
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

// The items a send names, by their ids, in the order sent.
std::vector<std::string> SentIds(const std::string& body) {
  std::vector<std::string> ids;
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return ids;
  for (const nlohmann::json& request : doc.value("requests", nlohmann::json::array()))
    for (const nlohmann::json& item : request.value("items", nlohmann::json::array()))
      ids.push_back(item.value("id", ""));
  return ids;
}

// An answer that takes the items of those ids.
std::string Taking(const std::vector<std::string>& ids, const std::string& extra = "") {
  return R"({"status":"accepted","accessDate":"2026-07-20","taken":)" + nlohmann::json(ids).dump() +
         R"(,"responses":[{"type":2,"responseType":4,"summary":"2 paychecks received","detail":"Ana Ruiz\nBen Okafor\n"}])" +
         extra + "}";
}

// The answer that takes this company's two paychecks: the ids are the company's at the service
// (its service ID), of its company file, and the paycheck's.
std::string PaycheckId(int paycheck) {
  std::string file;
  for (const std::string& row : Host::CompanyTableRows("meta"))
    if (row.rfind("'file_id'|'", 0) == 0) file = row.substr(11, row.find('\'', 11) - 11);
  return "PS-20001:" + file + ":paycheck:" + std::to_string(paycheck);
}
std::string Accepted(const std::string& extra = "") {
  return Taking({PaycheckId(1), PaycheckId(2)}, extra);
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
  ServiceAnswers(Accepted());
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

// An accepted answer that took part of the queue, or one the company file could not record, is
// no payroll data sent: the log line the console reads says how much went and how much waits.
TEST_F(SendAllTest, ASendTakenOrRecordedInPartSaysHowMuchWaits) {
  struct Case {
    const char* name;
    bool firstOnly;
    const char* refusedTable;  // "" when the company file records the send
    const char* logged;
  };
  const Case kCases[] = {
      {"one of two taken", true, "",
       "the send was done in part: the payroll service took 1 of the 2 payroll items; 1 waits to "
       "be sent"},
      {"none recorded", false, "paychecks",
       "the send was done in part: the payroll service took 2 of the 2 payroll items, but the "
       "company file could not record them; 2 wait to be sent"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Host::SetCompanyColumn("paychecks", "sent", "0"));
    ServiceAnswers(c.firstOnly ? Taking({PaycheckId(1)}) : Accepted());
    Host::RefuseWritesTo(c.refusedTable);
    Host::TakeLogLines();
    QueueSend();
    QueueClose();
    RunCentre();
    Host::RefuseWritesTo("");
    EXPECT_TRUE(ExistPaychecksToSend());
    EXPECT_TRUE(Host::LogContains(c.logged));
    EXPECT_FALSE(Host::LogContains("the service took the payroll data"));
  }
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
      // Delivered, and the answer lost on the way back: said so, and how the next send goes.
      {"answer lost", -1, R"({"status":"accepted"})", true,
       "after the request went out: nothing was recorded as sent. Send again: the same items "
       "go under the same ids, and the service takes none of them twice."},
  };
  int notices = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.reachable)
      ServiceAnswers(c.body, c.status < 0 ? 200 : c.status);
    else
      UseService("https://127.0.0.1:1/payroll");
    server_.SetFault(c.status < 0 ? OfxServer::Fault::kDropAfterRequest : OfxServer::Fault::kNone);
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
  ServiceAnswers(Accepted());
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
  ServiceAnswers(Accepted());
  QueueSend();
  QueueClose();
  RunCentre();
  EXPECT_EQ(Sends(), 1u);
  EXPECT_FALSE(ExistPaychecksToSend());
}

TEST_F(SendAllTest, ForcedCloseEndsTheCentreAfterTheRefresh) {
  ServiceAnswers(Accepted(R"(,"closeSendCenter":true)"));
  QueueSend();
  RunCentre();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 1);
  EXPECT_FALSE(ExistPaychecksToSend());
  EXPECT_TRUE(Host::LogContains("LX - Send Center: Trying to close send center Forcefully."));
}

TEST_F(SendAllTest, ServiceMessagesOfTheAnswerShowOnceAmongTheItemsReceived) {
  std::string message =
      R"(,"serviceMessages":[{"id":"m-7","header":"New tax rates for 100% of states","fileName":"rates.html","body":"Rates change in August."}])";
  ServiceAnswers(Accepted(message));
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

// A copy of a company file keeps the file's id; signed up as another company, with a service
// ID of its own, it must not send ids the service took from the first one.
TEST_F(SendAllTest, TwoCompaniesOfTheServiceNeverShareAnItemId) {
  ServiceAnswers(Accepted());
  QueueSend();
  QueueClose();
  RunCentre();
  ASSERT_EQ(Sends(), 1u);
  std::vector<std::string> first = SentIds(server_.Requests()[0].body);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_FALSE(ExistPaychecksToSend());

  ASSERT_TRUE(Host::SetCompanyColumn("paychecks", "sent", "0"));
  ASSERT_TRUE(Host::SetPayrollServiceId("PS-20002"));
  // The service recognises the ids it took: they are the first company's, not this one's.
  ServiceAnswers(Taking(first));
  QueueSend();
  QueueClose();
  RunCentre();
  ASSERT_EQ(Sends(), 2u);
  std::vector<std::string> second = SentIds(server_.Requests()[1].body);
  ASSERT_EQ(second.size(), 2u);
  for (const std::string& id : second) {
    EXPECT_EQ(std::find(first.begin(), first.end(), id), first.end()) << id;
    EXPECT_EQ(id.rfind("PS-20002:", 0), 0u) << id;
  }
  EXPECT_TRUE(ExistPaychecksToSend());
}

// Each answer of the service shows its summary among the items received, whatever response
// type it names, or none.
TEST_F(SendAllTest, TheServicesAnswerShowsItsSummary) {
  struct Case {
    const char* response;
    const char* shown;
  };
  const Case kCases[] = {
      {R"({"summary":"Payroll data received"})", " Payroll data received"},
      {R"({"type":2,"responseType":3,"summary":"Filed for the quarter"})",
       " Filed for the quarter"},
      {R"({"type":7,"responseType":8,"summary":"Not a service message"})",
       " Not a service message"},
      {R"({"type":2,"responseType":4,"summary":"Two paychecks"})", " Re:Two paychecks"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.response);
    ASSERT_TRUE(Host::SetCompanyColumn("paychecks", "sent", "0"));
    ServiceAnswers(Accepted().substr(0, Accepted().find("\"responses\"")) + "\"responses\":[" +
                   c.response + "]}");
    QueueSend();
    QueueClose();
    RunCentre();
    EXPECT_TRUE(Shows(centre_, std::string(":") + c.shown)) << c.shown;
    EXPECT_FALSE(Shows(centre_, "(no subject)"));
  }
}

}  // namespace
}  // namespace LxTest
