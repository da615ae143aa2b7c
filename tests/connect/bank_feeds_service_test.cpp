// The bank-feeds service client's documents: the transactions reply (UTF-16 JSON) into the
// workflow data, the status update's request and reply. A missing bridge is a failed call.
#include "connect/bank_feeds_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "bankfeeds/model/workflow_data.h"
#include "support/module_fixture.h"

namespace {

// Feeds hand-written JSON to the reply parsers and checks what reaches the workflow data, then
// checks the text of the status request. Replies with transactions are UTF-16, so Wide converts
// the test text first, while status replies are passed as they are. Parsing adds to data_ and does
// not undo what a failed reply has already added, so a test that needs an empty start clears it.
class BankFeedsServiceTest : public LxTest::ModuleFixture {
 protected:
  static std::u16string Wide(const std::string& utf8) { return Util::Utf8ToUtf16(utf8); }

  // One element of the reply. The name is sent as a JSON escape, so the parser itself has to
  // decode it; withMemo set to false leaves the member out altogether instead of sending it empty.
  static std::string Txn(const std::string& id, const std::string& posted = "2027-03-01T10:00:00",
                         const std::string& type = "1", bool withMemo = true) {
    return "{\"transactionType\":\"" + type + "\",\"postedDate\":\"" + posted +
           "\",\"transDate\":\"2027-02-28\",\"amount\":\"-12.50\",\"checkNum\":\"101\"," +
           (withMemo ? "\"memo\":\"m\"," : "") +
           "\"name\":\"Caf\\u00e9 Z\",\"accountName\":\"\",\"transactionId\":\"" + id + "\"}";
  }

  std::vector<CDownloadedTxnItem> Items() const {
    std::vector<CDownloadedTxnItem> items;
    data_.GetDownloadedTxnList(items);
    return items;
  }

  // Mutable because Items is const and still has to pass it to GetDownloadedTxnList.
  mutable COLBWorkflowData data_;
};

}  // namespace

TEST_F(BankFeedsServiceTest, TransactionsReplyFillsItemsUnderStableIds) {
  // Three elements, two identifiers: the second A1 takes the place of the first and keeps its id
  // 2. B2's posting date is cut to 9 characters, which leaves the date unset but does not fail the
  // read.
  ASSERT_TRUE(ParseIdxTransactions(
      Wide("[" + Txn("A1") + "," + Txn("B2", "2027-03-0") + "," + Txn("A1") + "]"), data_));
  std::vector<CDownloadedTxnItem> items = Items();
  ASSERT_EQ(items.size(), 2u) << "the repeated id replaced its item";
  EXPECT_EQ(items[0].id, 2) << "the first id of an empty map";
  EXPECT_EQ(items[1].id, 3);
  EXPECT_EQ(items[0].postingDate, DateType32(3, 1, 2027)) << "the first 10 characters";
  EXPECT_TRUE(items[1].postingDate.IsNull()) << "9 characters leave it unset";
  EXPECT_EQ(items[0].date, DateType32(2, 28, 2027));
  EXPECT_EQ(items[0].amount.ToCents(), -1250);
  EXPECT_STREQ(items[0].payee.c_str(), "Caf\xe9 Z") << "the ANSI code page";
  EXPECT_STREQ(items[0].serviceTransactionId.c_str(), "A1");

  EXPECT_TRUE(ParseIdxTransactions(Wide("[]"), data_)) << "an empty array adds nothing";
  EXPECT_FALSE(ParseIdxTransactions(u"", data_));
}

TEST_F(BankFeedsServiceTest, BadElementsFailTheReadAndKeepWhatCameBefore) {
  struct Case {
    const char* what;
    std::string reply;
    size_t kept;
  };
  // Elements are stored as they are read: with the third one bad, the first two stay although the
  // call returns false. The caller has to go by the result, not by whether items arrived.
  const Case kCases[] = {
      {"a third element without memo",
       "[" + Txn("1") + "," + Txn("2") + "," + Txn("3", "2027-03-01", "1", false) + "]", 2},
      {"a type of 3.5", "[" + Txn("4", "2027-03-01", "3.5") + "]", 0},
      {"a type out of range", "[" + Txn("5", "2027-03-01", "40000") + "]", 0},
      {"damaged JSON", "[{\"transactionType\":", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Items and log lines outlast a round, so both are cleared; otherwise a case could pass on
    // what the case before it left.
    data_.ClearDownloadedTxns();
    Host::TakeLogLines();
    EXPECT_FALSE(ParseIdxTransactions(Wide(c.reply), data_));
    EXPECT_EQ(Items().size(), c.kept);
    EXPECT_TRUE(Host::LogContains("IDX::CBankFeedsService::Unable to parse json response"));
  }
}

TEST_F(BankFeedsServiceTest, StatusUpdateRequestAndReply) {
  EXPECT_EQ(BuildIdxStatusRequest({}, 2), "[]");
  // A quote inside an identifier has to be escaped, or it would end the JSON string early.
  EXPECT_EQ(BuildIdxStatusRequest({Util::TString("a\"b"), Util::TString("c")}, 5),
            "[{\"transactionId\":\"a\\\"b\",\"transactionStatus\":5},"
            "{\"transactionId\":\"c\",\"transactionStatus\":5}]");
  std::vector<int16_t> statuses;
  // The unknown member x is ignored, but an element without transactionStatus fails the reply, as
  // the last check shows.
  ASSERT_TRUE(ParseIdxStatusReply("[{\"transactionStatus\":2,\"x\":1},{\"transactionStatus\":0}]",
                                  statuses));
  EXPECT_EQ(statuses, (std::vector<int16_t>{2, 0}));
  statuses.clear();
  EXPECT_FALSE(ParseIdxStatusReply("[{\"other\":1}]", statuses));
}

TEST_F(BankFeedsServiceTest, WithoutTheBridgeNothingIsDownloadedOrUpdated) {
  CBankFeedsService service;
  // -1 is turned down before the line announcing a download is logged.
  EXPECT_FALSE(service.DownloadTransactions(-1, 1, data_));
  EXPECT_FALSE(Host::LogContains("IDX::DownloadTransactions starts")) << "nothing for -1";
  EXPECT_FALSE(service.UpdateIdxTransactionState({Util::TString("a")}, 2));
}
