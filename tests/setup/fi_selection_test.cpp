// FI selection without an embedded browser: the list of institutions a session gives, and the
// number dialog when the list holds none; what is chosen joins the profile requests.
#include "setup/interview/fi_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"

#include "accounts/lock_manager.h"
#include "support/module_fixture.h"

namespace {

class FISelectionTest : public LxTest::ModuleFixture {
 protected:
  // Runs the selection in add mode under exclusive use; whether the BID was requested.
  bool SelectAdds(uint32_t bid) {
    OlBIDRequestList::TheOlBIDRequestList()->Clear();
    EXPECT_TRUE(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextSetupWizard, 0));
    DoFISelection(FISelect::Add, nullptr);
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextSetupWizard);
    OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
    for (int32_t i = 0; i < requests->GetNumBIDs(); ++i)
      if (requests->GetBID(i) == bid) return true;
    return false;
  }
};

TEST_F(FISelectionTest, TheListOfInstitutionsAddsTheOnePicked) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(90007, "Harbor Bank")), kUnknownBankHandle);
  user_.Queue("Close");  // the session's summary
  user_.Queue("Institution=Harbor Bank\tbutton=Add");
  user_.Queue("Done");
  EXPECT_TRUE(SelectAdds(90007));
  EXPECT_TRUE(user_.WasShown("Select an institution, and click Add."));
}

TEST_F(FISelectionTest, WithoutInstitutionsTheNumberIsAsked) {
  user_.Queue("Close");
  user_.Queue("BID=999\tbutton=OK");  // below the lowest BID: refused, the dialog stays
  user_.Queue("OK");
  user_.Queue("BID=12345\tbutton=OK");
  EXPECT_TRUE(SelectAdds(12345));
  EXPECT_TRUE(user_.WasShown("Please enter a number from 1000 to 65536."));
}

}  // namespace
