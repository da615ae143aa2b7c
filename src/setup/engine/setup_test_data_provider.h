// The setup's test data provider: with the test switches on, the setup runs against the 50
// canned cases of a test directory (dbg/fidir_UITest.txt of the directory folder), whose
// institutions are named after them. Selecting one makes its case current; the case answers
// the PIN change, account information, the accounts and the download. Only the branding
// session, the engine's bank cache and the record of earlier PIN changes are still asked.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "setup/engine/setup_data_provider.h"

struct COLBSetupTestCase {
  uint32_t m_nBID = 10564;
  uint8_t m_bPinChangeRequired = 1;
  uint8_t m_bLoginSameAsWebsite = 1;
  uint8_t m_bBankFeeRequired = 1;
  uint8_t m_bAccountInfoSupported = 0;
  std::vector<COLBFIAccountInfo> m_vecFIAccounts;
  uint8_t m_bFailAccountInfo = 0;
  uint8_t m_bFailAccountInfoRequest = 0;
  uint8_t m_bFailDownload = 0;
  COLBSetupData::ServiceMap m_mapAccountTypeServices = {{0, {true, true}},
                                                        {1, {true, false}},
                                                        {2, {true, false}},
                                                        {3, {true, false}},
                                                        {4, {true, false}}};
  int32_t m_nSpecialPINCode = 2;
};

class COLBSetupTestDataProvider : public COLBSetupDataProvider {
 public:
  enumOLBSetup_Error Init() override;
  enumOLBSetup_Error ReadInfoForSelectedFI(IFIRecord* record, COLBSetupData* data) override;
  enumOLBSetup_Error ReadFIList(COLBSetupData* data) override;
  enumOLBSetup_Error GetFIAccountsInfo(COLBSetupData* data) override;
  enumOLBSetup_Error GetSetupHTML(COLBSetupData* data, IFIRecord* record,
                                  IBlueprintInfo* blueprint) override;
  enumOLBSetup_Error DoDownloadAcctTransactions(COLBSetupData* data) override;
  enumOLBSetup_Error MapBIDToHandle(IFIRecord* record, COLBSetupData* data) override;
  bool IsPasswordChangeRequiredOnFirstConnect(COLBSetupData* data) override;

  void SelectTestCase(const Util::TString& name);
  const COLBSetupTestCase& CurrentCase() const { return m_CurrentCase; }
  size_t CaseCount() const { return m_mapTestCases.size(); }

 private:
  COLBSetupTestCase m_CurrentCase;
  std::map<Util::TString, std::unique_ptr<COLBSetupTestCase>, FINameLess> m_mapTestCases;
};

// The test directory file, seeded from the installation's copy when missing.
std::string GetFIListTestFilePath();
