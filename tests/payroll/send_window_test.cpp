// Opening the send centre: each refusal opens nothing, the PIN creation loop, an open centre
// brought forward, the E-File & Pay tab, the connection check.
#include "payroll/send_window.h"

#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "host/formlib.h"
#include "host/toollib/locks.h"

#include "connect/rest_client.h"
#include "hostenv/company_doors.h"
#include "payroll_fixture.h"

namespace LxTest {
namespace {

constexpr int kFeatureLockOfTheCentre = 37;
constexpr int kPayrollLock = 38;

class SendWindowTest : public PayrollFixture {
 protected:
  // A lock of a program feature held by another user of the company file while the object
  // lives.
  struct OtherUsersLock {
    explicit OtherUsersLock(int feature) {
      Host::ActAsSession(Host::SimulateOtherSession("Pat", ::getpid()));
      LockReturnInfoType info;
      held = lock.AcquireLock(&info, GetLXWinInstance(), feature, 0);
      Host::ActAsSession("");
    }
    CFeatureLock lock;
    bool held = false;
  };
};

TEST_F(SendWindowTest, EachRefusalOpensNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* told;  // what the user is told ("" nothing)
  };
  const Case kCases[] = {
      {"no right to launch", [] { Host::SetUserRight("Admin", 68, 0, false); },
       "You do not have permission to use this feature."},
      {"neither payroll nor checking rights",
       [] {
         Host::SetPayrollServiceValue("Feature.35", "1");
         Host::SetUserRight("Admin", 41, 0, false);
         Host::SetUserRight("Admin", 16, 5, false);
       },
       "You do not have permission to view or send either paychecks"},
      {"no payroll right", [] { Host::SetUserRight("Admin", 41, 0, false); },
       "You do not have permission to use this feature."},
      {"payroll object refuses to start", [] { Host::SetPayrollServiceValue("Disabled", "1"); },
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.ClearShown();
    Host::SetPayrollServiceValue("Feature.35", "0");
    Host::SetPayrollServiceValue("Disabled", "0");
    for (auto [feature, action] :
         std::initializer_list<std::pair<int, int>>{{68, 0}, {41, 0}, {16, 5}})
      Host::SetUserRight("Admin", feature, action, true);
    c.arrange();
    RunCentre();
    EXPECT_EQ(pressing_.TimesShown(kCentre), 0);
    if (*c.told) {
      EXPECT_TRUE(user_.WasShown(c.told));
    }
  }
}

TEST_F(SendWindowTest, LocksOfAnotherUserOpenNothing) {
  // With the rights of payroll and of vendor direct deposits apart, the centre takes the
  // send feature's multi-user lock too.
  Host::SetPayrollServiceValue("Feature.35", "1");
  for (int feature : {kFeatureLockOfTheCentre, kPayrollLock}) {
    SCOPED_TRACE(feature);
    user_.ClearShown();
    OtherUsersLock other(feature);
    ASSERT_TRUE(other.held);
    RunCentre();
    EXPECT_EQ(pressing_.TimesShown(kCentre), 0);
    EXPECT_TRUE(user_.WasShown("Pat is using this feature now"));
  }
  // Once they are given back the centre opens, and holds its locks while it is open.
  pressing_.Queue({kCentre, kClose, {}, [](const Host::Prompt&) {
                     OtherUsersLock again(kPayrollLock);
                     EXPECT_FALSE(again.held);
                   }});
  RunCentre();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 1);
}

TEST_F(SendWindowTest, WithoutPayrollDataTheLandingPageComesFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // the scripted user's, in order
    const char* serviceId;             // shown by the centre
  };
  const Case kCases[] = {
      // Cancelled once, then the question asks again: Create PIN goes back to the page.
      {"created on the second visit",
       {"Cancel", "Create PIN", "Payroll service ID=PS-31337\tbutton=Record"},
       "PS-31337"},
      {"skipped", {"Cancel", "Skip"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Host::SetCompanyColumn("payroll_service", "value", "", "key", "ServiceID"));
    user_.ClearShown();
    for (const std::string& answer : c.answers) user_.Queue(answer);
    QueueClose();
    RunCentre();
    EXPECT_EQ(user_.Remaining(), 0u);
    ASSERT_GT(pressing_.TimesShown(kCentre), 0);
    EXPECT_TRUE(user_.WasShown("You didn\u2019t create a payroll service PIN"));
    EXPECT_EQ(Shows(centre_, "PS-"), *c.serviceId != 0);
    if (*c.serviceId) {
      EXPECT_TRUE(Shows(centre_, c.serviceId));
    }
  }
}

TEST_F(SendWindowTest, ClosingEndsTheWindowBeforeItsPageAndFreesItsObjectOnce) {
  // Told of its end first, the window leaves its page's last events nothing to act on: the
  // payroll object goes once, with the window object (the sanitizers see a second free), and
  // only a centre that sent asks for the tax tables then.
  int updates = TaxTableUpdateCount();
  QueueClose();
  RunCentre();
  EXPECT_EQ(TaxTableUpdateCount(), updates);
  EXPECT_EQ(Host::PayrollPatchChecks() > 0, true);
  OtherUsersLock after(kPayrollLock);
  EXPECT_TRUE(after.held);
}

TEST_F(SendWindowTest, SecondOpeningBringsTheOpenCentreForward) {
  pressing_.Queue({kCentre, kClose, {}, [](const Host::Prompt&) {
                     OLPayrollService(true, true);
                     Host::PumpMessages();
                   }});
  RunCentre();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 1);
  EXPECT_TRUE(
      Host::LogContains("LX - Send Center -Existing  Window found ,  Form: NF_PAYROLLSERVICE."));
  // Closed, it opens again.
  QueueClose();
  RunCentre();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 2);
}

TEST_F(SendWindowTest, TheEFilePayTabOpensNothingButAsksTheRights) {
  OLEFilePayService();
  Host::PumpMessages();
  EXPECT_EQ(pressing_.TimesShown(kCentre), 0);
  Host::SetPayrollServiceValue("Feature.35", "1");
  Host::SetUserRight("Admin", 41, 0, false);
  Host::SetUserRight("Admin", 16, 1, false);
  OLEFilePayService();
  Host::PumpMessages();
  EXPECT_TRUE(user_.WasShown("You do not have permission to view or send either paychecks"));
}

TEST_F(SendWindowTest, ThePayrollTabIsTitledAsTheServiceSays) {
  // The tab shown, and the only one left: E-File & Pay is not offered.
  auto tabs = [this]() -> std::string {
    for (const Host::PromptField& f : centre_.fields) {
      if (f.id != kSendCentreObjTabs) continue;
      return f.options.size() == 1 ? f.value : "tabs: " + std::to_string(f.options.size());
    }
    return "no tabs";
  };
  QueueClose();
  RunCentre();
  EXPECT_EQ(tabs(), "Payroll");
  Host::SetPayrollServiceValue("ServiceStatus.1.28", "1");
  QueueClose();
  RunCentre();
  EXPECT_EQ(tabs(), "Payroll Data");
}

TEST_F(SendWindowTest, ConnectionCheckAsksTheFeaturesBridge) {
  SetFeatBridgeFolder(LX_LIB_DIR);
  UseService("https://127.0.0.1:1/payroll");
  EXPECT_EQ(OLPayrollCheckICConnection(0), 0);
  UseService(server_.Url("/payroll"));
  EXPECT_EQ(OLPayrollCheckICConnection(0), 1);
  // Without the bridge there is no answer but 0.
  SetFeatBridgeFolder(dir_.File("no-bridge"));
  EXPECT_EQ(OLPayrollCheckICConnection(0), 0);
  SetFeatBridgeFolder(LX_BIN_DIR);
}

}  // namespace
}  // namespace LxTest
