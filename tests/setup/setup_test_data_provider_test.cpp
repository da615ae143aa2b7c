/*
 * Checks the provider that feeds the setup wizard from built-in test cases: directly, through the
 * test directory on disk, and as the controller's own choice. Init comes first; SelectTestCase
 * then moves the current case, from which the accounts are answered. The fixture's provider and
 * data live through one test, so later steps build on what earlier ones left.
 */
#include "setup/engine/setup_test_data_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/utilcore/ini.h"

#include "connect/olb_tools.h"
#include "directory/fi_directory_update.h"
#include "setup/engine/setup_controller.h"
#include "setup/setup_support.h"
#include "support/module_fixture.h"

namespace {

class SetupTestProviderTest : public LxTest::ModuleFixture {
 protected:
  COLBSetupTestDataProvider provider_;
  COLBSetupData data_;
};

TEST_F(SetupTestProviderTest, TheCasesAnswerTheWizard) {
  ASSERT_EQ(provider_.Init(), kOLBSetupSuccess);
  EXPECT_EQ(provider_.CaseCount(), 50u);
  EXPECT_EQ(provider_.CurrentCase().m_nSpecialPINCode, 2);  // the initial values
  EXPECT_TRUE(provider_.CurrentCase().m_bPinChangeRequired);

  provider_.SelectTestCase("Test Case - S3");
  EXPECT_EQ(provider_.CurrentCase().m_vecFIAccounts.size(), 10u);
  EXPECT_TRUE(provider_.CurrentCase().m_bAccountInfoSupported);
  EXPECT_FALSE(provider_.IsPasswordChangeRequiredOnFirstConnect(&data_));
  ASSERT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  ASSERT_EQ(data_.m_vecFIAccounts.size(), 10u);
  EXPECT_STREQ(data_.m_vecFIAccounts[5].m_strDisplayName.c_str(), "Checking-100200320");
  EXPECT_FALSE(data_.m_vecFIAccounts[5].IsBillPaySupported());

  // The data still holds the ten accounts of the case before, so an empty list here proves that
  // the call replaces the accounts and does not add to them.
  provider_.SelectTestCase("Test Case - S11");
  ASSERT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  EXPECT_TRUE(data_.m_vecFIAccounts.empty());
  provider_.SelectTestCase("No Such Case");  // keeps the case before
  EXPECT_TRUE(provider_.CurrentCase().m_vecFIAccounts.empty());
  provider_.SelectTestCase("Test Case - B10");
  EXPECT_EQ(provider_.CurrentCase().m_vecFIAccounts.size(), 8u);  // list B: no cards
  provider_.SelectTestCase("Test Case - S14 Must Sign Up For LX PIN different");
  EXPECT_EQ(provider_.CurrentCase().m_nSpecialPINCode, 17);
  provider_.SelectTestCase("1");
  // The code is carried over by hand because DoesFIRequireSpecialPIN asks the session data, not
  // the provider.
  data_.SetSpecialPINCode(provider_.CurrentCase().m_nSpecialPINCode);
  EXPECT_FALSE(data_.DoesFIRequireSpecialPIN());
  EXPECT_EQ(provider_.DoDownloadAcctTransactions(&data_), kOLBSetupSuccess);
  const auto& services = provider_.CurrentCase().m_mapAccountTypeServices;
  // A missing key makes at() throw, so an account type dropped from the map fails the test as
  // well.
  EXPECT_EQ(services.at(0), std::make_pair(true, true));
  EXPECT_EQ(services.at(4), std::make_pair(true, false));
}

TEST_F(SetupTestProviderTest, TheTestDirectoryNamesTheCasesAndTheProfileTheTestBank) {
  ASSERT_EQ(provider_.Init(), kOLBSetupSuccess);
  std::filesystem::create_directories(GetFIListDirectory() + "dbg");
  // Without an overwrite option copy_file throws when the target exists, so the test must start
  // with neither file in place.
  std::filesystem::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fidir_UITest.txt",
                             GetFIListDirectory() + "dbg/fidir_UITest.txt");
  std::filesystem::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fiblueprint.xml",
                             GetFIListDirectory() + "fiblueprint.xml");
  ASSERT_EQ(provider_.ReadFIList(&data_), kOLBSetupSuccess);
  EXPECT_TRUE(data_.GetFIList().count("Test Case - S1"));
  EXPECT_TRUE(data_.GetFIList().count("&"));
  EXPECT_EQ(data_.m_FIListItems.GetBranchNames("Test Case - Parent with branches").size(), 22u);
  data_.SetSelectedFIName("Test Case - S4");
  IFIRecord* record = data_.m_FIListItems.FindFIRecord("Test Case - S4", 0);
  ASSERT_NE(record, nullptr);
  // The engine knows no test bank here: the branding fails once the profile is kept.
  EXPECT_EQ(provider_.ReadInfoForSelectedFI(record, &data_), kOLBSetupErrorBrandingServers);
  // The values read from the profile stay in the data although the call returned an error.
  EXPECT_EQ(data_.GetOLBTargetBID(), 10564u);
  EXPECT_TRUE(data_.IsAccountInfoSupported());
}

TEST_F(SetupTestProviderTest, TheControllerChoosesItWithBothTestSwitches) {
  // Both switches are on before Init runs, since the provider is looked at right after it.
  _UtilWritePrivateProfileString("Online", "TestFramework", "1", GetLXDataIniFileName());
  OLBTools::ServerZorbEnabler().Enable();
  COLBSetupMasterController& controller = COLBSetupMasterController::GetInstance();
  controller.Init(0);
  // The cast gives null for a provider of another type, so this checks the type and not just that
  // one exists. EXPECT lets the Reset and Disable below run even when it fails.
  EXPECT_NE(dynamic_cast<COLBSetupTestDataProvider*>(controller.GetDataProvider()), nullptr);
  controller.Reset();
  OLBTools::ServerZorbEnabler().Disable();
}

}  // namespace
