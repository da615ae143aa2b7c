// The centre's URL commands and their refusals, the account documents of a company with odd
// account names read back by an XML parser of its own, and the check-reorder global values
// published when a company file opens.
#include "centre/center_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/files.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/variant.h"
#include "host/xmltools.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/statement_rows.h"
#include "centre/center_state.h"
#include "centre/master_controller.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "support/module_fixture.h"
#include "support/time_zone.h"

namespace {

// Only the address counts: Util::GetBinaryFolder gets it to find the folder of the binary that
// holds this constant. The value is not read.
const char kAnchor = 0;  // this binary's folder, where no bridge is

// Used for the bank profile, the BID argument and the advised bank alike. It must not be 0, which
// the commands take as no bank.
constexpr uint32_t kBid = 4711;

// Saves a new account and returns its record number, by which the tests open it again. The opening
// balance is in cents and is set only when it is not 0. A failed save is reported under the
// account's name, but the test goes on.
int32_t MakeAccount(const std::string& name, short type, bool online = false, bool hidden = false,
                    int64_t openingCents = 0, const char* currency = "USD") {
  CAccnt account;
  account.SetName(name.c_str());
  account.SetType(type);
  account.SetOnlineEnabled(online);
  account.SetHidden(hidden);
  account.SetCurrency(currency);
  if (openingCents) account.SetBalance(BalType::FromCents(openingCents));
  EXPECT_TRUE(account.Save()) << name;
  return account.GetRecNum();
}

// Passes every argument as text, numbers included. The tests see 0 returned for refused values
// too, so the outcome has to be read from the accounts, the log or the prompts.
long RunCommand(const char* command, const std::vector<std::pair<const char*, std::string>>& args) {
  CArguments arguments;
  for (const auto& [name, value] : args) arguments.PutString(name, value.c_str());
  return LXCommands.Execute(command, arguments);
}

// The master controller, the bridge folder and the two bank ids outlive a single test. They are
// therefore set before each test, and the controller and folder are put back afterwards.
class CenterCommandsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    COLBCenterMasterController::GetInstance()->Reset();
    SetNetBridgeFolder(LX_LIB_DIR);  // the express and advanced centres' front end
    // An advised bank left over from another test would turn a select without a bank into one that
    // opens the centre.
    LXOnlineBanking::ResetAdviseBID();
    LXOnlineBanking::SetBID(0);
  }
  void TearDown() override {
    COLBCenterMasterController::GetInstance()->Reset();
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    LxTest::ModuleFixture::TearDown();
  }
};

// ---- online_banking_select -------------------------------------------------------------------

TEST_F(CenterCommandsTest, SelectWithABankOpensTheCentre) {
  // The tests pick the feeds mode themselves, since the centre that opens may depend on it; here
  // any centre other than kNone will do.
  PrefGetPrefHandle()->SetBankFeedsMode(0);
  int32_t checking = MakeAccount("Checking", kAccntTypeBank);
  // A centre opens only with a bank that has online accounts.
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, "Select Bank")), kUnknownBankHandle);
  LxTest::LinkedAccount("Online Checking", kAccntTypeBank, 0, "Select Bank", "121000248",
                        "1234567890");
  // A bank given, or one a caller asked for before: the centre opens, nobody is signed up.
  for (bool adviseBefore : {false, true}) {
    SCOPED_TRACE(adviseBefore);
    // Without the reset the second round would still find the centre of the first in LastRun(),
    // and would pass even if nothing opened. Taking the log lines empties the log for the same
    // reason.
    COLBCenterMasterController::GetInstance()->Reset();
    Host::TakeLogLines();
    if (adviseBefore) LXOnlineBanking::SetAdviseBID(kBid);
    std::vector<std::pair<const char*, std::string>> args = {{"RecNum", std::to_string(checking)}};
    // Each round names the bank in one way only: by the BID argument, or by the advice set before
    // the command.
    if (!adviseBefore) args.push_back({"BID", std::to_string(kBid)});
    EXPECT_EQ(RunCommand("online_banking_select", args), 0);
    // Posted messages are worked off first, so that anything the command left for later has
    // happened before the checks.
    Host::PumpMessages();
    EXPECT_NE(COLBCenterMasterController::GetInstance()->LastRun(),
              COLBCenterMasterController::Centre::kNone);
    EXPECT_FALSE(Host::LogContains("setup requested"));
    EXPECT_EQ(user_.Shown().size(), 0u);
  }
}

TEST_F(CenterCommandsTest, SelectWithoutABankSignsTheAccountUpUnlessItIsNotInDollars) {
  // Both accounts are bank accounts and differ in currency, so a different outcome comes from the
  // currency and the multi-currency preference alone.
  int32_t dollars = MakeAccount("Checking", kAccntTypeBank);
  int32_t euros = MakeAccount("Konto", kAccntTypeBank, false, false, 0, "EUR");
  struct Case {
    const char* name;
    bool multiCurrency;
    std::vector<std::pair<const char*, std::string>> args;
    bool warned;       // the USD-only warning, nothing signed up
    int32_t signedUp;  // the account the setup was asked for; -1 none
  };
  // The warning needs both a foreign currency and multi-currency turned on: the euro account is
  // signed up like any other when the preference is off. Without a RecNum the setup is still asked
  // for, with account 0.
  const Case kCases[] = {
      {"BID 0 is no bank",
       false,
       {{"BID", "0"}, {"RecNum", std::to_string(dollars)}},
       false,
       dollars},
      {"a dollar account",
       true,
       {{"accntType", "bank"}, {"RecNum", std::to_string(dollars)}},
       false,
       dollars},
      {"a euro account",
       true,
       {{"accntType", "bank"}, {"RecNum", std::to_string(euros)}},
       true,
       -1},
      {"euros, one currency", false, {{"RecNum", std::to_string(euros)}}, false, euros},
      {"no RecNum", true, {{"accntType", "cc"}}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PrefGetPrefHandle()->SetUseMultiCurrency(c.multiCurrency);
    user_.ClearShown();
    // No answers are queued here, so prompts are answered affirmatively and the warning cannot
    // hold up the run.
    user_.SetAffirmativeWhenEmpty(true);
    Host::TakeLogLines();
    EXPECT_EQ(RunCommand("online_banking_select", c.args), 0);
    Host::PumpMessages();
    EXPECT_EQ(user_.WasShown("will work only with USD"), c.warned);
    bool setUp = false;
    // The space after the number closes it off, so that a search for account 1 does not match a
    // line about account 12.
    for (const Host::LogLine& line : Host::TakeLogLines())
      setUp = setUp || line.text.find("setup requested for account " + std::to_string(c.signedUp) +
                                      " ") != std::string::npos;
    EXPECT_EQ(setUp, c.signedUp != -1);
    // Signing up and opening a centre exclude each other here: no case may leave a centre as the
    // last one run.
    EXPECT_EQ(COLBCenterMasterController::GetInstance()->LastRun(),
              COLBCenterMasterController::Centre::kNone);
  }
}

TEST(SignupUseCaseTest, AccountTypesOfThePage) {
  struct Case {
    const char* type;
    OLInterviewFIUseCase useCase;
  };
  // Upper and lower case are treated alike, as "BANK" shows. "credit" is not another spelling of
  // "cc": it gets use case 1, not 2.
  const Case kCases[] = {{"bank", 3}, {"BANK", 3}, {"cc", 2}, {"credit", 1}, {"", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(SignupUseCase(c.type), c.useCase);
  }
}

// ---- check-reorder and supplies-store ids ----------------------------------------------------

TEST_F(CenterCommandsTest, CheckReorderStoresOnlyValuesOfTheSuppliesStoresForm) {
  int32_t first = MakeAccount("Checking", kAccntTypeBank);
  int32_t second = MakeAccount("Payroll", kAccntTypeBank);
  // The supplies store's id links an argument to an account: the argument's name is the id and its
  // value is what to store. The ids must be saved, because the command finds the accounts on its
  // own.
  for (auto [recNum, id] : {std::pair{first, "KM-1"}, std::pair{second, "KM-2"}}) {
    CAccnt account(recNum);
    ASSERT_EQ(account.SetKMAccountId(id), 0);
    ASSERT_TRUE(account.Save());
  }
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> args;
    const char* checkNumber;  // of the first account afterwards
    const char* orderId;
  };
  // A check number must be a number within 32 signed bits, so 2147483648, one above the largest,
  // is dropped. An order id may hold letters, digits, underscore, point and hyphen, and one of 65
  // characters is too long. The operation must be one of the two known ones; KMAccountId cannot be
  // changed this way.
  const Case kCases[] = {
      {"a check number", {{"operation", "CheckNumber"}, {"KM-1", "1001"}}, "1001", ""},
      {"SQL in a check number", {{"operation", "CheckNumber"}, {"KM-1", "5' OR 1=1 --"}}, "", ""},
      {"a path as check number", {{"operation", "CheckNumber"}, {"KM-1", "../../x"}}, "", ""},
      {"beyond 32 bits", {{"operation", "CheckNumber"}, {"KM-1", "2147483648"}}, "", ""},
      {"an order id", {{"operation", "KMOrderId"}, {"KM-1", "ORD_7.a-1"}}, "", "ORD_7.a-1"},
      {"a command as order id", {{"operation", "KMOrderId"}, {"KM-1", "x;rm -rf ~"}}, "", ""},
      {"a long order id", {{"operation", "KMOrderId"}, {"KM-1", std::string(65, 'a')}}, "", ""},
      {"another operation", {{"operation", "KMAccountId"}, {"KM-1", "77"}}, "", ""},
      {"no operation", {{"KM-1", "77"}}, "", ""},
      {"an id of no account", {{"operation", "CheckNumber"}, {"KM-9", "55"}}, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both fields are emptied on both accounts before each case. Otherwise the "1001" stored by
    // the first case would still be there when the next one expects nothing.
    for (int32_t recNum : {first, second}) {
      CAccnt account(recNum);
      account.SetCheckReorderNumber("");
      account.SetKMOrderId("");
      ASSERT_TRUE(account.Save());
    }
    EXPECT_EQ(RunCommand("SetCheckReorder", c.args), 0);
    // The account is opened anew after the command, so the checks see what was saved.
    CAccnt account(first);
    EXPECT_EQ(account.GetCheckReorderNumber(), c.checkNumber);
    EXPECT_EQ(account.GetKMOrderId(), c.orderId);
    // No case names KM-2, so whatever turns up here was written to the wrong account.
    CAccnt untouched(second);
    EXPECT_EQ(untouched.GetCheckReorderNumber(), "");
    EXPECT_EQ(untouched.GetKMOrderId(), "");
  }
}

TEST_F(CenterCommandsTest, CheckReorderLeavesAnAccountAnotherUserHolds) {
  // The company is opened again in multi-user mode, since the test needs a second session that
  // holds a lock on the account.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  int32_t recNum = MakeAccount("Checking", kAccntTypeBank);
  {
    // The block ends this object before the other session asks for its write lock.
    CAccnt account(recNum);
    ASSERT_EQ(account.SetKMAccountId("KM-1"), 0);
    ASSERT_TRUE(account.Save());
  }
  std::string other = Host::SimulateOtherSession("Bob", getpid());
  Host::ActAsSession(other);
  CAccnt held(recNum);
  ASSERT_TRUE(held.AcquireWriteLock());
  // The command must run as this test's own session. Run as Bob, it would meet his own lock and
  // not someone else's.
  Host::ActAsSession("");
  EXPECT_EQ(RunCommand("SetCheckReorder", {{"operation", "CheckNumber"}, {"KM-1", "1001"}}), 0);
  // A locked account is passed over without an error: the command has answered 0 and the number is
  // unchanged.
  EXPECT_EQ(CAccnt(recNum).GetCheckReorderNumber(), "");
  // The lock is given back by the session that took it. The same command then stores 1001, which
  // shows that the lock alone had stopped it.
  Host::ActAsSession(other);
  held.ReleaseWriteLock();
  Host::ActAsSession("");
  EXPECT_EQ(RunCommand("SetCheckReorder", {{"operation", "CheckNumber"}, {"KM-1", "1001"}}), 0);
  EXPECT_EQ(CAccnt(recNum).GetCheckReorderNumber(), "1001");
}

TEST_F(CenterCommandsTest, SuppliesStoreIdsGoToTheAccountsTheyName) {
  int32_t first = MakeAccount("Checking", kAccntTypeBank);
  int32_t second = MakeAccount("Savings", kAccntTypeBank);
  EXPECT_FALSE(CAccnt::IsOrderFromProduct());
  // Here the argument's name is the new id and its value the account's record number, the other
  // way round from SetCheckReorder. One pair of the four is stored: the others have an id with a
  // blank, & and =, a record number of no account, and a name in place of a number.
  EXPECT_EQ(RunCommand("SetKMAccountUniqueID", {{"KM-100", std::to_string(first)},
                                                {"bad id&x=1", std::to_string(second)},
                                                {"KM-200", "99999"},
                                                {"KM-300", "Savings"}}),
            0);
  EXPECT_EQ(CAccnt(first).GetKMAccountId(), "KM-100");
  EXPECT_EQ(CAccnt(second).GetKMAccountId(), "");
  // Storing an id also marks the company as one that orders from the product; the flag was still
  // false before the command.
  EXPECT_TRUE(CAccnt::IsOrderFromProduct());

  // Without the right to change the accounts list nothing is stored.
  ASSERT_TRUE(Host::SetUserRight("Admin", kFeatureAccountsList, 1, false));
  EXPECT_EQ(RunCommand("SetKMAccountUniqueID", {{"KM-201", std::to_string(second)}}), 0);
  // KM-100 was stored above and names the first account, so it is the missing right, not an
  // unknown id, that keeps the check number out.
  EXPECT_EQ(RunCommand("SetCheckReorder", {{"operation", "CheckNumber"}, {"KM-100", "12"}}), 0);
  EXPECT_EQ(CAccnt(second).GetKMAccountId(), "");
  EXPECT_EQ(CAccnt(first).GetCheckReorderNumber(), "");
}

// ---- the account documents -------------------------------------------------------------------

struct Document {
  // Stays 0 unless the provider reports something else. A default pugi parse result counts as
  // failed, so a test that asserts `parsed` also notices when no document came.
  long result = 0;
  std::string raw;  // host text, as served
  bool nulAfter = false;
  pugi::xml_document xml;
  pugi::xml_parse_result parsed;
};

// Calls a provider the way the host does and takes over the block it returns. The text is copied
// and the block's size examined before the block is freed, since neither is possible afterwards.
void Serve(LxxProvider provider, Document& doc) {
  CArguments none;
  char* buffer = nullptr;
  uint32_t size = 0;
  doc.result = provider(none, &buffer, &size);
  if (!buffer) return;
  // The size covers the document alone; a NUL after it is not counted.
  doc.raw.assign(buffer, size);
  // Only PVSAccounts.xml has a NUL after the document; Accounts.xml's block is exactly it.
  doc.nulAfter = Util::GetMemoryManager()->BlockSize(buffer) == size + 1 && buffer[size] == '\0';
  CoTaskMemFree(buffer);
  // The parser gets UTF-8 and is told so explicitly, which makes the result independent of the
  // encoding the declaration names.
  std::string utf8 = Util::XMLDocumentToUtf8(doc.raw);
  doc.parsed =
      doc.xml.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
}

// Characters XML 1.0 cannot hold: C0 controls but tab, line feed and carriage return.
bool HoldsForbiddenControls(const std::string& text) {
  // The bytes are read as unsigned. With a signed char, letters above 0x7F such as 0xE9 would be
  // negative and pass for control characters.
  for (unsigned char c : text)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  return false;
}

// Adds accounts whose names are hard to write in XML: markup characters, windows-1252 letters,
// control characters and the sequence "]]>". Their order matters, because the tests expect the
// documents to list them as they were made.
class AccountDocumentsTest : public CenterCommandsTest {
 protected:
  void SetUp() override {
    CenterCommandsTest::SetUp();
    bank_ = MakeAccount("Tom & Jerry's \"Bank\" <1>", kAccntTypeBank, false, false, 123456);
    card_ = MakeAccount("Caf\xE9 Z\xFCrich \x80 Card", kAccntTypeCreditCard, true, true, -5000);
    // The income account is there to be left out: no test expects a row for it.
    MakeAccount("Income", kAccntTypeIncome);
    // The bytes 0x01, 0x0C and 0x13 are not allowed in XML 1.0, and the document shows a question
    // mark for each. 0x7F is allowed and stays.
    controls_ = MakeAccount(std::string("Ctl\x01\x0C\x13|\x7F end"), kAccntTypeBank, true);
    liability_ = MakeAccount("Loan ]]> & more", kAccntTypeOtherCurrentLiability);
    CAccnt card(card_);
    ASSERT_EQ(card.SetKMAccountId("KM-7"), 0);
    ASSERT_TRUE(card.Save());
  }
  int32_t bank_ = 0, card_ = 0, controls_ = 0, liability_ = 0;
};

TEST_F(AccountDocumentsTest, AccountsXMLIsValidAndHoldsTheNamesAsGiven) {
  Document doc;
  Serve(AccountsXMLProvider, doc);
  ASSERT_EQ(doc.result, 0);
  ASSERT_TRUE(doc.parsed) << doc.parsed.description() << "\n" << doc.raw;
  // With position 0 as its limit, rfind looks only at the start, so this asks whether the text
  // begins with the declaration.
  EXPECT_EQ(doc.raw.rfind("<?xml version='1.0' encoding='windows-1252'?>", 0), 0u);
  EXPECT_EQ(Util::XMLDeclaredEncoding(doc.raw), "windows-1252");
  EXPECT_FALSE(HoldsForbiddenControls(doc.raw));
  EXPECT_FALSE(doc.nulAfter);

  struct Row {
    std::string name;  // UTF-8, as the parser reads it
    const char* type;
    const char* hidden;
    const char* total;
    const char* online;
    const char* link;
  };
  // An account not yet online offers "Apply Online" with the signup link, an online one "Go
  // Online" with the banking link. The card's -5000 cents are listed as 50.00, without the sign,
  // and being hidden does not remove it from the document.
  const Row kRows[] = {
      {"Tom & Jerry's \"Bank\" <1>", "Bank", "false", "1,234.56", "Apply Online",
       "lxks://lxw:online_signup"},
      {Util::Cp1252ToUtf8("Caf\xE9 Z\xFCrich \x80 Card"), "Credit Card", "true", "50.00",
       "Go Online", "lxks://lxw:online_banking"},
      {"Ctl???|\x7F end", "Bank", "false", "0.00", "Go Online", "lxks://lxw:online_banking"},
      {"Loan ]]> & more", "Current Liability", "false", "0.00", "Apply Online",
       "lxks://lxw:online_signup"},
  };
  pugi::xml_node accounts = doc.xml.child("ACCOUNTS");
  size_t i = 0;
  for (pugi::xml_node account : accounts.children("ACCOUNT")) {
    // Stops before reading past the table when the document has too many accounts; the count after
    // the loop catches too few.
    ASSERT_LT(i, std::size(kRows));
    const Row& row = kRows[i++];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::string(account.child_value("NAME")), row.name);
    EXPECT_STREQ(account.child_value("TYPE"), row.type);
    EXPECT_STREQ(account.attribute("ISHIDDEN").value(), row.hidden);
    EXPECT_STREQ(account.child_value("TOTALENDINGBALANCE"), row.total);
    EXPECT_STREQ(account.child_value("ONLINEBALANCE"), row.online);
    EXPECT_STREQ(account.child("a").attribute("href").value(), row.link);
  }
  EXPECT_EQ(i, std::size(kRows));
}

TEST_F(AccountDocumentsTest, BalancesFollowTheUsersRightForEachAccount) {
  // The first account is a bank account: the right refused for banks hides their balances
  // alone, the credit card's stay.
  ASSERT_TRUE(Host::SetUserRight("Admin", kFeatureAccountBalances, kAccntTypeBank, false));
  Document doc;
  Serve(AccountsXMLProvider, doc);
  ASSERT_TRUE(doc.parsed) << doc.raw;
  for (pugi::xml_node account : doc.xml.child("ACCOUNTS").children("ACCOUNT")) {
    bool bank = std::string(account.child_value("TYPE")) == "Bank";
    SCOPED_TRACE(account.child_value("NAME"));
    // pugi returns an empty node for an element that is absent, so for banks the element itself
    // must be missing, not just its text.
    EXPECT_EQ(account.child("TOTALENDINGBALANCE").empty(), bank);
    // Without balances an online account shows only its link, an offline one no "Apply
    // Online".
    EXPECT_EQ(account.child("ONLINEBALANCE").empty(), bank);
    // The link does not depend on the right and stays for each account, even where both balance
    // elements are gone.
    EXPECT_FALSE(account.child("a").empty());
  }
}

TEST_F(AccountDocumentsTest, PVSAccountsXMLCarriesTheIdsAndEndsWithANul) {
  Document doc;
  Serve(PVSAccountsXMLProvider, doc);
  ASSERT_EQ(doc.result, 0);
  ASSERT_TRUE(doc.parsed) << doc.parsed.description() << "\n" << doc.raw;
  EXPECT_TRUE(doc.nulAfter);
  EXPECT_FALSE(HoldsForbiddenControls(doc.raw));
  std::vector<std::string> ids;
  for (pugi::xml_node account : doc.xml.child("ACCOUNTS").children("ACCOUNT")) {
    // Balances, links and order ids are not part of this document.
    EXPECT_TRUE(account.child("TOTALENDINGBALANCE").empty());
    EXPECT_TRUE(account.child("a").empty());
    EXPECT_TRUE(account.child("KMOrderId").empty());
    // child_value gives an empty text for a missing element, so an account without a store id
    // yields its record number and a slash, whether the element is empty or absent.
    ids.push_back(std::string(account.child_value("LXACCOUNTID")) + "/" +
                  account.child_value("KMAccountId"));
  }
  auto id = [](int32_t recNum, const char* km) { return std::to_string(recNum) + "/" + km; };
  EXPECT_EQ(ids, (std::vector<std::string>{id(bank_, ""), id(card_, "KM-7"), id(controls_, ""),
                                           id(liability_, "")}));
}

TEST_F(CenterCommandsTest, DocumentsOfACompanyWithoutAccountsAndWithoutMemory) {
  for (LxxProvider provider : {AccountsXMLProvider, PVSAccountsXMLProvider}) {
    CArguments none;
    char* buffer = nullptr;
    // Starting at 7 shows that the provider leaves the size alone when there is no account to
    // write; with 0 that could not be told from writing a 0.
    uint32_t size = 7;
    EXPECT_EQ(provider(none, &buffer, &size), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 7u);
  }
  MakeAccount("Checking & Co", kAccntTypeBank, true, false, 100);
  for (LxxProvider provider : {AccountsXMLProvider, PVSAccountsXMLProvider}) {
    // Lets the first allocation fail, then the second, and so on. The loop ends with the first run
    // that finishes before the n-th allocation, when each one the provider makes has failed once.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      CArguments none;
      char* buffer = nullptr;
      uint32_t size = 0;
      Host::FailNthAllocation(n);
      long result = provider(none, &buffer, &size);
      // Whether the failure happened is read before the injection is switched off, and it is
      // switched off before the parser needs memory of its own.
      bool fired = Host::InjectedAllocationFailed();
      Host::FailNthAllocation(0);
      // Two outcomes are allowed: out of memory with no block handed over, or success with a
      // complete document. A success with a cut-off document would fail to parse.
      if (result == E_OUTOFMEMORY) {
        EXPECT_EQ(buffer, nullptr);
      } else {
        ASSERT_EQ(result, 0);
        ASSERT_NE(buffer, nullptr);
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_buffer(buffer, size)) << std::string(buffer, size);
        CoTaskMemFree(buffer);
      }
      if (!fired) break;
    }
  }
}

TEST_F(CenterCommandsTest, TheHostServesTheDocumentsByAddress) {
  MakeAccount("Checking", kAccntTypeBank);
  ASSERT_NE(_PLxxCommandsMgr, nullptr);
  std::string document;
  // The address is matched without regard to case: "Lists/Accounts.xml" works here and the
  // all-lowercase "lists/pvsaccounts.xml" below.
  EXPECT_EQ(_PLxxCommandsMgr->Get("lxx://Lists/Accounts.xml", CArguments(), document), 0);
  EXPECT_NE(document.find("<NAME>Checking</NAME>"), std::string::npos);
  EXPECT_EQ(_PLxxCommandsMgr->Get("lxx://lists/pvsaccounts.xml", CArguments(), document), 0);
  EXPECT_NE(document.find("<LXACCOUNTID>"), std::string::npos);
}

// ---- check-reorder values at open ------------------------------------------------------------

TEST_F(CenterCommandsTest, OpeningACompanyPublishesTheCheckReorderValues) {
  // Zone and clock are fixed because one expected date is counted back from today: 30 days before
  // 2 March 2027 is 31 January, the 20270131 in the cases.
  LxTest::ScopedTimeZone utc("UTC");
  Host::SetClock(LxTest::Utc(2027, 3, 2, 10, 0));
  auto set = [](const char* name, const Util::Variant& value) {
    CAccessGlobalValueCache cache;
    ASSERT_NE(cache.Get(), nullptr);
    ASSERT_TRUE(cache->WriteValue(name, value));
  };
  // A value that cannot be read comes back as "(none)", which keeps it apart from a published "0".
  auto get = [](const char* name) {
    CAccessGlobalValueCache cache;
    Util::Variant value;
    if (!cache.Get() || !cache->ReadValue(name, value)) return std::string("(none)");
    return value.GetText();
  };
  // Sends the notification that goes with opening a company, without closing and opening the file.
  // The flag tells the listeners that the company is about to be reopened.
  auto open = [](bool again) {
    CNotifyDataOpenSystem data(again);
    CNotify<CNotifyDataOpenSystem>::NotifyAll(&data);
  };

  // With no order made from the product, all three values are published as 0.
  open(false);
  EXPECT_EQ(get("OrderFromProduct"), "0");
  EXPECT_EQ(get("PVS.OrderCount"), "0");
  EXPECT_EQ(get("PVS.LastOrderDate"), "0");

  // This sets the company's flag only. The published OrderFromProduct remains "0" until the next
  // notification that is not a reopening.
  CAccnt::SetOrderFromProduct();
  set("PVS.OrderCount", Util::Variant(std::string("lots")));  // not a number: taken as none
  open(true);  // about to be reopened: nothing changes
  EXPECT_EQ(get("OrderFromProduct"), "0");

  struct Case {
    const char* name;
    Util::Variant count;  // stored before the open; empty: none
    Util::Variant lastOrder;
    const char* countAfter;
    const char* lastOrderAfter;
  };
  // Once the product has been ordered from, the count is at least 1: text and 0 both become 1,
  // while 5 stays. A stored date is kept, and only a missing one is filled in from the clock.
  const Case kCases[] = {
      {"a count that is no number", Util::Variant(std::string("lots")), Util::Variant(), "1",
       "20270131"},
      {"a count of 0", Util::Variant(0), Util::Variant(20260101), "1", "20260101"},
      {"a count of 5", Util::Variant(5), Util::Variant(20261224), "5", "20261224"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    set("PVS.OrderCount", c.count);
    // An empty value replaces the date an earlier open left behind; without this the case would
    // find a date and not have one filled in.
    if (c.lastOrder.IsEmpty()) {
      CAccessGlobalValueCache cache;
      cache->WriteValue("PVS.LastOrderDate", Util::Variant());
    } else {
      set("PVS.LastOrderDate", c.lastOrder);
    }
    open(false);
    EXPECT_EQ(get("OrderFromProduct"), "1");
    EXPECT_EQ(get("PVS.OrderCount"), c.countAfter);
    EXPECT_EQ(get("PVS.LastOrderDate"), c.lastOrderAfter);
  }
}

}  // namespace
