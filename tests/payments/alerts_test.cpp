// Alerts from the bank: the service-provider change alert built from the engine's provider
// change and sign-on list and refreshed from them when read, the good-funds alert's fields,
// the payee alert's payee kept in the engine's payee store through its deletion, which alerts
// may be deleted, how they are found, and every kind surviving a reopen of the company file
// in priority order.
#include "payments/alerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/toollib/records.h"

#include "accounts/account_queries.h"
#include "hostenv/company_doors.h"
#include "payments/alert_list.h"
#include "payments/payments_test_support.h"
#include "shell/module_state.h"

namespace {

using PaymentsTest::D;
using PaymentsTest::kBid;

// Tests that store an alert create it with new, pass it to AddAlert and do not delete it
// afterwards. Alerts that stay out of the manager live on the stack or in a unique_ptr.
class AlertsTest : public PaymentsTest::Fixture {
 protected:
  // The fixed day lets the tests compare GetDate exactly, both for a new alert and for alerts
  // loaded again after a reopen.
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    Today(D(2028, 12, 20));
  }

  // Looks the manager up in the module on each call. The reopen test stops and restarts the
  // module, so a reference taken before that must not be used after it.
  LXBOnlineManager& Manager() { return *Module().onlineManager; }

  // The bank announces a provider change of the type (none when type is negative) and has an
  // FI profile; its account carries the customer id.
  void ProviderChange(int32_t type, const char* customerId) {
    // The existing profile is read, changed and added back, so the bank's other settings stay as
    // the fixture made them.
    EBBankProfile p;
    ASSERT_TRUE(EBCache::GetBankProfile(kBid, p));
    // A negative type and type 0 differ in the profile although both store migration type 0: -1
    // clears spChange, while 0 sets it.
    p.spChange = type >= 0;
    p.spMigrationType = type < 0 ? 0 : type;
    p.hasFIProfile = true;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
    // Emptied after the profile is stored, so that no entry made from an earlier profile is left
    // when a table test calls this helper row after row.
    OlFIInfoList::TheOlFIInfoList()->Free();
    // The record is read, changed in one field and written back, which leaves the rest of the
    // account untouched.
    LXBAccntTag record{};
    ASSERT_EQ(LXBReadAccount(account_, &record), 1);
    Util::CopyToField(record.customerId, customerId);
    ASSERT_EQ(LXBWriteAccount(account_, &record, 1), 1);
  }

  // Lists the kinds in list order, so one comparison checks both which alerts are present and how
  // they are sorted.
  std::vector<int32_t> Kinds() {
    std::vector<int32_t> kinds;
    OLBAlertList& list = Manager().GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) kinds.push_back(list.At(i)->GetKind());
    return kinds;
  }
};

}  // namespace

TEST_F(AlertsTest, AProviderChangeAlertTakesItsTypeAndUserIdFromTheEngine) {
  struct Row {
    int32_t engineType;  // -1: the engine has no provider change for the bank
    uint32_t type;
  };
  // Only 1 and 2 are taken over as they are. A change of type 0, the value 3 and no change at all
  // each give a new alert type 0, since it has no earlier type to fall back on.
  const Row kRows[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.engineType);
    ProviderChange(r.engineType, "CUST-123456789");
    // Set before every construction, so the 0 read below can only come from the constructor having
    // cleared it.
    LXBOnlineManager::SetMigrationSeen(1);
    OLBMigrationAlert alert(kBid, "New Bank Name", "All done.", "Welcome.", "https://bank.example/",
                            "800-555-0100");
    EXPECT_EQ(alert.GetMigrationType(), r.type);
    EXPECT_EQ(LXBOnlineManager::GetMigrationSeen(), 0) << "a cancelled PIN is forgotten";
  }
  // Each text is longer than its field: 300 characters come back as 199, 1100 as 1023, 600 as 499
  // and 40 as 31. The limits are one below 200, 1024, 500 and 32, which leaves room for a
  // terminating zero.
  OLBMigrationAlert alert(kBid, std::string(300, 'n').c_str(), std::string(1100, 'f').c_str(),
                          "Welcome.", std::string(600, 'u').c_str(), std::string(40, '5').c_str());
  EXPECT_EQ(alert.GetKind(), OLBAlert::kAlertMigration);
  EXPECT_EQ(alert.GetBankId(), kBid);
  // The last row left the bank without a provider change, yet the id is filled: it comes from the
  // account and does not depend on the change. The account's 14 characters are cut to the first
  // 11.
  EXPECT_EQ(alert.GetUserId(), "CUST-123456") << "11 characters";
  EXPECT_EQ(alert.GetTitle(), "Online banking service processing change notification");
  EXPECT_EQ(alert.GetText(),
            "Your financial institution has changed online banking service providers. You must "
            "update your processing information.");
  EXPECT_EQ(alert.GetFIName().size(), 199u);
  EXPECT_EQ(alert.GetFinishText().size(), 1023u);
  EXPECT_EQ(alert.GetIntroText(), "Welcome.");
  EXPECT_EQ(alert.GetFIUrl().size(), 499u);
  EXPECT_EQ(alert.GetFIPhone().size(), 31u);
  EXPECT_EQ(alert.GetDate(), D(2028, 12, 20));
  EXPECT_FALSE(alert.IsProcessed() || alert.IsViewed() || alert.IsCancelFailed() ||
               alert.IsRefreshFailed() || alert.IsUserIdEntered());
  EXPECT_EQ(alert.GetWizardPane(), 0);
  // This alert was never given to the manager or written, so it has no record number.
  EXPECT_EQ(alert.GetRecordNumber(), OLBAlert::kNotStored);
}

TEST_F(AlertsTest, AStoredProviderChangeAlertIsReadWithTheEnginesTypeAndUserIdOfNow) {
  // Type 1 is what the record gets. The rows below fall back to it when the engine offers nothing
  // usable.
  ProviderChange(1, "OLD-ID");
  auto* alert = new OLBMigrationAlert(kBid, "Bank", "Done.", "Hello.", "https://b.example/", "1");
  alert->SetViewed(true);
  alert->SetWizardPane(1531);
  alert->SetNewUserId("typed-user-id");
  alert->SetUserIdEntered(true);
  ASSERT_EQ(Manager().AddAlert(alert, true), 1);
  int32_t number = alert->GetRecordNumber();
  // The typed user id is a customer id too: not stored in the clear.
  NoFlipRecordBuffer stored;
  // Reads the raw record instead of going through the alert class, so the search below sees the
  // bytes as they are stored.
  ASSERT_EQ(DBRecord(1, 39, number).Read(stored), kDBFound);
  std::string bytes(reinterpret_cast<const char*>(stored.Data()), stored.Size());
  // This only proves that the plain text is absent; the rows below show that the same id can still
  // be read back through GetNewUserId.
  EXPECT_EQ(bytes.find("typed-user-id"), std::string::npos);

  struct Row {
    int32_t engineType;
    const char* customerId;
    uint32_t type;
    const char* userId;
  };
  // The order matters. The first row is read as type 2 and the second as 0, yet the third gets 1
  // again, so reading refreshes the object without changing the stored type. The user id has no
  // such fallback: it follows the account in each row, even to empty.
  const Row kRows[] = {
      {2, "NEW-ID", 2, "NEW-ID"},  // the engine knows more by now
      {0, "NEW-ID", 0, "NEW-ID"},
      {7, "NEW-ID", 1, "NEW-ID"},  // a value the alert does not know: the stored one stays
      {-1, "", 1, ""},             // no information, and no user id at the bank
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.engineType);
    ProviderChange(r.engineType, r.customerId);
    // A new object for each row, so no value can be left over from the row before.
    OLBMigrationAlert read;
    ASSERT_EQ(read.ReadFromDB(number), 1);
    EXPECT_EQ(read.GetRecordNumber(), number);
    EXPECT_EQ(read.GetMigrationType(), r.type);
    EXPECT_EQ(read.GetUserId(), r.userId);
    // From here on the values are the alert's own progress, which the engine does not know. The
    // refresh must leave them as stored.
    EXPECT_TRUE(read.IsViewed());
    EXPECT_EQ(read.GetWizardPane(), 1531);
    EXPECT_EQ(read.GetNewUserId(), "typed-user-id");
    EXPECT_TRUE(read.IsUserIdEntered());
    EXPECT_EQ(read.GetFIUrl(), "https://b.example/");
  }
  OLBMigrationAlert missing;
  // No record has this number, so the read returns 0 and the engine's data must not be applied
  // either.
  EXPECT_EQ(missing.ReadFromDB(number + 100), 0);
  EXPECT_EQ(missing.GetMigrationType(), 0u) << "nothing refreshed for a record not read";
}

TEST_F(AlertsTest, AGoodFundsAlertKeepsItsCodeAndWhetherItWasShown) {
  auto* alert = new OLBGoodFundAlert();
  alert->SetBankId(kBid);
  alert->SetChangeCode(3);
  alert->SetShown(true);
  ASSERT_EQ(Manager().AddAlert(alert, true), 1);
  // Read by record number into a second object, so the values must come from the file and not from
  // the alert still in the list.
  OLBGoodFundAlert read;
  ASSERT_EQ(read.ReadFromDB(alert->GetRecordNumber()), 1);
  EXPECT_EQ(read.GetChangeCode(), 3);
  EXPECT_TRUE(read.IsShown());
}

TEST_F(AlertsTest, APayeeAlertsPayeeIsInTheEnginesStoreAndStaysThroughItsDeletion) {
  // The two numbers are told apart below: 2 comes back from GetDaysWith and 4 from GetDaysToPay.
  CName payee = Payee("Power Co", 2, 4);
  auto* alert = new OLBPayeeAlert();
  alert->SetBankId(kBid);
  alert->SetPayeeId(payee.GetRecNum());
  alert->SetPayeeName("Power Co");
  ASSERT_EQ(Manager().AddAlert(alert, true), 1);
  BpPayee found;
  EXPECT_TRUE(alert->IsPayeeInCache(found));
  EXPECT_EQ(std::string(found.GetName().c_str()), "Power Co");
  EXPECT_EQ(found.GetDaysToPay(kBid, ""), 4);

  int32_t number = alert->GetRecordNumber();
  // Only the record goes. The object stays usable, which the checks below and the second deletion
  // rely on.
  EXPECT_EQ(alert->DeleteFromDB(), 1);
  EXPECT_FALSE(DBRecord(1, 39, number).Exists());
  EXPECT_EQ(alert->GetRecordNumber(), number) << "the number stays";
  BpPayee again;
  // Read from the engine's store directly, not through the alert, to show that the payee outlives
  // the alert's record.
  EXPECT_EQ(VEBEPay().GetCache(payee.GetRecNum(), &again), 1) << "stored again, not lost";
  EXPECT_EQ(again.GetDaysWith(kBid, ""), 2);
  EXPECT_EQ(alert->DeleteFromDB(), 0) << "the record is gone already";

  // A payee id that the store does not hold must be answered with false, even though the alert
  // itself is valid.
  OLBPayeeAlert stranger;
  stranger.SetPayeeId(4242);
  EXPECT_FALSE(stranger.IsPayeeInCache(found));
  // DeleteFromDB was called on the alert directly, so it is taken out of the manager here, after
  // the last use of the pointer.
  Manager().RemoveAlertEx(alert, 0);
}

TEST_F(AlertsTest, DeletingAPayeeAlertIsAllOrNothingWhenAWriteFails) {
  CName payee = Payee("Power Co", 2, 4);
  // Makes the first write fail, then the second, and so on, until a deletion finishes without
  // reaching the failing write. If a deletion makes k writes, rounds 1 to k fail and round k+1
  // succeeds, so each write is covered without the test knowing k.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    OLBPayeeAlert alert;
    alert.SetPayeeId(payee.GetRecNum());
    ASSERT_EQ(alert.WriteToDB(50), 1);
    // Armed only after WriteToDB, so the count starts with the first write of the deletion.
    Host::FailNthWrite(n);
    short result = alert.DeleteFromDB();
    // Asked before the injection is switched off, and kept for choosing the branch below.
    bool failed = Host::InjectedWriteFailed();
    // Switched off before the checks, and so that the next round can write record 50 again.
    Host::FailNthWrite(0);
    BpPayee kept;
    EXPECT_EQ(VEBEPay().GetCache(payee.GetRecNum(), &kept), 1) << "the payee is never lost";
    EXPECT_EQ(kept.GetDaysToPay(PaymentsTest::kBid, ""), 4);
    // No write failed, so n has passed the last write of the deletion. This is the only way the
    // loop ends normally.
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_FALSE(DBRecord(1, 39, 50).Exists());
      break;
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(DBRecord(1, 39, 50).Exists()) << "nothing deleted";
  }
}

TEST_F(AlertsTest, OnlyAlertsActedOnOrNeedingNoActionMayBeDeleted) {
  // A second known bank, so that payee rows can differ in the bank alone. Bank 77777 is never
  // added.
  EBBankProfile npc = LxTest::BankProfile(19600, "Centre Bank", true, false);
  ASSERT_NE(EBCache::AddBankProfile(npc), kUnknownBankHandle);
  struct Row {
    const char* what;
    std::unique_ptr<OLBAlert> alert;
    unsigned char canDelete;
  };
  auto payee = [](uint32_t bid, uint16_t modification, bool recorded) {
    auto a = std::make_unique<OLBPayeeAlert>();
    a->SetBankId(bid);
    a->SetIsModification(modification);
    a->SetRecorded(recorded);
    return a;
  };
  auto migration = [](uint32_t type, bool processed, bool resolved) {
    auto a = std::make_unique<OLBMigrationAlert>();
    a->SetMigrationType(type);
    a->SetProcessed(processed);
    a->SetResolved(resolved);
    return a;
  };
  // A payee alert may go once it is recorded, or when it is a new payee at the OFX bank; an
  // unknown bank is treated like the processing-centre one. A provider change may go when its type
  // is 0, or once it is processed or resolved, either being enough.
  Row rows[] = {
      {"plain", std::make_unique<OLBAlert>(), 1},
      {"payment", std::make_unique<OLBPmtAlert>(), 1},
      {"payment status", std::make_unique<OLBPmtModAlert>(), 1},
      {"good funds", std::make_unique<OLBGoodFundAlert>(), 1},
      {"new payee at an OFX bank", payee(kBid, 0, false), 1},
      {"changed payee at an OFX bank", payee(kBid, 1, false), 0},
      {"new payee at a processing-centre bank", payee(19600, 0, false), 0},
      {"new payee at an unknown bank", payee(77777, 0, false), 0},
      {"recorded payee change", payee(19600, 1, true), 1},
      {"provider change of type 0", migration(0, false, false), 1},
      {"provider change of type 1", migration(1, false, false), 0},
      {"provider change of type 2, processed", migration(2, true, false), 1},
      {"provider change of type 2, resolved", migration(2, false, true), 1},
  };
  for (Row& r : rows) EXPECT_EQ(r.alert->CanDelete(), r.canDelete) << r.what;
}

TEST_F(AlertsTest, AlertsAreFoundByBankKindTargetAndPayeeAndBlockWhenTheirStateSaysSo) {
  LXBOnlineManager& m = Manager();
  // These alerts only need to be in the list, so AddAlert gets false here, unlike in the tests
  // that read records back. The pointer is returned so that results can be compared by identity.
  auto add = [&](OLBAlert* a, uint32_t bid) {
    a->SetBankId(bid);
    m.AddAlert(a, false);
    return a;
  };
  // Added before the alert of kBid, so a search that ignored the bank could return this one and be
  // noticed.
  OLBAlert* migrationOther = add(new OLBMigrationAlert(), 19501);
  OLBAlert* migration = add(new OLBMigrationAlert(), kBid);
  add(new OLBPmtModAlert(kBid, "u", 812, "Status", "t"), kBid);
  auto* payee = static_cast<OLBPayeeAlert*>(add(new OLBPayeeAlert(), kBid));
  // Id and name are set after adding, so the searches must look at the alert's present fields and
  // not at a copy made when it was added.
  payee->SetPayeeId(44);
  payee->SetPayeeName("Power Co");
  OLBAlert* plain = add(new OLBAlert(), kBid);

  struct Row {
    const char* what;
    bool found;
    bool expected;
  };
  // All lookups run while this table is being filled, before any state is set below. The last row
  // therefore sees the states the alerts were created with.
  const Row kRows[] = {
      {"the bank's provider change", FindMigrationAlert(kBid) == migration, true},
      {"another bank's", FindMigrationAlert(19501) == migrationOther, true},
      {"a bank without one", FindMigrationAlert(19502) != nullptr, false},
      {"the payment's status change", OLBHasPmtModAlert(812), true},
      {"another payment's", OLBHasPmtModAlert(813), false},
      {"the payee by id", m.FindPayeeAlert(44) == payee, true},
      {"another payee", m.FindPayeeAlert(45) != nullptr, false},
      {"the payee by name", m.FindPayeeAlertByName("Power Co") == payee, true},
      {"a name of another case", m.FindPayeeAlertByName("POWER CO") != nullptr, false},
      {"blocking while no state says so", m.HasBlockingAlert(), false},
  };
  for (const Row& r : kRows) EXPECT_EQ(r.found, r.expected) << r.what;
  // The alert is already in the list: blocking is worked out from the current states at each call.
  plain->SetState(1);
  EXPECT_TRUE(m.HasBlockingAlert());
  plain->SetState(2);
  EXPECT_FALSE(m.HasBlockingAlert()) << "only state 1 blocks";
}

TEST_F(AlertsTest, EveryKindSurvivesAReopenInPriorityOrder) {
  ProviderChange(2, "CUST-1");
  LXBOnlineManager& m = Manager();
  // The plain alert is added first and the provider change last, so the expected order cannot come
  // from the order of adding.
  auto* plain = new OLBAlert();
  plain->SetTitle("A notice");
  plain->SetState(1);
  m.AddAlert(plain, true);
  m.AddAlert(new OLBPmtAlert(kBid, "u", "Unrecorded payment of $12.00", "Paid."), true);
  auto* payee = new OLBPayeeAlert();
  payee->SetPayeeId(44);
  payee->SetPayeeName("Power Co");
  payee->SetIsModification(1);
  m.AddAlert(payee, true);
  m.AddAlert(new OLBPmtModAlert(kBid, "u", 812, "Status change", "Changed."), true);
  auto* funds = new OLBGoodFundAlert();
  funds->SetChangeCode(5);
  m.AddAlert(funds, true);
  m.AddAlert(new OLBMigrationAlert(kBid, "Bank", "Done.", "Hello.", "https://b.example/", "1"),
             true);
  // Added as kinds 0, 4, 6, 5, 2, 1 and expected as 1, 2, 6, 5, 4, 0. Priority is not simply the
  // kind's number: 6 comes before 5 and 4, but after 1 and 2.
  const std::vector<int32_t> kOrder = {1, 2, 6, 5, 4, 0};
  EXPECT_EQ(Kinds(), kOrder);

  // The module is stopped before the company file is reopened and started after it, so what the
  // list holds later was read from the file. The reference m is not used past this point.
  StopModule();
  ReopenCompany();
  started_ = LXBankInitModule() != 0;
  ASSERT_TRUE(started_);
  Manager().LoadStoredAlerts();
  // An ASSERT, because the casts below go by position: with another order they would treat an
  // alert as the wrong type.
  ASSERT_EQ(Kinds(), kOrder);
  OLBAlertList& list = Manager().GetAlertList();
  auto* migration = static_cast<OLBMigrationAlert*>(list.At(0));
  EXPECT_EQ(migration->GetMigrationType(), 2u);
  EXPECT_EQ(migration->GetUserId(), "CUST-1");
  EXPECT_EQ(static_cast<OLBGoodFundAlert*>(list.At(1))->GetChangeCode(), 5);
  auto* loadedPayee = static_cast<OLBPayeeAlert*>(list.At(2));
  EXPECT_EQ(loadedPayee->GetPayeeId(), 44);
  EXPECT_EQ(loadedPayee->GetIsModification(), 1);
  EXPECT_EQ(static_cast<OLBPmtModAlert*>(list.At(3))->GetTargetNumber(), 812u);
  EXPECT_EQ(list.At(4)->GetTitle(), "Unrecorded payment of $12.00");
  EXPECT_EQ(list.At(5)->GetTitle(), "A notice");
  // The plain notice was stored with state 1, so it must block again after loading.
  EXPECT_TRUE(Manager().HasBlockingAlert());
  for (size_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.At(i)->GetDate(), D(2028, 12, 20));
}
