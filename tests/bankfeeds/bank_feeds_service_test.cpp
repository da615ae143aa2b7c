// The bank-feeds service client's documents: the transactions reply (UTF-16 JSON) into the
// workflow data, the status update's request and reply. A missing bridge is a failed call.
#include "bankfeeds/service/bank_feeds_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "centre/model/center_data.h"
#include "connect/rest_client.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"

namespace {

class BankFeedsServiceTest : public LxTest::ModuleFixture {
 protected:
  static std::u16string Wide(const std::string& utf8) { return Util::Utf8ToUtf16(utf8); }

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

  mutable COLBWorkflowData data_;
};

}  // namespace

TEST_F(BankFeedsServiceTest, TransactionsReplyFillsItemsUnderStableIds) {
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
  const Case kCases[] = {
      {"a third element without memo",
       "[" + Txn("1") + "," + Txn("2") + "," + Txn("3", "2027-03-01", "1", false) + "]", 2},
      {"a type of 3.5", "[" + Txn("4", "2027-03-01", "3.5") + "]", 0},
      {"a type out of range", "[" + Txn("5", "2027-03-01", "40000") + "]", 0},
      {"damaged JSON", "[{\"transactionType\":", 0},
      {"an object for the list", "{\"a\":" + Txn("6") + "}", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    data_.ClearDownloadedTxns();
    Host::TakeLogLines();
    EXPECT_FALSE(ParseIdxTransactions(Wide(c.reply), data_));
    EXPECT_EQ(Items().size(), c.kept);
    EXPECT_TRUE(Host::LogContains("IDX::CBankFeedsService::Unable to parse json response"));
  }
}

TEST_F(BankFeedsServiceTest, RepliesAreMeasuredBeforeTheyAreRead) {
  // A transaction with a member nesting to the given depth in all (the list is level 1).
  auto nested = [](int depth) {
    std::string txn = Txn("9");
    txn.insert(1, "\"extra\":" + std::string(depth - 2, '[') + std::string(depth - 2, ']') + ",");
    return "[" + txn + "]";
  };
  ASSERT_TRUE(ParseIdxTransactions(Wide(nested(16)), data_));
  EXPECT_EQ(Items().size(), 1u);
  std::vector<int16_t> statuses;
  struct Case {
    const char* what;
    std::string reply;
  };
  const Case kCases[] = {{"17 levels", nested(17)}, {"100,000 levels", std::string(100000, '[')}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Host::TakeLogLines();
    EXPECT_FALSE(ParseIdxTransactions(Wide(c.reply), data_));
    EXPECT_TRUE(Host::LogContains(
        "IDX::CBankFeedsService::the transactions reply is not read: it nests deeper than 16"));
    EXPECT_FALSE(ParseIdxStatusReply(c.reply, statuses));
    EXPECT_TRUE(Host::LogContains("the status reply is not read"));
    COLBCenterData center;
    EXPECT_FALSE(ParseIdxAccount(c.reply, center));
    EXPECT_FALSE(ParseIdxAccounts(c.reply, center));
    EXPECT_TRUE(Host::LogContains("the accounts reply is not read"));
  }
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(BankFeedsServiceTest, StatusUpdateRequestAndReply) {
  EXPECT_EQ(BuildIdxStatusRequest({}, 2), "[]");
  EXPECT_EQ(BuildIdxStatusRequest({Util::TString("a\"b"), Util::TString("c")}, 5),
            "[{\"transactionId\":\"a\\\"b\",\"transactionStatus\":5},"
            "{\"transactionId\":\"c\",\"transactionStatus\":5}]");
  std::vector<int16_t> statuses;
  ASSERT_TRUE(ParseIdxStatusReply("[{\"transactionStatus\":2,\"x\":1},{\"transactionStatus\":0}]",
                                  statuses));
  EXPECT_EQ(statuses, (std::vector<int16_t>{2, 0}));
  statuses.clear();
  EXPECT_FALSE(ParseIdxStatusReply("[{\"other\":1}]", statuses));
}

TEST_F(BankFeedsServiceTest, WithoutTheBridgeNothingIsDownloadedOrUpdated) {
  CBankFeedsService service;
  EXPECT_FALSE(service.DownloadTransactions(-1, 1, data_));
  EXPECT_FALSE(Host::LogContains("IDX::DownloadTransactions starts")) << "nothing for -1";
  EXPECT_FALSE(service.UpdateIdxTransactionState({Util::TString("a")}, 2));
}

namespace {

// The bank-feeds service on the loopback interface: the front-end bridge reaches it over HTTPS
// at the address of the data INI, trusting the test CA.
class BankFeedsLoopbackTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    SetData("WebServices", "TrustedRootsFile", server_.CaFile());
    SetData("BankFeedsService", "Address",
            "https://localhost:" + std::to_string(server_.Port()) + "/");
    SetNetBridgeFolder(LX_LIB_DIR);
  }
  void TearDown() override {
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    SetFeatBridgeFolder(LX_LIB_DIR);
    ModuleFixture::TearDown();
  }
  static void SetData(const char* section, const char* key, const std::string& value) {
    _UtilWritePrivateProfileString(section, key, value.c_str(), GetLXDataIniFileName());
  }
  static std::string Account(const std::string& recNum, const std::string& bankId = "19501",
                             const std::string& provider = "p1") {
    return "{\"coaRecNum\":\"" + recNum +
           "\",\"lastTransactionDate\":\"2027-03-01\",\"balance\":\"1234.56\","
           "\"bankName\":\"Caf\\u00e9 Bank\",\"accountType\":\"CHECKING\","
           "\"maskedAccountNum\":\"xxxx6789\",\"bankId\":\"" +
           bankId + "\",\"numTxnsToReview\":3,\"providerId\":\"" + provider +
           "\",\"fdpAccountId\":\"fdp-" + recNum + "\"}";
  }

  std::vector<COLBIdxAccountItem> Idx() const {
    std::vector<COLBIdxAccountItem> accounts;
    centre_.GetIdxAccounts(accounts);
    return accounts;
  }

  static constexpr char kAnchor = 0;
  LxTest::OfxServer server_;
  COLBWorkflowData workflow_;
  COLBCenterData centre_;
};

}  // namespace

TEST_F(BankFeedsLoopbackTest, AccountsAreReadAndReplacedByTheirId) {
  server_.SetAnswer("/v1/accounts", 200, "application/json",
                    "[" + Account("7") + "," + Account(" 8xyz", "", "") + "]");
  CBankFeedsService service;
  ASSERT_TRUE(service.ReadOnlineAccounts(centre_));
  ASSERT_EQ(Idx().size(), 2u);
  const COLBIdxAccountItem first = Idx()[0];
  EXPECT_EQ(first.coaRecNum, 7);
  EXPECT_STREQ(first.bankName.c_str(), "Caf\xE9 Bank") << "UTF-16 into the host's code page";
  EXPECT_EQ(first.lastTransactionDate, DateType32(3, 1, 2027));
  EXPECT_EQ(first.numTxnsToReview, 3u);
  EXPECT_STREQ(first.fdpAccountId.c_str(), "fdp-7");
  const COLBIdxAccountItem second = Idx()[1];
  EXPECT_EQ(second.coaRecNum, 8) << "what follows the digits is ignored";
  EXPECT_EQ(second.bankId, 0) << "an empty bank id";
  EXPECT_TRUE(second.providerId.IsEmpty());
  EXPECT_STREQ(second.fdpAccountId.c_str(), "fdp- 8xyz");

  server_.SetAnswer("/v1/accounts/7", 200, "application/json", Account("7"));
  ASSERT_TRUE(service.ReadOnlineAccount(7, centre_));
  ASSERT_EQ(Idx().size(), 2u) << "replaced, not added";
  EXPECT_TRUE(Idx()[0].fdpAccountId.IsEmpty()) << "a single read has 8 members";
}

TEST_F(BankFeedsLoopbackTest, EachAnswerOfTheServiceGivesItsResult) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool read;
    size_t kept;
    const char* logged;
  };
  const Case kCases[] = {
      {"empty reply", 200, "", true, 0, nullptr},
      {"server error", 500, "oops", false, 0, nullptr},
      {"damaged JSON", 200, "[{\"coaRecNum\":", false, 0, "ParseGetAllAccountsJsonResponse failed"},
      {"no record number", 200, "[" + Account("") + "]", false, 0,
       "ParseGetAllAccountsJsonResponse"},
      {"beyond 32 bits", 200, "[" + Account("1") + "," + Account("4294967296") + "]", false, 1,
       "ParseGetAllAccountsJsonResponse failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    centre_.ClearIdxAccounts();
    Host::TakeLogLines();
    server_.SetAnswer("/v1/accounts", c.status, "application/json", c.body);
    EXPECT_EQ(CBankFeedsService().ReadOnlineAccounts(centre_), c.read);
    EXPECT_EQ(Idx().size(), c.kept) << "what came before a bad one stays";
    if (c.logged) {
      EXPECT_TRUE(Host::LogContains(c.logged));
    }
  }
}

TEST_F(BankFeedsLoopbackTest, TransactionsAndStatusUpdatesTravelToTheService) {
  server_.SetAnswer(
      "/v1/transactions", 200, "application/json",
      "[{\"transactionType\":\"1\",\"postedDate\":\"2027-03-01\",\"transDate\":\"2027-03-01\","
      "\"amount\":\"-12.50\",\"checkNum\":\"\",\"memo\":\"m\",\"name\":\"Z\\u00fcrich Caf\\u00e9\","
      "\"accountName\":\"\",\"transactionId\":\"t-1\"}]");
  CBankFeedsService service;
  ASSERT_TRUE(service.DownloadTransactions(7, 19501, workflow_));
  std::vector<CDownloadedTxnItem> items;
  workflow_.GetDownloadedTxnList(items);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_FALSE(server_.Requests().empty());
  EXPECT_EQ(server_.Requests().back().path, "/v1/transactions?account=7&bid=19501");

  server_.SetAnswer("/v1/transactions/status", 200, "application/json",
                    "[{\"transactionStatus\":2}]");
  EXPECT_TRUE(service.UpdateIdxTransactionState({Util::TString("t-1")}, 2));
  EXPECT_EQ(server_.Requests().back().body,
            "[{\"transactionId\":\"t-1\",\"transactionStatus\":2}]");
  server_.SetAnswer("/v1/transactions/status", 200, "application/json",
                    "[{\"transactionStatus\":0}]");
  EXPECT_FALSE(service.UpdateIdxTransactionState({Util::TString("t-1")}, 2)) << "status 0";
  server_.SetAnswer("/v1/transactions/status", 503, "text/plain", "busy");
  EXPECT_FALSE(service.UpdateIdxTransactionState({Util::TString("t-1")}, 5));
  server_.SetAnswer("/v1/transactions", 200, "application/json", "[{\"transactionType\":");
  EXPECT_FALSE(service.DownloadTransactions(7, 19501, workflow_)) << "damaged JSON";

  SetData("BankFeedsService", "Address", "");
  size_t before = server_.Requests().size();
  EXPECT_FALSE(service.DownloadTransactions(7, 19501, workflow_)) << "no address: not sent";
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(BankFeedsLoopbackTest, TheRealmIdComesFromTheFeaturesBridge) {
  SetFeatBridgeFolder(LX_LIB_DIR);
  EXPECT_EQ(CBankFeedsService::GetRealmId(), "");
  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("REALM_ID", "9130350").Succeeded());
  EXPECT_EQ(CBankFeedsService::GetRealmId(), "9130350");
  SetFeatBridgeFolder(dir_.File("nowhere"));
  EXPECT_EQ(CBankFeedsService::GetRealmId(), "") << "no bridge";
}
