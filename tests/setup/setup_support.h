// A data provider of the tests: it answers from what the test put in it and counts calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "directory/fi_list_items.h"
#include "setup/engine/setup_controller.h"
#include "support/fi_records.h"

namespace LxTest {

// Overrides either return a fixed success or read the test's Answers at the moment of the call, so
// a test can change an answer between two runs of the wizard without making a new provider.
class FakeSetupProvider : public IOLBSetupDataProvider {
 public:
  // The defaults let a setup succeed, so a test sets just the answers in which its case differs.
  struct Answers {
    enumOLBSetup_Error readList = kOLBSetupSuccess;
    enumOLBSetup_Error readInfo = kOLBSetupSuccess;
    enumOLBSetup_Error accounts = kOLBSetupSuccess;
    enumOLBSetup_Error download = kOLBSetupSuccess;
    bool pinChange = false;
    uint32_t bid = 42;
    bool accountInfo = true;
    std::vector<COLBFIAccountInfo> fiAccounts;
    COLBSetupData::TextMap profile;      // more profile values than the BID
    COLBSetupData::ServiceMap services;  // the services of each account type
  };
  explicit FakeSetupProvider(Answers* answers) : m_a(answers) {}
  enumOLBSetup_Error Init() override { return kOLBSetupSuccess; }
  enumOLBSetup_Error Reset() override { return kOLBSetupSuccess; }
  enumOLBSetup_Error ReadInfoForSelectedFI(IFIRecord*, COLBSetupData* data) override {
    // The copy keeps the test's own map without the BID, which is written last and so wins over a
    // "Bank ID" the test may have put there. With bid 42 the entry reads "42".
    COLBSetupData::TextMap profile = m_a->profile;
    profile["Bank ID"] = std::to_string(m_a->bid).c_str();
    data->SetFIProfile(profile);
    data->SetAccountTypeServices(m_a->services);
    data->SetAccountInfoSupported(m_a->accountInfo);
    // The data is filled before the answer is returned, so a test of a failing read still finds
    // the profile in the session.
    return m_a->readInfo;
  }
  enumOLBSetup_Error ReadFIList(COLBSetupData* data) override {
    // An error set by the test returns before the engine runs, leaving the list in the data
    // untouched.
    if (m_a->readList) return m_a->readList;
    // Tests choose institutions by these names, so renaming one breaks their scripted answers. The
    // two branches repeat the parent's 50 in their third argument.
    std::vector<IFIRecord*> records = {FIRecord("42", "1", "42", "42", "Direct Bank", 1),
                                       FIRecord("43", "1", "43", "43", "Web Bank", 2),
                                       FIRecord("50", "", "50", "50", "Parent Bank", 1),
                                       FIRecord("51", "1", "50", "51", "Branch One", 1),
                                       FIRecord("52", "1", "50", "52", "Branch Two", 3),
                                       FIRecord("60", "1", "60", "60", "Both Bank", 3),
                                       FIRecord("11002", "1", "11002", "11002", "Pay Service", 1)};
    CFIListRuleEngine engine;
    return static_cast<enumOLBSetup_Error>(engine.Run(data->m_FIListItems, records));
  }
  enumOLBSetup_Error GetFIAccountsInfo(COLBSetupData* data) override {
    data->SetFIAccounts(m_a->fiAccounts);
    return m_a->accounts;
  }
  enumOLBSetup_Error GetSetupHTML(COLBSetupData*, IFIRecord*, IBlueprintInfo*) override {
    return kOLBSetupSuccess;
  }
  enumOLBSetup_Error DoDownloadAcctTransactions(COLBSetupData*) override { return m_a->download; }
  enumOLBSetup_Error GetStatus() override { return kOLBSetupSuccess; }
  enumOLBSetup_Error MapBIDToHandle(IFIRecord*, COLBSetupData*) override {
    return kOLBSetupSuccess;
  }
  bool IsPasswordChangeRequiredOnFirstConnect(COLBSetupData*) override { return m_a->pinChange; }
  enumOLBSetup_Error GetFILoginURL(COLBSetupData*, Util::TString& url) override {
    url.Clear();
    return kOLBSetupSuccess;
  }

 private:
  // Not owned: the Answers must outlive the provider.
  Answers* m_a;
};

// Whatever goes beyond number, routing and type, such as bill-payment support, is set by the
// caller on the returned value.
inline COLBFIAccountInfo FIAccount(const char* number, const char* routing, int32_t type) {
  COLBFIAccountInfo account;
  account.Set("", number, routing, type);
  return account;
}

}  // namespace LxTest
