// The payroll send centre from the console: the sample's payroll data is sent once to the
// loopback payroll service and its answer shows in the tab, then stays there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "hostenv/company_doors.h"
#include "support/console_run.h"
#include "support/ofx_server.h"

namespace {

using LxTest::RunResult;

// Each test gets its own temporary folder and its own loopback service, and the runs of one test
// share a company file, so what an earlier run stored is what a later one finds. The expected exit
// statuses are 0 when the service took everything or nothing waited, 1 when it took a part, and 2
// when nothing could be sent.
class PayrollConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    ASSERT_EQ(Lorvanix("sample").status, 0);
    // The stream creates the file but no folder, so the settings folder must exist by now. It is a
    // temporary, closed at the end of the statement, so the next run reads a complete file.
    std::ofstream(dir_.File("settings/lxw.ini"))
        << "[PayrollService]\nAddress=" << server_.Url("/payroll")
        << "\n[WebServices]\nTrustedRootsFile=" << server_.CaFile() << "\n";
  }

  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args);
  }

  // The prefix of the ids of the sample's items: its service ID and its company file's id.
  std::string ItemPrefix() { return "PS-10042:" + FileId(); }
  // Reads the id through the host library inside the test's own process and closes the company
  // before returning, so the test does not hold the file open during the next console run. The
  // answer is empty if no row of the meta table matches.
  std::string FileId() {
    Host::SetSettingsDir(dir_.File("settings"));
    EXPECT_TRUE(Host::OpenCompany(dir_.File("c.lxc"), false).Succeeded());
    std::string id;
    // A row reads 'file_id'|'abc', and rfind at position 0 accepts it only if it starts with the
    // 11 characters up to the value's opening quote. For this row of 15 characters, substr(11, 3)
    // gives abc without the closing quote.
    for (const std::string& row : Host::CompanyTableRows("meta"))
      if (row.rfind("'file_id'|'", 0) == 0) id = row.substr(11, row.size() - 12);
    Host::CloseCompany();
    return id;
  }

  // Counts requests to the send path alone, so other traffic to the server does not disturb the
  // count. Each comparison adds 0 or 1.
  size_t Sends() const {
    size_t sends = 0;
    for (const LxTest::OfxServer::Request& r : server_.Requests())
      sends += r.path == "/payroll/send";
    return sends;
  }

  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
};

TEST_F(PayrollConsoleTest, SendsTheSamplesPayrollDataOnceAndShowsTheAnswer) {
  RunResult before = Lorvanix("payroll");
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("Send payroll data: 2 paychecks for $4,025.50"), std::string::npos);

  // The service names what it took by full item id, so the answer can only be written once the
  // sample's file id is known.
  std::string id = ItemPrefix();
  // All three waiting items are named as taken: two paychecks and one further item.
  server_.SetAnswer(
      "/payroll/send", 200, "application/json",
      R"({"status":"accepted","taken":[")" + id + R"(:paycheck:1",")" + id + R"(:paycheck:2",")" +
          id +
          R"(:item:1"],"responses":[{"type":2,"responseType":4,"summary":"Payroll data received"}]})");
  std::ofstream(dir_.File("answers")) << "PIN=secret123\n";
  RunResult sent = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " payroll --send");
  EXPECT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_NE(sent.out.find("The payroll data was sent."), std::string::npos) << sent.out;
  EXPECT_NE(sent.out.find("Re:Payroll data received"), std::string::npos) << sent.out;
  // The same run prints the tab after the send, already without the items taken.
  EXPECT_NE(sent.out.find("(no data to send at this time)"), std::string::npos) << sent.out;
  EXPECT_EQ(Sends(), 1u);

  // A plain look at the tab in a new run still shows the answer, so it was stored, and looking
  // sends nothing.
  RunResult after = Lorvanix("payroll");
  EXPECT_NE(after.out.find("Re:Payroll data received"), std::string::npos) << after.out;
  EXPECT_EQ(Sends(), 1u);
  // Nothing waits now: a send says so, and sends nothing.
  RunResult again =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " payroll --send");
  // Having nothing to send counts as success.
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("The payroll data was sent."), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("No payroll data waits to be sent: nothing was sent."),
            std::string::npos)
      << again.out;
  EXPECT_EQ(Sends(), 1u);
  // Neither the PIN nor the payroll service ID is in the clear in the log or the company file.
  std::string log = LxTest::Slurp(dir_.File("settings/Logs/lorvanix.log"));
  EXPECT_EQ(log.find("secret123"), std::string::npos);
  std::string company = LxTest::Slurp(dir_.File("c.lxc"));
  EXPECT_EQ(company.find("PS-10042"), std::string::npos);
  EXPECT_EQ(company.find("secret123"), std::string::npos);
}

// The console learns what the send did from the module's log lines: a log kept to warnings
// and errors does not turn a send the service took into one said not to be sent.
TEST_F(PayrollConsoleTest, ASendIsToldAsItWentWhateverTheLogKeeps) {
  std::ofstream(dir_.File("settings/lxwdebug.ini")) << "[Log]\nLevel=warning\n";
  const std::string id = ItemPrefix();
  server_.SetAnswer("/payroll/send", 200, "application/json",
                    R"({"status":"accepted","taken":[")" + id + R"(:paycheck:1",")" + id +
                        R"(:paycheck:2",")" + id + R"(:item:1"],"responses":[]})");
  std::ofstream(dir_.File("answers")) << "PIN=secret123\n";
  RunResult sent = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " payroll --send");
  EXPECT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_NE(sent.out.find("The payroll data was sent."), std::string::npos) << sent.out;
  // Shows that the level was in force during the send. Otherwise the test would pass without
  // having tried a log that drops the line.
  EXPECT_EQ(LxTest::Slurp(dir_.File("settings/Logs/lorvanix.log")).find("took the payroll data"),
            std::string::npos)
      << "the file keeps to its level";
}

TEST_F(PayrollConsoleTest, ASendTakenInPartSaysWhatWaits) {
  std::string id = ItemPrefix();
  // Leaves out paycheck 2, so 2 of 3 items are taken and 1 waits.
  server_.SetAnswer(
      "/payroll/send", 200, "application/json",
      R"({"status":"accepted","taken":[")" + id + R"(:paycheck:1",")" + id + R"(:item:1"]})");
  std::ofstream(dir_.File("answers")) << "PIN=secret123\n";
  RunResult sent = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " payroll --send");
  EXPECT_EQ(sent.status, 1) << sent.out << sent.err;
  EXPECT_EQ(sent.out.find("The payroll data was sent."), std::string::npos) << sent.out;
  EXPECT_NE(sent.err.find("done in part: the payroll service took 2 of the 3 payroll items; 1 "
                          "waits to be sent"),
            std::string::npos)
      << sent.err;
  // The tab now offers the one paycheck the service did not name.
  EXPECT_NE(sent.out.find("Send payroll data: 1 paycheck"), std::string::npos) << sent.out;
}

TEST_F(PayrollConsoleTest, AnUnreachableServiceSendsNothing) {
  // Opening the file again truncates it, so the address and the trusted root written by SetUp are
  // both gone, and the running loopback service is not the one addressed.
  std::ofstream(dir_.File("settings/lxw.ini"))
      << "[PayrollService]\nAddress=https://127.0.0.1:1/p\n";
  std::ofstream(dir_.File("answers")) << "PIN=secret123\n";
  RunResult sent = Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " payroll --send");
  EXPECT_EQ(sent.status, 2);
  EXPECT_NE(sent.err.find("the payroll data was not sent"), std::string::npos) << sent.err;
  // Both paychecks still wait after the failed send.
  EXPECT_NE(sent.out.find("Send payroll data: 2 paychecks"), std::string::npos) << sent.out;
}

}  // namespace
