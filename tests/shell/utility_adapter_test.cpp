// The engine's utility adapter: money texts, message texts, files, account questions and the
// automatic set-up of accounts a bank reported, over a started module and a company file.
#include "shell/utility_adapter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/accounts.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/utilcore/memory.h"
#include "hostenv/folders.h"

#include "accounts/online_bank_accnts.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "First Test Bank";

// Returns the new record number. The check is an EXPECT because the ASSERT macros can only be used
// in functions that return void. A name that is already taken therefore shows up as a failure
// here.
int32_t NewAccount(const char* name, short type = kAccntTypeBank) {
  CAccnt account;
  account.SetName(name);
  account.SetType(type);
  EXPECT_TRUE(account.Save());
  return account.GetRecNum();
}

// Walks the account list until Next answers -1. Tests compare the count before and after a set-up
// to see whether a refused one left an account behind.
int32_t CountAccounts() {
  int32_t n = 0;
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t rec = accounts.First(); rec != -1; rec = accounts.Next()) ++n;
  return n;
}

// The usual account as a bank reports it. The name has 36 characters, so a new account keeps only
// the first 30, Everyday Checking at First Tes. Tests change single fields and leave the rest
// valid, so that a refusal has just one cause.
AccountData Reported(EBAccountType type = kEBChecking) {
  AccountData data;
  data.SetBID(kBid);
  data.SetAccountType(type);
  data.SetName("Everyday Checking at First Test Bank");  // longer than 30 characters
  data.RoutingNum("011000015");
  data.SetAccountNum("1234567890");
  data.SetUserID("cust-77");
  data.SetBOLEnabled(1);
  return data;
}

class UtilityAdapterTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The set-up looks up the bank by its BID, so 19500 must be known. The failure test uses 4242,
    // for which there is no profile.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
  }

  // Another user of the company file takes the whole account list, then this process acts
  // as itself again.
  void OtherUserLocksAccountList(CAccntListLock& lock) {
    // The lock object belongs to the caller and stays held after this returns, while the process
    // acts as itself again. The set-up under test then meets a lock of someone else.
    std::string other = Host::SimulateOtherSession("Bookkeeper", ::getpid());
    Host::ActAsSession(other);
    ASSERT_TRUE(lock.Acquire(nullptr));
    Host::ActAsSession("");
  }

  LXBUtil util_;
};

// ---- money -------------------------------------------------------------------------------------

TEST_F(UtilityAdapterTest, FormatCentsWritesIntoTheCallersBufferOrANewBlock) {
  // Style 0 keeps the minus sign and style 1 drops it. The last case is near the lower end of int:
  // 2147483647 cents are 21474836.47.
  struct Case {
    int cents;
    short style;
    const char* expected;
  };
  const Case kCases[] = {{123456, 0, "1234.56"},  {-123456, 0, "-1234.56"},
                         {-123456, 1, "1234.56"}, {5, 0, "0.05"},
                         {0, 1, "0.00"},          {-2147483647, 0, "-21474836.47"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    char buffer[32];
    // Filled with x, so the comparison holds only if the call writes its own terminating zero.
    std::memset(buffer, 'x', sizeof buffer);
    char* text = buffer;
    EXPECT_EQ(util_.FormatCents(&text, c.cents, c.style), buffer);
    EXPECT_EQ(text, buffer);  // nothing allocated
    EXPECT_STREQ(buffer, c.expected);

    // A null pointer asks for a new block, which the caller owns and must give back to the same
    // memory manager. A null address for the pointer itself gives null.
    char* made = nullptr;
    ASSERT_NE(util_.FormatCents(&made, c.cents, c.style), nullptr);
    EXPECT_STREQ(made, c.expected);
    EXPECT_GE(Util::GetMemoryManager()->BlockSize(made), 21u);
    Util::GetMemoryManager()->Free(made);
  }
  EXPECT_EQ(util_.FormatCents(nullptr, 100, 0), nullptr);
}

TEST_F(UtilityAdapterTest, FormatAmountTakesTheDecimalAsCents) {
  struct Case {
    int64_t value;
    int16_t decimals;
    short style;
    const char* expected;
  };
  // The second number is how many decimals the first one carries: 5 with one decimal is 0.50, and
  // -123456789 with three is -123456.789, shown as -123456.79. The last case doesn't fit in 32
  // bits, so the value can't pass through an int on the way.
  const Case kCases[] = {{12, 0, 0, "12.00"},
                         {5, 1, 0, "0.50"},
                         {-123456789, 3, 0, "-123456.79"},  // half away from zero
                         {-123456789, 3, 1, "123456.79"},
                         {-123456784, 3, 0, "-123456.78"},
                         {100000000000, 2, 0, "1000000000.00"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    OEString text;
    util_.FormatAmount(text, OEPrecisionInteger(c.value, c.decimals), c.style);
    EXPECT_STREQ(text.c_str(), c.expected);
  }
}

// ---- message texts ---------------------------------------------------------------------------

TEST_F(UtilityAdapterTest, EveryEngineMessageIdHasItsText) {
  // Each pair is inclusive at both ends, and a single id is written as a range of one. Ids in the
  // gaps, such as 22004, belong to no entry, and the next test expects an empty text for them.
  const std::pair<int, int> kRanges[] = {
      {22000, 22003}, {22020, 22025}, {22029, 22030}, {22060, 22067}, {22069, 22071},
      {22073, 22084}, {22086, 22086}, {22088, 22090}, {22097, 22099}, {22102, 22114},
      {22116, 22129}, {22141, 22148}, {22201, 22209}, {22211, 22217}, {22219, 22243},
      {22251, 22325}, {22332, 22332}, {22361, 22361}, {22368, 22374}, {22376, 22379},
      {22381, 22381}, {22392, 22394}, {22396, 22396}, {22417, 22422}, {22425, 22428},
      {22438, 22440}, {22443, 22456}, {22458, 22461}, {22490, 22495}, {22497, 22523}};
  int count = 0;
  for (auto [first, last] : kRanges) {
    for (int id = first; id <= last; ++id, ++count) {
      // Starts with other text, so an id that left the argument untouched would be caught wherever
      // an empty text is expected.
      StretchyString text("stale");
      util_.GetMessageText(text, static_cast<unsigned short>(id));
      EXPECT_GT(text.GetLength(), 0u) << id;
    }
  }
  EXPECT_EQ(count, 275);  // the 274 entries of list 100 and id 22104
}

TEST_F(UtilityAdapterTest, MessageTextsAreTheListEntriesOrEmpty) {
  struct Case {
    unsigned short id;
    const char* expected;
  };
  // Two ids lie just outside the ranges: 22004 follows 22003, and 22524 follows the last entry.
  // Placeholders such as %d come back unfilled.
  const Case kCases[] = {{22003, "%%1 (%%2)"},
                         {22213, "Registering account"},
                         {22221, "Getting statement %d of %d"},
                         {22235, "Signing up for Lorvanix Bill Pay"},
                         {22322, "E-mail message about payment acknowledgement:"},
                         {22004, ""},
                         {22524, ""},
                         {0, ""},
                         {40000, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    StretchyString text("stale");
    // The call both fills the argument and returns its text, so both are compared.
    EXPECT_STREQ(util_.GetMessageText(text, c.id), c.expected);
    EXPECT_STREQ(text.c_str(), c.expected);
  }
  StretchyString resource;
  util_.GetMessageText(resource, 22104);
  EXPECT_NE(std::string(resource.c_str()).find("encrypted connection"), std::string::npos);
}

// ---- files -------------------------------------------------------------------------------------

TEST_F(UtilityAdapterTest, FilesBesideTheCompanyFileAreSizedRenamedAndDeleted) {
  // The adapter gets bare file names and looks for them next to the company file, not in the
  // working directory.
  std::string folder = std::filesystem::path(CompanyFile()).parent_path().string();
  std::ofstream(folder + "/CONNLOG.TXT") << "twelve bytes";
  // A value the call can't produce here, so it shows that the size is really written: 12 for the
  // file, and later 0 when the file is gone.
  uint32_t size = 99;
  EXPECT_EQ(util_.GetAppFileSize("CONNLOG.TXT", &size), 1);
  EXPECT_EQ(size, 12u);

  EXPECT_EQ(util_.RenameAppFile("CONNLOG.TXT", "CONNOLD.TXT", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/CONNLOG.TXT"));
  EXPECT_EQ(util_.GetAppFileSize("CONNOLD.TXT", &size), 1);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(util_.RenameAppFile("CONNLOG.TXT", "OTHER.TXT", 0), 0);  // nothing to rename

  EXPECT_EQ(util_.DeleteAppFile("CONNOLD.TXT", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/CONNOLD.TXT"));
  size = 99;
  EXPECT_EQ(util_.GetAppFileSize("CONNOLD.TXT", &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(util_.DeleteAppFile("CONNOLD.TXT", 0), 1);  // a missing file is no failure
}

TEST_F(UtilityAdapterTest, FileNamesCompareIgnoringCaseAndSlashKind) {
  EXPECT_EQ(util_.CompareFileNames("Logs\\ConnLog.txt", "logs/CONNLOG.TXT"), 0);
  EXPECT_EQ(util_.CompareFileNames("a.dat", "b.dat"), -1);
  EXPECT_EQ(util_.CompareFileNames("b.dat", "A.dat"), 1);
  OEString folder;
  util_.GetDataFolder(folder);
  // The data folder is the settings folder, which is not where the file calls above look.
  EXPECT_EQ(std::string(folder.c_str()), Host::SettingsDir());
}

// ---- payees and accounts ------------------------------------------------------------------------

TEST_F(UtilityAdapterTest, PayeesWithoutAnEngineRecordShowTheProcessingCentreName) {
  struct Case {
    const char* payee;
    const char* expected;
  };
  // Letters become capitals, runs of spaces shrink to one, and spaces at the ends go. The
  // ampersand and the apostrophe stay, while the exclamation marks and the bytes above 127 are
  // dropped. The long name ends after 32 characters.
  const Case kCases[] = {
      {"Acme Power & Light", "ACME POWER & LIGHT"},
      {"  o'Brien   plumbing!! ", "O'BRIEN PLUMBING"},
      {"Caf\xE9 Ol\xE9", "CAF OL"},
      {"A very long payee name that goes on and on", "A VERY LONG PAYEE NAME THAT GOES"},
      {"", ""},
      {nullptr, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    char text[kPayeeDisplaySize];
    EXPECT_EQ(util_.GetPayeeForDisplay(text, c.payee, kBid, 0), text);
    EXPECT_STREQ(text, c.expected);
  }
}

TEST_F(UtilityAdapterTest, AccountNameListHoldsTheAccountsThatAreNotDeleted) {
  // A pointer that isn't null, so the empty list has to set it to null itself.
  AcctNameListItem* list = reinterpret_cast<AcctNameListItem*>(1);
  EXPECT_EQ(util_.GetAcctNameList(&list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(util_.GetAcctNameList(nullptr), 0);

  NewAccount("Checking");
  // A name of 60 characters comes back as 43, the most a list entry holds.
  NewAccount(std::string(60, 'N').c_str());
  ASSERT_EQ(util_.GetAcctNameList(&list), 2);
  EXPECT_STREQ(list[0].name, "Checking");
  EXPECT_EQ(std::string(list[1].name), std::string(43, 'N'));
  EXPECT_EQ(list[0].value, 0);
  // The array is allocated for the caller, who frees it with delete[].
  delete[] list;

  // Names are compared without regard to case, so CHECKING clashes with Checking.
  EXPECT_EQ(util_.IsUniqueAcctName("CHECKING"), 0);
  EXPECT_EQ(util_.IsUniqueAcctName("Savings"), 1);
}

TEST_F(UtilityAdapterTest, OnlyOnlineEnabledAccountsAreValid) {
  // Saved but never enabled for online use: existing is not enough to be valid.
  int32_t plain = NewAccount("Petty Cash");
  CAccnt online(NewAccount("Checking"), 1);
  online.SetOnlineEnabled(true);
  ASSERT_TRUE(online.Save());
  EXPECT_EQ(util_.IsValidAccount(plain), 0);
  EXPECT_EQ(util_.IsValidAccount(online.GetRecNum()), 1);
  EXPECT_EQ(util_.IsValidAccount(9999), 0);
}

TEST_F(UtilityAdapterTest, CustomerIdIsWrittenOnlyUnderTheAccountsLock) {
  int32_t rec = NewAccount("Checking");
  EXPECT_EQ(util_.UpdateAcctSSN(rec, nullptr), 0);
  EXPECT_EQ(util_.UpdateAcctSSN(9999, "someone"), 0);
  // A value of 40 characters is cut to 32 and the call still succeeds. The automatic set-up treats
  // a long customer id differently and refuses it.
  ASSERT_EQ(util_.UpdateAcctSSN(rec, std::string(40, '7').c_str()), 1);
  EXPECT_STREQ(CAccnt(rec, 1).GetOnlineSSN().c_str(), std::string(32, '7').c_str());

  CAccnt held(rec, 1);
  std::string other = Host::SimulateOtherSession("Bookkeeper", ::getpid());
  Host::ActAsSession(other);
  // The lock is taken while acting as the other user, so the update that follows, made as this
  // process, finds the account held by someone else and must leave the stored id alone.
  ASSERT_TRUE(held.AcquireWriteLock());
  Host::ActAsSession("");
  EXPECT_EQ(util_.UpdateAcctSSN(rec, "new-id"), 0);
  EXPECT_STREQ(CAccnt(rec, 1).GetOnlineSSN().c_str(), std::string(32, '7').c_str());
}

TEST_F(UtilityAdapterTest, LoggingIsOnOnlyForTheValueOne) {
  EXPECT_EQ(util_.IsOLBLoggingEnabled(), 0);  // never set
  struct Case {
    const char* value;
    short expected;
  };
  // The stored text has to be exactly 1. Even 01, or 1 followed by a space, counts as off.
  const Case kCases[] = {{"1", 1}, {"true", 0}, {"Y", 0}, {"01", 0}, {"", 0}, {"1 ", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("olbLoggingEnabled", c.value).Succeeded());
    EXPECT_EQ(util_.IsOLBLoggingEnabled(), c.expected);
  }
  EXPECT_EQ(util_.ShowSummaryOnUpdate(), 1);
}

TEST_F(UtilityAdapterTest, CountryTwoIsTheCompanysCountrySetting) {
  EXPECT_EQ(util_.IsCountry2(), 0) << "never set";
  // The neighbours 1 and 3 show that the check is for equality with 2 and not for a range.
  for (int32_t country : {0, 1, 2, 3}) {
    SCOPED_TRACE(country);
    PrefGetPrefHandle()->SetCountry(country);
    EXPECT_EQ(util_.IsCountry2(), country == 2 ? 1 : 0);
  }
}

// ---- automatic set-up ---------------------------------------------------------------------------

TEST_F(UtilityAdapterTest, NewAccountIsMadeLinkedAndRegistered) {
  // Savings and not checking, because both become the host's bank type. The engine's own type can
  // then be seen to be kept separately.
  AccountData data = Reported(kEBSavings);
  int recordNumber = 0;
  ASSERT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 1);
  ASSERT_GT(recordNumber, 0);

  CAccnt account(recordNumber, 1);
  ASSERT_TRUE(account.IsValid());
  // The 36 characters of the reported name are cut to 30 for the host account.
  EXPECT_STREQ(account.GetName().c_str(), "Everyday Checking at First Tes");
  EXPECT_EQ(account.GetType(), kAccntTypeBank);
  EXPECT_TRUE(account.GetOnlineEnabled());
  EXPECT_TRUE(account.GetOnlineBanking());
  EXPECT_FALSE(account.GetOnlineBillPmt());
  EXPECT_EQ(account.GetOnlineBankID(), kBid);
  EXPECT_EQ(account.GetOnlineAccntType(), kEBSavings);
  EXPECT_STREQ(account.GetOnlineRoutingNum().c_str(), "011000015");
  EXPECT_STREQ(account.GetOnlineAccntNum().c_str(), "1234567890");
  EXPECT_STREQ(account.GetOnlineSSN().c_str(), "cust-77");
  EXPECT_STREQ(account.GetDesc().c_str(), "Automatic Account Setup");
  EXPECT_EQ(account.GetTaxLineID(), 0);
  EXPECT_TRUE(account.GetBalance().IsEmpty());
  EXPECT_FALSE(account.IsWriteLocked());
  // These locks are the ones a new account needs while it is made. Being able to take both again
  // shows that the set-up released them.
  CAccnt next(kNewElementRecNum, 32);
  EXPECT_TRUE(next.AcquireInternalLock()) << "the set-up left no internal lock";
  EXPECT_TRUE(next.AcquireInternalLocks4ElementWritten());

  OLACCT_INFO info;
  // The host account is checked above. This reads the engine's own record of the same account,
  // which the set-up has to write as well.
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(recordNumber, &info));
  EXPECT_STREQ(info.bankName, kBank);
  EXPECT_STREQ(info.customerId, "cust-77");
  EXPECT_STREQ(info.accountNumber, "1234567890");
  EXPECT_EQ(info.accountType, kEBSavings);
  EXPECT_EQ(info.bankingEnabled, 1);
  EXPECT_EQ(util_.IsValidAccount(recordNumber), 1);

  // The list lock went with the call: another user can take it now.
  CAccntListLock lock;
  OtherUserLocksAccountList(lock);
}

TEST_F(UtilityAdapterTest, NewAccountTypeFollowsTheEngineType) {
  struct Case {
    EBAccountType engine;
    short host;
  };
  // Credit cards and credit lines get a host type of their own. The other three types here end up
  // as bank accounts.
  const Case kCases[] = {{kEBChecking, kAccntTypeBank},
                         {kEBSavings, kAccntTypeBank},
                         {kEBCreditCard, kAccntTypeCreditCard},
                         {kEBCreditLine, kAccntTypeOtherCurrentLiability},
                         {kEBMoneyMarket, kAccntTypeBank}};  // left as made
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.engine);
    AccountData data = Reported(c.engine);
    // All five accounts are made in one company file, so every case needs its own number and name.
    // For checking, clashing names would make the host refuse the save.
    data.SetAccountNum(std::to_string(1000 + c.engine).c_str());
    data.SetName(("Reported " + std::to_string(c.engine)).c_str());
    data.SetUserID("");
    int recordNumber = -1;
    ASSERT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 1);
    CAccnt account(recordNumber, 1);
    EXPECT_EQ(account.GetType(), c.host);
    EXPECT_STREQ(account.GetOnlineSSN().c_str(), "000000000");
  }
}

TEST_F(UtilityAdapterTest, NewAccountFailuresAnswerZeroAndKeepNothing) {
  AccountData data = Reported();
  int recordNumber = 0;
  EXPECT_EQ(util_.AutoSetupNewAccount(nullptr, &recordNumber), 0);
  // On failure the record number is set to -1, not left at what the caller had, so an old number
  // can't be taken for a new account.
  EXPECT_EQ(recordNumber, -1);

  // Each write of the set-up in turn fails, from the new account to the engine's record
  // (some writes may be ones whose failure costs nothing), until the set-up no longer reaches
  // the one set to fail: a failure keeps nothing.
  int failed = 0;
  bool fired = true;
  // Round n refuses the nth write of a fresh set-up. The loop ends after the first round in which
  // fewer than n writes were made, and fired is then false.
  for (int n = 1; fired; ++n) {
    ASSERT_LT(n, 1000) << "the injected failure never stops firing";
    SCOPED_TRACE(n);
    AccountData each = Reported();
    // A set-up may succeed although a write was refused, and its account then stays in the file.
    // Without a new name and number, the next round would fail on the clash and not on the write.
    each.SetName(("Reported " + std::to_string(n)).c_str());
    each.SetAccountNum(std::to_string(100 + n).c_str());
    int32_t before = CountAccounts();
    Host::FailNthWrite(n);
    recordNumber = 0;
    short answer = util_.AutoSetupNewAccount(&each, &recordNumber);
    fired = Host::InjectedWriteFailed();
    // Switched off before the checks, so that the calls below can't run into the injected failure.
    Host::FailNthWrite(0);
    // Covers both a refused write that cost nothing and the last round, in which none was refused.
    // An account reported as made must be usable in either case.
    if (answer == 1) {
      EXPECT_EQ(util_.IsValidAccount(recordNumber), 1);
      continue;
    }
    ++failed;
    EXPECT_EQ(recordNumber, -1);
    EXPECT_EQ(CountAccounts(), before);
  }
  // Makes sure that the failure path really ran, as the loop would also pass if no refused write
  // ever mattered.
  EXPECT_GE(failed, 3);

  // A name another account has already: the host refuses the save.
  NewAccount("Everyday Checking at First Tes");
  int32_t before = CountAccounts();
  AccountData twin = Reported();
  // A different account number, so that the name is the only clash. The full name differs from the
  // existing account's, but its first 30 characters are the same.
  twin.SetAccountNum("999");
  EXPECT_EQ(util_.AutoSetupNewAccount(&twin, &recordNumber), 0);
  EXPECT_EQ(recordNumber, -1);
  EXPECT_EQ(CountAccounts(), before);

  // A bank the engine does not know.
  data.SetBID(4242);
  // A name not used so far, which leaves the unknown bank as the only reason for refusal.
  data.SetName("Unknown Bank Account");
  EXPECT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 0);
  EXPECT_EQ(recordNumber, -1);
  EXPECT_EQ(CountAccounts(), before);
}

// The set-up's list row holds 32 characters of a number: up to that the number is kept whole
// by the host account and the engine's record; a longer one is refused, never cut.
TEST_F(UtilityAdapterTest, NewAccountNumbersAreKeptWholeOrRefused) {
  // The text has 33 characters, one more than the limit. Its first 32 must be accepted unchanged,
  // and the whole must be refused.
  const std::string kNumber = "4000-1234-5678-9010-ABCDEFGHIJKLM";
  AccountData data = Reported(kEBCreditCard);
  data.SetAccountNum(kNumber.substr(0, 32).c_str());
  int recordNumber = 0;
  ASSERT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 1);
  EXPECT_EQ(CAccnt(recordNumber, 1).GetOnlineAccntNum().c_str(), kNumber.substr(0, 32));
  OLACCT_INFO info;
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(recordNumber, &info));
  EXPECT_EQ(std::string(AccountNumberOf(info)), kNumber.substr(0, 32));

  int32_t before = CountAccounts();
  AccountData longer = Reported(kEBCreditCard);
  // The first account already has the default name, so without this the refusal could come from
  // the name and not from the number.
  longer.SetName("Longer Card");
  longer.SetAccountNum(kNumber.c_str());
  EXPECT_EQ(util_.AutoSetupNewAccount(&longer, &recordNumber), 0);
  EXPECT_EQ(recordNumber, -1);
  EXPECT_EQ(CountAccounts(), before);
}

TEST_F(UtilityAdapterTest, ANewAccountBeingMadeElsewhereInTheProcessRefusesTheSetUp) {
  const char* kHeld[] = {"the new account", "the list's name index"};
  for (int held = 0; held < 2; ++held) {
    SCOPED_TRACE(kHeld[held]);
    // Stands for another part of the same process in the middle of making an account. The two
    // rounds hold different locks, because the set-up needs both and has to give up when either is
    // taken.
    CAccnt editor(kNewElementRecNum, 32);
    ASSERT_TRUE(held == 0 ? editor.AcquireInternalLock()
                          : editor.AcquireInternalLocks4ElementWritten());
    AccountData data = Reported();
    int recordNumber = 0;
    EXPECT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 0);
    EXPECT_EQ(recordNumber, -1);
    EXPECT_EQ(CountAccounts(), 0);
    // Released at the end of each round, so the second one tests the name index alone.
    editor.ReleaseInternalLocks();
  }
  // Nothing the refused set-up took is left behind.
  CAccntListLock lock;
  OtherUserLocksAccountList(lock);
}

TEST_F(UtilityAdapterTest, AccountListLockedByAnotherUserRefusesBothSetUps) {
  CAccntListLock lock;
  OtherUserLocksAccountList(lock);
  AccountData data = Reported();
  int recordNumber = 0;
  EXPECT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 0);
  EXPECT_EQ(recordNumber, -1);
  // The account is saved while the other user still holds the list, so the next call has a real
  // account to refuse. It is also the one account counted at the end.
  int32_t existing = NewAccount("Checking");
  EXPECT_EQ(util_.AutoSetupExistingAccount(existing, &data), 0);
  EXPECT_FALSE(CAccnt(existing, 1).GetOnlineEnabled());
  EXPECT_EQ(CountAccounts(), 1);
}

TEST_F(UtilityAdapterTest, WebConnectRoutingNumbersBecomeNineDigits) {
  struct Case {
    int32_t connection;
    const char* routing;
    const char* stored;
  };
  // With Web Connect a short number gets zeros in front, 1100001 becoming 001100001, and a long
  // one keeps its first nine digits, 01100001599 becoming 011000015. With connection kind 1 the
  // same short number is stored as it came.
  const Case kCases[] = {{AccountData::kConnectionWebConnect, "1100001", "001100001"},
                         {AccountData::kConnectionWebConnect, "01100001599", "011000015"},
                         {AccountData::kConnectionWebConnect, "", "123456789"},
                         {AccountData::kConnectionWebConnect, "011000015", "011000015"},
                         {1, "1100001", "1100001"}};
  int i = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.routing);
    int32_t rec = NewAccount(("Account " + std::to_string(i)).c_str());
    AccountData data = Reported();
    data.SetAccountNum(std::to_string(5000 + i++).c_str());
    data.SetWebConnectPreferred(c.connection);
    data.RoutingNum(c.routing);
    ASSERT_EQ(util_.AutoSetupExistingAccount(rec, &data), 1);
    // The set-up rewrites the number in the caller's data as well as in the engine's record, so
    // the data isn't the same after the call.
    EXPECT_STREQ(data.RoutingNum(), c.stored);
    OLACCT_INFO info;
    ASSERT_TRUE(EtSetup::EbRetrieveAccount(rec, &info));
    EXPECT_STREQ(info.routingNumber, c.stored);
  }
}

TEST_F(UtilityAdapterTest, ExistingAccountIsLinkedWithItsProviderId) {
  int32_t rec = NewAccount("Operating Account");
  AccountData data = Reported(kEBCreditCard);
  data.SetWebConnectPreferred(AccountData::kConnectionWebConnect);
  // A provider id longer than the engine keeps is refused, never cut.
  int32_t refused = NewAccount("Refused Account");
  // This id has 22 characters and the accepted one further down has 19, exactly the limit. The
  // refused account must not even be marked as online.
  data.SetTPAccountID("TP-0123456789-ABCDEFGH");
  EXPECT_EQ(util_.AutoSetupExistingAccount(refused, &data), 0);
  EXPECT_FALSE(CAccnt(refused, 1).GetOnlineEnabled());
  EXPECT_TRUE(Host::LogContains("its provider id is longer than 19 characters"));
  data.SetTPAccountID("TP-0123456789-ABCDE");  // as long as the engine keeps
  ASSERT_EQ(util_.AutoSetupExistingAccount(rec, &data), 1);

  CAccnt account(rec, 1);
  // Unlike a new account, an existing one takes neither the reported name nor a host type: it
  // stays a bank account although the bank reported a credit card.
  EXPECT_STREQ(account.GetName().c_str(), "Operating Account");  // name and type stay
  EXPECT_EQ(account.GetType(), kAccntTypeBank);
  EXPECT_TRUE(account.GetOnlineEnabled());
  EXPECT_EQ(account.GetOnlineAccntType(), kEBCreditCard);
  EXPECT_STREQ(account.GetOnlineSSN().c_str(), "cust-77");
  OLACCT_INFO info;
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(rec, &info));
  EXPECT_STREQ(info.providerAccountId, "TP-0123456789-ABCDE");
  EXPECT_EQ(info.webConnectPreferred, AccountData::kConnectionWebConnect);
  EXPECT_STREQ(info.customerId, "cust-77");

  // Outside Web Connect the bank's customer ID on the host account is the placeholder; the
  // engine keeps the user id.
  int32_t direct = NewAccount("Savings");
  AccountData dc = Reported(kEBSavings);
  // Another number, because 1234567890 already belongs to the account linked above.
  dc.SetAccountNum("777");
  ASSERT_EQ(util_.AutoSetupExistingAccount(direct, &dc), 1);
  EXPECT_STREQ(CAccnt(direct, 1).GetOnlineSSN().c_str(), "000000000");
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(direct, &info));
  EXPECT_STREQ(info.customerId, "cust-77");

  EXPECT_EQ(util_.AutoSetupExistingAccount(9999, &dc), 0);  // no such account
}

}  // namespace

TEST_F(UtilityAdapterTest, ValuesLongerThanTheirFieldsAreRefusedNamingTheLimitAndWriteNothing) {
  struct Case {
    const char* field;
    std::string value;
    bool newAccount;
    const char* told;
  };
  const std::string kNumber33(33, '7');
  const std::string kNumber48 = std::string(40, '4') + "-ABCDEF9";
  // Most values are one character over their limit: 33 for 32, 10 for 9 and 20 for 19. The
  // 48-character number is well past it. The flag chooses between the two set-ups, and account
  // number and customer id are tried with both.
  const Case kCases[] = {
      {"account", kNumber33, true, "account number is longer than 32 characters"},
      {"account", kNumber33, false, "account number is longer than 32 characters"},
      {"account", kNumber48, false, "account number is longer than 32 characters"},
      {"user", std::string(33, 'u'), true, "customer id is longer than 32 characters"},
      {"user", std::string(33, 'u'), false, "customer id is longer than 32 characters"},
      {"routing", "0110000151", false, "routing number is longer than 9 characters"},
      {"provider", "TP-0123456789-ABCDEF", false, "provider id is longer than 19 characters"},
  };
  int32_t existing = NewAccount("Checking");
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.field) + (c.newAccount ? " new" : " existing"));
    AccountData data = Reported();
    // Only the field named by the case is replaced. The rest comes from Reported, so the message
    // can be about nothing else.
    if (std::string(c.field) == "account") data.SetAccountNum(c.value.c_str());
    if (std::string(c.field) == "user") data.SetUserID(c.value.c_str());
    if (std::string(c.field) == "routing") data.RoutingNum(c.value.c_str());
    if (std::string(c.field) == "provider") data.SetTPAccountID(c.value.c_str());
    user_.ClearShown();
    // Taken again for each case. An equal digest after the call shows that the refusal came before
    // anything was written, including changes that a count of accounts would miss.
    std::string before = Host::CompanyDigest();
    if (c.newAccount) {
      int recordNumber = 0;
      EXPECT_EQ(util_.AutoSetupNewAccount(&data, &recordNumber), 0);
      EXPECT_EQ(recordNumber, -1);
    } else {
      // One account serves all these cases, which works only because every refusal leaves it as it
      // was. The check after the loop confirms that it was never enabled for online use.
      EXPECT_EQ(util_.AutoSetupExistingAccount(existing, &data), 0);
    }
    EXPECT_TRUE(user_.WasShown(c.told)) << "the user is told the limit";
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
  EXPECT_FALSE(CAccnt(existing, 1).GetOnlineEnabled());
  EXPECT_EQ(CountAccounts(), 1);
}
