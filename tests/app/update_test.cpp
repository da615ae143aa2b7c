// Product update at the console against the tests' update server: the status lists what the
// server offers.
#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"
#include "support/host_fixture.h"
#include "support/update_server.h"

namespace {

using LxTest::RunOnCompany;

class UpdateConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    ASSERT_EQ(RunOnCompany(dir_, {"sample"}).status, 0);
    server_.Configure(dir_.File("settings"));
  }
  LxTest::TempDir dir_;
  LxTest::UpdateServer server_;
};

TEST_F(UpdateConsoleTest, TheStatusShowsTheOverviewAndWhatTheServerOffers) {
  LxTest::UpdateServer::Channel message;
  message.name = "Message";
  message.display = "Service Messages";
  message.version = "M7";
  message.files = {{"notes.txt", "notes"}};
  server_.Offer(message);
  LxTest::RunResult r = RunOnCompany(dir_, {"update", "--status"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Update Lorvanix Desktop"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Automatic Update is ON"), std::string::npos);
  EXPECT_NE(r.out.find("v.1.4.2"), std::string::npos);
  EXPECT_NE(r.out.find("Message    Service Messages         Never Updated"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("M7 (new)"), std::string::npos);
  // The status downloads nothing.
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);

  server_.Configure(dir_.File("settings"), LxTest::UpdateServer::UnreachableAddress());
  r = RunOnCompany(dir_, {"update", "--status"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not say what it offers (error 12029)"), std::string::npos) << r.err;
}

}  // namespace
