// The bank-transaction adapter: how an engine transaction becomes a downloaded row (the debit
// or credit sense, amounts, dates, types and ids), the two duplicate questions, transactions
// rebuilt from stored rows, the class factory's objects and the money conversions.
#include "accounts/bank_trans.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

#include "accounts/statement_rows.h"
#include "base/date_adapter.h"
#include "shell/class_factory.h"
#include "shell/module_state.h"
#include "shell/utility_adapter.h"
#include "support/module_fixture.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

OEPrecisionInteger Decimal(const char* text) {
  OEPrecisionInteger number;
  EXPECT_TRUE(number.SetFromString(text)) << text;
  return number;
}

class BankTransTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    AddBank(19520, "Ofx Bank", true);
    AddBank(19521, "Processing Centre Bank", false);
    checking_ = Linked("Checking", kAccntTypeBank, 0, "Ofx Bank", "5550001111");
    card_ = Linked("Card", kAccntTypeCreditCard, 2, "Ofx Bank", "4000123412341234");
    otherCard_ =
        Linked("Other Card", kAccntTypeCreditCard, 2, "Processing Centre Bank", "4000999988887777");
    otherChecking_ =
        Linked("Other Checking", kAccntTypeBank, 0, "Processing Centre Bank", "5550002222");
  }

  void AddBank(uint32_t bid, const char* name, bool ofx) {
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(bid, name, false, ofx)),
              kUnknownBankHandle);
  }

  int32_t Linked(const char* name, short hostType, short onlineType, const char* bank,
                 const char* number) {
    return LxTest::LinkedAccount(name, hostType, onlineType, bank,
                                 onlineType == 2 ? "" : "123456780", number);
  }

  // A transaction of the module's class factory, for the account.
  std::unique_ptr<LXBBankTrans> Trans(int32_t account, const char* amount,
                                      OEDateTime posted = OEDateTime(2026, 11, 3)) {
    std::unique_ptr<BankTrans> made(Module().classFactory->NewBankTrans(-1));
    auto* trans = dynamic_cast<LXBBankTrans*>(made.get());
    EXPECT_NE(trans, nullptr);
    made.release();
    std::unique_ptr<LXBBankTrans> owned(trans);
    owned->SetAccountRef(account);
    owned->SetDateTimePosted(posted);
    owned->SetTxAmount(Decimal(amount));
    owned->SetTxType(4);
    owned->SetFITId("FIT-1");
    return owned;
  }

  int32_t checking_ = 0;
  int32_t card_ = 0;
  int32_t otherCard_ = 0;
  int32_t otherChecking_ = 0;
};

TEST_F(BankTransTest, AmountsTakeTheSenseOfTheBankAndTheAccount) {
  struct Case {
    const char* what;
    const int32_t* account;
    const char* amount;
    int64_t storedCents;
    bool debit;
  };
  const Case kCases[] = {
      {"zero is a credit", &checking_, "0.00", 0, false},
      {"negative at an OFX bank", &checking_, "-12.34", -1234, true},
      {"positive at an OFX bank", &checking_, "250", 25000, false},
      {"card at an OFX bank keeps the sign", &card_, "-12.34", -1234, true},
      {"card at a direct bank is reversed", &otherCard_, "-12.34", 1234, false},
      {"card charge at a direct bank", &otherCard_, "45.00", -4500, true},
      {"checking at a direct bank", &otherChecking_, "-12.34", -1234, true},
      {"three decimals round half away from zero", &checking_, "-7.129", -713, true},
      {"a half cent rounds up", &checking_, "0.005", 1, false},
      {"below a half cent rounds down", &checking_, "-12.3449", -1234, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<LXBBankTrans> trans = Trans(*c.account, c.amount);
    IDBOnlineBankingTxn record;
    ASSERT_EQ(trans->FillOnlineBankingTxn(&record), 1);
    EXPECT_EQ(DMBalType(record.GetAmountAmt()).GetBalType().ToCents(), c.storedCents);
    EXPECT_EQ(trans->IsDebit(), c.debit);
  }
}

TEST_F(BankTransTest, RowTakesTheTransactionsFieldsAndIds) {
  std::unique_ptr<LXBBankTrans> trans = Trans(checking_, "-7.50", OEDateTime(2026, 11, 3));
  trans->SetTxType(17);  // outside the standard's list
  trans->SetCheckNum("1042");
  trans->SetName("Green Basket Market");
  trans->SetMemo("Card purchase");
  trans->SetSIC("5411");
  trans->SetSeqNumber(77);
  trans->SetTxSource(kDataSrcWebConnect);
  trans->SetStatementId(70000);
  IDBOnlineBankingTxn record;
  trans->FillOnlineBankingTxn(&record);
  EXPECT_STREQ(record.GetPostDate(), "2026-11-03");
  EXPECT_STREQ(record.GetTransDate(), "2026-11-03") << "no user date: the posted date twice";
  EXPECT_EQ(record.GetTransactionType(), 0);
  EXPECT_STREQ(record.GetCheckNum(), "1042");
  EXPECT_STREQ(record.GetPayee(), "Green Basket Market");
  EXPECT_STREQ(record.GetMemo(), "Card purchase");
  EXPECT_STREQ(record.GetFitid(), "FIT-1");
  EXPECT_EQ(record.GetSicCode(), 5411);
  EXPECT_EQ(record.GetNpcSeqNum(), 77);
  EXPECT_EQ(record.GetTransactionSrc(), kDataSrcWebConnect);
  EXPECT_EQ(record.GetAccountId(), static_cast<uint32_t>(checking_));
  EXPECT_EQ(record.GetMatchedStateType(), DMOnlineBanking::kMatchUnmatched);
  EXPECT_EQ(record.GetTxnId(), trans->GetRowId());
  EXPECT_NE(trans->GetRowId(), 0u);
  EXPECT_EQ(record.GetStatementId(), 70000u) << "the whole id, not its low 16 bits";

  trans->SetDateTimeUser(OEDateTime(2026, 10, 31));
  trans->SetTxType(16);
  trans->FillOnlineBankingTxn(&record);
  EXPECT_STREQ(record.GetTransDate(), "2026-10-31");
  EXPECT_EQ(record.GetTransactionType(), 16);

  ASSERT_EQ(trans->StoreNewRow(), 1);
  IDBOnlineBankingTxn stored;
  ASSERT_TRUE(stored.Load(trans->GetRowId()).Succeeded());
  EXPECT_STREQ(stored.GetAmountAmt(), "-7.50");
  EXPECT_EQ(trans->StoreNewRow(), 0) << "its row id is taken now";
}

TEST_F(BankTransTest, AnAmountTheHostCannotHoldIsNotStored) {
  std::unique_ptr<LXBBankTrans> trans = Trans(checking_, "-1000000000000.00");
  IDBOnlineBankingTxn record;
  EXPECT_EQ(trans->FillOnlineBankingTxn(&record), 0);
  EXPECT_EQ(trans->StoreNewRow(), 0);
  EXPECT_TRUE(Trans(checking_, "-999999999999.99")->StoreNewRow());
}

TEST_F(BankTransTest, DuplicateQuestionsAskForTheSameAccountAndPostedDay) {
  std::unique_ptr<LXBBankTrans> stored = Trans(checking_, "-10.00");
  stored->SetSeqNumber(12);
  stored->SetStatementId(41);
  ASSERT_EQ(stored->StoreNewRow(), 1);
  LXBBankTransList checking(checking_);
  LXBBankTransList card(card_);

  struct Case {
    const char* what;
    LXBBankTransList* list;
    OEDateTime posted;
    const char* fitid;
    uint16_t seq;
    uint32_t statement;
    unsigned short byFitid;
    unsigned short bySeq;
  };
  const Case kCases[] = {
      {"the same transaction", &checking, OEDateTime(2026, 11, 3), "FIT-1", 12, 42, 1, 1},
      {"another account", &card, OEDateTime(2026, 11, 3), "FIT-1", 12, 42, 0, 0},
      {"another day", &checking, OEDateTime(2026, 11, 4), "FIT-1", 12, 42, 0, 0},
      {"another FITID and number", &checking, OEDateTime(2026, 11, 3), "FIT-2", 13, 42, 0, 0},
      {"the row's own statement", &checking, OEDateTime(2026, 11, 3), "FIT-1", 12, 41, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<LXBBankTrans> asked = Trans(checking_, "-10.00", c.posted);
    asked->SetFITId(c.fitid);
    asked->SetSeqNumber(c.seq);
    asked->SetStatementId(c.statement);
    EXPECT_EQ(c.list->IsFITIDStored(asked.get()), c.byFitid);
    EXPECT_EQ(c.list->IsSeqNumStored(asked.get()), c.bySeq);
  }
  EXPECT_EQ(checking.IsFITIDStored(nullptr), 0);
}

TEST_F(BankTransTest, StoredUnmatchedRowsAreRebuiltAfterTheStartDate) {
  struct Row {
    uint32_t txnId;
    const char* transDate;
    int16_t state;
    const char* checkNum;
    int16_t type;
  };
  const Row kRows[] = {
      {9001, "2026-10-01", 0, "1001", 3},  // before the start date
      {9002, "2026-11-10", 0, "0", 20},    // check number 0, type outside 1..16
      {9003, "2026-11-11", 2, "1003", 3},  // matched
      {9004, "2026-11-12", 0, "abc", 16},
  };
  for (const Row& r : kRows) {
    IDBOnlineBankingTxn record;
    record.SetTxnId(r.txnId);
    record.SetAccountId(static_cast<uint32_t>(checking_));
    record.SetPostDate("2026-11-13");
    record.SetTransDate(r.transDate);
    record.SetAmountAmt("-19.99");
    record.SetMatchedStateType(r.state);
    record.SetCheckNum(r.checkNum);
    record.SetTransactionType(r.type);
    record.SetFitid("F");
    record.SetPayee("Not rebuilt");
    record.SetSicCode(5812);
    record.SetTransactionSrc(2);
    ASSERT_TRUE(record.Add().Succeeded());
  }
  LXBBankTransList list(checking_);
  uint16_t start = LXBDate::DateType32ToPackedDate(DateType32(11, 1, 2026));
  ASSERT_EQ(list.ReadTransactionsFromStorage(nullptr, nullptr, &start), 1);
  ASSERT_EQ(list.GetCount(), 2);
  BankTrans* zero = list.GetTrans(0);
  EXPECT_STREQ(zero->GetCheckNum(), "") << "a check number of 0 is none";
  EXPECT_EQ(zero->GetTxType(), 0);
  EXPECT_EQ(zero->GetDateTimeUser(), OEDateTime(2026, 11, 10));
  EXPECT_EQ(zero->GetDateTimePosted(), OEDateTime(2026, 11, 13));
  EXPECT_EQ(zero->GetTxAmount(), OEPrecisionInteger(-1999, 2));
  EXPECT_STREQ(zero->GetSIC(), "5812");
  EXPECT_EQ(zero->GetTxSource(), 2);
  EXPECT_EQ(zero->GetAccountRef(), checking_);
  EXPECT_STREQ(zero->GetName(), "") << "the payee is not rebuilt";
  EXPECT_STREQ(list.GetTrans(1)->GetCheckNum(), "") << "no number at all is none too";
  EXPECT_EQ(list.GetTrans(1)->GetTxType(), 16);

  LXBBankTransList nobody(4711);
  EXPECT_EQ(nobody.ReadTransactionsFromStorage(nullptr, nullptr, &start), 0);
}

TEST_F(BankTransTest, ClassFactoryMakesTheAdaptersAndLendsOneDataObjectFactory) {
  LXBClass& classes = *Module().classFactory;
  OEDataObjFactory* lent = classes.GetOEDataObjFactory(2);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(lent, classes.GetOEDataObjFactory(0));
  EXPECT_EQ(lent->GetVersion(), 1) << "always version 1";
  std::unique_ptr<OEDataObjFactory> fresh(classes.NewOEDataObjFactory(2));
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh.get(), lent);
  EXPECT_EQ(fresh->GetVersion(), 1);

  std::unique_ptr<OEBankStatementTx> made(lent->NewBankStatementTx(0));
  auto* trans = dynamic_cast<LXBBankTrans*>(made.get());
  ASSERT_NE(trans, nullptr);
  EXPECT_EQ(trans->GetMsgSetVersion(), 1);
  std::unique_ptr<OEBankStatementTx> versioned(lent->NewBankStatementTx(3));
  EXPECT_EQ(dynamic_cast<BankTrans*>(versioned.get())->GetMsgSetVersion(), 3);
  std::unique_ptr<OEBankStatementTx> next(lent->NewBankStatementTx(0));
  EXPECT_NE(dynamic_cast<LXBBankTrans*>(next.get())->GetRowId(), trans->GetRowId());

  std::unique_ptr<BankTransList> list(classes.NewBankTransList(checking_));
  auto* own = dynamic_cast<LXBBankTransList*>(list.get());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetAccountRef(), checking_);
  EXPECT_NE(own->GetRecordNumber(), 0u);
  EXPECT_EQ(own->GetCreationDate(), GetSystemDate());
  own->NoteTransDate(DateType32(11, 20, 2026).GetValue());
  own->NoteTransDate(DateType32(11, 2, 2026).GetValue());
  EXPECT_EQ(own->GetEarliestDate(), DateType32(11, 2, 2026));
  EXPECT_EQ(own->GetLatestDate(), DateType32(11, 20, 2026));

  AppClass engine;  // the engine's own objects store nothing
  std::unique_ptr<BankTrans> plain(engine.NewBankTrans(-1));
  EXPECT_EQ(plain->StoreNewRow(), 0);
}

class CapturingIO : public AppIO {
 public:
  CapturingIO() : AppIO("dump", "w", 0, m_ok) {}
  short Read(unsigned char*, short, short) override { return 0; }
  short Write(unsigned char* buffer, short size, short count) override {
    text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size) * count);
    return count;
  }
  int Seek(int32_t, short) override { return 0; }
  int GetChar() override { return -1; }
  int UngetChar(char) override { return -1; }
  short AtEnd() override { return 1; }
  std::string text;

 private:
  short m_ok = 1;
};

TEST_F(BankTransTest, DumpEndsWithTheStatementAndTransactionIds) {
  std::unique_ptr<LXBBankTrans> trans = Trans(checking_, "-7.50");
  trans->SetStatementId(7);
  CapturingIO io;
  EXPECT_EQ(trans->Dump(&io), 1);
  std::string expected =
      "Statement ID: 7, Transaction ID: " + std::to_string(trans->GetRowId()) + ", ";
  ASSERT_GE(io.text.size(), expected.size() + 1);
  EXPECT_EQ(io.text.substr(io.text.size() - expected.size() - 1), expected + '\0')
      << "each piece is written with its terminator";
  EXPECT_NE(io.text.find("Amount: -7.50"), std::string::npos);
  EXPECT_NE(io.text.find("FITID: FIT-1"), std::string::npos);
}

// Decimals past the cent round half away from zero, never toward it.
TEST(UtilityMoneyTest, EngineDecimalsBecomeHostAmountsInWholeCents) {
  struct Case {
    int64_t value;
    int16_t decimals;
    int64_t cents;
  };
  const Case kCases[] = {{12, 0, 1200},
                         {5, 1, 50},
                         {-5, 1, -50},
                         {12345, 3, 1235},
                         {-12349, 3, -1235},
                         {-12344, 3, -1234},
                         {-7129, 3, -713},
                         {5, 3, 1},
                         {-5, 3, -1},
                         {4999, 5, 5},
                         {49, 4, 0},
                         {7, 2, 7},
                         {INT64_MAX, 0, 0},  // past 64 bits once in cents
                         {INT32_MAX, 2, INT32_MAX}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.decimals));
    BalType amount;
    LXBUtil::OEPrecisionIntegerToBalType(amount, OEPrecisionInteger(c.value, c.decimals));
    EXPECT_EQ(LXBUtil::BalTypeToCents(amount), c.cents);
    EXPECT_EQ(amount.ToCents(), c.cents);
  }
  OEPrecisionInteger long36;
  EXPECT_TRUE(long36.SetFromString("123456789012345678901234567890.123456"));
  BalType amount;
  EXPECT_EQ(LXBUtil::BalTypeToCents(LXBUtil::OEPrecisionIntegerToBalType(amount, long36)), 0);
  EXPECT_FALSE(long36.SetFromString("1,000.00"));
  EXPECT_FALSE(long36.SetFromString("-"));
  EXPECT_FALSE(long36.SetFromString("1e5"));
}

TEST(UtilityMoneyTest, CentsAndHostAmountsConvertBothWays) {
  for (int64_t cents : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{-123456},
                        static_cast<int64_t>(kMaxAmountCents)}) {
    SCOPED_TRACE(cents);
    BalType amount;
    LXBUtil::CentsToBalType(amount, static_cast<int64_t>(cents));
    EXPECT_EQ(LXBUtil::BalTypeToCents(amount), static_cast<int64_t>(cents));
  }
  EXPECT_EQ(LXBUtil::BalTypeToCents(BalType()), 0) << "the empty amount";
}

}  // namespace
