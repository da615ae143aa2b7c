// The online manager's alert list: placement in priority order, storing and loading the
// alert records (unknown kinds skipped), removal with and without the record, and the
// queries of blocking, payment-modification and payee alerts.
#include "payments/alert_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/records.h"

#include "payments/alerts.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

class AlertListTest : public LxTest::ModuleFixture {
 protected:
  LXBOnlineManager& Manager() { return *Module().onlineManager; }

  std::vector<int32_t> Kinds() {
    std::vector<int32_t> kinds;
    OLBAlertList& list = Manager().GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) kinds.push_back(list.At(i)->GetKind());
    return kinds;
  }

  // Stores an alert under the record number as another session of the file would.
  static void Store(OLBAlert* alert, int32_t number) {
    std::unique_ptr<OLBAlert> owned(alert);
    ASSERT_EQ(owned->WriteToDB(number), 1);
  }

  static OLBPayeeAlert* PayeeAlert(int32_t id, const char* name) {
    auto* alert = new OLBPayeeAlert();
    alert->SetPayeeId(id);
    alert->SetPayeeName(name);
    return alert;
  }
};

}  // namespace

TEST_F(AlertListTest, AlertsArePlacedByPriorityAndEqualKindsKeepTheirOrder) {
  LXBOnlineManager& m = Manager();
  auto* firstPayment = new OLBPmtAlert();
  auto* secondPayment = new OLBPmtAlert();
  EXPECT_EQ(m.AddAlert(new OLBAlert(), false), 0);
  EXPECT_EQ(m.AddAlert(firstPayment, false), 0);
  EXPECT_EQ(m.AddAlert(new OLBPayeeAlert(), false), 0);
  EXPECT_EQ(m.AddAlert(secondPayment, false), 2);
  EXPECT_EQ(m.AddAlert(new OLBMigrationAlert(), false), 0);
  EXPECT_EQ(m.AddAlert(new OLBPmtModAlert(), false), 2);
  EXPECT_EQ(m.AddAlert(new OLBGoodFundAlert(), false), 1);
  EXPECT_EQ(m.AddAlert(nullptr, false), -1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{1, 2, 6, 5, 4, 4, 0}));
  EXPECT_EQ(m.GetAlertList().At(4), firstPayment);
  EXPECT_EQ(m.GetAlertList().At(5), secondPayment);

  // An unsorted list is sorted whole by the next placement.
  m.GetAlertList().MarkUnsorted();
  m.AddAlert(new OLBAlert(), false);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{1, 2, 6, 5, 4, 4, 0, 0}));
  EXPECT_TRUE(m.GetAlertList().IsSorted());
}

TEST_F(AlertListTest,
       StoredAlertsLoadInPriorityOrderWhateverTheirRecordOrderAndUnknownKindsAreSkipped) {
  auto* payee = PayeeAlert(44, "Power Company");
  payee->SetIsModification(1);
  payee->SetBankId(70000);  // beyond 16 bits
  Store(payee, 3);
  Store(new OLBMigrationAlert(), 5);
  auto* payment = new OLBPmtModAlert(19500, "CUST-4417", 812, "Status change", "Changed.");
  Store(payment, 8);
  // The user id, a customer id of the bank, is not stored in the clear.
  NoFlipRecordBuffer stored;
  ASSERT_EQ(DBRecord(1, 39, 8).Read(stored), kDBFound);
  std::string bytes(reinterpret_cast<const char*>(stored.Data()), stored.Size());
  EXPECT_EQ(bytes.find("CUST-4417"), std::string::npos);
  EXPECT_NE(bytes.find("Status change"), std::string::npos);
  // A record of kind 3, which has no class.
  std::vector<uint8_t> image(1292, 0);
  image[8] = 3;
  std::vector<uint8_t> record;
  OLBAlert base;
  ASSERT_TRUE(PackAlertRecord(base.GetRecordLayout(), image, record));
  ASSERT_TRUE(DBRecord(1, 39, 6).Write(record.data(), static_cast<uint32_t>(record.size())));

  Manager().LoadStoredAlerts();
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{1, 6, 5}));
  OLBAlertList& list = Manager().GetAlertList();
  EXPECT_EQ(list.At(0)->GetRecordNumber(), 5);
  auto* loadedPayee = static_cast<OLBPayeeAlert*>(list.At(1));
  EXPECT_EQ(loadedPayee->GetPayeeId(), 44);
  EXPECT_EQ(loadedPayee->GetIsModification(), 1);
  EXPECT_EQ(loadedPayee->GetBankId(), 70000u);
  EXPECT_EQ(loadedPayee->GetPayeeName(), "Power Company");
  auto* loadedPayment = static_cast<OLBPmtModAlert*>(list.At(2));
  EXPECT_EQ(loadedPayment->GetTargetNumber(), 812u);
  EXPECT_EQ(loadedPayment->GetTitle(), "Status change");
  EXPECT_EQ(loadedPayment->GetUserId(), "CUST-4417");
  EXPECT_EQ(loadedPayment->GetDate(), GetSystemDate());

  // Loading again replaces the list.
  Manager().LoadStoredAlerts();
  EXPECT_EQ(Manager().GetAlertList().Count(), 3u);
}

TEST_F(AlertListTest, RemovingKeepsTheRecordOnlyWhenAskedAndReloadingBringsItBack) {
  LXBOnlineManager& m = Manager();
  auto* kept = new OLBPmtAlert(19500, "u", "Kept", "text");
  auto* gone = new OLBGoodFundAlert();
  EXPECT_EQ(m.AddAlert(kept, true), 1);
  EXPECT_EQ(m.AddAlert(gone, true), 1);
  EXPECT_EQ(kept->GetRecordNumber(), 1);
  EXPECT_EQ(gone->GetRecordNumber(), 2);

  m.RemoveAlertEx(kept, 0);
  m.RemoveAlert(gone);
  OLBPmtAlert stranger;
  m.RemoveAlert(&stranger);  // not listed: ignored
  EXPECT_EQ(m.GetAlertList().Count(), 0u);
  EXPECT_TRUE(DBRecord(1, 39, 1).Exists());
  EXPECT_FALSE(DBRecord(1, 39, 2).Exists());

  m.LoadStoredAlerts();
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{4}));
  EXPECT_EQ(m.GetAlertList().At(0)->GetTitle(), "Kept");
  EXPECT_EQ(m.AddAlert(new OLBAlert(), true), 1);
  EXPECT_TRUE(DBRecord(1, 39, 2).Exists()) << "the next free record number";
}

TEST_F(AlertListTest, QueriesFindBlockingPaymentAndPayeeAlerts) {
  LXBOnlineManager& m = Manager();
  m.ReleaseAlertList();
  EXPECT_FALSE(m.HasBlockingAlert());
  EXPECT_FALSE(m.HasPmtModAlertFor(812));
  EXPECT_EQ(m.FindPayeeAlert(44), nullptr);
  EXPECT_EQ(m.FindPayeeAlertByName("Power Company"), nullptr);
  m.RemoveAlertEx(nullptr, 1);

  m.AddAlert(new OLBPmtModAlert(19500, "u", 812, "t", "x"), false);
  OLBPayeeAlert* power = PayeeAlert(44, "Power Company");
  OLBPayeeAlert* unnamed = PayeeAlert(45, "");
  m.AddAlert(power, false);
  m.AddAlert(unnamed, false);
  EXPECT_FALSE(m.HasBlockingAlert());
  EXPECT_TRUE(m.HasPmtModAlertFor(812));
  EXPECT_FALSE(m.HasPmtModAlertFor(813));
  EXPECT_TRUE(OLBHasPmtModAlert(812));
  EXPECT_EQ(m.FindPayeeAlert(45), unnamed);
  EXPECT_EQ(m.FindPayeeAlert(46), nullptr);
  EXPECT_EQ(m.FindPayeeAlertByName("Power Company"), power);
  EXPECT_EQ(m.FindPayeeAlertByName("power company"), nullptr);
  EXPECT_EQ(m.FindPayeeAlertByName(""), nullptr) << "also beside a payee alert without a name";

  auto* blocking = new OLBAlert();
  blocking->SetState(1);
  m.AddAlert(blocking, false);
  EXPECT_TRUE(m.HasBlockingAlert());

  auto* migration = new OLBMigrationAlert();
  migration->SetBankId(19500);
  m.AddAlert(migration, false);
  EXPECT_EQ(FindMigrationAlert(19500), migration);
  EXPECT_EQ(FindMigrationAlert(19501), nullptr);
}

TEST_F(AlertListTest, TextsAreCutToTheirFieldsAndUnstoredAlertsKeepTheirNumber) {
  OLBPayeeAlert alert;
  alert.SetTitle(std::string(250, 't').c_str());
  alert.SetText(std::string(1100, 'x').c_str());
  alert.SetUserId("a-very-long-user");
  alert.SetPayeeName(std::string(150, 'p').c_str());
  EXPECT_EQ(alert.GetTitle().size(), 198u);
  EXPECT_EQ(alert.GetText().size(), 1022u);
  EXPECT_EQ(alert.GetUserId(), "a-very-lon");
  EXPECT_EQ(alert.GetPayeeName().size(), 99u);
  alert.SetTitle("short");
  EXPECT_EQ(alert.GetTitle(), "short");

  OLBAlert unstored;
  EXPECT_EQ(unstored.GetRecordNumber(), OLBAlert::kNotStored);
  EXPECT_EQ(unstored.DeleteFromDB(), 1);
  EXPECT_EQ(unstored.ReadFromDB(OLBAlert::kNotStored), 0);
  EXPECT_EQ(unstored.GetRecordNumber(), OLBAlert::kNotStored);
  EXPECT_EQ(alert.DeleteFromDB(), 0) << "a payee alert never stored deletes nothing";
}

TEST_F(AlertListTest, OnlyAnAlertThatWasActedOnOrNeedsNoActionMayBeDeleted) {
  OLBMigrationAlert migration;
  EXPECT_EQ(migration.CanDelete(), 1);  // migration type 0
  migration.SetMigrationType(2);
  EXPECT_EQ(migration.CanDelete(), 0);
  migration.SetProcessed(true);
  EXPECT_EQ(migration.CanDelete(), 1);

  OLBPayeeAlert payee;
  payee.SetBankId(99999);  // a bank the engine does not know
  EXPECT_EQ(payee.CanDelete(), 0);
  payee.SetRecorded(true);
  EXPECT_EQ(payee.CanDelete(), 1);
  EXPECT_EQ(OLBAlert().CanDelete(), 1);
}
