// The going-online checks as a table of host states: which check stops, its log lines in
// order, the message the user sees, and the exclusive-use context left for the caller.
#include "connect/ol_connection_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/preflib.h"

#include "connect/connect_test_support.h"
#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;

const std::vector<std::string> kChecks = {"Feature restriction",
                                          "Company file is open",
                                          "Company is not Sample Company",
                                          "User has appropriate permissions",
                                          "Feature lock is obtained",
                                          "No Migration Alerts",
                                          "No Blocking Alerts",
                                          "Internet Client is set up",
                                          "No Error Recovery Needed"};

class OLConnectionControllerTest : public ConnectTest::Fixture {
 protected:
  // The lines of the checks written since the last call.
  static std::vector<std::string> CheckLines() {
    std::vector<std::string> lines;
    for (const Host::LogLine& l : Host::TakeLogLines())
      if (l.text.rfind("Success - ", 0) == 0 || l.text.rfind("Failed - ", 0) == 0 ||
          l.text.rfind("Beginning System State", 0) == 0)
        lines.push_back(l.text);
    return lines;
  }

  static OLBMigrationAlert* AddMigrationAlert(bool processed, bool cancelFailed) {
    auto* alert = new OLBMigrationAlert(kBid, "Bank", "Done.", "Hello.", "https://b.example/", "1");
    alert->SetState(0);
    alert->SetProcessed(processed);
    alert->SetCancelFailed(cancelFailed);
    Module().onlineManager->AddAlert(alert, true);
    return alert;
  }
};

// The lines of the checks named, each passed, the last failed when fails is set.
std::vector<std::string> Lines(const std::vector<std::string>& checks, bool lastFails) {
  std::vector<std::string> lines = {"Beginning System State check for Go Online"};
  for (size_t i = 0; i < checks.size(); ++i)
    lines.push_back((lastFails && i + 1 == checks.size() ? "Failed - " : "Success - ") + checks[i]);
  return lines;
}

std::vector<std::string> Without(std::vector<std::string> checks, const std::string& check) {
  std::erase(checks, check);
  return checks;
}

std::vector<std::string> Through(size_t count) {
  return std::vector<std::string>(kChecks.begin(), kChecks.begin() + count);
}

}  // namespace

TEST_F(OLConnectionControllerTest, ChecksInTheirOrderWithTheirLinesAndMessages) {
  using Type = OLConnectionController::SessionType;
  struct Row {
    const char* name;
    std::function<void()> state;
    Type type;
    bool withBank;
    bool takeLock;
    bool goes;
    std::vector<std::string> lines;
    const char* shown;    // part of the one message shown, "" none
    int32_t contextLeft;  // the context marked afterwards, -1 none
  };
  const int32_t kDc = LxEnumerations::kOLBContextDirectConnect;
  const int32_t kWc = LxEnumerations::kOLBContextWebConnectImport;
  const Row kRows[] = {
      {"all pass", [] {}, Type::kDirectConnect, true, true, true, Lines(kChecks, false), "", kDc},
      {"web connect for a bank without the lock", [] {}, Type::kWebConnect, true, false, true,
       Lines(Without(Without(kChecks, "Feature lock is obtained"), "Internet Client is set up"),
             false),
       "", -1},
      {"file import: no bank", [] {}, Type::kWebConnect, false, true, true,
       Lines(Through(5), false), "", kWc},
      {"sample company", [] { PrefGetPrefHandle()->SetCurrentFileIsSample(true); },
       Type::kDirectConnect, true, true, false, Lines(Through(3), true),
       "because a sample company file is open", -1},
      {"no right to online banking",
       [] { ASSERT_TRUE(Host::SetUserRight(Host::UserName(), 68, 0, false)); },
       Type::kDirectConnect, true, true, false, Lines(Through(4), true), "Permission Denied", -1},
      {"unprocessed migration alert", [] { AddMigrationAlert(false, false); }, Type::kDirectConnect,
       true, true, false, Lines(Through(6), true), "", kDc},
      {"migration alert whose cancel failed", [] { AddMigrationAlert(false, true); },
       Type::kDirectConnect, true, true, false, Lines(Through(6), true),
       "You encountered an error while updating your payment service.", kDc},
      {"processed migration alert", [] { AddMigrationAlert(true, false); }, Type::kDirectConnect,
       true, true, true, Lines(kChecks, false), "", kDc},
      {"blocking alert",
       [] {
         auto* alert = new OLBAlert();
         alert->SetBankId(kBid);
         alert->SetState(1);
         alert->SetTitle("Read me first");
         Module().onlineManager->AddAlert(alert, true);
       },
       Type::kWebConnect, true, false, false,
       Lines(Without(Through(7), "Feature lock is obtained"), true),
       "You have an alert that must be handled before you can continue Send/Receive.", -1},
  };
  OpenMultiUser();
  user_.SetAffirmativeWhenEmpty(true);
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    r.state();
    CheckLines();
    Shown();
    BankInternals bank;
    bank.SetBankName(kBank);
    EXPECT_EQ(OLConnectionController::CanGoOnline(r.type, r.withBank ? &bank : nullptr, r.takeLock),
              r.goes);
    EXPECT_EQ(CheckLines(), r.lines);
    // Taking exclusive use asks the user first; that question is the lock's, not a check's.
    std::vector<std::string> shown = Shown();
    std::erase_if(shown, [](const std::string& t) { return t.find("exclusive use") != t.npos; });
    if (*r.shown) {
      EXPECT_TRUE(AnyContains(shown, r.shown)) << (shown.empty() ? "" : shown.front());
    } else if (std::string(r.name).find("migration") == std::string::npos) {
      EXPECT_TRUE(shown.empty()) << shown.front();
    }
    for (int32_t context : {kDc, kWc})
      EXPECT_EQ(OLBLockMgr::IsLockedForContext(context) != 0, context == r.contextLeft) << context;
    ReleaseLock();
    // Back to the fixture's state for the next row.
    PrefGetPrefHandle()->SetCurrentFileIsSample(false);
    Host::SetUserRight(Host::UserName(), 68, 0, true);
    OLBAlertList& alerts = Module().onlineManager->GetAlertList();
    while (alerts.Count() > 0) Module().onlineManager->RemoveAlertEx(alerts.At(0), 1);
  }
}

TEST_F(OLConnectionControllerTest, ClosedCompanyIsOpenedOnceThroughTheHostsMenu) {
  struct Row {
    bool reopens;
    bool goes;
  };
  for (const Row r : {Row{true, true}, Row{false, false}}) {
    SCOPED_TRACE(r.reopens ? "the menu opens it" : "it stays closed");
    Host::CloseCompany();
    int runs = 0;
    Host::SetMenuCommandHandler([&](int command) {
      ++runs;
      EXPECT_EQ(command, 101);
      if (r.reopens) {
        ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
      }
    });
    CheckLines();
    EXPECT_EQ(
        OLConnectionController::CanGoOnline(OLConnectionController::kWebConnect, nullptr, false),
        r.goes);
    EXPECT_EQ(runs, 1);
    std::vector<std::string> lines = CheckLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], std::string(r.goes ? "Success" : "Failed") + " - Company file is open");
    EXPECT_EQ(AnyContains(Shown(), "because your company file is not open"), !r.goes);
    Host::SetMenuCommandHandler(nullptr);
    if (!Host::CompanyIsOpen()) {
      ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
    }
  }
}

TEST_F(OLConnectionControllerTest, LockAlreadyHeldIsKeptWithoutTakingTheContext) {
  ASSERT_TRUE(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextWebConnectImport, 0));
  ASSERT_TRUE(OLBLockMgr::IsLocked());
  CheckLines();
  EXPECT_TRUE(
      OLConnectionController::CanGoOnline(OLConnectionController::kDirectConnect, nullptr, true));
  EXPECT_EQ(CheckLines(), Lines(Through(5), false));
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
}

TEST_F(OLConnectionControllerTest, NothingTickedWarnsOnce) {
  OnlineBankingType& centre = OpenCentre();
  for (size_t i = 0; i < centre.m_outbox->Count(); ++i) {
    auto* item = static_cast<OutboxListItem*>(centre.m_outbox->At(i));
    if (item->IsSelected()) item->ToggleSelected();
  }
  ASSERT_GT(centre.m_outbox->Count(), 0u);
  OLBItemList empty;
  LxTest::WantTraceLines();  // the line is a trace line
  for (const OLBItemList* list : {centre.m_outbox.get(), &empty}) {
    Host::TakeLogLines();
    Shown();
    EXPECT_FALSE(OLConnectionController::HasItemsToSend(*list));
    EXPECT_TRUE(Host::LogContains("Nothing to send"));
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("You haven't selected anything to send from your outbox."),
              std::string::npos);
  }
}
