/*
 * Tests the engine that decides, from the current step, the user's action and the setup data,
 * which step and page come next and which method runs. Two tables of rows go through Check, which
 * prepares the state, asks GetNextAction once and compares step, page, tracking event, counter and
 * result. The other tests set the engine up by hand for cases that need more than a row: kept
 * errors, branches, a PIN change on first connection, typed accounts, validators and tracking
 * texts. All of them share the single master controller, with a fake provider in place of the
 * bank, so the fixture resets it before and after each test.
 */
#include "setup/engine/setup_rule_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/tracking.h"

#include "setup/engine/setup_controller.h"
#include "setup/setup_support.h"
#include "support/module_fixture.h"

namespace {

using Data = COLBSetupData;
// Check writes this into m_ePage before a decision. It must stay outside the page numbers the rows
// expect, which run from -1 to 18, or an untouched page could not be told from a written one.
constexpr int kSame = 1000;  // the page is not written

class StepEngineTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
    controller().Reset();
    // The controller takes ownership of the provider, which is given the address of answers_. A
    // test can therefore change an answer after SetUp, as the PIN change test does.
    controller().SetDataProvider(std::make_unique<LxTest::FakeSetupProvider>(&answers_));
    Data& data = controller().GetMutableData();
    controller().GetDataProvider()->ReadFIList(&data);
    Data::TextMap profile;
    // This value is what appears as BID=42 in the expected events.
    profile["Bank ID"] = "42";
    data.SetFIProfile(profile);
    engine_ = std::make_unique<COLBSetupRuleEngine>(controller());
  }
  // The engine was built on the controller, so it goes before the controller is reset.
  void TearDown() override {
    engine_.reset();
    controller().Reset();
    ModuleFixture::TearDown();
  }
  static COLBSetupMasterController& controller() {
    return COLBSetupMasterController::GetInstance();
  }
  Data& data() { return controller().GetMutableData(); }

  LxTest::FakeSetupProvider::Answers answers_;
  std::unique_ptr<COLBSetupRuleEngine> engine_;
};

// One decision: the starting step, the action and the state, then what must come out. A next step
// of -1 is the error step, which also ends the wizard after a normal close. An empty event or a
// zero counter means that none may be recorded, not that the value is ignored.
struct Row {
  const char* what;
  int32_t step;
  Data::enumDesiredUserAction action;
  std::function<void(Data&, COLBSetupMasterController&)> state;
  int32_t next;
  int32_t page;
  std::string event;  // "" none
  int counter;        // 0 none
  enumOLBSetup_Error result;
};

// Writes the fields directly, so no setter changes anything else. Without a type the connection is
// none, which an event shows as OTH. The lambda keeps only the pointer to the name, so the text
// must outlive the row; string literals do.
auto Named(const char* name, Data::enumConnectionType type = Data::kConnectionTypeNone) {
  return [name, type](Data& d, COLBSetupMasterController&) {
    d.m_strFIName = name;
    d.m_eConnectionType = type;
  };
}
// The rows pass five bare booleans, so their order matters: special access, change pending, new
// PIN entered, change confirmed, account information supported.
auto Flags(bool special, bool pending, bool entered, bool confirmed, bool info) {
  return [=](Data& d, COLBSetupMasterController&) {
    d.m_bHasSpecialAccess = special;
    d.m_bPinChangePending = pending;
    d.m_bNewPinEntered = entered;
    d.m_bPinChangeConfirmed = confirmed;
    d.m_bAccountInfoSupported = info;
    d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  };
}
// Still sets the connection type, because the data carries over from row to row and the event's
// ending would otherwise depend on the row before.
auto Nothing() {
  return [](Data& d, COLBSetupMasterController&) {
    d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  };
}

void Check(COLBSetupRuleEngine& engine, Data& data, COLBSetupMasterController& controller,
           const Row& row) {
  SCOPED_TRACE(std::string(row.what) + " at step " + std::to_string(row.step));
  // Both steps start out equal, so a decision that stays put, such as "branch at step 4", is
  // expected to show 4 again.
  engine.m_nCurrentStep = row.step;
  engine.m_nNextStep = row.step;
  data.m_ePage = kSame;
  // Runs before the row's state is applied: an error kept from an earlier row would change the
  // decision, while a row may still leave one of its own.
  controller.ClearError();
  row.state(data, controller);
  // Empties both records after the state function has run, so that what is read later comes from
  // the decision alone.
  Host::TakeTrackedEvents();
  Host::TakeTrackedCounters();
  OLBSetupStepMethod method = nullptr;
  EXPECT_EQ(engine.GetNextAction(row.action, data, method), row.result);
  EXPECT_EQ(engine.m_nNextStep, row.next);
  EXPECT_EQ(data.m_ePage, row.page);
  std::vector<Host::TrackedEvent> events = Host::TakeTrackedEvents();
  if (row.event.empty()) {
    EXPECT_TRUE(events.empty()) << events[0].text;
  } else {
    // A step that fails inside the decision runs the error step first (its own event).
    ASSERT_FALSE(events.empty());
    // Looks at all events but the last, and rfind with position 0 tests for a prefix. With a
    // single event the loop does not run.
    for (size_t i = 0; i + 1 < events.size(); ++i)
      EXPECT_EQ(events[i].text.rfind("OLB_Set_Err||", 0), 0u) << events[i].text;
    EXPECT_EQ(events.back().event, 197);
    EXPECT_EQ(events.back().text, row.event);
  }
  std::vector<Host::TrackedCounter> counters = Host::TakeTrackedCounters();
  if (row.counter == 0) {
    EXPECT_TRUE(counters.empty());
  } else {
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].group, 54);
    EXPECT_EQ(counters[0].counter, row.counter);
  }
  // A decision that ends in the error step, or fails, leaves the current step.
  bool moves = row.result == kOLBSetupSuccess && row.next != -1;
  // Row "first" succeeds with next step 1, so the current step becomes 1. Row "no accounts" fails
  // and stays at 8, and row "closed" succeeds with -1 and stays at 22.
  EXPECT_EQ(engine.m_nCurrentStep, moves ? row.next : row.step);
  // A successful decision must supply a method even when it leads to the error step. For a failed
  // one the method is left unchecked.
  if (row.result == kOLBSetupSuccess) {
    EXPECT_NE(method, nullptr);
  }
}

TEST_F(StepEngineTest, NextDecisions) {
  constexpr auto N = Data::kActionNext;
  const std::string dc = "||BID=42||DC";
  auto accounts = [](Data& d, COLBSetupMasterController&) {
    d.SetFIAccounts({LxTest::FIAccount("77", "123456789", 0)});
    d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  };
  // The rows run in order on one data object, and Check resets only the steps, the page, the error
  // and the tracking records, so names, accounts and flags stay until a later row replaces them.
  // From step 3 the institution decides the way: "Parent Bank" has branches and goes to 5, "Direct
  // Bank" has one connection and goes to 7, "Both Bank" has several and goes to 6. An unknown name
  // is an error at step 3 but simply stays at step 4.
  const Row kRows[] = {
      {"first", 0, N, Nothing(), 1, kSame, "", 1, kOLBSetupSuccess},
      {"initialised", 1, N, Nothing(), 3, 2, "", 3, kOLBSetupSuccess},
      {"no host account", 2, N, Nothing(), -1, -1, "", 6, kOLBSetupSuccess},
      {"parent with branches", 3, N, Named("Parent Bank"), 5, kSame,
       "OLB_Set_SelFI_HasBr||BNm=\"Parent Bank\"", 0, kOLBSetupSuccess},
      {"singleton", 3, N, Named("Direct Bank"), 7, kSame,
       "OLB_Set_SelFI_HasNoBr||BNm=\"Direct Bank\"", 0, kOLBSetupSuccess},
      {"branch singleton", 3, N, Named("Branch One"), 7, kSame,
       "OLB_Set_SelFI_HasNoBr||BNm=\"Branch One\"", 0, kOLBSetupSuccess},
      {"several connections", 3, N, Named("Both Bank"), 6, 4,
       "OLB_Set_SelFI_HasMultCh||BNm=\"Both Bank\"", 0, kOLBSetupSuccess},
      {"branch of several", 3, N, Named("Branch Two"), 6, 4,
       "OLB_Set_SelFI_HasMultCh||BNm=\"Branch Two\"", 0, kOLBSetupSuccess},
      {"unknown name never loops", 3, N, Named("Nowhere"), -1, -1, "", 0, kOLBSetupErrorFINotFound},
      {"branch at step 4", 4, N, Named("Branch One"), 4, kSame, "", 0, kOLBSetupSuccess},
      {"unknown at step 4", 4, N, Named("Nowhere"), 4, kSame, "", 0, kOLBSetupSuccess},
      {"parent at step 4", 4, N, Named("Parent Bank"), 5, kSame,
       "OLB_Set_SelFI_HasBr||BNm=\"Parent Bank\"", 0, kOLBSetupSuccess},
      {"branch chosen", 5, N, Named("Branch One"), 7, kSame,
       "OLB_Set_SelBr_HasSnglCh||BNm=\"Branch One\"", 0, kOLBSetupSuccess},
      {"branch of several chosen", 5, N, Named("Branch Two"), 6, 4,
       "OLB_Set_SelBr_HasMultCh||BNm=\"Branch Two\"", 0, kOLBSetupSuccess},
      {"no branch chosen", 5, N, Named("Parent Bank"), 4, 2, "", 7, kOLBSetupSuccess},
      {"unknown branch never loops", 5, N, Named("Nowhere"), -1, -1, "", 0,
       kOLBSetupErrorFINotFound},
      {"connection type", 6, N, Nothing(), 7, kSame, "", 0, kOLBSetupSuccess},
      {"direct connect", 7, N, Named("Direct Bank", Data::kConnectionTypeDirectConnect), 17, 3,
       "OLB_Set_ChSet" + dc, 0, kOLBSetupSuccess},
      {"web connect", 7, N, Named("Web Bank", Data::kConnectionTypeWebConnect), 20, 9,
       "OLB_Set_ChSet||BID=42||WC", 0, kOLBSetupSuccess},
      {"no connection", 7, N, Named("Web Bank"), -1, -1, "OLB_Set_ChSet||BID=42||OTH", 0,
       kOLBSetupSuccess},
      {"accounts read", 8, N, accounts, 9, 8, "OLB_Set_IstPinChgnd_GotFiAccInfo" + dc, 0,
       kOLBSetupSuccess},
      {"no accounts", 8, N,
       [](Data& d, COLBSetupMasterController&) {
         // The row before left one account in the data, so the list has to be emptied for step 8
         // to find none.
         d.SetFIAccounts({});
         d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
       },
       -1, -1, "OLB_Set_IstPinChgnd_FiAccInfo_ReadErr" + dc, 0, kOLBSetupErrorNoFIAccounts},
      {"bill-pay service", 9, N, Named("Pay Service", Data::kConnectionTypeDirectConnect), 21, 17,
       "OLB_Set_FiHasBillToPy" + dc, 0, kOLBSetupSuccess},
      {"statements to download", 9, N, Named("Direct Bank", Data::kConnectionTypeDirectConnect), 19,
       kSame, "OLB_Set_FiHasTxnToDwnld" + dc, 0, kOLBSetupSuccess},
      {"no account selected counts as linked", 10, N, Nothing(), -1, -1,
       "OLB_Set_Err_FiAccInfoAlrdySet" + dc, 0, kOLBSetupErrorFIAccountInUse},
      {"has FI access", 11, N, Flags(true, false, false, false, false), 17, 3,
       "OLB_Set_Have_AccActiPin" + dc, 0, kOLBSetupSuccess},
      {"needs FI access", 11, N, Flags(false, false, false, false, false), 14, 13,
       "OLB_Set_Need_AccActiPin" + dc, 0, kOLBSetupSuccess},
      {"has a PIN", 12, N, Flags(true, false, false, false, false), 17, 3,
       "OLB_Set_Have_SomePin" + dc, 0, kOLBSetupSuccess},
      {"needs a PIN", 12, N, Flags(false, false, false, false, false), 15, 14,
       "OLB_Set_Need_SomePin" + dc, 0, kOLBSetupSuccess},
      {"has both", 13, N, Flags(true, false, false, false, false), 17, 3,
       "OLB_Set_Have_SplPin" + dc, 0, kOLBSetupSuccess},
      {"needs both", 13, N, Flags(false, false, false, false, false), 16, 15,
       "OLB_Set_Need_SplPin" + dc, 0, kOLBSetupSuccess},
      {"contact page", 14, N, Nothing(), 23, 0, "OLB_Set_Can_UsrNeedPin" + dc, 0, kOLBSetupSuccess},
      {"contact page", 16, N, Nothing(), 23, 0, "OLB_Set_Can_UsrNeedPin" + dc, 0, kOLBSetupSuccess},
      {"account information", 17, N, Flags(true, true, true, true, true), 8, kSame,
       "OLB_Set_ChngPwd_ReadFiAccInfo" + dc, 0, kOLBSetupSuccess},
      {"typed account", 17, N, Flags(true, false, false, false, false), 10, 7,
       "OLB_Set_ChngPwd_GotFiAccInfo_FrmUsr" + dc, 0, kOLBSetupSuccess},
      {"after the change", 18, N, Flags(true, false, false, false, true), 8, kSame,
       "OLB_Set_PwdChngd_ReadFiAccInfo" + dc, 0, kOLBSetupSuccess},
      {"after the change, typed", 18, N, Flags(true, false, false, false, false), 10, 7,
       "OLB_Set_PwdChngd_GotFiAccInfo_FrmUsr" + dc, 0, kOLBSetupSuccess},
      {"downloaded", 19, N, Nothing(), 21, 17, "OLB_Set_TxnDwnldd" + dc, 0, kOLBSetupSuccess},
      {"web connect started", 20, N, Nothing(), 21, 18, "OLB_Set_WcStrd" + dc, 0, kOLBSetupSuccess},
      {"finalised", 21, N, Nothing(), 22, 17, "OLB_Set_Suc" + dc, 0, kOLBSetupSuccess},
      {"closed", 22, N, Nothing(), -1, -1, "OLB_Set_Fai" + dc, 0, kOLBSetupSuccess},
      {"cancelled", 23, N, Nothing(), -1, -1, "OLB_Set_Fai" + dc, 0, kOLBSetupSuccess},
      {"error step", -1, N, Nothing(), -1, -1, "", 0, kOLBSetupSuccess},
  };
  for (const Row& row : kRows) Check(*engine_, data(), controller(), row);
}

TEST_F(StepEngineTest, BackCancelAndErrorDecisions) {
  constexpr auto B = Data::kActionBack;
  const std::string dc = "||BID=42||DC";
  // Leaves an error in the controller through its own methods. A nonzero argument only switches
  // the second call on; the error kept is the one SelectFIAccount(99) produces, whatever code was
  // passed.
  auto failed = [](enumOLBSetup_Error error) {
    return [error](Data& d, COLBSetupMasterController&) {
      d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
      COLBSetupMasterController::GetInstance().SetSelectedLXAccount(0);         // m_eError := 0
      if (error) COLBSetupMasterController::GetInstance().SelectFIAccount(99);  // -4
      (void)error;
    };
  };
  // Back from step 9 normally returns to the sign-in at 17, even with an index error kept, whereas
  // an institution error sends it to 4, as the next test shows. An action of none is handled like
  // an error and records the same event.
  const Row kRows[] = {
      {"sign-in", 17, B, Nothing(), 4, 2, "", 8, kOLBSetupSuccess},
      {"access pages", 11, B, Nothing(), 4, 2, "", 8, kOLBSetupSuccess},
      {"accounts, other error", 9, B, failed(kOLBSetupErrorFIAccountIndex), 17, 3,
       "OLB_Set_GotFiInfo" + dc, 0, kOLBSetupSuccess},
      {"FI selection", 4, B, Nothing(), -1, -1, "", 10, kOLBSetupSuccess},
      {"host account", 2, B, Nothing(), 4, 2, "", 11, kOLBSetupSuccess},
      {"download", 19, B, Nothing(), 4, 2, "", 11, kOLBSetupSuccess},
      {"cancel", 9, Data::kActionCancel, Nothing(), 23, 0, "OLB_Set_Usr_Can" + dc, 0,
       kOLBSetupSuccess},
      {"error", 9, Data::kActionError, Nothing(), -1, -1, "OLB_Set_Err" + dc, 0, kOLBSetupSuccess},
      {"any other action", 9, Data::kActionNone, Nothing(), -1, -1, "OLB_Set_Err" + dc, 0,
       kOLBSetupSuccess},
  };
  for (const Row& row : kRows) Check(*engine_, data(), controller(), row);
  EXPECT_EQ(controller().GetError(), kOLBSetupSuccess);  // Back cleared it
}

TEST_F(StepEngineTest, BackAfterAnInstitutionErrorGoesToTheFISelection) {
  for (int32_t step : {8, 9, 10}) {
    SCOPED_TRACE(step);
    // The controller keeps -14 from a failed read of the institution's accounts.
    std::vector<std::vector<Util::TString>> rows;
    data().SetFIAccounts({});
    // Makes the controller keep the error by a read that really fails, since the decision looks at
    // the kept error and not at the empty list.
    controller().GetFIAccountsInfoForSelectedFI(rows);
    ASSERT_EQ(controller().GetError(), kOLBSetupErrorNoFIAccounts);
    engine_->m_nCurrentStep = step;
    OLBSetupStepMethod method = nullptr;
    Host::TakeTrackedEvents();
    data().m_eConnectionType = Data::kConnectionTypeDirectConnect;
    EXPECT_EQ(engine_->GetNextAction(Data::kActionBack, data(), method), kOLBSetupSuccess);
    EXPECT_EQ(engine_->m_nNextStep, 4);
    EXPECT_EQ(data().m_ePage, 2);
    auto events = Host::TakeTrackedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "OLB_Set_GetFiInfoFai||BID=42||DC");
    EXPECT_EQ(controller().GetError(), kOLBSetupSuccess);
  }
}

TEST_F(StepEngineTest, BackFromABranchReturnsToItsParent) {
  // The returned names are not used. The call stands for the user opening the parent's branches,
  // before "Branch Two" is chosen among them.
  data().m_FIListItems.GetBranchNames("Parent Bank");
  data().m_strFIName = "Branch Two";
  engine_->m_nCurrentStep = 17;
  OLBSetupStepMethod method = nullptr;
  engine_->GetNextAction(Data::kActionBack, data(), method);
  EXPECT_STREQ(data().m_strFIName.c_str(), "Parent Bank");
}

TEST_F(StepEngineTest, AFirstConnectionPinChangeGoesToTheChangeStep) {
  answers_.pinChange = true;
  Data& d = data();
  d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  d.m_bNewPinEntered = 1;  // cleared again by the provider's answer
  d.m_bPinChangeConfirmed = 1;
  engine_->m_nCurrentStep = 17;
  OLBSetupStepMethod method = nullptr;
  EXPECT_EQ(engine_->GetNextAction(Data::kActionNext, d, method), kOLBSetupSuccess);
  // In the table, step 17 leads to 8 or 10. The provider's demand for a PIN change sends it to 18
  // instead, although the new PIN was marked as entered and confirmed beforehand.
  EXPECT_EQ(engine_->m_nNextStep, 18);
  EXPECT_TRUE(d.m_bPinChangePending);
}

TEST_F(StepEngineTest, TypedAccountsAreCheckedAgainstLinkedOnesAndServices) {
  Data& d = data();
  d.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  d.SetFIAccounts({LxTest::FIAccount("77", "123456789", 0)});
  d.SelectFIAccount(0);
  controller().SetEnteredAccount("77", "123456789", 0);
  engine_->m_nCurrentStep = 10;
  OLBSetupStepMethod method = nullptr;
  // No service known for checking accounts: the typed account is refused.
  EXPECT_EQ(engine_->GetNextAction(Data::kActionNext, d, method), kOLBSetupErrorNoServicesFound);
  EXPECT_EQ(engine_->m_nNextStep, -1);
  // The key 0 is the type of the typed account. This entry is what the first attempt lacked; the
  // number, routing number and type stay the same.
  d.SetAccountTypeServices({{0, {true, true}}});
  d.SelectFIAccount(0);
  controller().ClearError();  // as Back does; a kept error makes every account count as linked
  engine_->m_nCurrentStep = 10;
  EXPECT_EQ(engine_->GetNextAction(Data::kActionNext, d, method), kOLBSetupSuccess);
  EXPECT_EQ(engine_->m_nNextStep, 19);
}

TEST_F(StepEngineTest, ValidatorsCheckLengthsAndDigits) {
  Data& d = data();
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidateRoutingNumber));  // none selected
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidateAccountType));
  struct Case {
    enumOLBSetup_ValidationKey key;
    const char* routing;
    const char* number;
    bool valid;
  };
  // The cases sit on the limits. A routing number needs nine characters, all digits: eight are too
  // few, and nine with a letter fail. An account number may have 22 digits but not be empty, and a
  // card number of 23 is too long.
  const Case kCases[] = {{kOLBSetupValidateRoutingNumber, "12345678", "1", false},
                         {kOLBSetupValidateRoutingNumber, "12345678a", "1", false},
                         {kOLBSetupValidateRoutingNumber, "123456789", "1", true},
                         {kOLBSetupValidateAccountNumber, "", "", false},
                         {kOLBSetupValidateAccountNumber, "", "1234567890123456789012", true},
                         {kOLBSetupValidateCreditCardNumber, "", "12345678901234567890123", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.routing) + "/" + c.number);
    // FIAccount takes the number first and the routing number second, the reverse of the order in
    // Case.
    d.SetFIAccounts({LxTest::FIAccount(c.number, c.routing, 0)});
    d.SelectFIAccount(0);
    EXPECT_EQ(engine_->IsUserEntryValid(c.key), c.valid);
  }
  // Relies on the account that the last pass of the loop left selected.
  EXPECT_TRUE(engine_->IsUserEntryValid(kOLBSetupValidateAccountType));
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidatePINText, ""));
  EXPECT_TRUE(engine_->IsUserEntryValid(kOLBSetupValidatePINText, std::string(22, 'p').c_str()));
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidatePINText, std::string(23, 'p').c_str()));
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidateNewPINReused, "x"));
  d.SetUserID("user");
  // Called without a text, the validator goes by the stored data: the user ID was just set, while
  // no PIN has been.
  EXPECT_TRUE(engine_->IsUserEntryValid(kOLBSetupValidateUserID));
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidatePIN));
  EXPECT_FALSE(engine_->IsUserEntryValid(kOLBSetupValidateLXAccountNotOnline));  // no account
}

TEST_F(StepEngineTest, TrackingTextsAndTheAccountList) {
  Data& d = data();
  // Without a bank ID the event shows BID=0 and adds the institution's name, which the BID=42
  // events in the table leave out. The expected text also shows that a name of 64 characters is
  // kept whole.
  d.SetFIProfile({});
  d.m_strFIName = std::string(64, 'n').c_str();
  EXPECT_STREQ(engine_->BuildTrackingEvent("E", 7).c_str(),
               ("E||BID=0||BNm=\"" + std::string(64, 'n') + "\"||OTH").c_str());
  std::vector<std::vector<Util::TString>> rows;
  d.SetFIAccounts({});
  EXPECT_EQ(engine_->GetFIAccounts(d, rows), kOLBSetupErrorNoFIAccounts);
  // Record types are numbered 1 for savings and 2 for a credit card. In each row of the result,
  // column 0 is the display name and column 2 the type name.
  d.SetFIAccounts({LxTest::FIAccount("77", "123456789", 1), LxTest::FIAccount("88", "", 2)});
  EXPECT_EQ(engine_->GetFIAccounts(d, rows), kOLBSetupSuccess);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0][0].c_str(), "Savings-77");
  EXPECT_STREQ(rows[1][2].c_str(), "Credit Card");
  // Listing the accounts must leave the records themselves in place.
  EXPECT_EQ(d.m_vecFIAccounts.size(), 2u);
}

}  // namespace
