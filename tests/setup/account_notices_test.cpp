#include "setup/engine/account_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "support/module_fixture.h"

namespace {

TEST(AccountListNoticeTest, TheDocumentOfAnAddedAccount) {
  EXPECT_EQ(BuildAccountListNotice("42", "Operating", "Add", 0, "1234"),
            "<AccountList>\r\n"
            "    <Account>\r\n"
            "        <Operation>Add</Operation>\r\n"
            "        <RecNum>42</RecNum>\r\n"
            "        <Name>Operating</Name>\r\n"
            "        <Type>CHECKING</Type>\r\n"
            "        <AccountNumber>1234</AccountNumber>\r\n"
            "    </Account>\r\n"
            "</AccountList>\r\n");
  std::string card = BuildAccountListNotice("7", "A & B <Card>", "Delete", 6, "");
  EXPECT_NE(card.find("<Name>A &amp; B &lt;Card&gt;</Name>"), std::string::npos);
  EXPECT_NE(card.find("<Type>CREDITCARD</Type>"), std::string::npos);
  EXPECT_EQ(card.find("AccountNumber"), std::string::npos);
  EXPECT_NE(BuildAccountListNotice("7", "L", "Add", 7, "").find("CREDITLINE"), std::string::npos);
  EXPECT_EQ(BuildAccountListNotice("7", "L", "Add", 12, "").find("<Type>"), std::string::npos);
}

class AccountNoticeSinkTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    SetNetBridgeFolder(LX_LIB_DIR);
  }
};

TEST_F(AccountNoticeSinkTest, NewAccountsThatCouldGoOnlineReachTheBridge) {
  OLBAccountsDataChangedHandler sink;
  Host::TakeLogLines();
  CAccnt bank;
  bank.SetName("Savings & Loan");
  bank.SetType(kAccntTypeBank);
  bank.SetNumber("9876");
  ASSERT_TRUE(bank.Save());
  EXPECT_TRUE(Host::LogContains("NetBridge: NotifyLXAccountList <AccountList>"));
  EXPECT_TRUE(Host::LogContains("<Name>Savings &amp; Loan</Name>"));
  EXPECT_TRUE(Host::LogContains("<AccountNumber>9876</AccountNumber>"));
  Host::TakeLogLines();
  bank.SetDesc("changed");
  ASSERT_TRUE(bank.Save());  // a change of an existing account is no addition
  EXPECT_FALSE(Host::LogContains("NotifyLXAccountList"));
  CAccnt expense;
  expense.SetName("Rent");
  expense.SetType(kAccntTypeExpense);
  ASSERT_TRUE(expense.Save());
  EXPECT_FALSE(Host::LogContains("NotifyLXAccountList"));
}

}  // namespace
