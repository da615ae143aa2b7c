// The statement row adapter: a row stored under the account of its id, with every field; rows of
// an account that is gone and rows already stored skipped with their log lines, the caller's
// transaction going on; another failure of the store returned.
#include "accounts/folb_adapter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "hostenv/log_capture.h"

#include "accounts/enumeration.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

// The tests hand statement rows to the adapter and load them back from the store by their
// transaction id. SetUp makes a bank and a linked account and reads the account's map id, which
// TxId packs into the high half of the id given to the adapter. The adapter finds the account
// through that half, while the row is stored under its own TxnId. A row it skips returns 0, as a
// stored one does, so the tests tell them apart by the log and by loading.
class FOLBAdapterTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19540, "Adapter Bank")),
              kUnknownBankHandle);
    account_ = LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, "Adapter Bank", "123456780",
                                     "5550001111");
    // A map id of 0 is what an account without a mapping gives, so the test stops here instead of
    // building ids that lead to no account.
    mapId_ = ReadTxIDForAccnt(CAccnt(account_));
    ASSERT_NE(mapId_, 0);
  }

  // The values are fixed so that a test can compare them after loading; the caller varies the
  // transaction id, which is the key in the store. The amount is in cents: -4250 reads back as
  // "-42.50".
  static OnlineStmtTxTag Row(uint32_t txnId) {
    OnlineStmtTxTag row{};
    row.PostDate = DateType32(3, 14, 2025);
    row.TransDate = DateType32(3, 13, 2025);
    row.Amount = BalType::FromCents(-4250);
    Util::CopyToField(row.Payee, "Corner Grocery");
    Util::CopyToField(row.Memo, "card 1234");
    Util::CopyToField(row.Fitid, "FIT-0001");
    row.NpcSeqNum = 7;
    row.TransactionType = 2;
    row.SicCode = 5411;
    row.TxnId = txnId;
    row.StatementId = 31;
    row.TransactionSrc = 2;
    return row;
  }

  // The shift binds tighter than the "or", so the map id fills the upper 16 bits and low the lower
  // 16. With map id 2 and low 1 the result is 0x20001.
  LONG TxId(unsigned short low = 1) const { return static_cast<LONG>(mapId_) << 16 | low; }

  // The log lines of level 3 that contain the text.
  static int Warnings(const std::string& text) {
    int count = 0;
    // Taking the lines is also how the tests drop earlier output, so a test should take them right
    // before the step it counts and call this once afterwards.
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 3 && line.eventType == 5 && line.text.find(text) != std::string::npos)
        ++count;
    return count;
  }

  int32_t account_ = 0;
  unsigned short mapId_ = 0;
};

TEST_F(FOLBAdapterTest, RowIsStoredUnderItsAccountWithEveryField) {
  DBMgr::DMTransaction transaction;
  ASSERT_TRUE(transaction.Begin().Succeeded());
  OnlineStmtTxTag row = Row(0xA1);
  EXPECT_EQ(FOLBAdapter::Add(TxId(), row, &transaction), 0);
  // The second form ignores its extra argument.
  EXPECT_EQ(FOLBAdapter::Add(TxId(2), 0xDEADBEEF, Row(0xA2), &transaction), 0);
  // Both rows were added inside the caller's transaction; it is committed before they are loaded,
  // so the checks see what was stored for good.
  ASSERT_TRUE(transaction.Commit().Succeeded());

  IDBOnlineBankingTxn stored;
  ASSERT_TRUE(stored.Load(0xA1).Succeeded());
  EXPECT_EQ(stored.GetAccountId(), static_cast<uint32_t>(account_));
  // The expected text is made by the same date conversion from the row's own date, so the check
  // does not depend on how the store writes dates.
  EXPECT_EQ(std::string(stored.GetPostDate()), DMDateType(row.PostDate).GetString().c_str());
  EXPECT_EQ(std::string(stored.GetTransDate()), DMDateType(row.TransDate).GetString().c_str());
  EXPECT_STREQ(stored.GetAmountAmt(), "-42.50");
  EXPECT_STREQ(stored.GetCheckNum(), "");  // no check number is an empty one
  EXPECT_STREQ(stored.GetPayee(), "Corner Grocery");
  EXPECT_STREQ(stored.GetMemo(), "card 1234");
  EXPECT_STREQ(stored.GetFitid(), "FIT-0001");
  EXPECT_EQ(stored.GetNpcSeqNum(), 7);
  EXPECT_EQ(stored.GetTransactionType(), 2);
  EXPECT_EQ(stored.GetSicCode(), 5411);
  EXPECT_EQ(stored.GetStatementId(), 31u);
  EXPECT_EQ(stored.GetTransactionSrc(), 2);
  EXPECT_TRUE(stored.Load(0xA2).Succeeded());
}

TEST_F(FOLBAdapterTest, RowsOfAnAccountThatIsGoneAreSkippedAndLogged) {
  // Drops what the setup logged, so the two warnings counted below come from the two calls here.
  Host::TakeLogLines();
  // An id no account is mapped to, and the id of an account deleted since.
  EXPECT_EQ(FOLBAdapter::Add(static_cast<LONG>(0x7FF0) << 16, Row(0xB1), nullptr), 0);
  // The account is marked deleted directly in its table, after its map id was read. The id
  // therefore still has the form of a good one, and the adapter has to notice that the account
  // behind it is gone.
  ASSERT_TRUE(Host::SetCompanyColumn("accounts", "deleted", "1", "recnum", account_));
  EXPECT_EQ(FOLBAdapter::Add(TxId(), Row(0xB2), nullptr), 0);
  EXPECT_EQ(Warnings("OLB Migrate: Ignoring statement with invalid account: ID="), 2);
  IDBOnlineBankingTxn stored;
  // The return value was 0 for both rows, so a failed load is what proves that nothing was
  // written.
  EXPECT_EQ(stored.Load(0xB1).GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(stored.Load(0xB2).GetCode(), DBMgr::kDMRecordNotFound);
}

TEST_F(FOLBAdapterTest, DuplicateRowIsSkippedAndTheMoveGoesOn) {
  DBMgr::DMTransaction transaction;
  ASSERT_TRUE(transaction.Begin().Succeeded());
  ASSERT_EQ(FOLBAdapter::Add(TxId(), Row(0xC0FFEE), &transaction), 0);
  Host::TakeLogLines();
  // The id is the same but the payee differs, so the stored payee shows whether the second row
  // replaced the first. The log gives the id in lower-case hex without a prefix: 0xC0FFEE becomes
  // c0ffee.
  OnlineStmtTxTag again = Row(0xC0FFEE);
  Util::CopyToField(again.Payee, "Another payee");
  EXPECT_EQ(FOLBAdapter::Add(TxId(), again, &transaction), 0);
  EXPECT_EQ(Warnings("OLB Migrate: Ignoring duplicate statement.  Transaction ID is not unique: "
                     "c0ffee"),
            1);
  // The refused duplicate must not spoil the open transaction: another row is added to it and then
  // committed along with the first.
  EXPECT_EQ(FOLBAdapter::Add(TxId(3), Row(0xC1), &transaction), 0);
  ASSERT_TRUE(transaction.Commit().Succeeded());

  IDBOnlineBankingTxn stored;
  ASSERT_TRUE(stored.Load(0xC0FFEE).Succeeded());
  EXPECT_STREQ(stored.GetPayee(), "Corner Grocery");  // the first row stays
  EXPECT_TRUE(stored.Load(0xC1).Succeeded());
}

TEST_F(FOLBAdapterTest, OtherStoreFailuresAreReturned) {
  DBMgr::DMTransaction transaction;
  ASSERT_TRUE(transaction.Begin().Succeeded());
  // A rolled-back transaction has ended, so the add fails for a reason other than a missing
  // account or a duplicate. The adapter must pass that code on, not turn it into the 0 of a
  // skipped row.
  ASSERT_TRUE(transaction.Rollback().Succeeded());
  EXPECT_EQ(FOLBAdapter::Add(TxId(), Row(0xE1), &transaction), DBMgr::kDMTransactionEnded);
}

}  // namespace
