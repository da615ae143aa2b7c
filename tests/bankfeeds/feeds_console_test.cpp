// An account's bank-feeds data as the module reads it from the company file today (stored
// downloaded transactions, the register, the accounts), its documents through the console's
// entries, and those documents read back table by table to what the account holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/feeds_test_support.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "lxonline/entry_points.h"
#include "support/module_fixture.h"

namespace {

// Keep replaces the text at each call and so suits a document handed over whole, while Lines below
// appends each call's text with a line end and collects a report.
void Keep(void* context, const char* text) { *static_cast<std::string*>(context) = text; }
void Lines(void* context, const char* text) {
  *static_cast<std::string*>(context) += std::string(text) + "\n";
}

// Sets up one linked checking account, a second visible account, a hidden one, a payee and three
// stored downloads. The tests add register transactions themselves, so each knows exactly what the
// register holds.
class FeedsConsoleTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The bank is put in the cache before the checking account below is linked to it by the same
    // name, Feeds Bank.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19540, "Feeds Bank")),
              kUnknownBankHandle);
    checking_ = LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, "Feeds Bank", "123456780",
                                      "5550001234");
    CAccnt meals;
    meals.SetName("Meals");
    meals.SetType(13);
    ASSERT_TRUE(meals.Save());
    meals_ = meals.GetRecNum();
    CAccnt hidden;
    hidden.SetName("Old Account");
    // The hidden account is there to be left out: the account tree is later expected to hold
    // Checking and Meals and nothing else.
    hidden.SetHidden(true);
    ASSERT_TRUE(hidden.Save());
    CName payee;
    payee.SetName(LxTest::kAccentedPayee);
    payee.SetType(1);
    ASSERT_TRUE(payee.Save());
    payee_ = payee.GetRecNum();
    // Rows 1 and 3 are in state 0 and row 2 is in state 2, already matched. Loading therefore
    // gives two downloads to review, dated 2 and 5 August.
    Store(1, 0, "2024-08-02", "-25.00", LxTest::kAccentedPayee, LxTest::kAwkwardMemo);
    Store(2, 2, "2024-08-03", "10.00", "MATCHED ALREADY", "");
    Store(3, 0, "2024-08-05", "1250.00", "PAYROLL", "Aug");
  }

  // Writes one downloaded transaction straight to the store for the checking account, which must
  // have been created before. Posting date and transaction date are the same, and the amount is
  // passed as text.
  void Store(uint32_t id, int16_t state, const char* date, const char* amount, const char* payee,
             const char* memo) {
    DMOnlineBanking::IDBOnlineBankingTxn row;
    row.SetTxnId(id);
    row.SetAccountId(static_cast<uint32_t>(checking_));
    row.SetPostDate(date);
    row.SetTransDate(date);
    row.SetAmountAmt(amount);
    row.SetMatchedStateType(state);
    row.SetTransactionType(1);
    row.SetPayee(payee);
    row.SetMemo(memo);
    row.SetCheckNum("1001");
    ASSERT_TRUE(row.Add().Succeeded());
  }

  // A register transaction of the checking account against other accounts.
  uint32_t Record(DateType32 date, int64_t cents, const std::vector<int32_t>& others) {
    // The edit tag comes from the host's allocator, so the pointer carries FreeTEdit as its
    // deleter and the tag is released on every way out.
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(3);
    edit->SetDate(date);
    // Target 0 is the checking account's own line and the other accounts follow from 1, hence one
    // more than the others.
    edit->SetTotTargets(static_cast<short>(others.size() + 1));
    TargType* own = edit->GetTarget(0);
    own->SetAccnt(checking_);
    own->SetAmount(BalType::FromCents(cents));
    own->SetName(payee_);
    own->SetDocument("1001");
    own->SetStrMemo("lunch");
    for (size_t i = 0; i < others.size(); ++i) {
      TargType* line = edit->GetTarget(static_cast<short>(i + 1));
      line->SetAccnt(others[i]);
      // The other lines share the opposite amount so that the transaction balances: -4000 over two
      // accounts gives 2000 each. The amount should divide evenly, as a remainder would be lost.
      // The cast keeps the division signed; dividing by the unsigned size would spoil a negative
      // amount.
      line->SetAmount(BalType::FromCents(-cents / static_cast<int64_t>(others.size())));
    }
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
    TransTag trans;
    // The transaction is read back from the file to get the number of its first target. The
    // register rows and the candidates carry that number as their id, not the transaction's own.
    trans.ReadTrans(edit->GetTrans()->GetNumber(), 0, 0);
    return trans.GetTargetByIndex(0)->GetThisTarg();
  }

  // Checks the return code here, so a test that expects a failure calls the entry point itself.
  std::string Document(const char* which) {
    std::string document;
    EXPECT_EQ(LXBFeedsWriteDocument(checking_, which, Keep, &document), 0) << which;
    return document;
  }

  // The return code is not looked at, because the collected lines end with a result line when a
  // parser ran, and the tests compare that text. An empty command leaves the choice of parser to
  // the document's content.
  std::string Parse(const std::string& document, const char* command = "") {
    std::string lines;
    LXBFeedsParseDocument(checking_, command, document.c_str(), Lines, &lines);
    return lines;
  }

  int32_t checking_ = 0;
  int32_t meals_ = 0;
  int32_t payee_ = 0;
};

// The three transactions are chosen by date: 1 August and 1 September 2024 lie near the downloads,
// 5 January 2023 lies far from them. All three are in the register, but just the first two become
// candidates.
TEST_F(FeedsConsoleTest, TheAccountsDataComeFromItsStoredRowsRegisterAndAccounts) {
  uint32_t near = Record(DateType32(8, 1, 2024), -2500, {meals_});
  uint32_t split = Record(DateType32(9, 1, 2024), -4000, {meals_, meals_});
  uint32_t far = Record(DateType32(1, 5, 2023), -100, {meals_});
  COLBWorkflowData data;
  ASSERT_EQ(LoadWorkflowData(checking_, data), 0);
  EXPECT_STREQ(data.GetCurrentAccountName().c_str(), "Checking");
  const auto& downloaded = data.GetDownloadedTxns()->GetItems();
  ASSERT_EQ(downloaded.size(), 2u);  // the matched row is not to review
  EXPECT_EQ(downloaded[0].id, 1);
  EXPECT_STREQ(downloaded[0].payee.c_str(), LxTest::kAccentedPayee);
  EXPECT_STREQ(downloaded[0].memo.c_str(), LxTest::kAwkwardMemo);
  EXPECT_EQ(downloaded[0].date, DateType32(8, 2, 2024));
  EXPECT_EQ(downloaded[1].amount, BalType::FromCents(125000));

  const auto& rows = data.GetLXRegisterTxns()->GetItems();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, static_cast<int32_t>(near));
  EXPECT_STREQ(rows[0].account.c_str(), "Meals");
  EXPECT_STREQ(rows[0].payee.c_str(), LxTest::kAccentedPayee);
  EXPECT_STREQ(rows[0].type.c_str(), "CHK");
  EXPECT_STREQ(rows[0].split.c_str(), "FALSE");
  // Two other lines make a split even though both are on Meals, so the account's name is not shown
  // for this row.
  EXPECT_STREQ(rows[1].account.c_str(), "-split-");
  // Candidates lie in the window from 60 days before the first download to 30 after the last.
  std::vector<int32_t> candidates;
  // With downloads from 2 to 5 August the window runs from 3 June to 4 September. The buckets are
  // walked by ascending amount, so the split of -4000 comes before the one of -2500 although it
  // was recorded later.
  for (const auto& [amount, items] : data.GetLXTxns()->GetBuckets())
    for (const CLXTxnItem& item : items) candidates.push_back(item.id);
  EXPECT_EQ(candidates,
            (std::vector<int32_t>{static_cast<int32_t>(split), static_cast<int32_t>(near)}));
  (void)far;

  std::vector<std::string> accounts;
  for (const CLXAccounts& a : data.GetLXAccounts().GetAccountChildren())
    accounts.push_back(a.GetName().c_str());
  EXPECT_EQ(accounts, (std::vector<std::string>{"Checking", "Meals"}));
  EXPECT_EQ(data.GetConstraints().GetMap().size(), 11u);

  COLBWorkflowData none;
  // An account number that does not exist gives its own code, and a fresh data object is used so
  // that nothing loaded above plays a part.
  EXPECT_EQ(LoadWorkflowData(9999, none), kWorkflowUnknownAccount);
}

// The stored number 5550001234 may appear as xxxx1234 and in no other form, so the whole document
// is also searched for the full number.
TEST_F(FeedsConsoleTest, TheAccountRowShowsOnlyTheEndOfTheAccountNumber) {
  std::string document = Document("workflow");
  EXPECT_NE(document.find("<U_OnlineAccntNum>xxxx1234</U_OnlineAccntNum>"), std::string::npos);
  EXPECT_EQ(document.find("5550001234"), std::string::npos);
  EXPECT_NE(document.find("<BankName>Feeds Bank</BankName>"), std::string::npos);
}

TEST_F(FeedsConsoleTest, EveryDocumentReadsBackToWhatTheAccountHolds) {
  // This transaction lies within the candidates' window, so the register and the candidates have a
  // row to read back.
  Record(DateType32(8, 1, 2024), -2500, {meals_});
  for (const char* which :
       {"workflow", "accounts", "classes", "register", "candidates", "aliases"}) {
    SCOPED_TRACE(which);
    std::string lines = Parse(Document(which));
    EXPECT_NE(lines.find("document: the module's own"), std::string::npos) << lines;
    // These two phrases must be absent from the report, and the result line must show 0. The whole
    // report is printed on a failure, since it tells which table differed.
    EXPECT_EQ(lines.find("read \""), std::string::npos) << lines;
    EXPECT_EQ(lines.find("rows where"), std::string::npos) << lines;
    EXPECT_NE(lines.find("result: 0\n"), std::string::npos) << lines;
  }
  std::string lines = Parse(Document("workflow"));
  // Two rows, not three, because the matched download is left out when the account is loaded.
  EXPECT_NE(lines.find("OLBData: 2 rows, as written\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("LXConstraints: 11 rows, as written\n"), std::string::npos) << lines;
  std::string none;
  EXPECT_EQ(LXBFeedsWriteDocument(checking_, "nothing", Keep, &none), -1);
}

// Each parser is reached by the front end's command name, by its own name, or by the content when
// no command is given. The expected texts hold the whole report, so the order of the lines counts
// too.
TEST_F(FeedsConsoleTest, AFrontEndDocumentGoesToTheParseCommandOfItsCommand) {
  std::string values = "<Ids><L><ID>1</ID><ID>3</ID></L></Ids>";
  EXPECT_EQ(Parse(values, "DeleteDownloadedTransactions"),
            "document: ParseValues\n2 values\n  1\n  3\nresult: 0\n");
  // No command is given, so the source and target elements lead to the transaction parser. The
  // mark :::F in the text is turned back into a form feed, which the report prints as \x0C to keep
  // it visible.
  std::string guessed = Parse(
      "<T><LXSrcTransaction/><LXTargetTransaction><TargetMemo>a:::Fb</TargetMemo>"
      "</LXTargetTransaction></T>");
  EXPECT_NE(guessed.find("document: ParseTransaction\n"), std::string::npos) << guessed;
  EXPECT_NE(guessed.find("  TargetMemo = a\\x0Cb\n"), std::string::npos) << guessed;
  // The two failures differ. Without an AddNewLXEdlistItem element the result is -131; with the
  // element present but its values empty, as in the next call, parsing gets further, lists the
  // four empty fields and gives -191.
  EXPECT_EQ(Parse("<R><X/></R>", "RunLXAddNewLXName"),
            "document: ParseEdListItem\nAddNewLXEdlistItem\nresult: -131 Error: Cannot Create New "
            "LXTransaction from XML\n");
  EXPECT_EQ(Parse("<R>" + std::string("<AddNewLXEdlistItem/>") + "<X/></R>", "ParseEdListItem"),
            "document: ParseEdListItem\nAddNewLXEdlistItem\n  DefaultView = \n  ParentName = \n  "
            "UserInput = \n  ViewType = \nresult: -191 Error: Cannot Create New LX EdList Item "
            "from XML\n");
  EXPECT_EQ(Parse(values, "NoSuchCommand"),
            "no front-end command or parse command is named NoSuchCommand\n");
}

// Takes the place of the service and leaves traces of both calls: the download adds an item that
// carries the arguments it was given, and the state report is kept in a number.
class RecordingService : public CBankFeedsService {
 public:
  bool DownloadTransactions(int32_t accountRecNum, uint32_t bid, COLBWorkflowData& data) override {
    CDownloadedTxnItem item;
    item.id = accountRecNum;
    item.serviceTransactionId = "svc-1";
    item.memo = std::to_string(bid).c_str();
    data.AddOrUpdateDownloadedTxn(item);
    return true;
  }
  bool UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status) override {
    // Packs the number of ids and the status into one value. Two ids with status 5 give 25, and
    // the two parts can be told apart while the status is below 10.
    reported = ids.size() * 10 + static_cast<size_t>(status);
    return true;
  }
  size_t reported = 0;
};

TEST_F(FeedsConsoleTest, TheBankFeedsServiceIsADoubleUntilItsTransferIsBuilt) {
  COLBWorkflowData data;
  EXPECT_FALSE(CBankFeedsService::Get().DownloadTransactions(-1, 0, data));
  // The log is emptied first, so the start line looked for below must come from the next call and
  // not from the one above.
  Host::TakeLogLines();
  EXPECT_FALSE(CBankFeedsService::Get().DownloadTransactions(checking_, 19540, data));
  EXPECT_TRUE(Host::LogContains("IDX::DownloadTransactions starts"));
  EXPECT_FALSE(CBankFeedsService::Get().UpdateIdxTransactionState({"a"}, 2));
  RecordingService service;
  CBankFeedsService::Install(&service);
  EXPECT_TRUE(CBankFeedsService::Get().DownloadTransactions(checking_, 19540, data));
  EXPECT_TRUE(CBankFeedsService::Get().UpdateIdxTransactionState({"a", "b"}, 5));
  // The installed service is a local object, so the default is put back before the test ends;
  // otherwise later calls would reach an object that is gone.
  CBankFeedsService::Install(nullptr);
  EXPECT_EQ(service.reported, 25u);
  ASSERT_EQ(data.GetDownloadedTxns()->GetItems().size(), 1u);
  EXPECT_STREQ(data.GetDownloadedTxns()->GetItems()[0].memo.c_str(), "19540");
}

}  // namespace
