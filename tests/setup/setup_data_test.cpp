/*
 * Checks the setup's data object and the account records behind it, without going online. Most
 * state sits in one COLBSetupData, and the tests read public fields as well as getters, because
 * some setters change more than the value they are given. Account records come about in two ways:
 * AddFIAccount takes typed values, and BuildFIAccountsFromAccountInfo turns a bank's account list
 * into records. The last test needs no fixture and follows the character block that two copies of
 * a PIN share.
 */
#include "setup/engine/setup_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "setup/setup_support.h"
#include "support/module_fixture.h"

namespace {

using Data = COLBSetupData;

class SetupDataTest : public LxTest::ModuleFixture {};

// Saves a host account and returns its record number, the key by which the data object selects
// accounts. A failed save is reported but does not stop the caller.
int32_t NewAccount(const char* name, short type) {
  CAccnt account;
  account.SetName(name);
  account.SetType(type);
  EXPECT_TRUE(account.Save());
  return account.GetRecNum();
}

TEST_F(SetupDataTest, ProfileValuesAndSpecialPinCodes) {
  Data data;
  EXPECT_STREQ(data.GetCustomerIDLabel().c_str(), "");
  EXPECT_EQ(data.GetOLBTargetBID(), 0u);
  data.SetFIProfile({{"Bank ID", "abc"}, {"PIN Label", "Password"}});
  EXPECT_EQ(data.GetOLBTargetBID(), 0u);
  EXPECT_STREQ(data.GetPINLabel().c_str(), "Password");
  data.SetFIProfile({{"Bank ID", "10564"}});
  EXPECT_EQ(data.GetOLBTargetBID(), 10564u);
  // The codes 1, 17 and 18 ask for a special PIN; their neighbours 0, 2, 16 and 19 do not, so a
  // plain range check would fail here.
  for (int32_t code : {0, 1, 2, 16, 17, 18, 19}) {
    data.SetSpecialPINCode(code);
    EXPECT_EQ(data.DoesFIRequireSpecialPIN(), code == 1 || code == 17 || code == 18) << code;
  }
}

TEST_F(SetupDataTest, PinChangeFlagsAndCommit) {
  Data data;
  data.SetPIN("old");
  data.SetNewPIN("new");
  EXPECT_TRUE(data.IsNewPinEntered());
  data.SetPinChangeConfirmed(true);
  // Marking the change as pending takes back the confirmation set one line earlier, and the
  // entered flag is down by then too. A new PIN therefore has to be entered after this call.
  data.SetPinChangePending(true);
  EXPECT_FALSE(data.IsNewPinEntered());
  EXPECT_FALSE(data.IsPinChangeConfirmed());
  EXPECT_STREQ(data.m_strNewPIN.c_str(), "new");  // the text stays
  // The commit needs only the pending mark and a non-empty new PIN: the entered and confirmed
  // flags are both false at this point.
  data.CommitNewPIN();
  EXPECT_STREQ(data.m_strPIN.c_str(), "new");
  EXPECT_STREQ(data.m_strNewPIN.c_str(), "");
  EXPECT_FALSE(data.m_bPinChangePending);
  data.SetPinChangePending(true);
  data.CommitNewPIN();  // no new PIN: the PIN stays
  EXPECT_STREQ(data.m_strPIN.c_str(), "new");
  data.SetNewPIN("other");
  data.CommitNewPIN();  // not pending: nothing happens
  EXPECT_STREQ(data.m_strPIN.c_str(), "new");
}

TEST_F(SetupDataTest, TypedAccountsNeedKnownServices) {
  Data data;
  // Nothing typed, type unknown: accepted without services, even with no services known.
  EXPECT_EQ(data.AddFIAccount("", "", "", 5, false), kOLBSetupSuccess);
  COLBFIAccountInfo selected;
  ASSERT_EQ(data.GetSelectedFIAccount(selected), kOLBSetupSuccess);
  EXPECT_FALSE(selected.IsBillPaySupported());
  // With no services known, a typed account is refused unless the last argument is true. A refusal
  // adds no record, so the count stays at 1.
  EXPECT_EQ(data.AddFIAccount("", "77", "123456789", 1, false), kOLBSetupErrorNoServicesFound);
  EXPECT_EQ(data.m_vecFIAccounts.size(), 1u);
  EXPECT_EQ(data.AddFIAccount("", "77", "123456789", 1, true), kOLBSetupSuccess);
  ASSERT_EQ(data.GetSelectedFIAccount(selected), kOLBSetupSuccess);
  EXPECT_STREQ(selected.m_strDisplayName.c_str(), "Savings-77");
  // The map is keyed by account type. Type 1 now has an entry with both flags off, which gives
  // kOLBSetupErrorNoOnlineServices, while the same type without a map gave
  // kOLBSetupErrorNoServicesFound.
  data.SetAccountTypeServices({{0, {true, true}}, {1, {false, false}}});
  EXPECT_EQ(data.AddFIAccount("", "77", "1", 1, false), kOLBSetupErrorNoOnlineServices);
  EXPECT_EQ(data.AddFIAccount("", "78", "1", 0, false), kOLBSetupSuccess);
  EXPECT_FALSE(data.IsSelectedFIAccountBillPaySupported());  // no account information
  data.SetAccountInfoSupported(true);
  EXPECT_EQ(data.AddFIAccount("", "78", "1", 0, false), kOLBSetupSuccess);
  EXPECT_TRUE(data.IsSelectedFIAccountBillPaySupported());
  // Four calls of AddFIAccount have succeeded by now and one record is left, so a typed account
  // replaces the one before it.
  EXPECT_FALSE(data.SelectFIAccount(1));  // one record: index 1 is past it
  data.ClearFIAccountSelection();
  EXPECT_EQ(data.GetSelectedFIAccount(selected), kOLBSetupErrorFIInfo);
}

TEST_F(SetupDataTest, TheHostAccountIsHeldUnderItsWriteLock) {
  int32_t checking = NewAccount("Checking", kAccntTypeBank);
  int32_t other = NewAccount("Other", kAccntTypeBank);
  Data data;
  data.SetLXAccounts({{static_cast<uint32_t>(checking), "Checking"}});
  EXPECT_EQ(data.SetSelectedLXAccount(0), kOLBSetupSuccess);
  EXPECT_EQ(data.GetSelectedLXAccount(), nullptr);
  // The account exists but is not in the list given to SetLXAccounts. It is refused, yet the
  // getter then returns an unlocked account, so callers must go by the returned code and not by
  // the pointer.
  EXPECT_EQ(data.SetSelectedLXAccount(static_cast<uint32_t>(other)), kOLBSetupErrorInvalidAccount);
  ASSERT_NE(data.GetSelectedLXAccount(), nullptr);
  EXPECT_FALSE(data.GetSelectedLXAccount()->IsWriteLocked());
  EXPECT_EQ(data.SetSelectedLXAccount(static_cast<uint32_t>(checking)), kOLBSetupSuccess);
  EXPECT_TRUE(data.GetSelectedLXAccount()->IsWriteLocked());
  EXPECT_STREQ(data.GetSelectionTitleRef().c_str(), "Checking");
  EXPECT_EQ(data.m_nSelectedLXAccountIndex, 0);
  EXPECT_EQ(data.GetSelectedLXAccountType(), kAccntTypeBank);
}

TEST_F(SetupDataTest, AccountInformationBecomesRecords) {
  OlAccountInfo list;
  auto bank = std::make_unique<OEAccountInfo>();
  bank->description = "Everyday";
  auto bankService = std::make_unique<OEBankAccountInfo>();
  bankService->account = std::make_unique<OEBankAccount>();
  bankService->account->bankId = "123456789";
  bankService->account->acctId = "100";
  // The bank's numbering differs from the record's: 2 in an OEBankAccount becomes "Savings", while
  // AddFIAccount above uses 1 for savings.
  bankService->account->acctType = 2;
  bank->services.push_back(std::move(bankService));
  // This service names the same bank ID and account number as the one before it. Both end up in
  // one record, so three services give two records.
  auto billPay = std::make_unique<OEBillPayAccountInfo>();
  billPay->account = std::make_unique<OEBankAccount>();
  billPay->account->bankId = "123456789";
  billPay->account->acctId = "100";
  billPay->account->acctType = 2;
  bank->services.push_back(std::move(billPay));
  list.accounts.push_back(std::move(bank));
  auto card = std::make_unique<OEAccountInfo>();
  auto cardService = std::make_unique<OECCAccountInfo>();
  cardService->account = std::make_unique<OECCAccount>();
  cardService->account->acctId = "4000";
  card->services.push_back(std::move(cardService));
  list.accounts.push_back(std::move(card));

  std::vector<COLBFIAccountInfo> records;
  ASSERT_EQ(COLBFIAccountInfo::BuildFIAccountsFromAccountInfo(records, list), kOLBSetupSuccess);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_STREQ(records[0].m_strDisplayName.c_str(), "Everyday-100");
  EXPECT_STREQ(records[0].m_strTypeName.c_str(), "Savings");
  EXPECT_TRUE(records[0].IsDownloadSupported());
  EXPECT_TRUE(records[0].IsBillPaySupported());
  EXPECT_EQ(records[1].GetType(), COLBFIAccountInfo::kCreditCard);
  EXPECT_STREQ(records[1].m_strDisplayName.c_str(), "Credit Card-4000");
  EXPECT_FALSE(records[1].IsDownloadSupported());
  EXPECT_FALSE(records[1].IsBillPaySupported());

  // A service without its account, and an unknown account type, are refused.
  OlAccountInfo broken;
  auto missing = std::make_unique<OEAccountInfo>();
  missing->services.push_back(std::make_unique<OEBankAccountInfo>());
  broken.accounts.push_back(std::move(missing));
  records.clear();
  EXPECT_EQ(COLBFIAccountInfo::BuildFIAccountsFromAccountInfo(records, broken),
            kOLBSetupErrorFIInfo);
  OEBankAccount unknown;
  unknown.acctType = 9;
  COLBFIAccountInfo record;
  EXPECT_EQ(record.FillFromBankAccount(unknown), kOLBSetupErrorFIInfo);
  EXPECT_STREQ(record.m_strTypeName.c_str(), "Unknown");
}

// A PIN copied into a second string shares its characters: wiping one copy leaves the other's
// PIN, and the last holder's wipe overwrites the characters they shared.
TEST(WipeTStringTest, ACopyKeepsItsPinAndTheLastHolderWipesIt) {
  Util::TString pin("4321");
  ASSERT_NE(pin.GetBuffer(), nullptr);  // written through once, as the PIN fields are
  Util::TString twin(pin);
  const char* shared = twin.RawPointer();
  ASSERT_EQ(pin.RawPointer(), shared);
  // The block still belongs to twin as well, so this wipe may only let go of it; writing zeros
  // here would destroy twin's PIN.
  WipeTString(pin);
  EXPECT_STREQ(pin.c_str(), "");
  EXPECT_STREQ(twin.c_str(), "4321");
  EXPECT_EQ(twin.RawPointer(), shared);
  WipeTString(twin);
  EXPECT_STREQ(twin.c_str(), "");
  EXPECT_EQ(twin.RawPointer(), shared);  // the emptied string keeps its block
  // Reads the four bytes by length, since a C string comparison would stop at the first zero. The
  // pointer is valid only because twin still holds the block.
  EXPECT_EQ(std::string(shared, 4), std::string(4, '\0'));
}

}  // namespace
