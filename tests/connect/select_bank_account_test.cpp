// The Select Bank Account dialog of a statement file whose account no host account is linked
// to: bound to an existing account or to a new one, after which the rows are stored; a name
// in use keeps the dialog; no answer imports nothing, as before.
#include "connect/select_bank_account.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "hostenv/company.h"

#include "connect/web_connect_import.h"
#include "lxonline/entry_points.h"
#include "support/module_fixture.h"

namespace {

class SelectBankAccountTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    savings_ = NewAccount("Savings");
    NewAccount("Payroll");
  }

  void ImportInto(const std::vector<std::string>& answers, const char* accountName);

  static int32_t NewAccount(const char* name) {
    CAccnt account;
    account.SetName(name);
    account.SetType(kAccntTypeBank);
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }

  // Imports the statement file of account 000123456789 (six transactions); the summary.
  std::string Import(const std::vector<std::string>& answers, int32_t* status) {
    for (const std::string& a : answers) user_.Queue(a);
    std::vector<char> result(64000, '\0');
    std::string path = std::string(LX_TEST_DATA_DIR) + "/ofx/bank_sgml_102.ofx";
    *status =
        LXBImportWebConnectFile(path.c_str(), result.data(), static_cast<uint32_t>(result.size()));
    return result.data();
  }

  static bool LinkedTo(int32_t recNum, const char* number) {
    CAccnt account(recNum);
    return account.ReadOnlineInfo() && account.GetOnlineEnabled() &&
           std::string(account.GetOnlineAccntNum().c_str()) == number;
  }

  int32_t savings_ = 0;
};

// Imports through the dialog with the answers; the statement must land in the account named.
void SelectBankAccountTest::ImportInto(const std::vector<std::string>& answers,
                                       const char* accountName) {
  int32_t status = -1;
  std::string summary = Import(answers, &status);
  EXPECT_EQ(status, 0) << summary;
  EXPECT_TRUE(user_.WasShown("- Account number: 000123456789"));
  EXPECT_NE(summary.find("6 transactions downloaded"), std::string::npos) << summary;
  int32_t taken = EdListFindDuplicate(kListTypeAccounts, accountName, 0);
  ASSERT_GT(taken, 0);
  EXPECT_TRUE(LinkedTo(taken, "000123456789"));
  // A second import finds the account without asking.
  user_.ClearShown();
  Import({}, &status);
  EXPECT_FALSE(user_.WasShown("Select Bank Account"));
}

TEST_F(SelectBankAccountTest, TheStatementGoesToAnExistingAccount) {
  ImportInto({"Existing account=Savings", "Continue"}, "Savings");
}

TEST_F(SelectBankAccountTest, TheStatementGoesToANewAccount) {
  // Continue is offered once the mode is chosen.
  ImportInto({"Selection=Create a new Lorvanix account",
              "New account name=Harbor Checking\tbutton=Continue"},
             "Harbor Checking");
}

TEST_F(SelectBankAccountTest, ANameInUseKeepsTheDialogAndCancelImportsNothing) {
  int32_t status = -1;
  std::string summary = Import({"Selection=Create a new Lorvanix account",
                                "New account name=Payroll\tbutton=Continue", "OK", "Cancel"},
                               &status);
  EXPECT_TRUE(user_.WasShown("This name is already in use.  Please use another name."));
  EXPECT_NE(summary.find("No account of this company file is linked"), std::string::npos);
  EXPECT_FALSE(LinkedTo(savings_, "000123456789"));

  // Without an answer (the console's --yes): Continue is not offered, so nothing is bound.
  user_.SetAffirmativeWhenEmpty(true);
  summary = Import({}, &status);
  EXPECT_NE(summary.find("No account of this company file is linked"), std::string::npos);
}

TEST_F(SelectBankAccountTest, AnotherCompanyFileIsOpenedOnlyAfterTheImportHasEnded) {
  std::string other = dir_.File("other.lxc");
  std::ofstream(other) << "";
  int32_t status = -1;
  std::string summary = Import({"Open Another Company File", other}, &status);
  EXPECT_TRUE(user_.WasShown("Open a Company File"));
  EXPECT_NE(summary.find("No account of this company file is linked"), std::string::npos)
      << "nothing is bound in the file the statement is not for";
  EXPECT_FALSE(LinkedTo(savings_, "000123456789"));
  ASSERT_TRUE(Host::CompanyIsOpen()) << "the file stays open under the import";
  std::string path;
  ASSERT_TRUE(Host::TakeCompanySwitch(path));
  EXPECT_EQ(path, other);
  EXPECT_FALSE(Host::TakeCompanySwitch(path)) << "a switch is carried out once";

  // No file chosen, or the file open now: the user is told, and nothing switches.
  for (const std::string& answer : {std::string(""), CompanyFile()}) {
    SCOPED_TRACE(answer);
    user_.ClearShown();
    Import({"Open Another Company File", answer}, &status);
    EXPECT_TRUE(user_.WasShown(
        "You have not opened any company file. The statement download will not be processed."));
    EXPECT_FALSE(Host::TakeCompanySwitch(path));
  }
}

}  // namespace
