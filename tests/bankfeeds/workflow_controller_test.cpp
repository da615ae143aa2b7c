// The workflow controller over a company file and the stand-in bridge: the dispatch of the front
// end's commands through its buffer, the open of an account under its right and locks, the
// pushes that reach the bridge after the command returned, and the matching commands with
// their effect on the store of downloaded transactions and the register, all or nothing.
#include "bankfeeds/workflow/workflow_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/oleauto.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/trancore.h"
#include "host/utilcore/ini.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"
#include "hostenv/tracking.h"

#include "accounts/account_queries.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "lxonline/entry_points.h"
#include "matching/matching_fixture.h"
#include "support/ofx_server.h"

namespace LxTest {
namespace {

// A reply as the front end reads it, the block freed after.
struct Reply {
  long result = 0;
  std::string text;
  uint32_t size = 0;
  // True when the command left both the block and its size as they were sent. An echoed argument
  // has the same text but is not untouched.
  bool untouched = false;
};

// Plays the front end's side of one command: the argument goes in through the buffer and the
// answer comes back through the same buffer.
Reply Send(const char* command, const std::string& argument) {
  // A size no reply has: a block freed and allocated again may come back at the same address,
  // so the size tells a reply from a buffer left as it was.
  constexpr uint32_t kSentSize = 0xFFFFFFFFu;
  _stXMLData buffer;
  // The extra byte holds the terminating zero. The block comes from the COM task allocator because
  // the buffer changes hands with the command, and whichever block is in it afterwards is released
  // with the matching call.
  buffer.data = static_cast<char*>(CoTaskMemAlloc(argument.size() + 1));
  std::memcpy(buffer.data, argument.c_str(), argument.size() + 1);
  buffer.size = kSentSize;
  char* sent = buffer.data;
  Reply reply;
  reply.result = LXOLBWorkflow_ExecuteCmd(command, &buffer);
  reply.untouched = buffer.data == sent && buffer.size == kSentSize;
  // A null pointer is read as an empty text, since building a string from null is undefined.
  reply.text = buffer.data ? buffer.data : "";
  reply.size = buffer.size;
  // Frees the pointer found after the command, not the one sent, as the command may have put
  // another block in its place. Freeing null does nothing.
  CoTaskMemFree(buffer.data);
  return reply;
}

// Builds the list argument of the batch commands: ids 7 and 9 give
// <Values><List><Id>7</Id><Id>9</Id></List></Values>. The ids go in as they are, without escaping
// or a number check, which lets a test pass "x" on purpose.
std::string Values(const std::vector<std::string>& ids) {
  std::string doc = "<Values><List>";
  for (const std::string& id : ids) doc += "<Id>" + id + "</Id>";
  return doc + "</List></Values>";
}

class WorkflowControllerTest : public MatchingFixture {
 protected:
  // The base fixture goes first, because the accounts and the name are made with its helpers. The
  // controller is a single instance, so any one left over is deleted before this test configures
  // the bridge folder.
  void SetUp() override {
    MatchingFixture::SetUp();
    COLBWorkflowMasterController::DeleteInstance();
    SetNetBridgeFolder(LX_LIB_DIR);
    checking_ = MakeAccount("Checking");
    rent_ = MakeAccount("Rent", kAccntTypeExpense);
    landlord_ = MakeName("Harbor Rentals");
  }
  void TearDown() override {
    // Messages still queued are delivered while the controller exists. Deleting it first would
    // leave posted notices to run after their target had gone.
    Host::PumpMessages();
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }

  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }
  // Dereferences the pointer without a check, so tests call this only once an open has succeeded.
  static COLBWorkflowData& Data() { return *Controller().GetWorkflowData(); }

  uint32_t Stored(DateType32 date, int64_t cents, const char* payee, const char* number = "",
                  int16_t type = 1) {
    // Downloaded rows and register lines of these tests share their units: amounts in cents,
    // negative for money going out, so -85000 is a payment of 850.00.
    OnlineStmtTxTag row = MatchingFixture::Row(date, cents, payee, type, number);
    DMOnlineBanking::IDBOnlineBankingTxn record;
    CopyTransactionToRecord(&row, CAccnt(checking_), &record);
    record.SetStatementId(77);
    // The bank's id is derived from the row's own id, so two rows of equal date, amount and payee
    // still differ.
    record.SetFitid(("FIT" + std::to_string(row.TxnId)).c_str());
    EXPECT_GE(record.Add().GetCode(), 0);
    // The returned id is the key for StoredState and, written as text, the argument of the
    // commands.
    return row.TxnId;
  }
  // Reads the store directly and not the open review, so it shows what was really saved. The -1
  // stands for a row that cannot be loaded, which is how a deletion is recognised.
  static int16_t StoredState(uint32_t id) {
    DMOnlineBanking::IDBOnlineBankingTxn record;
    if (!record.Load(id).Succeeded()) return -1;
    return record.GetMatchedStateType();
  }
  // Opens the review of whichever account checking_ names at the moment. The document is kept
  // whatever the result, so a failed test can print it.
  long Open() {
    Util::TString document;
    long result = Controller().OpenWorkflowForAccount(std::to_string(checking_).c_str(), document);
    document_ = document.c_str();
    return result;
  }

  int32_t checking_ = 0;
  int32_t rent_ = 0;
  int32_t landlord_ = 0;
  std::string document_;
};

// Covers three outcomes: an unknown command leaves the buffer alone, a failing command puts its
// error text there, and a successful one its answer.
TEST_F(WorkflowControllerTest, CommandsAreAnsweredInTheBufferWithTheirCodesAndTexts) {
  ASSERT_EQ(Open(), 0);
  struct Case {
    const char* command;
    const char* argument;
    long result;
    const char* reply;
    bool untouched;
  };
  // The cases run in order on one open workflow. SetChangedLXNames therefore stands before the
  // query that answers "true", while the classes, which no case touches, answer "false". The code
  // -103 alone does not mean an unknown command: ReadAllAliases returns it too, but with a text.
  const Case kCases[] = {
      {"NoSuchCommand", "kept", -103, "kept", true},
      {"", "kept", -103, "kept", true},
      {nullptr, "kept", -103, "kept", true},
      {"SetChangedLXNames", "echoed", 0, "echoed", false},
      {"didlxnameschange", "", 0, "true", false},  // names compare without letter case
      {"DidLXClassesChange", "", 0, "false", false},
      {"ReadAllAliases", "x", -103, "An unexpected error occurred.", false},
      {"AcceptMatch", "", -105, "An unexpected error occurred.", false},
      {"AcceptMatch", "999", -116, "Error: LX Match not found", false},
      {"ManualMatchLXTransactionToDownloadedTransaction", "12 34", -105,
       "An unexpected error occurred.", false},
      {"UnmatchDownloadedTransaction", "abc", -118, "Error: Invalid Downloaded Txn ItemID", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command ? c.command : "(null)");
    Reply r = Send(c.command, c.argument);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.text, c.reply);
    EXPECT_EQ(r.untouched, c.untouched);
    if (!c.untouched) {
      // The reported size includes the terminating zero, so the answer "true" has size 5.
      EXPECT_EQ(r.size, std::strlen(c.reply) + 1);
    }
  }
  Host::TakeLogLines();
  // Called directly because Send always supplies a buffer. The log is emptied just before, so the
  // line found below comes from this call.
  EXPECT_EQ(LXOLBWorkflow_ExecuteCmd("DidLXNamesChange", nullptr), -105);
  EXPECT_TRUE(Host::LogContains("CopyFromXmlBuffer - error:\nNull data buffer received."));

  struct Text {
    long code;
    const char* text;
  };
  // Codes without a text of their own share one description. The row for -100 leaves its text
  // empty, and the loop fills in that shared description.
  for (const Text& t : {Text{0, "No error"}, Text{-121, "Error: LX and OLB Not Matched"},
                        Text{-155, "Missing error description"},
                        Text{-212, "Missing error description"}, Text{-100, ""}}) {
    SCOPED_TRACE(t.code);
    std::string expected = t.code == -100 ? "Missing error description" : t.text;
    EXPECT_EQ(COLBWorkflowMasterController::GetErrorText(t.code).c_str(), expected);
  }
  EXPECT_STREQ(Controller().GetHelpId("addmultiple").c_str(), "HAP_OLB_ADD_MULTIPLE_WINDOW");
  // A window name that is not known falls back to the page of the centre instead of giving an
  // empty id.
  EXPECT_STREQ(Controller().GetHelpId("nothing").c_str(), "HAP_OLB_ONLINE_BANKING_CENTER");
}

TEST_F(WorkflowControllerTest, AHostErrorTextAnswersOnlyTheCommandThatMetIt) {
  ASSERT_EQ(Open(), 0);
  Data().SetLastErrorText("The host refused the save.");
  // The stored host text takes the place of the command's own error text for one answer. The same
  // command sent again shows its usual text, which proves that the first answer used the stored
  // one up.
  EXPECT_EQ(Send("AcceptMatch", "5").text, "The host refused the save.");
  EXPECT_EQ(Send("AcceptMatch", "5").text, "Error: LX Match not found");
}

TEST_F(WorkflowControllerTest, OpeningTakesTheRightAndTheReconcileLockAndAnswersTheDocument) {
  // The row and the register line have the same amount and lie one day apart, so the open itself
  // pairs them. The pair is read back below without any command having been sent.
  uint32_t row = Stored(Day(-5), -85000, "HARBOR RENTALS");
  uint32_t rent = MakeTxn(checking_, Day(-6), -85000, landlord_);
  ASSERT_EQ(Open(), 0);
  EXPECT_NE(document_.find("<OLBWorkflowDataType"), std::string::npos) << document_;
  EXPECT_TRUE(Controller().HoldsReconcileLock());
  int32_t lx = 0;
  // Fatal on failure, because the id in lx means something only when the lookup answered 0.
  ASSERT_EQ(Data().GetMatchedLXTxnID(static_cast<int32_t>(row), lx), 0);
  EXPECT_EQ(lx, static_cast<int32_t>(rent));

  // Another user cannot reconcile the account while it is open, and can once it closed.
  Controller().CleanUp();
  // The company is reopened for several users so that a second session can compete for the lock.
  // The workflow was cleaned up first and is opened anew on the reopened file.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  ASSERT_EQ(Open(), 0);
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  // Acquired while acting as bob. A refused lock comes back as null, and a granted one is released
  // when the pointer is reset or goes out of scope.
  std::unique_ptr<CReconcileLock> theirs(AcquireReconcileFeatureLock(CAccnt(checking_), false));
  Host::ActAsSession("");
  EXPECT_FALSE(theirs);
  Controller().CleanUp();
  Host::ActAsSession(bob);
  theirs.reset(AcquireReconcileFeatureLock(CAccnt(checking_), false));
  // The same request that failed during the review now succeeds, so the clean-up released the
  // lock.
  EXPECT_TRUE(theirs);
  Host::ActAsSession("");
  // Now the account is theirs: the open is refused and keeps no lock.
  EXPECT_EQ(Open(), kWorkflowCannotLockAccount);
  // A refused open must not leave a lock behind, or the account would stay blocked for others with
  // no review open.
  EXPECT_FALSE(Controller().HoldsReconcileLock());
  Host::ActAsSession(bob);
  // Released while still acting as bob, the session that acquired it.
  theirs.reset();
  Host::ActAsSession("");

  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, false));
  // Bob's lock is already gone at this point, so the refusal can only come from the missing right.
  // The separate code lets a caller tell the two apart.
  EXPECT_EQ(Open(), kWorkflowNoRight);
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, true));
}

// A reconcile lock the company file will not write is the file's refusal, not another user's:
// the open, the console's review and its recording say so.
TEST_F(WorkflowControllerTest, AnOpenWhoseLockTheFileRefusesIsAWriteRefused) {
  Stored(Day(-5), -85000, "HARBOR RENTALS");
  MakeTxn(checking_, Day(-6), -85000, landlord_);
  // Taken before the refusal is armed, as the reference for showing that three failed attempts
  // leave no trace in the file.
  const std::string before = Host::CompanyDigest();
  Host::RefuseWritesTo("mu_locks");
  EXPECT_EQ(Open(), kWorkflowWriteRefused);
  EXPECT_FALSE(Controller().HoldsReconcileLock());
  // The review and the recording are called without an open workflow, and each reports the lock's
  // failure with the same code as the open.
  EXPECT_EQ(LXBFeedsReview(checking_, "AcceptMultipleMatches", "", nullptr, nullptr),
            kWorkflowWriteRefused);
  EXPECT_EQ(LXBFeedsRecordRows(checking_, 0, "", "", nullptr, nullptr, nullptr),
            kWorkflowWriteRefused);
  // Proves that writes to the table were really attempted and refused. Without this, the three
  // codes could have come from some earlier check.
  EXPECT_GT(Host::RefusedTableWrites(), 0);
  Host::RefuseWritesTo("");
  EXPECT_EQ(Host::CompanyDigest(), before);
  // Once the refusal is lifted the same open succeeds, so the failures left no half-open state in
  // the controller.
  EXPECT_EQ(Open(), 0);
}

TEST_F(WorkflowControllerTest, PushesReachTheBridgeAfterTheCommandAndOnlyWhileTheListIsShown) {
  ASSERT_EQ(Open(), 0);
  // The controller keeps this as a flag. The deferred pushes depend on it, as the second half of
  // the test shows.
  Controller().SetTransactionsListFormOpen(true);
  Host::TakeLogLines();
  Send("DidLXNamesChange", "");
  // The notice with "TRUE" goes out during the command, the empty one only when messages are
  // pumped. The check between the two must stay before the pump, or it could not tell immediate
  // from deferred.
  EXPECT_TRUE(
      Host::LogContains("NetBridge: HandleOLBWorkflowDataChange ChangeFromWithin \"TRUE\""));
  EXPECT_FALSE(Host::LogContains("ChangeFromWithin \"\""));
  Host::PumpMessages();
  EXPECT_TRUE(Host::LogContains("NetBridge: HandleOLBWorkflowDataChange ChangeFromWithin \"\""));

  // A refresh sends the whole document, or "EnableOnly" without loading.
  Host::TakeLogLines();
  // The two posts differ only in the second argument: false sends the document, true sends
  // "EnableOnly". Both stay in the queue until the pump, so both texts are looked for afterwards.
  Controller().PostRefreshUINotification(false, false);
  Controller().PostRefreshUINotification(false, true);
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));
  EXPECT_TRUE(Host::LogContains("HandleOLBWorkflowNotification \"\" \"EnableOnly\""));

  // With the list closed, the queued notices find nobody to tell.
  Controller().SetTransactionsListFormOpen(false);
  Host::TakeLogLines();
  Send("DidLXNamesChange", "");
  Controller().PostRefreshUINotification(false, false);
  Host::PumpMessages();
  // The command still ran and the posts were still made. Only their delivery is dropped, so
  // closing the list is enough to silence notices queued later.
  EXPECT_FALSE(Host::LogContains("ChangeFromWithin \"\""));
  EXPECT_FALSE(Host::LogContains("HandleOLBWorkflowNotification"));
}

TEST_F(WorkflowControllerTest, AcceptingClearsTheRegisterLineAndSettlesTheRowOnce) {
  // The row and the register line agree in amount and check number, so the open pairs them and
  // AcceptMatch needs only the row's id.
  uint32_t row = Stored(Day(-5), -85000, "HARBOR RENTALS", "1042", 10);
  uint32_t rent = MakeTxn(checking_, Day(-6), -85000, landlord_, "1042");
  ASSERT_EQ(Open(), 0);
  Reply r = Send("AcceptMatch", std::to_string(row));
  ASSERT_EQ(r.result, 0) << r.text;
  // One accept changes three places: the register line, the stored row and the open review. Each
  // is checked by its own route, since a partial success would otherwise go unseen.
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  CDownloadedTxnItem gone;
  EXPECT_EQ(Data().GetDownloadedTxnByID(static_cast<int32_t>(row), gone),
            kWorkflowDownloadedNotFound);
  // Accepted once: a second accept is refused (its register line has left the candidates), and
  // a new open finds no row.
  std::string after = Host::CompanyDigest();
  // The digest taken after the first accept is compared again after this refusal, so the second
  // attempt is shown to write nothing at all.
  EXPECT_EQ(Send("AcceptMatch", std::to_string(row)).result, -119);
  EXPECT_EQ(Host::CompanyDigest(), after);
  ASSERT_EQ(Open(), 0);
  EXPECT_TRUE(Data().GetDownloadedTxns()->GetItems().empty());
}

TEST_F(WorkflowControllerTest, AnAcceptThatMeetsAWriteFailureLeavesStoreAndRegisterAsTheyWere) {
  uint32_t row = Stored(Day(-5), -85000, "HARBOR RENTALS");
  uint32_t rent = MakeTxn(checking_, Day(-6), -85000, landlord_);
  // Each round lets the next write fail: n = 1 breaks the first write, n = 2 the second, and so
  // on. The loop ends at the first n beyond the writes an accept makes, so it covers every write
  // without knowing their number.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Open(), 0);
    // Taken after the open and before the failure is armed, so writes made by the open itself
    // count neither towards n nor as a difference.
    std::string before = Host::CompanyDigest();
    Host::FailNthWrite(n);
    long result = Controller().AcceptDownloadedTxnMatch(static_cast<int32_t>(row),
                                                        static_cast<int32_t>(rent), false);
    // Read before the injection is switched off. The flag, not the result, decides whether the
    // round was a failure round.
    bool failed = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (!failed) {
      EXPECT_EQ(result, 0);
      break;
    }
    EXPECT_NE(result, 0);
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_EQ(Target(rent).GetClearedState(), kClearedNot);
    EXPECT_EQ(StoredState(row), kMatchStateUnmatched);
    CDownloadedTxnItem kept;
    // The row must also stay in the open review, so that the user can try again without reloading.
    EXPECT_EQ(Data().GetDownloadedTxnByID(static_cast<int32_t>(row), kept), 0);
  }
  // Reached after the round in which no write failed. It shows that the earlier failed rounds did
  // not stop the accept from completing.
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
}

TEST_F(WorkflowControllerTest, MatchingCommandsPairUndoAndDeleteAndABatchReportsAFailure) {
  // Rows a and b each have a register line of the same date and amount. The line meant for c lies
  // six days earlier, and d has no counterpart, so it serves as the failing row of the batch.
  uint32_t a = Stored(Day(-5), -1000, "ACME");
  uint32_t b = Stored(Day(-4), -2000, "BETA");
  uint32_t c = Stored(Day(-3), -3000, "GAMMA");
  uint32_t d = Stored(Day(-2), -4000, "DELTA");
  uint32_t ta = MakeTxn(checking_, Day(-5), -1000);
  uint32_t tb = MakeTxn(checking_, Day(-4), -2000);
  uint32_t other = MakeTxn(checking_, Day(-9), -3000);
  ASSERT_EQ(Open(), 0);
  int32_t lx = 0;
  // The pair must exist before it is undone, otherwise the check after the undo would pass without
  // proving anything.
  ASSERT_EQ(Data().GetMatchedLXTxnID(static_cast<int32_t>(a), lx), 0);

  // The register data of the pair, as the front end shows it beside the row.
  Reply data = Send("GetLXDataForSelectedDownloadedTxnItem", std::to_string(a));
  ASSERT_EQ(data.result, 0) << data.text;
  EXPECT_NE(data.text.find("<LXData>"), std::string::npos) << data.text;

  // Undone, the pair is not found again while the review lasts.
  EXPECT_EQ(Send("UnmatchDownloadedTransaction", std::to_string(a)).result, 0);
  EXPECT_NE(Data().GetMatchedLXTxnID(static_cast<int32_t>(a), lx), 0);

  // Paired by hand, with a line of equal amount; one of another amount is refused.
  EXPECT_EQ(Send("ManualMatchLXTransactionToDownloadedTransaction",
                 std::to_string(c) + ", " + std::to_string(ta))
                .result,
            -121);
  // The argument is the row's id, a comma and the register line's id. The earlier attempt offered
  // a line of 10.00 for a row of 30.00 and got -121. This one has equal amounts and is accepted
  // although the dates differ.
  EXPECT_EQ(Send("ManualMatchLXTransactionToDownloadedTransaction",
                 std::to_string(c) + ", " + std::to_string(other))
                .result,
            0);
  EXPECT_EQ(Target(other).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(StoredState(c), kMatchStateMatched);

  // A batch goes on after a row without a pair, and says it failed.
  Reply batch = Send("AcceptMultipleMatches", Values({std::to_string(d), std::to_string(b)}));
  // Row d comes first in the list and fails, yet b after it is settled. The code of the failure is
  // returned although part of the batch succeeded, so a caller must not read it as "nothing done".
  EXPECT_EQ(batch.result, -116);
  EXPECT_EQ(StoredState(b), kMatchStateMatched);
  EXPECT_EQ(Target(tb).GetClearedState(), kClearedDownloaded);

  // Deleting: an id that is no number deletes nothing, not even the good ones.
  EXPECT_NE(Send("DeleteDownloadedTransactions", Values({std::to_string(d), "x"})).result, 0);
  // The good id stood before the bad one in the list. That d is still stored shows that the ids
  // are checked before any row is deleted.
  EXPECT_EQ(StoredState(d), kMatchStateUnmatched);
  EXPECT_EQ(Send("DeleteDownloadedTransactions", Values({std::to_string(d)})).result, 0);
  EXPECT_EQ(StoredState(d), -1);
  // The line ta lost its pair by the undo and was then refused for c, so neither step may have
  // cleared it.
  EXPECT_EQ(Target(ta).GetClearedState(), kClearedNot);
}

// Accepting every match at once goes on past a refused row: whatever write the file refuses,
// each row is named accepted or refused as the store and the register have it, and the answer
// says whether all, some or none were accepted.
TEST_F(WorkflowControllerTest, AcceptingAllNamesEachRowAcceptedOrRefusedAsTheFileHasIt) {
  // The callback captures nothing, so that it can be passed as a plain function pointer. The text
  // reaches it through the context argument, and each line gets a newline that the search below
  // relies on.
  auto collect = [](void* context, const char* text) {
    *static_cast<std::string*>(context) += std::string(text) + "\n";
  };
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " refused");
    // Every round works on a new account, so rows settled or left over by earlier rounds cannot
    // enter its count. Stored and MakeTxn follow because they use checking_.
    checking_ = MakeAccount(("Checking " + std::to_string(n)).c_str());
    std::vector<uint32_t> rows;
    std::vector<uint32_t> lines;
    for (int i = 0; i < 3; ++i) {
      // The three pairs have the amounts 10.00, 20.00 and 30.00, so each row has exactly one line
      // it can match by amount.
      rows.push_back(Stored(Day(-5 + i), -1000 * (i + 1), "PAYEE"));
      lines.push_back(MakeTxn(checking_, Day(-5 + i), -1000 * (i + 1), landlord_));
    }
    std::string out;
    Host::FailNthWrite(n);
    int32_t status = LXBFeedsReview(checking_, "AcceptMultipleMatches", "", collect, &out);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    size_t accepted = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      bool matched = StoredState(rows[i]) == kMatchStateMatched;
      accepted += matched ? 1 : 0;
      // Both directions are checked: a matched row needs a cleared line, and an unmatched row an
      // uncleared one. This holds even for rows the output does not name.
      EXPECT_EQ(Target(lines[i]).GetClearedState(), matched ? kClearedDownloaded : kClearedNot);
      // The blank and the bracket after the number keep row 12 from being found in the line of row
      // 123.
      size_t at = out.find("row " + std::to_string(rows[i]) + " (");
      if (at == std::string::npos) {
        // A failure early in the review can stop it before any row is handled. Then no row is
        // named, and the status must not claim success.
        EXPECT_NE(status, 0) << "a row not named: the batch did not run\n" << out;
        continue;
      }
      std::string line = out.substr(at, out.find('\n', at) - at);
      EXPECT_NE(line.find(matched ? ": accepted" : ": refused: "), std::string::npos) << line;
    }
    if (!fired) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(accepted, rows.size());
      break;
    }
    // Some refused writes cost no accept, for instance one whose loss the accepts do not depend
    // on. The status then has to be 0, because it speaks of rows and not of writes.
    if (accepted == rows.size()) {
      EXPECT_EQ(status, 0) << "a refused write the accepts did without\n" << out;
    } else if (accepted > 0) {
      EXPECT_EQ(status, kLXBFeedsSomeRefused) << out;
    } else {
      // With nothing accepted, the status is a negative error code and not the one for a partial
      // batch, so a caller can tell "some" from "none".
      EXPECT_LT(status, 0) << out;
      EXPECT_NE(status, kLXBFeedsSomeRefused) << out;
    }
  }
}

TEST_F(WorkflowControllerTest, EveryCommandOfTheFrontEndHasItsHandler) {
  const char* const kCommands[] = {"SetChangedLXNames",
                                   "SetChangedLXAccounts",
                                   "DidLXNamesChange",
                                   "DidLXAccountsChange",
                                   "DidLXClassesChange",
                                   "DidLXPreferencesChange",
                                   "DidLXOpenARTransactionsChange",
                                   "DidLXOpenAPTransactionsChange",
                                   "AcceptMatch",
                                   "AcceptManualMatch",
                                   "AcceptMultipleMatches",
                                   "GetLXDataForSelectedDownloadedTxnItem",
                                   "GetLXDataForPartialTxnForSelectedDownloadedTxnItem",
                                   "UpdateManualMatchTransaction",
                                   "UpdateManualMatchTransactionWithResolve",
                                   "DeleteDownloadedTransactions",
                                   "UnmatchDownloadedTransaction",
                                   "ManualMatchLXTransactionToDownloadedTransaction",
                                   "DeleteOlbLxdtTxnPairOnConfirmedMatchDoneNative",
                                   "CreateTransaction",
                                   "CreateMultipleTransactions",
                                   "CreateTransactionAddMultiple",
                                   "CreateMultipleTransactionsAddMultiple",
                                   "UpdateTransaction",
                                   "AddAlias",
                                   "UpdateAlias",
                                   "DeleteAlias",
                                   "AddLXAliases",
                                   "AddLXAliasesAndApplyDelta",
                                   "UpdateLXAliases",
                                   "EditLXAlias",
                                   "DeleteLXAlias",
                                   "ValidateLXNames",
                                   "setTNARuleToPrefs",
                                   "getTNARulefromPrefs",
                                   "CloseAliasMgmtUI",
                                   "ReadAllAliases",
                                   "ReadAliasesByAliasName",
                                   "ReadAliasesByLXLongName",
                                   "ReadLXNameByAliasName",
                                   "OnUIClose",
                                   "SelectOLBWorkflowWindow",
                                   "DoCloseLXFormOLBWorkflow",
                                   "DoCloseLXFormAddMultiple",
                                   "DoCloseLXFormTransactionList",
                                   "CloseAccSummaryWindow",
                                   "OpenHelp",
                                   "ForceDataRefresh",
                                   "DoForceDataGridRefresh",
                                   "IsZMSMessageNeeded",
                                   "ParseXML",
                                   "GetLXOpenARTransactions",
                                   "GetLXOpenAPTransactions",
                                   "GetFILogoPath",
                                   "GetBankID",
                                   "GetLXClasses",
                                   "GetLXNames",
                                   "GetLXAccounts",
                                   "GetAccountAssociationsForLXName",
                                   "GetLXRetainedEarningsAccountName",
                                   "GetAccountNumberForLXName",
                                   "IsOpenBillsForVendor",
                                   "ReadLXRegisterTransactions",
                                   "GetLXAccountSpecialType",
                                   "GetLXAccountIsBalanceSheet",
                                   "GetLXAccountNameForUncategorizedExpense",
                                   "GetLXAccountNameForUncategorizedIncome",
                                   "IsLXActivatingOLBWorkflowWnd",
                                   "OpenLXFormWriteCheck",
                                   "OpenLXFormMakeDeposit",
                                   "OpenLXFormEnterCreditCardCharge",
                                   "OpenLXFormEnterCreditCardCredit",
                                   "OpenLXFormTransferFunds",
                                   "OpenLXFormMakeJournalEntriesMoneyIn",
                                   "OpenLXFormMakeJournalEntriesMoneyOut",
                                   "OpenRegisters",
                                   "OpenLXContactInfo",
                                   "RunLXAddNewLXName",
                                   "RunLXAddNewLXAccount",
                                   "RunLXAddNewLXClass",
                                   "ShowMessageBoxNonPrintableCharactersInLXNames",
                                   "SetEditMenuTitle",
                                   "DisplayPreFillDiscardOneTimeMessage",
                                   "SetRHSGridRowActiveState",
                                   "SetCutMenuItemIsEnabled",
                                   "SetCopyMenuItemIsEnabled",
                                   "SetPasteMenuItemIsEnabled",
                                   "ShowOLBModePreference",
                                   "ResetOneTimeMessage"};
  ASSERT_EQ(std::size(kCommands), 89u);
  // The count and the lookups work together: a missing handler fails its lookup, and one added
  // without a name in the list fails the count. A new command therefore has to be entered above
  // and both numbers raised.
  EXPECT_EQ(Controller().CommandCount(), 89u);
  // Only the presence of a handler is asked for. The commands are not run, as many of them open
  // windows or change data.
  for (const char* name : kCommands) EXPECT_TRUE(Controller().HasCommand(name)) << name;
}

TEST_F(WorkflowControllerTest, TheRulesAndDataPushesSendWhatTheControllerHoldsWhenTheyRun) {
  uint32_t row = Stored(Day(-5), -4500, "HARBOR RENTALS 7781");
  ASSERT_EQ(Open(), 0);
  Controller().SetTransactionsListFormOpen(true);

  // The re-apply runs after the queue drained twice and clears the change flags it reports.
  Host::TakeLogLines();
  // Set by hand so that there is a change flag for the re-apply to report and clear.
  Controller().SetNamesChanged(true);
  Controller().PostRulesReApplyNotification();
  EXPECT_FALSE(Host::LogContains("HandleOLBWorkflowNotification"));
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));
  // The flag is down only after the pump, so the change is reported by the deferred run and not by
  // the post.
  EXPECT_FALSE(Controller().NamesChanged());

  // The WPF control gets the table's name and the document; with the workflow gone, the empty
  // texts and the load's code.
  Host::TakeLogLines();
  EXPECT_EQ(Controller().LoadWPFData(), 0);
  EXPECT_TRUE(Host::LogContains("RunOLBWPFWorkflow OLBData document <OLBWorkflowDataType"));
  CDownloadedTxnItem item;
  // The load for the control leaves the review as it was: the row can still be found.
  EXPECT_EQ(Data().GetDownloadedTxnByID(static_cast<int32_t>(row), item), 0);
  Controller().CleanUp();
  Host::TakeLogLines();
  EXPECT_EQ(Controller().LoadWPFData(), kWorkflowNullBuffer);
  // The two blanks in a row are the place of the empty table name, followed by the empty document
  // in quotes. The push is still made although the load failed.
  EXPECT_TRUE(Host::LogContains("NetBridge: RunOLBWPFWorkflow  \"\""));
  Controller().PostRulesReApplyNotification();
  Host::PumpMessages();
  // The re-apply was posted after the clean-up, so it finds no workflow when it runs and sends
  // empty texts. This is why the test speaks of what the controller holds when a push runs.
  EXPECT_TRUE(Host::LogContains("NetBridge: HandleOLBWorkflowNotification \"\" \"\""));

  // Without the bridge every push is skipped and says so.
  Controller().UnloadBridge();
  // The bridge in use is unloaded and its folder taken away before the open. That open must still
  // succeed, since the review itself does not depend on the bridge.
  SetNetBridgeFolder("");
  ASSERT_EQ(Open(), 0);
  Host::TakeLogLines();
  EXPECT_EQ(Controller().LoadWPFData(), kWorkflowNoBridgeEntry);
  EXPECT_EQ(Controller().SendRulesReApplyNotification(), kWorkflowNoBridgeEntry);
  EXPECT_EQ(Controller().SendManualMatchNotification(), kWorkflowNoBridgeEntry);
  EXPECT_EQ(Controller().SendRefreshNotification(false, true), kWorkflowNoBridgeEntry);
  // Each push returned the code for a missing entry, and this confirms that nothing was sent on
  // the way.
  EXPECT_FALSE(Host::LogContains("NetBridge:"));
}

TEST_F(WorkflowControllerTest, AnAcceptOutsideTheListChecksTheAmountsAndSettlesInOneWrite) {
  uint32_t row = Stored(Day(-5), -85000, "HARBOR RENTALS");
  // Both lines are months older than the row. This one differs from it by 10.00, the next has the
  // same amount, so only the amount check separates a refusal from an accept.
  uint32_t other = MakeTxn(checking_, Day(-70), -84000, landlord_);
  uint32_t rent = MakeTxn(checking_, Day(-80), -85000, landlord_);
  ASSERT_EQ(Open(), 0);
  std::string before = Host::CompanyDigest();
  EXPECT_EQ(Controller().DoAcceptMatchSpecialHandling(row, other, false), -121);
  // An id 1000 above the stored one belongs to no row, which gives a different code from the
  // amount mismatch.
  EXPECT_EQ(Controller().DoAcceptMatchSpecialHandling(row + 1000, rent, false), -117);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_EQ(StoredState(row), kMatchStateUnmatched);

  // Outside the match window the transaction is read from the company file and the pair
  // settled at once; the row leaves the review.
  EXPECT_EQ(Controller().DoAcceptMatchSpecialHandling(row, rent, false), 0);
  // The other line stays uncleared below, so the earlier refused attempt left nothing that this
  // accept could have saved along with it.
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(other).GetClearedState(), kClearedNot);
  CDownloadedTxnItem gone;
  EXPECT_NE(Data().GetDownloadedTxnByID(static_cast<int32_t>(row), gone), 0);
}

TEST_F(WorkflowControllerTest, AMatchWindowThatCannotBeMadeFailsTheLoadRatherThanEmptyingIt) {
  Stored(Day(-5), -85000, "HARBOR RENTALS");
  MakeTxn(checking_, Day(-6), -85000, landlord_);
  ASSERT_EQ(Open(), 0);
  auto candidates = [] {
    // Counts the register lines the review holds as candidates, asking the open workflow anew on
    // each call.
    OLBRows rows;
    Data().GetLXTxns()->GetRows(rows);
    return rows.size();
  };
  ASSERT_EQ(candidates(), 1u);
  bool refused = false;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    // Works like the write failures above, but on allocations, and ends in the first round where
    // none fails. The flag is read before the injection is switched off.
    Host::FailNthAllocation(n);
    long r = Controller().LoadWorkflowData();
    bool failed = Host::InjectedAllocationFailed();
    Host::FailNthAllocation(0);
    if (!failed) break;
    // The code for missing criteria must appear in at least one round. Otherwise the loop could
    // pass without ever hitting the allocation in question.
    refused = refused || r == kWorkflowNoCriteria;
    // A load that answers 0 has its candidates.
    if (r == 0) {
      // Some failed allocations may do no harm, so a result of 0 is allowed, but only with the
      // candidate still there. An empty list reported as success would look like an account
      // without matching lines.
      EXPECT_EQ(candidates(), 1u);
    }
  }
  EXPECT_TRUE(refused);
}

// The rows as the bank-feeds service delivers them: the store's, each with the service's id.
class ServiceRows : public IWorkflowDataSource {
 public:
  // The previous source is bound to m_host before the body installs this object. The other way
  // round, m_host would refer to this object and each read would call itself.
  ServiceRows() : m_host(GetWorkflowDataSource()) { SetWorkflowDataSource(this); }
  // The setter was given a plain pointer to this object, so it is withdrawn before the object is
  // gone.
  ~ServiceRows() override { SetWorkflowDataSource(nullptr); }
  int32_t ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) override {
    return m_host.ReadCurrentAccount(recNum, data);
  }
  int32_t ReadDownloadedTransactions(COLBWorkflowData& data) override {
    // The result is kept until the rows are marked and then passed on unchanged. Row 12 gets the
    // id "svc-12", so tests can predict the service's ids from the store's.
    int32_t r = m_host.ReadDownloadedTransactions(data);
    for (CDownloadedTxnItem& item : data.GetDownloadedTxns()->GetItems())
      item.serviceTransactionId = ("svc-" + std::to_string(item.id)).c_str();
    return r;
  }
  int32_t ReadRegisterTransactions(COLBWorkflowData& data) override {
    return m_host.ReadRegisterTransactions(data);
  }
  int32_t ReadAccounts(COLBWorkflowData& data) override { return m_host.ReadAccounts(data); }
  int32_t ReadClasses(CLXClasses& root) override { return m_host.ReadClasses(root); }
  int32_t ReadConstraints(COLBWorkflowData& data) override { return m_host.ReadConstraints(data); }

 private:
  IWorkflowDataSource& m_host;
};

// The service's status updates, as "status:id id ...".
class ServiceUpdates : public CBankFeedsService {
 public:
  // In place from construction to destruction, so a test declares it as a local variable before
  // the open.
  ServiceUpdates() { Install(this); }
  ~ServiceUpdates() { Install(nullptr); }
  // Answers true, as a service that took the news, and records each call: status 2 with one id
  // gives "2: svc-12". Separate calls stay separate entries, so a test can see how often the
  // service was told.
  bool UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status) override {
    std::string call = std::to_string(status) + ":";
    for (const Util::TString& id : ids) call += std::string(" ") + id.c_str();
    calls.push_back(call);
    return true;
  }
  std::vector<std::string> calls;
};

TEST_F(WorkflowControllerTest, ARowWhoseAcceptWaitsForTheServiceIsNotOfferedOrAcceptedAgain) {
  ServiceRows rows;
  ServiceUpdates service;
  uint32_t row = Stored(Day(-5), -85000, "HARBOR RENTALS");
  // Both lines have the row's amount, but this one also has its date and is the one paired. The
  // second remains as a tempting candidate for a wrong second match.
  uint32_t first = MakeTxn(checking_, Day(-5), -85000, landlord_);
  uint32_t second = MakeTxn(checking_, Day(-3), -85000, landlord_);
  ASSERT_EQ(Open(), 0);
  int32_t lx = 0;
  ASSERT_EQ(Data().GetMatchedLXTxnID(static_cast<int32_t>(row), lx), 0);
  EXPECT_EQ(static_cast<uint32_t>(lx), first);
  // The batch command settles the register line at once but leaves the service untold. That opens
  // the gap in which the service still lists the row.
  ASSERT_EQ(Send("AcceptMultipleMatches", Values({std::to_string(row)})).result, 0);
  EXPECT_TRUE(service.calls.empty());
  EXPECT_EQ(Target(first).GetClearedState(), kClearedDownloaded);

  // A refresh reads the service's rows again: the pending one is not matched to the other line.
  ASSERT_EQ(Controller().ReloadDownloadedTransactions(), 0);
  // Reloading and matching are the two steps that could bring the row back. Afterwards it must be
  // neither in the list nor paired.
  ASSERT_EQ(Controller().ApplyRulesAndMatch(), 0);
  CDownloadedTxnItem item;
  EXPECT_NE(Data().GetDownloadedTxnByID(static_cast<int32_t>(row), item), 0);
  EXPECT_NE(Data().GetMatchedLXTxnID(static_cast<int32_t>(row), lx), 0);
  // Every way of accepting it again is refused, and the other line stays uncleared.
  const std::string pair = std::to_string(row) + ", " + std::to_string(second);
  // AcceptMatch takes the row's id alone, while the other two take the row and the line. Only
  // those two could name the second line directly.
  for (const char* command :
       {"AcceptMatch", "AcceptManualMatch", "ManualMatchLXTransactionToDownloadedTransaction"}) {
    SCOPED_TRACE(command);
    Reply again = Send(command, std::string(command) == "AcceptMatch" ? std::to_string(row) : pair);
    EXPECT_NE(again.result, 0);
  }
  EXPECT_EQ(Target(second).GetClearedState(), kClearedNot);
  EXPECT_TRUE(service.calls.empty());

  // The bulk update tells the service once.
  EXPECT_TRUE(Controller().UpdateBulkIdxTransaction());
  // The whole list is compared, so a second call or a further id would fail as well as a missing
  // one.
  EXPECT_EQ(service.calls, (std::vector<std::string>{"2: svc-" + std::to_string(row)}));
}

TEST_F(WorkflowControllerTest, RecognitionCountsItsRenamedRowsToTheUsageTracking) {
  // A customer whose last deposit into the account went to one account: recognised.
  int32_t walkIn = MakeName("Walk In", kNameKindCustomer);
  // A deposit of 20.00 whose other side is one split line of -20.00 to a single account. The new
  // row below has another amount, so the name has to be what leads to the recognition.
  MakeTxn(checking_, Day(-40), 2000, walkIn, "", "", kClearedNot, {{rent_, walkIn, -2000}});
  Stored(Day(-5), 3000, "Walk In");
  Stored(Day(-4), -85000, "NOBODY WE KNOW");
  ASSERT_EQ(Open(), 0);
  EXPECT_TRUE(Host::TakeTrackedEvents().empty());  // tracking is off
  // Tracking is switched on only after an open without it produced no event, so the event below is
  // due to this setting.
  _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
  ASSERT_EQ(Open(), 0);
  std::vector<Host::TrackedEvent> events = Host::TakeTrackedEvents();
  // Fatal on failure, because the next lines read the first event. One event for the open carries
  // the count, and the unknown payee is not in it.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 197);
  EXPECT_EQ(events[0].text, "OLB::Number of auto recognized txn=1");
}

TEST_F(WorkflowControllerTest, InTheAdvancedModeRegisterLinesOfAPartialMatchAreShownLinked) {
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  Stored(Day(-5), -5000, "ACME");
  // Two lines share the row's amount of 50.00 and the third has 70.00, so one row has two possible
  // partners.
  uint32_t near = MakeTxn(checking_, Day(-5), -5000);
  uint32_t later = MakeTxn(checking_, Day(-3), -5000);
  uint32_t apart = MakeTxn(checking_, Day(-4), -7000);
  ASSERT_EQ(Open(), 0);
  // Fetches the line from the open review each time, since the flag changes between the two reads.
  auto linked = [](uint32_t id) {
    CLXRegisterTxnItem item;
    EXPECT_EQ(Data().GetLXRegisterTxnByID(static_cast<int32_t>(id), item), 0) << id;
    return std::string(item.linked.c_str());
  };
  // The first read takes what the register says; the next ones mark the partial links.
  ASSERT_EQ(Send("ReadLXRegisterTransactions", "").result, 0);
  // Near already has a matching row at this point, yet the first read does not show it as linked.
  // The second read of the same command does.
  EXPECT_EQ(linked(near), "FALSE");
  Reply again = Send("ReadLXRegisterTransactions", "");
  ASSERT_EQ(again.result, 0) << again.text;
  EXPECT_EQ(linked(near), "TRUE");
  // Both lines of equal amount are marked, not just the closest one, while the line of 70.00 stays
  // unmarked.
  EXPECT_EQ(linked(later), "TRUE");
  EXPECT_EQ(linked(apart), "FALSE");
  // The mode is a preference outside the controller, so the test puts it back itself.
  PrefGetPrefHandle()->SetBankFeedsMode(0);
}

// The account's rows come from the bank-feeds service on the loopback interface, which the
// front-end bridge reaches over HTTPS; the service's status updates are heard there.
class ServiceFedTest : public WorkflowControllerTest {
 protected:
  // The order matters: the account and the settings need the base fixture, the address needs the
  // port of a started server, and the bank profile is added before the account is linked to that
  // bank by name.
  void SetUp() override {
    WorkflowControllerTest::SetUp();
    ASSERT_TRUE(server_.Started());
    // The client checks the server's certificate, so the root that signed it has to be named
    // before the first request over HTTPS.
    Ini(GetLXDataIniFileName(), "WebServices", "TrustedRootsFile", server_.CaFile());
    Ini(GetLXDataIniFileName(), "BankFeedsService", "Address",
        "https://localhost:" + std::to_string(server_.Port()) + "/");
    Ini(Host::SettingsDir() + "/dce.ini", "OLBEWC_V2", "isFDPSupported", "1");
    ASSERT_NE(EBCache::AddBankProfile(BankProfile(19540, "Feeds Bank")), kUnknownBankHandle);
    ASSERT_EQ(LXBLinkAccountOnline(checking_, "Feeds Bank", "121000248", "1234567890"), 0);
    // Comes after the linking, because it changes the online record of an account that is already
    // linked.
    ServedByTheService();
  }
  // The engine's account record marked as one whose rows the bank-feeds service delivers.
  void ServedByTheService() {
    // The record is read whole, one field is changed, and it is written back, so that everything
    // the linking stored is kept.
    LXBAccntTag record{};
    ASSERT_TRUE(LXBReadAccount(CAccnt(checking_), &record));
    record.webConnectPreferred = kEBExpWebConnect;
    ASSERT_TRUE(LXBWriteAccount(CAccnt(checking_), &record, 1));
  }
  static void Ini(const std::string& file, const char* section, const char* key,
                  const std::string& value) {
    _UtilWritePrivateProfileString(section, key, value.c_str(), file.c_str());
  }
  // The service's unreviewed rows: one of 850.00 paid to the landlord five days ago.
  void ServiceLists(const std::string& id) {
    // The posted and the transaction date are the same day, and -850.00 equals the -85000 cents of
    // the register lines in these tests. Calling it again sets a new answer for the same address.
    const std::string day = Text(Day(-5));
    server_.SetAnswer("/v1/transactions", 200, "application/json",
                      "[{\"transactionType\":\"1\",\"postedDate\":\"" + day +
                          "\",\"transDate\":\"" + day +
                          "\",\"amount\":\"-850.00\",\"checkNum\":\"\",\"memo\":\"\","
                          "\"name\":\"HARBOR RENTALS\",\"accountName\":\"\",\"transactionId\":\"" +
                          id + "\"}]");
  }
  static std::string Text(DateType32 date) {
    char text[32];
    // The service writes dates year first and padded, so 2 August 2024 becomes "2024-08-02".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(),
                  date.GetDay());
    return text;
  }
  std::vector<std::string> StatusBodies() const {
    std::vector<std::string> bodies;
    // The server records every request, the row listings included, so only the status updates are
    // picked out. They keep their order, which lets a test speak of the first and the second one.
    for (const OfxServer::Request& r : server_.Requests())
      if (r.path == "/v1/transactions/status") bodies.push_back(r.body);
    return bodies;
  }
  OfxServer server_;
};

TEST_F(ServiceFedTest, AnAcceptTheServiceDidNotTakeIsKeptAndToldByTheNextOpen) {
  ServiceLists("t-1");
  // The line on the row's own day is the one matched. The second has the same amount and would be
  // taken wrongly if the pending row were offered again.
  uint32_t first = MakeTxn(checking_, Day(-5), -85000, landlord_);
  uint32_t second = MakeTxn(checking_, Day(-3), -85000, landlord_);
  // Every match accepted while the service is busy: the register line is cleared, the news
  // waits, and the review says so rather than that nothing was changed.
  server_.SetAnswer("/v1/transactions/status", 503, "text/plain", "busy");
  EXPECT_EQ(LXBFeedsReview(checking_, "AcceptMultipleMatches", "", nullptr, nullptr),
            kLXBFeedsServiceNotTold);
  EXPECT_EQ(Target(first).GetClearedState(), kClearedDownloaded);
  // One body means that the update was tried once during the review and not repeated when it
  // closed. A fatal check, since the later counts build on it.
  ASSERT_EQ(StatusBodies().size(), 1u) << "the clean-up sends no second time";

  // The next open tells the service before anything else, and the row, still listed by the
  // service, is not matched to the other line of the same amount.
  server_.SetAnswer("/v1/transactions/status", 200, "application/json",
                    "[{\"transactionStatus\":2}]");
  std::vector<std::string> lines;
  auto collect = [](void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  EXPECT_EQ(LXBFeedsReview(checking_, "AcceptMultipleMatches", "", collect, &lines), 0);
  // Fatal on failure because the next line reads the second body. The count covers both reviews:
  // one refused update and one repeated.
  ASSERT_EQ(StatusBodies().size(), 2u);
  EXPECT_EQ(StatusBodies()[1], "[{\"transactionId\":\"t-1\",\"transactionStatus\":2}]");
  EXPECT_EQ(Target(second).GetClearedState(), kClearedNot);
  // The service still lists the row, but the pending accept keeps it out of the review, so no line
  // of the output may name its payee.
  for (const std::string& line : lines) EXPECT_EQ(line.find("HARBOR"), std::string::npos) << line;

  // Told once: the service lists it no more, and nothing is sent again.
  server_.SetAnswer("/v1/transactions", 200, "application/json", "[]");
  // With no command given the review only opens and closes. The count staying at 2 shows that the
  // taken update was removed from what waits.
  EXPECT_EQ(LXBFeedsReview(checking_, "", "", nullptr, nullptr), 0);
  EXPECT_EQ(StatusBodies().size(), 2u);
}

TEST_F(ServiceFedTest, AnAcceptWaitingForTheBulkUpdateIsSentAtTheCleanUp) {
  // The add-multiple window's accepts wait for a bulk update its front end may never ask for.
  ServiceLists("t-7");
  // The only line of that amount, so the open pairs the service's row with it.
  MakeTxn(checking_, Day(-5), -85000, landlord_);
  server_.SetAnswer("/v1/transactions/status", 200, "application/json",
                    "[{\"transactionStatus\":2}]");
  ASSERT_EQ(Open(), 0);
  std::vector<CDownloadedTxnItem> rows;
  Data().GetDownloadedTxnList(rows);
  // The row came from the service and has no id known to the test in advance, so the id is read
  // from the review. Fatal on failure, because the first element is used next.
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(Send("AcceptMultipleMatches", Values({std::to_string(rows[0].id)})).result, 0);
  // The accept has succeeded, yet nothing was sent. This check has to stand before the clean-up,
  // which is what sends it.
  EXPECT_TRUE(StatusBodies().empty());
  Controller().CleanUp();
  EXPECT_EQ(StatusBodies(),
            (std::vector<std::string>{"[{\"transactionId\":\"t-7\",\"transactionStatus\":2}]"}));
  ASSERT_EQ(Open(), 0);
  // The clean-up's update was taken with status 2, so the next open has nothing to repeat and the
  // count stays at one.
  EXPECT_EQ(StatusBodies().size(), 1u) << "nothing is left to tell";
}

}  // namespace
}  // namespace LxTest
