// The bank-feeds data provider over a company file: the workflow the controller loads through
// it, the register lists that report later changes (also a second session's), target locks,
// downloaded-transaction state, lists, lookups and the notices that reach the controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "hostenv/company.h"

#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "base/download_notifications.h"
#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"
#include "support/module_fixture.h"

namespace LxTest {
namespace {

// A change of a target's memo, as another window makes it.
struct MemoChange : CTargChange::TargChangeUnit {
  explicit MemoChange(const char* text) : memo(text) {}
  // Sets just the memo and reports that the target was changed.
  bool Apply(TargType& t) override {
    t.SetStrMemo(memo);
    return true;
  }
  // The text is borrowed, not copied, so it must outlive the change; the callers pass literals.
  const char* memo;
};

// Sets up the accounts and the payee that the tests share and drops the controller before and
// after each test, so that no workflow, list or lock of one test reaches the next. The static
// helpers go through the controller each time they are called, so they follow it when it is made
// anew.
class ProviderTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    COLBWorkflowMasterController::DeleteInstance();
    checking_ = MakeAccount("Checking");
    rent_ = MakeAccount("Rent", kAccntTypeExpense);
    landlord_ = MakeName("Harbor Rentals");
  }
  void TearDown() override {
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }

  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }
  static COLBWorkflowData& Data() { return *Controller().GetWorkflowData(); }
  static COLBWorkflowDataProvider& Provider() { return Controller().GetProvider(); }

  // The candidates lie in buckets by amount, so the ids are sorted to make the comparison
  // independent of the bucket order.
  static std::vector<int32_t> CandidateIds() {
    std::vector<int32_t> ids;
    for (const auto& [amount, items] : Data().GetLXTxns()->GetBuckets())
      for (const CLXTxnItem& item : items) ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<int32_t> RegisterIds() {
    std::vector<int32_t> ids;
    for (const CLXRegisterTxnItem& item : Data().GetLXRegisterTxns()->GetItems())
      ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // An unknown id marks the test as failed but still answers an empty row, so the checks that
  // follow it run on blank fields.
  static CLXRegisterTxnItem RegisterRow(uint32_t id) {
    CLXRegisterTxnItem row;
    EXPECT_EQ(Data().GetLXRegisterTxnByID(static_cast<int32_t>(id), row), 0) << id;
    return row;
  }

  // A downloaded row stored for the account, by its matched state; answers its id.
  static uint32_t Stored(int32_t account, DateType32 date, int64_t cents, const char* payee,
                         uint16_t state = kMatchStateUnmatched) {
    OnlineStmtTxTag row = MatchingFixture::Row(date, cents, payee, 1, "", "", state);
    DMOnlineBanking::IDBOnlineBankingTxn record;
    CopyTransactionToRecord(&row, CAccnt(account), &record);
    // The statement id 77 and the "FIT" text are not part of a downloaded item as the front end
    // holds it. They are set here so that a later test can see that saving an item keeps them.
    record.SetStatementId(77);
    record.SetFitid(("FIT" + std::to_string(row.TxnId)).c_str());
    EXPECT_GE(record.Add().GetCode(), 0);
    return row.TxnId;
  }

  int32_t checking_ = 0;
  int32_t rent_ = 0;
  int32_t landlord_ = 0;
};

TEST_F(ProviderTest, TheWorkflowLoadsUnmatchedRowsAndTheRegisterThroughTheLists) {
  uint32_t open = Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  // Rows that were already added, matched, set aside or deleted are stored beside the open one;
  // just the open one may load.
  for (uint16_t state :
       {kMatchStateAdded, kMatchStateMatched, kMatchStateNotRecorded, kMatchStateDeleted})
    Stored(checking_, Day(-4), -100, "DEALT WITH", state);
  uint32_t rent = MakeTxn(checking_, Day(-6), -85000, landlord_, "1042", "December rent",
                          kClearedNot, {{rent_, 0, 85000}});
  // Both lines go to the same account, yet the row must read "-split-": the number of lines
  // decides, not the number of different accounts.
  uint32_t split = MakeTxn(checking_, Day(-7), -3000, 0, "", "", kClearedNot,
                           {{rent_, 0, 1000}, {rent_, 0, 2000}});
  uint32_t matched = MakeTxn(checking_, Day(-5), -2000, 0, "", "", kClearedDownloaded);
  // At 200 days back this one is outside the candidate window, but the register has no such window
  // and must show it.
  uint32_t old = MakeTxn(checking_, Day(-200), -500);

  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  ASSERT_EQ(Data().GetDownloadedTxns()->GetItems().size(), 1u);
  EXPECT_EQ(Data().GetDownloadedTxns()->GetItems()[0].id, static_cast<int32_t>(open));
  // Candidates lie inside the window (60 days before, 30 after); a target already matched to a
  // downloaded row is neither a candidate nor a register row.
  EXPECT_EQ(CandidateIds(),
            (std::vector<int32_t>{static_cast<int32_t>(rent), static_cast<int32_t>(split)}));
  EXPECT_EQ(RegisterIds(),
            (std::vector<int32_t>{static_cast<int32_t>(rent), static_cast<int32_t>(split),
                                  static_cast<int32_t>(old)}));
  (void)matched;
  CLXRegisterTxnItem row = RegisterRow(rent);
  EXPECT_STREQ(row.payee.c_str(), "Harbor Rentals");
  EXPECT_STREQ(row.account.c_str(), "Rent");
  EXPECT_STREQ(row.type.c_str(), "CHK");
  EXPECT_STREQ(row.split.c_str(), "FALSE");
  EXPECT_STREQ(RegisterRow(split).account.c_str(), "-split-");
  EXPECT_STREQ(RegisterRow(split).split.c_str(), "TRUE");
  CLXTxnItem candidate;
  ASSERT_EQ(Data().GetLXTxnItemByID(static_cast<int32_t>(split), candidate), 0);
  EXPECT_STREQ(candidate.accountLongName.c_str(), "-split-");
}

TEST_F(ProviderTest, LaterChangesReachTheModelAlsoFromASecondSession) {
  Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  uint32_t first = MakeTxn(checking_, Day(-6), -85000, landlord_);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  int32_t refreshes = Controller().GetFrontEndRefreshes();

  // Nothing is loaded again after this point. The new transaction has to reach both lists through
  // the notices of the write itself, which also ask the front end to refresh.
  uint32_t added = MakeTxn(checking_, Day(-3), -1999, landlord_, "", "added");
  EXPECT_EQ(CandidateIds().size(), 2u);
  EXPECT_STREQ(RegisterRow(added).memo.c_str(), "added");
  EXPECT_GT(Controller().GetFrontEndRefreshes(), refreshes);

  // Another user changes the memo of the first transaction.
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  // From here on calls count as made by bob, until the empty name switches back to the test's own
  // session. The inner block ends first, so bob's lock is released while still acting as bob.
  Host::ActAsSession(bob);
  {
    LockReturnInfoType info;
    std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, first, -1, 0, 0));
    ASSERT_TRUE(lock);
    ASSERT_TRUE(CTargChange::ExecuteChangeUnit(lock.get(), new MemoChange("changed by bob")));
  }
  Host::ActAsSession("");
  EXPECT_STREQ(RegisterRow(first).memo.c_str(), "changed by bob");
  CLXTxnItem candidate;
  ASSERT_EQ(Data().GetLXTxnItemByID(static_cast<int32_t>(first), candidate), 0);
  EXPECT_STREQ(candidate.memo.c_str(), "changed by bob");

  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  // The edit buffer is filled by transaction number, while the lists hold target record numbers,
  // so the number is looked up from the target.
  ASSERT_EQ(FillTEditBuffer(edit.get(), Target(added).GetTransNum(), 1, 0), 1);
  ASSERT_EQ(DeleteTrans(edit.get()), 1);
  // The deleted transaction must leave the candidates and the register, again without a new load.
  EXPECT_EQ(CandidateIds(), (std::vector<int32_t>{static_cast<int32_t>(first)}));
  EXPECT_EQ(RegisterIds(), (std::vector<int32_t>{static_cast<int32_t>(first)}));
}

// The shapes read for one list serve the next only while the file is unchanged: a
// transaction split in between shows split when the lists are read again.
TEST_F(ProviderTest, ATransactionSplitBetweenTwoReadsShowsSplitOnTheSecond) {
  Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  uint32_t rent =
      MakeTxn(checking_, Day(-6), -85000, landlord_, "", "", kClearedNot, {{rent_, 0, 85000}});
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  EXPECT_STREQ(RegisterRow(rent).split.c_str(), "FALSE");
  EXPECT_STREQ(RegisterRow(rent).account.c_str(), "Rent");
  // Nothing was written since the first load, so this one may use the shapes already read and must
  // give the same row.
  ASSERT_EQ(Controller().LoadRegisterTransactions(Data()), 0);
  EXPECT_STREQ(RegisterRow(rent).account.c_str(), "Rent");

  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), Target(rent).GetTransNum(), 1, 0), 1);
  // The first line drops from 850.00 to 800.00 and the inserted one takes 50.00, so the lines
  // still add up to the payment of 850.00 and the transaction balances.
  edit->GetTarget(1)->SetAllAmounts(BalType::FromCents(80000));
  ASSERT_EQ(TransTag::InsertTargs(edit.get(), 2, 1), 1);
  edit->GetTarget(2)->SetAccnt(rent_);
  edit->GetTarget(2)->SetAllAmounts(BalType::FromCents(5000));
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
  ASSERT_EQ(Controller().LoadRegisterTransactions(Data()), 0);
  EXPECT_STREQ(RegisterRow(rent).split.c_str(), "TRUE");
  EXPECT_STREQ(RegisterRow(rent).account.c_str(), "-split-");
  CLXTxnItem candidate;
  // The register alone was loaded again, but the candidate for the same target must show the split
  // as well.
  ASSERT_EQ(Data().GetLXTxnItemByID(static_cast<int32_t>(rent), candidate), 0);
  EXPECT_STREQ(candidate.accountLongName.c_str(), "-split-");
}

TEST_F(ProviderTest, AMarkedTargetIsClearedAndLeavesTheCandidates) {
  Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  uint32_t rent = MakeTxn(checking_, Day(-6), -85000, landlord_);
  // This transaction belongs to another account, so it is in neither list of the workflow.
  uint32_t other = MakeTxn(MakeAccount("Savings"), Day(-6), -100);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);

  // A record number that is not a row of the list locks and changes nothing.
  EXPECT_EQ(Provider().SetRegisterTargetAsDownloaded(other), kProviderChangeFailed);
  EXPECT_EQ(Target(other).GetClearedState(), kClearedNot);

  EXPECT_EQ(Provider().SetAutoMatchTargetAsDownloaded(rent), 0);
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  // A target cleared as downloaded counts as matched, so it drops out of both lists without a new
  // load.
  EXPECT_TRUE(CandidateIds().empty());
  EXPECT_TRUE(RegisterIds().empty());
  // This call is not tied to a list: it takes the record number that the register call above
  // refused. A number without a record still fails.
  EXPECT_EQ(Provider().SetTargetAsDownloadedByRecNum(other), 0);
  EXPECT_EQ(Target(other).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Provider().SetTargetAsDownloadedByRecNum(999999), kProviderChangeFailed);
}

TEST_F(ProviderTest, RefusedLocksAnswerTheirCodesAndEarlierLocksStayHeld) {
  Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  uint32_t a = MakeTxn(checking_, Day(-6), -100);
  uint32_t held = MakeTxn(checking_, Day(-6), -200);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType info;
  // Bob's lock is held until the test body ends, so it is in the way of each call on that target
  // below. Switching back to the own session does not release it.
  std::unique_ptr<TargLock> bobs(TargLock::AcquireLock(&info, held, -1, 0, 0));
  Host::ActAsSession("");
  ASSERT_TRUE(bobs);

  EXPECT_EQ(Provider().LockRegisterTarget(a), 0);
  EXPECT_EQ(Provider().LockRegisterTarget(held), kProviderRecordInUse);
  // The refused lock is not counted, and the one taken before it stays.
  EXPECT_EQ(Provider().HeldTargetLocks(), 1u);
  EXPECT_EQ(Provider().SetRegisterTargetAsDownloaded(held), kProviderRecordInUse);
  EXPECT_EQ(Target(held).GetClearedState(), kClearedNot);
  EXPECT_EQ(Provider().ReleaseTargetLocks(), 0);
  EXPECT_EQ(Provider().HeldTargetLocks(), 0u);
  // Releasing when no lock is held is no error.
  EXPECT_EQ(Provider().ReleaseTargetLocks(), 0);
}

// Closes the company that the base fixture opened and opens the same file again for several users,
// so the accounts and names made before are still there. The test below expects refusals for rows
// that were written to after a list read them.
class MultiUserProviderTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }
};

TEST_F(MultiUserProviderTest, ARowChangedOrDeletedSinceTheListReadItIsRefused) {
  Stored(checking_, Day(-5), -85000, "HARBOR RENTALS");
  uint32_t changed = MakeTxn(checking_, Day(-6), -100);
  uint32_t deleted = MakeTxn(checking_, Day(-6), -200);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  // The provider's own copy of the lists as they were read: another process wrote since.
  COLBWorkflowDataProvider stale;
  TCritType* criteria = nullptr;
  COLBWorkFlowMatchingRuleEngine::GetRegisterCriteria(checking_, &criteria);
  // Without flags the list keeps the rows as they were when it was read. A list that followed the
  // register would take in the changes below, and there would be nothing outdated to refuse.
  criteria->flags = 0;  // a list that does not follow the register
  ASSERT_EQ(stale.OpenRegisterTxList(&criteria), 0);
  // The criteria still belong to the caller after the list is open.
  delete criteria;
  {
    LockReturnInfoType info;
    std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, changed, -1, 0, 0));
    ASSERT_TRUE(CTargChange::ExecuteChangeUnit(lock.get(), new MemoChange("new")));
  }
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), Target(deleted).GetTransNum(), 1, 0), 1);
  ASSERT_EQ(DeleteTrans(edit.get()), 1);
  // The two cases have codes of their own, so a caller can tell a row to read again from one that
  // is gone. Neither leaves a lock behind.
  EXPECT_EQ(stale.LockRegisterTarget(changed), kProviderRecordChanged);
  EXPECT_EQ(stale.LockRegisterTarget(deleted), kProviderRecordDeleted);
  EXPECT_EQ(stale.ReleaseTargetLocks(), 0);
}

TEST_F(ProviderTest, DownloadedRowsAreDeletedOrStoredAsMatched) {
  uint32_t twelve = Stored(checking_, Day(-5), -100, "ONE");
  uint32_t kept = Stored(checking_, Day(-4), -200, "TWO");
  uint32_t savings = Stored(MakeAccount("Savings"), Day(-4), -300, "THREE");
  const std::string one = std::to_string(twelve);
  const std::string two = std::to_string(kept);
  // An empty list of ids is no error and deletes nothing.
  EXPECT_EQ(Provider().DeleteDownloadedTransaction(checking_, {}), 0);
  // A list with an id that is no row of the open account deletes nothing of it.
  const std::string before = Host::CompanyDigest();
  // Most lists begin with a valid id, so a call that deleted while it was still checking would
  // change the digest. The refused ids are a negative number, a row of another account, texts that
  // are no number or just begin with one, an empty text, and a number without a row. The id plus 2
  // to the 32nd has the same low 32 bits as the first row: for 5 it is 4294967301, which cut to 32
  // bits is 5 again.
  const std::vector<std::vector<std::string>> kRefused = {
      {one, "-3", two},
      {one, std::to_string(savings)},
      {one, "abc"},
      {"12x"},
      {""},
      {one, std::to_string(twelve + 4294967296ULL)},
      {one, two, "999999"}};
  for (const auto& ids : kRefused) {
    std::vector<Util::TString> texts;
    for (const std::string& id : ids) texts.emplace_back(id.c_str());
    SCOPED_TRACE(ids.back());
    EXPECT_EQ(Provider().DeleteDownloadedTransaction(checking_, texts), kProviderDeleteFailed);
  }
  EXPECT_EQ(Host::CompanyDigest(), before);
  // A write refused part-way undoes the rows deleted before it.
  Host::FailNthWrite(2);
  // The first row's delete goes through and the second is refused; the equal digest shows that the
  // first came back.
  EXPECT_EQ(Provider().DeleteDownloadedTransaction(checking_, {one.c_str(), two.c_str()}),
            kProviderDeleteFailed);
  EXPECT_TRUE(Host::InjectedWriteFailed());
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_EQ(Provider().DeleteDownloadedTransaction(checking_, {one.c_str()}), 0);
  DMOnlineBanking::IDBOnlineBankingTxn record;
  EXPECT_FALSE(record.Load(twelve).Succeeded());
  EXPECT_TRUE(record.Load(kept).Succeeded());
  EXPECT_TRUE(record.Load(savings).Succeeded());

  // The item changes dates, amount, payee, memo and number of the stored row; -250 cents are read
  // back as "-2.50".
  CDownloadedTxnItem item;
  item.id = static_cast<int32_t>(kept);
  item.date = Day(-3);
  item.postingDate = Day(-2);
  item.amount = BalType::FromCents(-250);
  item.payee = "TWO RENAMED";
  item.memo = "memo";
  item.number = "17";
  item.transactionType = 3;
  EXPECT_EQ(Provider().SaveDownloadedTxnAsMatched(checking_, item), 0);
  DMOnlineBanking::IDBOnlineBankingTxn saved;
  ASSERT_TRUE(saved.Load(kept).Succeeded());
  EXPECT_EQ(saved.GetMatchedStateType(), kMatchStateMatched);
  EXPECT_STREQ(saved.GetPayee(), "TWO RENAMED");
  EXPECT_STREQ(saved.GetAmountAmt(), "-2.50");
  // The item carries neither the statement id nor the FITID, so both must come from the stored
  // row. A save that built the record from the item alone would lose them.
  EXPECT_EQ(saved.GetStatementId(), 77u);
  EXPECT_EQ(saved.GetFitid(), "FIT" + std::to_string(kept));
  // A row that is not stored is not written as a new one.
  item.id = 424242;
  EXPECT_EQ(Provider().SaveDownloadedTxnAsMatched(checking_, item), kProviderUpdateFailed);
  EXPECT_FALSE(saved.Load(424242).Succeeded());
}

TEST_F(ProviderTest, LookupsAnswerTheFrontEnd) {
  // Codes without an abbreviation, here 27 and 29, and those outside the range, 0 and 31, all give
  // an empty text with result 0. The caller cannot tell them apart by the result.
  struct {
    int32_t code;
    const char* text;
  } abbreviations[] = {{1, "CC"}, {11, "CC CRED"},  {13, "CC CRED"}, {14, "BILLPMT"}, {27, ""},
                       {29, ""},  {30, "LIAB CHK"}, {0, ""},         {31, ""}};
  for (const auto& a : abbreviations) {
    // Starts with a text, so that an empty answer shows it was cleared.
    Util::TString out("x");
    EXPECT_EQ(COLBWorkflowDataProvider::GetTxnTypeAbbreviation(a.code, out), 0);
    EXPECT_STREQ(out.c_str(), a.text) << a.code;
  }
  // One string carries the name in and the answer out, so it has to be set again before each call.
  Util::TString in("checking");
  EXPECT_EQ(Provider().GetLXAccountIsBalanceSheet(in), 0);
  EXPECT_STREQ(in.c_str(), "TRUE");
  in = "Rent";
  EXPECT_EQ(Provider().GetLXAccountIsBalanceSheet(in), 0);
  EXPECT_STREQ(in.c_str(), "FALSE");
  in = "Nowhere";
  EXPECT_EQ(Provider().GetLXAccountIsBalanceSheet(in), kProviderUnknownAccount);
  // For an unknown account this call still writes an answer, "FALSE", while the special type below
  // leaves the name as it was. A caller has to look at the result and not just at the text.
  EXPECT_STREQ(in.c_str(), "FALSE");
  in = "Checking";
  EXPECT_EQ(Provider().GetLXAccountSpecialType(in), 0);
  EXPECT_STREQ(in.c_str(), "RA_NONE");
  in = "Nowhere";
  EXPECT_EQ(Provider().GetLXAccountSpecialType(in), kProviderUnknownAccount);
  EXPECT_STREQ(in.c_str(), "Nowhere");

  // The uncategorized account is made when first asked for, then found.
  Util::TString name;
  bool created = false;
  EXPECT_EQ(Provider().GetUncategorizedExpenseAccountName(name, created), 0);
  EXPECT_TRUE(created);
  EXPECT_STREQ(name.c_str(), "Uncategorized Expenses");
  // Reset so that the true of the first call cannot be mistaken for an answer of the second.
  created = false;
  EXPECT_EQ(Provider().GetUncategorizedExpenseAccountName(name, created), 0);
  EXPECT_FALSE(created);
  in = "Uncategorized Expenses";
  EXPECT_EQ(Provider().GetLXAccountSpecialType(in), 0);
  EXPECT_STREQ(in.c_str(), "RA_UNCATEXP");

  // The view is empty and the type is "vendor". That gives 13 for an account view and 0 for a name
  // view, and 2 as the name type, the number for a vendor. The start value 99 shows that each call
  // writes its answer.
  COLBWorkflowDataProvider::FieldMap fields{{"DefaultView", ""}, {"ViewType", "vendor"}};
  int16_t view = 99;
  Provider().GetNewAccountView(fields, view);
  EXPECT_EQ(view, 13);
  Provider().GetNewNameView(fields, view);
  EXPECT_EQ(view, 0);
  Provider().GetNewNameType(fields, view);
  EXPECT_EQ(view, 2);
  Util::TString parent("untouched");
  // The fields have no "ParentName", so the caller's text is left alone and not emptied.
  Provider().GetNewItemParentName(fields, parent);
  EXPECT_STREQ(parent.c_str(), "untouched");

  Util::TString qualified;
  int32_t stamp = 0;
  EXPECT_EQ(
      Provider().GetQualifiedNameForRecNum(static_cast<uint32_t>(landlord_), qualified, stamp), 0);
  EXPECT_STREQ(qualified.c_str(), "Harbor Rentals");
  EXPECT_EQ(stamp, CName(landlord_).GetTimeStamp());
  // A record number without a name answers a code, not an empty name.
  EXPECT_EQ(Provider().GetQualifiedNameForRecNum(999, qualified, stamp), kProviderNameMissing);
  CName landlord(landlord_);
  NameDetails details = landlord.GetDetails();
  details.accountNumber = "ACCT-778";
  landlord.SetDetails(details);
  ASSERT_TRUE(landlord.Save());
  // The name is found whatever its case, and the account number then takes its place in the same
  // string.
  Util::TString named("harbor rentals");
  EXPECT_EQ(Provider().GetAccountNumberForLXName(named), 0);
  EXPECT_STREQ(named.c_str(), "ACCT-778");
  named = "Nobody";
  // An unknown name is no error here: the result is 0 and the text is emptied, which reads like a
  // name without an account number.
  EXPECT_EQ(Provider().GetAccountNumberForLXName(named), 0);
  EXPECT_TRUE(named.IsEmpty());
  // A text of 210 characters is longer than a path may be. It comes back with its length
  // unchanged, unlike the unknown name above, which is emptied.
  std::string longName(210, 'a');
  Util::TString tooLong(longName.c_str());
  EXPECT_EQ(Provider().GetAccountNumberForLXName(tooLong), 0);
  EXPECT_EQ(tooLong.GetLength(), 210u);
}

TEST_F(ProviderTest, TheNamesDocumentIsEscapedTwice) {
  MakeName("A&B <\"x\"> 'y'\x0C", kNameKindCustomer);
  Util::TString document;
  ASSERT_EQ(Provider().GetLXNamesXML("    ", document), 0);
  // Each name is escaped and the result escaped again: "&" becomes "&amp;" and then "&amp;amp;",
  // so after one parse the text still holds "&amp;". The form feed becomes ":::F". The index of a
  // name without jobs is its own name after a colon.
  const std::string expected =
      "<OLBWorkflowDataType><ListOfLXNames>"
      "<LXNames><LongName>Harbor Rentals</LongName><Name>Harbor Rentals</Name><Type>Vendor</Type>"
      "<LXNamesIndexes>:Harbor Rentals</LXNamesIndexes></LXNames>"
      "<LXNames><LongName>A&amp;amp;B &amp;lt;&amp;quot;x&amp;quot;&amp;gt; &amp;apos;y&amp;apos;"
      ":::F</LongName><Name>A&amp;amp;B &amp;lt;&amp;quot;x&amp;quot;&amp;gt; "
      "&amp;apos;y&amp;apos;:::F</Name><Type>Customer</Type><LXNamesIndexes>:A&amp;amp;B "
      "&amp;lt;&amp;quot;x&amp;quot;&amp;gt; &amp;apos;y&amp;apos;:::F</LXNamesIndexes></LXNames>"
      "<DictionaryLXNames><LongName order=\"0\" visible=\"TRUE\">LongName</LongName>"
      "<Name order=\"0\" visible=\"TRUE\">Name</Name><Type order=\"0\" "
      "visible=\"TRUE\">Type</Type></DictionaryLXNames></ListOfLXNames></OLBWorkflowDataType>";
  EXPECT_EQ(std::string(document.c_str()), expected);
}

// A name below another (a job below its customer), hidden or in another currency.
int32_t MakeListName(const char* text, short kind, int32_t parent, bool hidden = false,
                     const char* currency = "USD") {
  CName name;
  name.SetName(text);
  name.SetType(kind);
  name.SetParent(parent);
  name.SetHidden(hidden);
  name.SetCurrency(currency);
  // The helper answers a value, and the ASSERT macros need a function without one, so a failed
  // save is reported with EXPECT and the helper goes on.
  EXPECT_TRUE(name.Save()) << text;
  return name.GetRecNum();
}

TEST_F(ProviderTest, TheNamesDocumentNestsJobsAndLeavesOutHiddenAndForeignNames) {
  int32_t customer = MakeListName("A&B", kNameKindCustomer, 0);
  int32_t job = MakeListName("J", kNameKindCustomer, customer);
  MakeListName("Phase 2", kNameKindCustomer, job);
  // Hidden itself, and it takes "Below Old" with it although that job is visible. The customer in
  // EUR does the same to its job.
  int32_t hidden = MakeListName("Old Job", kNameKindCustomer, customer, true);
  MakeListName("Below Old", kNameKindCustomer, hidden);
  int32_t euro = MakeListName("Euro Client", kNameKindCustomer, 0, false, "EUR");
  MakeListName("Euro Job", kNameKindCustomer, euro);
  // Below the top the currency is not looked at.
  int32_t pound = MakeListName("Pound Job", kNameKindCustomer, customer, false, "GBP");
  MakeListName("Gone Vendor", kNameKindVendor, 0, true);

  Util::TString document;
  ASSERT_EQ(Provider().GetLXNamesXML("    ", document), 0);
  // Takes texts that are already escaped twice. The indent of four blanks per level belongs to the
  // name alone, not to the long name or the index.
  auto element = [](const char* longName, const char* name, const char* type, const char* index) {
    return std::string("<LXNames><LongName>") + longName + "</LongName><Name>" + name +
           "</Name><Type>" + type + "</Type><LXNamesIndexes>" + index +
           "</LXNamesIndexes></LXNames>";
  };
  // The index of a name lists its own name and those of all the jobs below it, so "A&B" carries J,
  // Phase 2 and Pound Job, while J carries itself and Phase 2. A name below another has the type
  // "Job", even though it is stored as a customer.
  const std::string expected =
      "<OLBWorkflowDataType><ListOfLXNames>" +
      element("Harbor Rentals", "Harbor Rentals", "Vendor", ":Harbor Rentals") +
      element("A&amp;amp;B", "A&amp;amp;B", "Customer", ":A&amp;amp;B:J:Phase 2:Pound Job") +
      element("A&amp;amp;B:J", "    J", "Job", ":J:Phase 2") +
      element("A&amp;amp;B:J:Phase 2", "        Phase 2", "Job", ":Phase 2") +
      element("A&amp;amp;B:Pound Job", "    Pound Job", "Job", ":Pound Job") +
      "<DictionaryLXNames><LongName order=\"0\" visible=\"TRUE\">LongName</LongName>"
      "<Name order=\"0\" visible=\"TRUE\">Name</Name><Type order=\"0\" "
      "visible=\"TRUE\">Type</Type></DictionaryLXNames></ListOfLXNames></OLBWorkflowDataType>";
  EXPECT_EQ(std::string(document.c_str()), expected);

  // A job is found by its whole path; hidden and foreign names are refused where a name is
  // checked or read back.
  COLBWorkFlowValidationRuleEngine writer;
  // The same name can fare differently in the two checks. "J" is refused as typed text because its
  // path is not whole, but is read back well by its record number. "Pound Job" is in the document
  // above and is still refused by both, since here the currency counts below the top too.
  const struct {
    const char* text;
    int32_t recNum;
    bool valid;
    long readBack;
  } kCases[] = {
      {"a&b:j:phase 2", 0, true, 0},
      {"A&B:Old Job", hidden, false, kProviderNameHidden},
      {"Euro Client", euro, false, kProviderNotUsDollars},
      {"A&B:Pound Job", pound, false, kProviderNotUsDollars},
      {"J", job, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Util::TString qualified;
    EXPECT_EQ(writer.ValidateLXName(c.text, qualified), c.valid);
    if (c.valid) {
      EXPECT_STREQ(qualified.c_str(), "A&B:J:Phase 2");
    }
    // 0 marks the case that checks just the typed path; there is no record number to read back.
    if (c.recNum == 0) continue;
    int32_t stamp = 0;
    EXPECT_EQ(
        Provider().GetQualifiedNameForRecNum(static_cast<uint32_t>(c.recNum), qualified, stamp),
        c.readBack);
  }
  // A name with jobs below it stays until they go.
  EXPECT_FALSE(CName(job).Delete());
}

TEST_F(ProviderTest, ClassesFormAVisibleTreeAndAFlatHiddenList) {
  auto add = [](const char* name, bool hidden = false) {
    CClass cls;
    cls.SetName(name);
    cls.SetHidden(hidden);
    EXPECT_TRUE(cls.Save()) << name;
  };
  add("Region");
  add("Region:East & West");
  add("Region:East & West:Coast");
  add("Region:Closed", true);
  // Not hidden itself, but it lies below a hidden class, so it must appear in the hidden list and
  // not in the visible tree.
  add("Region:Closed:Inner");
  add("Archive", true);
  add("Archive:Kept");
  add("Plain");
  CLXClasses visible;
  CLXClasses hidden;
  ASSERT_EQ(Provider().ReadLXClasses(visible, hidden), 0);
  // Region and Plain are left at the top; Archive is hidden and goes to the other list with the
  // class below it.
  ASSERT_EQ(visible.GetChildren().size(), 2u);
  const IOLBDataCollectionTreeNode& region = visible.GetChildren()[0];
  EXPECT_STREQ(region.GetName().c_str(), "Region");
  // The index runs over the class and all visible classes below it and is escaped twice, while the
  // name and the long name of a node stay plain.
  EXPECT_STREQ(region.GetNamesIndex().c_str(), ":Region:East &amp;amp; West:Coast");
  ASSERT_EQ(region.GetChildren().size(), 1u);
  const IOLBDataCollectionTreeNode& east = region.GetChildren()[0];
  EXPECT_STREQ(east.GetName().c_str(), "East & West");
  EXPECT_STREQ(east.GetLongName().c_str(), "Region:East & West");
  ASSERT_EQ(east.GetChildren().size(), 1u);
  EXPECT_STREQ(east.GetChildren()[0].GetLongName().c_str(), "Region:East & West:Coast");
  EXPECT_STREQ(visible.GetChildren()[1].GetNamesIndex().c_str(), ":Plain");
  // Each hidden class and every class below one, flat, each after its own descendants.
  std::vector<std::string> flat;
  for (const IOLBDataCollectionTreeNode& node : hidden.GetChildren()) {
    flat.push_back(node.GetLongName().c_str());
    EXPECT_TRUE(node.GetChildren().empty());
    EXPECT_TRUE(node.GetNamesIndex().IsEmpty());
  }
  // Descendants come first: Inner stands before Closed and Kept before Archive. Closed:Inner and
  // Archive:Kept keep their whole path, since a flat list has no nesting to show it.
  EXPECT_EQ(flat, (std::vector<std::string>{"Region:Closed:Inner", "Region:Closed", "Archive:Kept",
                                            "Archive"}));
}

TEST_F(ProviderTest, AccountsCarryTheirNumbersAndANameFallsBackToItsLatestTransaction) {
  CAccnt account(checking_);
  account.SetNumber("1000");
  ASSERT_TRUE(account.Save());
  PrefsEntryOptions options = GetEntryOptions();
  options.useANumbers = true;
  ASSERT_TRUE(SetEntryOptions(options));
  COLBWorkflowData data;
  ASSERT_EQ(Provider().ReadLXAccounts(data), 0);
  const CLXAccounts* numbered = nullptr;
  // Points into the tree held by data, so it may be used just until the accounts are read into
  // data again.
  for (const CLXAccounts& node : data.GetLXAccounts().GetAccountChildren())
    if (node.GetLongName() == Util::TString("Checking")) numbered = &node;
  ASSERT_TRUE(numbered);
  // The qualified name does not show the number, so the name stays as it is.
  EXPECT_STREQ(numbered->GetName().c_str(), "Checking");
  // The number is an entry of its own in the index, so the account can be found by "1000" as well
  // as by its name.
  EXPECT_STREQ(numbered->GetNamesIndex().c_str(), ":Checking:1000");
  EXPECT_STREQ(numbered->GetType().c_str(), "Bank");

  // Sub-accounts nest below their parent; a hidden one is missing with everything below it.
  auto child = [](const char* name, int32_t parent, bool hidden = false) {
    CAccnt sub;
    sub.SetName(name);
    sub.SetType(kAccntTypeExpense);
    sub.SetParent(parent);
    sub.SetHidden(hidden);
    EXPECT_TRUE(sub.Save()) << name;
    return sub.GetRecNum();
  };
  int32_t utilities = MakeAccount("Utilities", kAccntTypeExpense);
  int32_t gas = child("Gas & Oil", utilities);
  child("Meter", gas);
  int32_t old = child("Old", utilities, true);
  child("Below Old", old);
  EXPECT_STREQ(CAccnt(gas).GetQualifiedName().c_str(), "Utilities:Gas & Oil");
  // The second read replaces the tree, so the account is looked up again below.
  ASSERT_EQ(Provider().ReadLXAccounts(data), 0);
  const CLXAccounts* top = nullptr;
  for (const CLXAccounts& node : data.GetLXAccounts().GetAccountChildren())
    if (node.GetLongName() == Util::TString("Utilities")) top = &node;
  ASSERT_TRUE(top);
  // Gas & Oil is escaped twice as in the names document, and Old is missing together with Below
  // Old.
  EXPECT_STREQ(top->GetNamesIndex().c_str(), ":Utilities:Gas &amp;amp; Oil:Meter");
  ASSERT_EQ(top->GetAccountChildren().size(), 1u);
  const CLXAccounts& second = top->GetAccountChildren()[0];
  EXPECT_STREQ(second.GetLongName().c_str(), "Utilities:Gas & Oil");
  ASSERT_EQ(second.GetAccountChildren().size(), 1u);
  EXPECT_STREQ(second.GetAccountChildren()[0].GetLongName().c_str(), "Utilities:Gas & Oil:Meter");

  MakeTxn(checking_, Day(-30), -100, landlord_, "", "", kClearedNot,
          {{MakeAccount("Storage"), 0, 100}});
  // Newer than the payment to Storage, so with no association stored the name falls back to this
  // one and answers Rent.
  MakeTxn(checking_, Day(-2), -100, landlord_, "", "", kClearedNot, {{rent_, 0, 100}});
  CLXAccountAssociations associations;
  EXPECT_EQ(Provider().ReadAccountAssociations("harbor rentals", false,
                                               static_cast<uint32_t>(checking_), associations),
            0);
  EXPECT_EQ(associations.CountByName("harbor rentals"), 1);
  OLBRows found;
  associations.GetRows(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_STREQ(found[0][1].c_str(), "Rent");
  // An unknown name answers a code, unlike a known name without an association, which gives an
  // empty list and 0.
  EXPECT_EQ(Provider().ReadAccountAssociations("Nobody", false, static_cast<uint32_t>(checking_),
                                               associations),
            kProviderUnknownName);
  // A top-level account in another currency is left out of the tree.
  CAccnt euro;
  euro.SetName("Euro Bank");
  euro.SetCurrency("EUR");
  ASSERT_TRUE(euro.Save());
  ASSERT_EQ(Provider().ReadLXAccounts(data), 0);
  for (const CLXAccounts& node : data.GetLXAccounts().GetAccountChildren())
    EXPECT_STRNE(node.GetLongName().c_str(), "Euro Bank");
  // The tree is limited to one currency, whose record is found by its code and not by a fixed
  // number.
  uint32_t usd = 0;
  ASSERT_TRUE(Provider().FindUSDollarCurrency(usd));
  EXPECT_STREQ(CCurrency(static_cast<int32_t>(usd)).GetCode().c_str(), "USD");
}

TEST_F(ProviderTest, AVendorsStoredAssociationsComeBeforeItsLatestTransaction) {
  int32_t repairs = MakeAccount("Repairs", kAccntTypeExpense);
  CAccnt euro;
  euro.SetName("Euro Costs");
  euro.SetType(kAccntTypeExpense);
  euro.SetCurrency("EUR");
  ASSERT_TRUE(euro.Save());
  MakeTxn(checking_, Day(-2), -100, landlord_, "", "", kClearedNot, {{rent_, 0, 100}});
  // Answers each row as account and first column, such as "Repairs@7". The 7 is the last value
  // given to Set, and an account taken from a transaction shows 0, so the text tells which source
  // answered.
  auto read = [this](bool prefill) {
    CLXAccountAssociations out;
    EXPECT_EQ(Provider().ReadAccountAssociations("Harbor Rentals", prefill,
                                                 static_cast<uint32_t>(checking_), out),
              0);
    OLBRows rows;
    out.GetRows(rows);
    std::vector<std::string> accounts;
    for (const OLBRow& row : rows)
      accounts.push_back(std::string(row[1].c_str()) + "@" + row[0].c_str());
    return accounts;
  };
  EXPECT_EQ(read(false), (std::vector<std::string>{"Rent@0"}));  // no association yet
  // A forced association is used whatever its count. With prefill on, one that is not forced
  // counts from 0, and at 3 nothing is answered, not even the latest transaction. With prefill off
  // it is passed over and the transaction answers. A forced account in another currency gives
  // nothing and does not fall back either.
  const struct {
    const char* what;
    int32_t account;
    bool force;
    int32_t count;
    bool prefill;
    std::vector<std::string> expected;
  } kCases[] = {
      {"forced", repairs, true, 5, false, {"Repairs@7"}},
      {"not forced, prefill off: the latest transaction", repairs, false, 0, false, {"Rent@0"}},
      {"prefill on, still counting: nothing at all", repairs, false, 3, true, {}},
      {"prefill on, count reached", repairs, false, 0, true, {"Repairs@7"}},
      {"forced, another currency: nothing", euro.GetRecNum(), true, 0, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Every round first sets Repairs to a state that does not qualify, not forced and with count
    // 99, so that what an earlier round stored cannot answer for this one.
    ASSERT_TRUE(NameAccountAssociations::Set(landlord_, repairs, false, 99, 1));
    if (c.account != repairs) {
      // Only the case's association: the Repairs row stays, never qualifying.
      ASSERT_TRUE(NameAccountAssociations::Set(landlord_, c.account, c.force, c.count, 7));
    } else {
      ASSERT_TRUE(NameAccountAssociations::Set(landlord_, repairs, c.force, c.count, 7));
    }
    EXPECT_EQ(read(c.prefill), c.expected);
    // Puts the other account's association out of play again, so that a case added after it is not
    // affected.
    if (c.account != repairs) {
      ASSERT_TRUE(NameAccountAssociations::Set(landlord_, c.account, false, 99, 2));
    }
  }

  // A customer has no stored associations; a latest transaction of several lines gives none.
  int32_t client = MakeName("Walk-in Client", kNameKindCustomer);
  // The payment has two lines, -1.00 and -2.00 against 3.00, so there is no single account to take
  // from it.
  MakeTxn(checking_, Day(-1), 300, client, "", "", kClearedNot,
          {{rent_, 0, -100}, {repairs, 0, -200}});
  CLXAccountAssociations out;
  EXPECT_EQ(Provider().ReadAccountAssociations("Walk-in Client", false,
                                               static_cast<uint32_t>(checking_), out),
            0);
  EXPECT_EQ(out.CountByName("Walk-in Client"), 0);
}

TEST_F(ProviderTest, TheLogoPathIsTheStoredFileOnlyInTheBanksOwnFolder) {
  ASSERT_NE(EBCache::AddBankProfile(BankProfile(4242, "Logo Bank")), kUnknownBankHandle);
  // The folder stands beside the company file and is named by the bank's number in five digits:
  // 4242 gives "04242".
  std::string folder = std::filesystem::path(CompanyFile()).parent_path().string() + "/04242/";
  const struct {
    std::string stored;
    std::string expected;
  } kCases[] = {
      {folder + "logo.PNG", folder + "logo.PNG"},
      {folder + "../04243/logo.PNG", ""},
      {"/tmp/logo.PNG", ""},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    // The same bank and feature in each round, so the stored path is replaced and not added to.
    MarketingFeature logo(4242, 13);
    logo.SetLocalFile(c.stored.c_str());
    ASSERT_TRUE(logo.WriteFeatureData());
    Util::TString path("before");
    // A path that is refused gives 0 and an empty text, as an unknown bank does below; the text
    // "before" must be gone in both cases.
    EXPECT_EQ(Provider().GetFILogoPath(path, "Logo Bank"), 0);
    EXPECT_EQ(std::string(path.c_str()), c.expected);
  }
  Util::TString path("before");
  EXPECT_EQ(Provider().GetFILogoPath(path, "No Such Bank"), 0);
  EXPECT_TRUE(path.IsEmpty());
}

TEST_F(ProviderTest, ListPreferenceAndDownloadNoticesReachTheController) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  MakeName("New Vendor", kNameKindVendor);
  CName gone(MakeName("Gone", kNameKindCustomer));
  ASSERT_TRUE(gone.Delete());
  CAccnt checking(checking_);
  // Saving without a change of any field still counts as a change of the account.
  ASSERT_TRUE(checking.Save());
  PrefsEntryOptions options = GetEntryOptions();
  options.useClasses = true;
  ASSERT_TRUE(SetEntryOptions(options));
  options.crIsTab = true;
  ASSERT_TRUE(SetEntryOptions(options));
  ASSERT_TRUE(SetEntryOptions(options));  // no difference: no notice
  // The workflow is open for Checking, so a download for Rent must leave no notice; just the one
  // for Checking counts.
  CNotifyDataTranxDownloaded other(rent_);
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&other);
  CNotifyDataTranxDownloaded mine(checking_);
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&mine);

  // Ten notices in the order of the calls: two for each added name, two for the delete, one for
  // the account, one for each of the two real changes of the options, and one for the download.
  // The flag for the name's type is set just in the vendor's second notice, and the deleted name
  // is given just in the second notice of the delete.
  struct Expected {
    const char* kind;
    const char* change;
    const char* newName;
    bool nameType;
  } expected[] = {
      // Each name change: the names list's hook inside the write, then its notice.
      {"LXNamesList", "Added", "", false},    {"LXNamesList", "Added", "", true},
      {"LXNamesList", "Added", "", false},    {"LXNamesList", "Added", "", false},
      {"LXNamesList", "Deleted", "", false},  {"LXNamesList", "Deleted", "Gone", false},
      {"AccountsList", "Changed", "", false}, {"Preferences", "", "", false},
      {"Preferences", "", "", false},         {"DownloadedTransactions", "", "", false}};
  const auto& notices = Controller().GetNotices();
  // Stops the test when the counts differ, since the loop below indexes expected by the number of
  // notices.
  ASSERT_EQ(notices.size(), std::size(expected));
  for (size_t i = 0; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i].kind, expected[i].kind) << i;
    EXPECT_EQ(notices[i].changeType, expected[i].change) << i;
    EXPECT_EQ(notices[i].newLongName, expected[i].newName) << i;
    EXPECT_EQ(notices[i].nameType, expected[i].nameType) << i;
  }
  EXPECT_TRUE(Controller().NamesChanged());
  // The constraints were read again.
  const auto& constraints = Data().GetConstraints().GetMap();
  auto tracking = constraints.find("UseClassTracking");
  ASSERT_NE(tracking, constraints.end());
  EXPECT_STREQ(tracking->second.c_str(), "TRUE");

  // The preferences notice's rows say what the options are now.
  COLBWorkflowDataChangeInfoPreferences notice;
  // One flag is set, yet all eight rows come, each with the present value of its option: class
  // tracking is on, and the first option is still off.
  notice.flags[1] = 1;
  OLBRows noticeRows;
  notice.GetRows(noticeRows);
  ASSERT_EQ(noticeRows.size(), 8u);
  EXPECT_STREQ(noticeRows[1][0].c_str(), "UseClassTracking");
  EXPECT_STREQ(noticeRows[1][1].c_str(), "TRUE");
  EXPECT_STREQ(noticeRows[0][1].c_str(), "FALSE");
  // Clearing the workflow also empties the notices, and a name added afterwards must not be
  // recorded.
  Controller().CleanUpWorkflow();
  MakeName("After", kNameKindVendor);
  EXPECT_TRUE(Controller().GetNotices().empty());
}

TEST_F(ProviderTest, ExpensesAreBillableUnlessTheCompanyPreferenceIsZero) {
  struct Case {
    const char* stored;  // null: no preference stored
    const char* expected;
  };
  // The case without a stored preference has to come first, because the loop stores values and
  // does not remove them. The text is compared and not its number: "00" is not "0" and leaves
  // expenses billable, as does an empty text.
  const Case kCases[] = {
      {nullptr, "TRUE"}, {"", "TRUE"}, {"0", "FALSE"}, {"1", "TRUE"}, {"00", "TRUE"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) {
      ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("EXPENSE_BILLABLE_COMPANY_PREF", c.stored)
                      .Succeeded());
    }
    COLBWorkflowData data;
    // Read into fresh data in each round, so a value left from the round before cannot pass for
    // the new one.
    ASSERT_EQ(GetWorkflowDataSource().ReadConstraints(data), 0);
    const auto& constraints = data.GetConstraints().GetMap();
    auto billable = constraints.find("ExpenseBillable");
    ASSERT_NE(billable, constraints.end());
    EXPECT_STREQ(billable->second.c_str(), c.expected);
  }
}

}  // namespace
}  // namespace LxTest
