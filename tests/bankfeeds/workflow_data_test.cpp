// The workflow data: a new object's state, records replaced by id, candidates in buckets by
// amount, the pairs with the partial-match limit and the bank-feeds mode, and the tuning of
// the limit from the data INI or the configuration engine.
#include "bankfeeds/model/workflow_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/partial_match.h"
#include "support/module_fixture.h"

namespace {

// The tests drive a COLBWorkflowData through its public calls and read the outcome back from its
// collections; several build the same rows by single adds and by bulk read and want equal results.
// The partial-match limit and the bank-feeds mode are held outside the object, so they outlive it
// and would carry over from test to test. The fixture therefore drops the remembered limit before
// and after a test and puts the mode back to 0. A limit setting takes effect when it is written
// first, the remembered value is reset next and the limit is read last.
constexpr const char* kSection = "AdvancedOnlineBanking";
// The data INI and dce.ini carry the limit under this same section and key, so the two setters
// below differ just in the file they write.
constexpr const char* kKey = "NumberOfTxnToShowForPartaillyMatchedTab";

class WorkflowDataTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The limit is read once and then remembered, so a value left by an earlier test would
    // otherwise decide how many partial pairs this one may hold.
    ResetPartialTxnToShowForTest();
  }
  // Both values are put back while the base fixture's environment is still up. Mode 2 left behind
  // would make partial pairs count as matches in later tests.
  void TearDown() override {
    ResetPartialTxnToShowForTest();
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    ModuleFixture::TearDown();
  }
  // A null value removes the key, which is how the limit cases get an absent setting.
  static void SetIni(const char* value) {
    _UtilWritePrivateProfileString(kSection, kKey, value, GetLXDataIniFileName());
  }
  static void SetConfiguration(const char* value) {
    _UtilWritePrivateProfileString(kSection, kKey, value,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
  }
  // The amount is given in cents, so 1000 stands for 10.00. Tests that don't look a candidate up
  // by its second id leave that at 0.
  static CLXTxnItem Candidate(int32_t id, int64_t cents, int32_t secondId = 0) {
    CLXTxnItem item;
    item.id = id;
    item.secondId = secondId;
    item.amount = BalType::FromCents(cents);
    return item;
  }
  // The call answers an iterator range whose entries hold the register transaction's id as their
  // second value. A downloaded id without partial pairs gives an empty range and so an empty
  // vector.
  static std::vector<int32_t> Partials(const COLBWorkflowData& data, int32_t downloadedId) {
    std::vector<int32_t> ids;
    auto [from, to] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(downloadedId);
    for (auto it = from; it != to; ++it) ids.push_back(it->second);
    return ids;
  }
};

TEST_F(WorkflowDataTest, ANewObjectHasNoAccountNoDataAndTodayAsItsEnd) {
  COLBWorkflowData data;
  EXPECT_EQ(data.GetCurrentAccountRecNum(), -1);
  EXPECT_STREQ(data.GetCurrentAccountName().c_str(), "");
  EXPECT_TRUE(data.GetDownloadedTxns()->GetItems().empty());
  EXPECT_TRUE(data.GetLXTxns()->GetBuckets().empty());
  EXPECT_TRUE(data.GetMatchedPairs().empty());
  EXPECT_FALSE(data.HasMatchStartDate());
  // The margins start at 9 and the end at 0, values the checks below reject, so a getter that
  // failed to write its out parameter would be noticed.
  uint32_t before = 9;
  uint32_t after = 9;
  uint32_t end = 0;
  COLBDatePair::GetFirst(data.GetMatchDateMargins(), before);
  COLBDatePair::GetSecond(data.GetMatchDateMargins(), after);
  COLBDatePair::GetSecond(data.GetMatchDateRange(), end);
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(end, GetSystemDate().GetValue());
  EXPECT_STREQ(data.GetLXAccounts().GetTableName().c_str(), "LXAccounts");
  EXPECT_STREQ(data.GetConstraints().GetTableName().c_str(), "LXConstraints");
  data.SetLastErrorText("");
  EXPECT_FALSE(data.HasLastErrorText());
  data.SetLastErrorText("refused");
  EXPECT_TRUE(data.HasLastErrorText());
}

TEST_F(WorkflowDataTest, RecordsAreReplacedByIdAndMissingOnesAnswerTheirCodes) {
  COLBWorkflowData data;
  CDownloadedTxnItem a;
  a.id = 7;
  a.memo = "first";
  data.AddOrUpdateDownloadedTxn(a);
  // The same object goes in again with its id unchanged, so this must overwrite the memo of row 7
  // and not add a row: with id 8 the count is 2, not 3.
  a.memo = "second";
  data.AddOrUpdateDownloadedTxn(a);
  CDownloadedTxnItem b;
  b.id = 8;
  data.AddOrUpdateDownloadedTxn(b);
  ASSERT_EQ(data.GetDownloadedTxns()->GetItems().size(), 2u);
  CDownloadedTxnItem read;
  EXPECT_EQ(data.GetDownloadedTxnByID(7, read), 0);
  EXPECT_STREQ(read.memo.c_str(), "second");
  EXPECT_EQ(data.SetDownloadedTxnStatus(8, kDownloadedStatusMatched), 0);
  EXPECT_EQ(data.SetDownloadedTxnStatus(9, 2), kWorkflowDownloadedNotFound);
  EXPECT_EQ(data.DeleteDownloadedTxn(9), kWorkflowDownloadedNotFound);
  EXPECT_EQ(data.DeleteDownloadedTxn(7), 0);
  // Deleting row 7 closes the gap, so row 8 moves from index 1 to index 0.
  EXPECT_EQ(data.GetDownloadedTxns()->GetItems()[0].id, 8);
  int flag = 0;
  data.GetDownloadedTxnAddFlag(read, flag);
  EXPECT_EQ(flag, 1);

  CLXRegisterTxnItem r;
  r.id = 30;
  r.secondId = 300;
  r.type = "CHK";
  data.AddOrUpdateLXRegisterTxn(r);
  int32_t id = 0;
  Util::TString text;
  EXPECT_EQ(data.FindLXRegisterTxnIDBySecondID(300, id), 0);
  EXPECT_EQ(id, 30);
  EXPECT_EQ(data.GetLXRegisterTxnTextByID(30, text), 0);
  EXPECT_STREQ(text.c_str(), "CHK");
  // The two misses answer different codes: a lookup by an unknown register id gives
  // kWorkflowDownloadedNotFound, while deleting one gives kWorkflowDeleteNotFound. Deleting an
  // unknown downloaded row, above, gives the first of these.
  EXPECT_EQ(data.GetLXRegisterTxnSecondIDByID(31, id), kWorkflowDownloadedNotFound);
  EXPECT_EQ(data.DeleteLXRegisterTxn(31), kWorkflowDeleteNotFound);
  EXPECT_EQ(data.DeleteLXRegisterTxn(30), 0);
}

// A bulk read keeps the plain add's results: a row replaced in place by id, new ones after,
// a delete in the middle of the read leaving the later rows where they belong.
TEST_F(WorkflowDataTest, BulkReadsAddAndReplaceByIdAsSingleAdds) {
  COLBWorkflowData data;
  auto row = [](int32_t id, const char* memo) {
    CLXRegisterTxnItem r;
    r.id = id;
    r.memo = memo;
    return r;
  };
  data.AddOrUpdateLXRegisterTxn(row(1, "before"));
  // Row 1 is added before the bulk read starts, so the replacement by id has to find rows that
  // were there already as well as those added during the read.
  data.SetRegisterBulkRead(true);
  data.AddOrUpdateLXRegisterTxn(row(2, "two"));
  data.AddOrUpdateLXRegisterTxn(row(1, "one again"));
  data.AddOrUpdateLXRegisterTxn(row(3, "three"));
  // Rows stand as 1, 2, 3; removing 2 moves row 3 from index 2 to index 1. A position remembered
  // from before the delete would send "three again" to the wrong place.
  EXPECT_EQ(data.DeleteLXRegisterTxn(2), 0);
  data.AddOrUpdateLXRegisterTxn(row(3, "three again"));
  // Id 2 has no row any more, so it counts as new and goes to the end, giving the order 1, 3, 2.
  data.AddOrUpdateLXRegisterTxn(row(2, "two back"));
  data.SetRegisterBulkRead(false);
  data.AddOrUpdateLXRegisterTxn(row(3, "after"));
  const auto& items = data.GetLXRegisterTxns()->GetItems();
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {1, "one again"}, {3, "after"}, {2, "two back"}};
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].id, expected[i].first);
    EXPECT_EQ(items[i].memo.c_str(), expected[i].second);
  }

  // Downloaded rows: the same, and statuses set in turn, ids without a row passed over.
  data.SetDownloadedBulkRead(true);
  for (int32_t id : {5, 6, 5, 7}) {
    CDownloadedTxnItem d;
    d.id = id;
    data.AddOrUpdateDownloadedTxn(d);
  }
  data.SetDownloadedBulkRead(false);
  ASSERT_EQ(data.GetDownloadedTxns()->GetItems().size(), 3u);
  // Statuses are applied in the order listed, so of the two for id 7 the later one stays. Id 9 has
  // no row and must not create one, and row 5, which isn't named, keeps the default status.
  data.SetDownloadedTxnStatuses({{6, kDownloadedStatusMatched},
                                 {9, kDownloadedStatusMatched},
                                 {7, kDownloadedStatusMatched},
                                 {7, kDownloadedStatusPartiallyMatched}});
  const auto& downloaded = data.GetDownloadedTxns()->GetItems();
  EXPECT_EQ(downloaded[0].status, CDownloadedTxnItem().status);
  EXPECT_EQ(downloaded[1].status, kDownloadedStatusMatched);
  EXPECT_EQ(downloaded[2].status, kDownloadedStatusPartiallyMatched);
}

// Rows read into their place: kept ones as an add keeps them (an id read before takes the
// new values where it stands), dropped ones leave nothing, inside and outside a bulk read,
// with ids rising and then out of order.
TEST_F(WorkflowDataTest, RowsReadInPlaceKeepOrDropAsAnAddWould) {
  COLBWorkflowData data;
  // The row is filled through the reference between the two calls, and its id is known only by the
  // time the read ends. That is why replacing an earlier row or dropping this one is settled in
  // EndLXRegisterTxn.
  auto read = [&data](int32_t id, const char* memo, bool keep) {
    CLXRegisterTxnItem& row = data.StartLXRegisterTxn();
    row.id = id;
    row.memo = memo;
    data.EndLXRegisterTxn(keep);
  };
  read(4, "four", true);
  data.SetRegisterBulkRead(true);
  read(5, "five", true);
  read(6, "dropped", false);
  read(7, "seven", true);
  read(5, "five again", true);  // out of order: the index takes over
  read(8, "eight", true);
  // Row 7 exists already, so dropping a second read of it must neither overwrite nor remove the
  // kept row. The next read then replaces it where it stands, between 5 and 8.
  read(7, "dropped again", false);
  read(7, "seven again", true);
  data.SetRegisterBulkRead(false);
  read(4, "four again", true);
  read(9, "nine", true);
  const auto& items = data.GetLXRegisterTxns()->GetItems();
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {4, "four again"}, {5, "five again"}, {7, "seven again"}, {8, "eight"}, {9, "nine"}};
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].id, expected[i].first);
    EXPECT_EQ(items[i].memo.c_str(), expected[i].second);
  }
}

// Candidates added in a bulk read land in their buckets as single adds would, whether the
// buckets are next looked at during the read or after it.
TEST_F(WorkflowDataTest, CandidatesOfABulkReadLandAsSingleAdds) {
  const int64_t kCents[] = {700, -300, 1200, 700, 0, -300};
  // Flattens the buckets into candidate ids: buckets in ascending amount, and within a bucket the
  // order in which the candidates were added.
  auto walk = [](COLBWorkflowData& data) {
    std::vector<int32_t> ids;
    for (const auto& [amount, items] : data.GetLXTxns()->GetBuckets())
      for (const CLXTxnItem& item : items) ids.push_back(item.id);
    return ids;
  };
  COLBWorkflowData single;
  for (int32_t i = 0; i < 6; ++i) single.AddLXTxnItem(Candidate(i + 1, kCents[i]));
  COLBWorkflowData bulk;
  bulk.SetCandidatesBulkRead(true);
  bulk.ReserveLXTxns(6);
  for (int32_t i = 0; i < 3; ++i) bulk.AddLXTxnItem(Candidate(i + 1, kCents[i]));
  std::vector<CLXTxnItem> found;
  // Just candidates 1 to 3 are in at this point and one of them has 700, hence a single hit;
  // candidate 4, with the same amount, comes later. The lookup must see items still waiting to be
  // placed, without disturbing the adds that follow.
  bulk.FindLXTxnItemsByAmount(BalType::FromCents(700), found);  // looked at during the read
  EXPECT_EQ(found.size(), 1u);
  // The rest read in place, one of them dropped.
  for (int32_t i = 3; i < 6; ++i) {
    // StartLXTxnItem hands out an item to fill only while the bulk read is on; once it is off the
    // answer is null, as checked below. Each start is paired with an end that keeps or drops the
    // item.
    CLXTxnItem* read = bulk.StartLXTxnItem();
    ASSERT_NE(read, nullptr);
    *read = Candidate(i + 1, kCents[i]);
    bulk.EndLXTxnItem(true);
    ASSERT_NE(bulk.StartLXTxnItem(), nullptr);
    bulk.EndLXTxnItem(false);
  }
  bulk.SetCandidatesBulkRead(false);
  EXPECT_EQ(bulk.StartLXTxnItem(), nullptr);
  EXPECT_EQ(walk(bulk), walk(single));
  // By amount: -300 holds 2 and 6, 0 holds 5, 700 holds 1 and 4, and 1200 holds 3.
  EXPECT_EQ(walk(bulk), (std::vector<int32_t>{2, 6, 5, 1, 4, 3}));

  // A read of more than one batch of waiting items, amounts repeating across the batches.
  COLBWorkflowData manySingle;
  COLBWorkflowData many;
  many.SetCandidatesBulkRead(true);
  for (int32_t i = 0; i < 9000; ++i) {
    // 7919 shares no factor with 1000, so the amounts run through -500 to 499 in scattered order
    // and each comes up nine times in 9000 rows. For i = 0 the result is -500 and for i = 1 it is
    // 419.
    int64_t cents = (i * 7919) % 1000 - 500;
    manySingle.AddLXTxnItem(Candidate(i + 1, cents));
    *many.StartLXTxnItem() = Candidate(i + 1, cents);
    many.EndLXTxnItem(true);
  }
  many.SetCandidatesBulkRead(false);
  EXPECT_EQ(walk(many), walk(manySingle));
}

TEST_F(WorkflowDataTest, CandidatesShareABucketPerAmount) {
  COLBWorkflowData data;
  data.AddLXTxnItem(Candidate(1, 1000, 100));
  data.AddLXTxnItem(Candidate(2, 1000, 200));
  data.AddLXTxnItem(Candidate(3, -500, 300));
  EXPECT_EQ(data.GetLXTxns()->GetBuckets().size(), 2u);
  std::vector<CLXTxnItem> found;
  data.FindLXTxnItemsByAmount(BalType::FromCents(1000), found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].id, 2);
  data.FindLXTxnItemsByAmount(BalType::FromCents(1), found);
  EXPECT_EQ(found.size(), 2u);  // no bucket: out is left as it was
  int32_t second = 0;
  EXPECT_EQ(data.GetLXTxnSecondIDByID(3, second), 0);
  EXPECT_EQ(second, 300);
  EXPECT_EQ(data.GetLXTxnItemByID(4, found[0]), kWorkflowLXTxnNotFound);

  // The amount picks the bucket and the id is then looked for inside it. An unknown id in an
  // existing bucket is an error, while an amount without a bucket answers 0 and deletes nothing.
  EXPECT_EQ(data.DeleteLXTxnItem(Candidate(9, 1000)), kWorkflowDeleteNotFound);
  EXPECT_EQ(data.DeleteLXTxnItem(Candidate(1, 777)), 0);  // no bucket of that amount
  EXPECT_EQ(data.DeleteLXTxnItem(Candidate(1, 1000)), 0);
  // Candidate 2 still holds the bucket for 1000, so there are two buckets yet. Deleting it empties
  // that bucket, which goes too, and just the one for -500 remains.
  EXPECT_EQ(data.GetLXTxns()->GetBuckets().size(), 2u);
  EXPECT_EQ(data.DeleteLXTxnItem(Candidate(2, 1000)), 0);
  EXPECT_EQ(data.GetLXTxns()->GetBuckets().size(), 1u);
}

// Candidates come in date order with amounts in any order: the walk is still by ascending
// amount, and finding, adding and deleting keep working across the walks that reorder them.
TEST_F(WorkflowDataTest, BucketsWalkInAmountOrderWhateverTheOrderAdded) {
  COLBWorkflowData data;
  const int64_t kCents[] = {700, -300, 1200, 0, -300, 50, 700, 99999};
  for (int32_t i = 0; i < 8; ++i) data.AddLXTxnItem(Candidate(i + 1, kCents[i]));
  auto walk = [&data] {
    std::vector<int32_t> ids;
    for (const auto& [amount, items] : data.GetLXTxns()->GetBuckets())
      for (const CLXTxnItem& item : items) ids.push_back(item.id);
    return ids;
  };
  EXPECT_EQ(walk(), (std::vector<int32_t>{2, 5, 4, 6, 1, 7, 3, 8}));
  std::vector<CLXTxnItem> found;
  data.FindLXTxnItemsByAmount(BalType::FromCents(700), found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].id, 7);
  EXPECT_EQ(data.DeleteLXTxnItem(Candidate(4, 0)), 0);  // its bucket goes
  data.AddLXTxnItem(Candidate(9, -5000));
  data.AddLXTxnItem(Candidate(10, 50));
  // Six buckets again: the one for 0 left with its last candidate, -5000 opened a new one, and
  // candidate 10 joined candidate 6 in the bucket for 50.
  EXPECT_EQ(data.GetLXTxns()->GetBuckets().size(), 6u);
  found.clear();
  data.FindLXTxnItemsByAmount(BalType::FromCents(0), found);
  EXPECT_TRUE(found.empty());
  data.FindLXTxnItemsByAmount(BalType::FromCents(50), found);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(walk(), (std::vector<int32_t>{9, 2, 5, 6, 10, 1, 7, 3, 8}));
  CLXTxnItem item;
  EXPECT_EQ(data.GetLXTxnItemByID(8, item), 0);
  EXPECT_EQ(item.amount.ToCents(), 99999);
  data.ClearLXTxns();
  EXPECT_TRUE(walk().empty());
  data.AddLXTxnItem(Candidate(11, 700));
  EXPECT_EQ(walk(), (std::vector<int32_t>{11}));
}

// Buckets order amounts as BalType compares them: an empty amount is zero, a negative zero
// too, and a magnitude beyond 64 bits signed is held at the largest.
TEST_F(WorkflowDataTest, BucketsOrderAmountsAsTheirSignedValues) {
  // Sets the flags and the magnitude directly, which gives forms of an amount that FromCents is
  // not used for here: a negative zero, an empty amount with a magnitude of 500, and magnitudes
  // above the signed 64-bit range.
  auto raw = [](uint8_t flags, uint64_t magnitude) {
    BalType amount;
    amount.SetRaw(flags, magnitude);
    return amount;
  };
  const BalType kAmounts[] = {BalType(),
                              BalType::FromCents(0),
                              raw(kBalNegative, 0),
                              raw(kBalEmpty, 500),
                              BalType::FromCents(-1),
                              BalType::FromCents(1),
                              BalType::FromCents(-250000),
                              BalType::FromCents(99'999'999'999'999),
                              raw(0, UINT64_MAX),
                              raw(kBalNegative, UINT64_MAX)};
  OLBAmountLess less;
  for (const BalType& a : kAmounts)
    for (const BalType& b : kAmounts)
      EXPECT_EQ(less(a, b), a < b) << a.ToCents() << " " << b.ToCents();
}

TEST_F(WorkflowDataTest, PairsKeepTheFirstMatchAndAtMostTheLimitOfPartials) {
  COLBWorkflowData data;
  data.SetMatchedPair(7, 1);
  data.SetMatchedPair(7, 2);
  int32_t lx = 0;
  EXPECT_EQ(data.GetMatchedLXTxnID(7, lx), 0);
  EXPECT_EQ(lx, 1);
  EXPECT_EQ(data.GetMatchedLXTxnID(8, lx), kWorkflowMatchNotFound);
  // No setting is written here, so the default limit of 5 applies: 11 to 15 are taken, and the
  // sixth pair is refused and not stored.
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(data.SetPartiallyMatchedPair(9, 10 + i), 0);
  EXPECT_EQ(data.SetPartiallyMatchedPair(9, 99), kWorkflowUnexpected);
  EXPECT_EQ(Partials(data, 9), (std::vector<int32_t>{11, 12, 13, 14, 15}));
  EXPECT_TRUE(Partials(data, 10).empty());

  data.AddUnmatchedPair(9, 11);
  // Clearing the match state drops full and partial pairs but keeps the unmatched ones, so the
  // pair 9 and 11 is still known as unmatched afterwards.
  data.ClearMatchState();
  EXPECT_TRUE(data.GetMatchedPairs().empty());
  EXPECT_TRUE(Partials(data, 9).empty());
  EXPECT_TRUE(data.IsUnmatchedPair(9, 11));
  EXPECT_FALSE(data.IsUnmatchedPair(9, 12));
}

TEST_F(WorkflowDataTest, PartialPairsCountAsMatchesAndPairsAreDeletedOnlyInTheAdvancedMode) {
  COLBWorkflowData data;
  data.SetMatchedPair(1, 100);
  data.SetPartiallyMatchedPair(2, 200);
  CLXRegisterTxnItem row;
  row.id = 200;
  data.AddOrUpdateLXRegisterTxn(row);
  // In modes 0 and 1 the partial pair with 200 doesn't count as a match, and DeleteMatchedPair
  // refuses even id 1, which does have a pair.
  for (int32_t mode : {0, 1}) {
    PrefGetPrefHandle()->SetBankFeedsMode(mode);
    EXPECT_TRUE(data.IsMatchedLXTxn(100));
    EXPECT_FALSE(data.IsMatchedLXTxn(200));
    EXPECT_FALSE(data.IsMatchedLXTxn(1));  // values are searched, not keys
    EXPECT_EQ(data.DeleteMatchedPair(1), kWorkflowUnexpected);
    EXPECT_EQ(data.GetMatchedPairs().size(), 1u);
  }
  data.MarkMatchedRegisterTxns();
  EXPECT_STREQ(data.GetLXRegisterTxns()->GetItems()[0].matched.c_str(), "FALSE");
  // Nothing but the mode changes here, and the same row goes from "FALSE" to "TRUE". The mode is
  // thus looked up when the call runs, not stored when the pair is added.
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  EXPECT_TRUE(data.IsMatchedLXTxn(200));
  data.MarkMatchedRegisterTxns();
  EXPECT_STREQ(data.GetLXRegisterTxns()->GetItems()[0].matched.c_str(), "TRUE");
  // A register transaction in two pairs stays matched until both are gone.
  data.SetMatchedPair(3, 100);
  data.SetMatchedPair(3, 300);  // the first pair of a downloaded one stays
  EXPECT_FALSE(data.IsMatchedLXTxn(300));
  EXPECT_EQ(data.DeleteMatchedPair(1), 0);
  // The pair is gone already, and deleting it again still answers 0. It must not count 100 down a
  // second time, since the pair of downloaded transaction 3 still holds it.
  EXPECT_EQ(data.DeleteMatchedPair(1), 0);
  EXPECT_TRUE(data.IsMatchedLXTxn(100));
  EXPECT_EQ(data.DeleteMatchedPair(3), 0);
  EXPECT_FALSE(data.IsMatchedLXTxn(100));
  EXPECT_TRUE(data.GetMatchedPairs().empty());
  data.SetMatchedPair(4, 400);
  data.ClearMatchState();
  EXPECT_FALSE(data.IsMatchedLXTxn(400));
}

TEST_F(WorkflowDataTest, ThePartialLimitComesFromTheIniElseTheConfigurationOnce) {
  struct Case {
    const char* ini;  // null: absent
    const char* configuration;
    uint32_t limit;
  };
  // A limit of 0 or 1 turns into 5, whichever place it comes from. An INI value of "0" stops the
  // search, so the configuration's "9" is not used, while "-1" counts as absent and lets "7"
  // through. Configuration text is read up to the first character that is no digit: "12abc" gives
  // 12, and " +8" gives 8.
  const Case kCases[] = {
      {nullptr, nullptr, 5},  {"3", nullptr, 3},   {"0", "9", 5},
      {"1", nullptr, 5},      {"-1", "7", 7},      {nullptr, "1", 5},
      {nullptr, "12abc", 12}, {nullptr, "abc", 5}, {nullptr, " +8", 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "-") + " / " +
                 (c.configuration ? c.configuration : "-"));
    SetIni(c.ini);
    SetConfiguration(c.configuration);
    // The reset has to come after both settings are written and before the limit is read, or the
    // case would get the limit of the one before it.
    ResetPartialTxnToShowForTest();
    Host::TakeLogLines();
    EXPECT_EQ(GetNumberOFPartialTxnToShow(), c.limit);
    // Just the text without a leading number is logged as unreadable; an absent configuration
    // value falls back to 5 silently.
    bool unreadable = c.configuration && std::string(c.configuration) == "abc";
    EXPECT_EQ(Host::LogContains("AOLB::GetNumberOFPartialTxnToShow::Unable to read DCE flag"),
              unreadable);
  }
  // The last case left " +8" in the configuration, so a limit of 3 also shows that the INI goes
  // first. Register ids 0, 1 and 2 are taken and the fourth pair is refused.
  SetIni("3");
  ResetPartialTxnToShowForTest();
  COLBWorkflowData data;
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(data.SetPartiallyMatchedPair(1, i), 0);
  EXPECT_EQ(data.SetPartiallyMatchedPair(1, 3), kWorkflowUnexpected);
  SetIni("10");  // read once: later changes wait for the next process
  EXPECT_EQ(GetNumberOFPartialTxnToShow(), 3u);
}

}  // namespace
