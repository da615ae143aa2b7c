// The creation commands over a company file and the stand-in bridge: a register transaction
// recorded from one downloaded row and from several, each balanced and its row settled once,
// the alias learned from the batch of the add-multiple window with its exclusions, the accept
// of a transaction the host's list does not hold, the edit of a matched transaction, and refusals
// that write nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/trancore.h"
#include "hostenv/messages.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// Puts the value in as it stands, with no escaping, so names and amounts passed here must be free
// of markup characters.
std::string Element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}

// One transaction as the front end would send it. The constructor supplies the defaults and takes
// plain brace lists, which the case tables and vectors below rely on. The default date 06/12/2026
// is the same day as Day(-3), the default date of a stored row, so a test that names neither gets
// a recording and a row of one date.
struct Recording {
  Recording(uint32_t id, std::string name, std::string category, std::string sent, std::string bank,
            std::string kind = "Check", std::string when = "06/12/2026", std::string idText = "")
      : row(id),
        payee(std::move(name)),
        account(std::move(category)),
        amount(std::move(sent)),
        bankPayee(std::move(bank)),
        type(std::move(kind)),
        date(std::move(when)),
        rowText(std::move(idText)) {}
  uint32_t row;
  std::string payee;      // SrcName
  std::string account;    // the split line's account
  std::string amount;     // positive, as the front end sends it
  std::string bankPayee;  // DownloadedTransactionPayee
  std::string type;
  std::string date;
  std::string rowText;  // the id as sent, when not the row's number
};

// Builds a two-sided document: the source and its single split line carry the same positive
// amount, which is what lets the result balance. The chosen payee goes out twice, as SrcName and
// as the renamed payee, while the bank's own text travels beside it. A non-empty rowText replaces
// the number as the downloaded id, so a test can send an id that does not parse.
std::string Doc(const Recording& r) {
  return "<LXTransaction><LXSrcTransaction>" + Element("LXTransactionType", r.type) +
         Element("SrcDate", r.date) + Element("SrcAmount", r.amount) + Element("SrcName", r.payee) +
         "</LXSrcTransaction><LXTargetTransaction>" + Element("TargetAccount", r.account) +
         Element("TargetAmount", r.amount) + Element("TargetType", "USER") +
         Element("TargetBillable", "FALSE") + Element("TargetPayment", "0.00") +
         Element("TargetRecNum", "0") + "</LXTargetTransaction><DownloadedTransaction>" +
         Element("DownloadedTransactionID", r.rowText.empty() ? std::to_string(r.row) : r.rowText) +
         Element("DownloadedTransactionPayee", r.bankPayee) +
         Element("DownloadedTransactionRenamedPayee", r.payee) +
         "</DownloadedTransaction></LXTransaction>";
}

// Keeps the order of the vector, which the batch test relies on when it compares results with its
// cases by index.
std::string Docs(const std::vector<Recording>& all) {
  std::string xml = "<LXTransactions>";
  for (const Recording& r : all) xml += Doc(r);
  return xml + "</LXTransactions>";
}

class WorkflowCreationTest : public MatchingFixture {
 protected:
  // The controller is a process-wide singleton, so one left by an earlier test is dropped before
  // this company gets its accounts and names. The names made here are the payees the recordings
  // use, and the tests name the accounts by text in their documents.
  void SetUp() override {
    MatchingFixture::SetUp();
    COLBWorkflowMasterController::DeleteInstance();
    SetNetBridgeFolder(LX_LIB_DIR);
    checking_ = MakeAccount("Checking");
    rent_ = MakeAccount("Rent", kAccntTypeExpense);
    MakeAccount("Utilities", kAccntTypeExpense);
    MakeName("Harbor Rentals");
    MakeName("Power Co");
  }
  // Queued messages run first, while the controller and the company file still exist; the
  // fixture's own teardown comes last for the same reason.
  void TearDown() override {
    Host::PumpMessages();
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }
  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }
  // Writes a downloaded row straight to the company file, past the controller. An open workflow
  // does not learn of it this way, so the tests call Open after storing and before recording.
  // Cents are signed: -85000 here pairs with the positive "850.00" of a Recording. The check is an
  // EXPECT because gtest's ASSERT macros need a function returning void.
  uint32_t Stored(int64_t cents, const char* payee, DateType32 date = Day(-3)) {
    OnlineStmtTxTag row = MatchingFixture::Row(date, cents, payee);
    DMOnlineBanking::IDBOnlineBankingTxn record;
    CopyTransactionToRecord(&row, CAccnt(checking_), &record);
    EXPECT_GE(record.Add().GetCode(), 0);
    return row.TxnId;
  }
  // Loads the row anew from the company file, so it shows what was written and not what the
  // workflow holds in memory. A row that cannot be loaded gives -1 instead of a state.
  static int16_t StoredState(uint32_t id) {
    DMOnlineBanking::IDBOnlineBankingTxn record;
    if (!record.Load(id).Succeeded()) return -1;
    return record.GetMatchedStateType();
  }
  // Returns the command's code and drops the document it fills; 0 is the success the tests assert
  // before going on.
  long Open() {
    Util::TString document;
    return Controller().OpenWorkflowForAccount(std::to_string(checking_).c_str(), document);
  }
  // ExecuteCmd uses its text for both the argument and the answer. This helper discards the
  // answer, so a test that needs to read it calls ExecuteCmd itself.
  static long Run(const char* command, const std::string& argument) {
    Util::TString text(argument.c_str());
    return Controller().ExecuteCmd(command, text);
  }
  // The recorded transaction of the target: the sum of its lines in cents and its lines' count.
  static std::pair<int64_t, int> Written(const std::string& recNum) {
    // The record number names one line, not the transaction: the line is read first, its
    // transaction number taken from it, and then the whole transaction loaded by that number.
    // std::stoul throws on text that is no number, so call this for a recording that succeeded.
    TargType first;
    EXPECT_TRUE(first.ReadThis(static_cast<uint32_t>(std::stoul(recNum))));
    TransTag trans;
    EXPECT_EQ(trans.ReadTrans(first.GetTransNum(), 0, 0), 1);
    // Lines are signed, so a balanced transaction sums to 0: 850.00 out of checking is -85000 and
    // the expense line is +85000.
    int64_t sum = 0;
    for (short i = 0; i < trans.GetNumTargets(); ++i)
      sum += trans.GetTargetByIndex(i)->GetAmount().ToCents();
    return {sum, trans.GetNumTargets()};
  }
  // Lists the aliases whose document equals the converted mark and leaves out those with another
  // document. The order is the provider's, and the batch test compares the list in that order.
  static std::vector<std::string> LearnedAliases() {
    AliasRecordList records;
    Controller().GetProvider().ReadAllAliasRecords(records);
    std::vector<std::string> out;
    for (const auto& r : records)
      if (r->document == Util::TString(DMAlias::kConvertedMark))
        out.push_back(std::string(r->aliasName.c_str()) + " -> " + r->name.c_str());
    return out;
  }

  int32_t checking_ = 0;
  int32_t rent_ = 0;
};

TEST_F(WorkflowCreationTest, OneRowIsRecordedBalancedAndSettledOnce) {
  uint32_t row = Stored(-85000, "HARBOR RENTALS 7781");
  ASSERT_EQ(Open(), 0);
  // The amount is the row's -85000 cents without its sign.
  Recording r{row, "Harbor Rentals", "Rent", "850.00", "HARBOR RENTALS 7781"};
  EXPECT_EQ(Run("CreateTransaction", Doc(r)), 0);
  ASSERT_EQ(Controller().GetCreatedTransactions().size(), 1u);
  // This reference points into the controller's own list, so it is used up before the next command
  // runs.
  const CCreatedTransactionRecord& created = Controller().GetCreatedTransactions().front();
  EXPECT_EQ(created.result, 0);
  EXPECT_EQ(Written(created.recNum), (std::pair<int64_t, int>{0, 2}));
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  CDownloadedTxnItem gone;
  // A settled row also leaves the open workflow's data, which is why the second recording below is
  // answered with not found.
  EXPECT_NE(Controller().GetWorkflowData()->GetDownloadedTxnByID(static_cast<int32_t>(row), gone),
            0);
  // A single recording learns nothing.
  EXPECT_TRUE(LearnedAliases().empty());

  // The row is not recorded a second time, and the refusal writes nothing.
  std::string digest = Host::CompanyDigest();
  EXPECT_EQ(Run("CreateTransaction", Doc(r)), kWorkflowDownloadedNotFound);
  EXPECT_EQ(Host::CompanyDigest(), digest);
}

// Here -130 is an answer and not a refusal: the rule's "HARBOR" is contained in the row's
// description, yet the transaction is recorded and the row settled. A caller that took every
// non-zero code for a failure would misread it.
TEST_F(WorkflowCreationTest, APayeeARuleCoversIsRecordedAndAnswersMinus130) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Run("AddLXAliases",
                "<TxnMappingRule Id=\"0\" RuleName=\"R\"><Conditions><Condition "
                "type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\" "
                "value=\"HARBOR\"/></Conditions><Actions><Action type=\"Rename\" value=\"Harbor "
                "Rentals\"/></Actions></TxnMappingRule>"),
            0);
  uint32_t row = Stored(-85000, "HARBOR RENTALS 7781");
  // Opened again because the row was stored after the first Open.
  ASSERT_EQ(Open(), 0);
  Recording r{row, "Harbor Rentals", "Rent", "850.00", "HARBOR RENTALS 7781"};
  EXPECT_EQ(Run("CreateTransaction", Doc(r)), -130);
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  // Without a payee or memo no rule step runs.
  uint32_t bare = Stored(-1200, "");
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(Run("CreateTransaction", Doc(Recording(bare, "", "Rent", "12.00", ""))), 0);
  EXPECT_EQ(StoredState(bare), kMatchStateMatched);
}

TEST_F(WorkflowCreationTest, SeveralRowsAreRecordedAndTeachAliasesWithTheirExclusions) {
  // The signed cents go to the stored row and the sent text to the document. They agree in every
  // case but the fifth, where 98.00 is 9800 against the row's 9900.
  struct Case {
    const char* bankPayee;
    const char* payee;
    int64_t cents;
    const char* sent;  // the amount the front end sends
    bool recorded;
  };
  const Case kCases[] = {
      {"HARBOR RENTALS 7781", "Harbor Rentals", -85000, "850.00", true},
      {"HARBOR RENTALS 7790", "Harbor Rentals", -2500, "25.00", true},  // covered by the first
      {"CHECK 1042", "Power Co", -4000, "40.00", true},                 // a check payee
      {"PG 77", "Power Co", -3100, "31.00", true},                      // cleaned too short
      {"POWER CO ONLINE 5512", "Power Co", -9900, "98.00", false},      // not the row's amount
      {"POWER CO 5513", "Power Co", -6600, "66.00", true},
  };
  std::vector<uint32_t> rows;
  // The rows are stored before the one Open, so the workflow holds the full set when the batch
  // arrives.
  for (const Case& c : kCases) rows.push_back(Stored(c.cents, c.bankPayee));
  ASSERT_EQ(Open(), 0);
  std::vector<Recording> docs;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = kCases[i];
    docs.push_back({rows[i], c.payee, "Utilities", c.sent, c.bankPayee});
  }
  std::string before = Host::CompanyDigest();
  // The refused one is the batch's answer; the others are recorded all the same.
  EXPECT_EQ(Run("CreateMultipleTransactionsAddMultiple", Docs(docs)), -121);
  const auto& created = Controller().GetCreatedTransactions();
  // The refused document gets a record too, with a non-zero result, so index i stays in step with
  // the cases.
  ASSERT_EQ(created.size(), std::size(kCases));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kCases[i].bankPayee);
    EXPECT_EQ(created[i].result == 0, kCases[i].recorded);
    EXPECT_EQ(StoredState(rows[i]), kCases[i].recorded ? kMatchStateMatched : kMatchStateUnmatched);
    // A refused document has no transaction to read back, so its balance is not looked up.
    if (kCases[i].recorded) {
      EXPECT_EQ(Written(created[i].recNum).first, 0);
    }
  }
  // Six rows leave two aliases. "HARBOR RENTALS 7781" loses its number and becomes the first;
  // "POWER CO 5513" gives the second. The refused fifth row teaches nothing, or "POWER CO ONLINE"
  // would be listed as well.
  EXPECT_EQ(LearnedAliases(),
            (std::vector<std::string>{"HARBOR RENTALS -> Harbor Rentals", "POWER CO -> Power Co"}));
  EXPECT_NE(Host::CompanyDigest(), before);

  // The plain batch learns nothing more.
  uint32_t more = Stored(-700, "CITY WATER 44");
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(Run("CreateMultipleTransactions",
                Docs({Recording(more, "Power Co", "Utilities", "7.00", "CITY WATER 44")})),
            0);
  EXPECT_EQ(StoredState(more), kMatchStateMatched);
  EXPECT_EQ(LearnedAliases().size(), 2u);
}

TEST_F(WorkflowCreationTest, ATransactionOutsideTheListIsSettledInItsOwnWrite) {
  uint32_t row = Stored(-4500, "POWER CO 1");
  ASSERT_EQ(Open(), 0);
  // Dated far before the match window: the automatic-match list never sees it. Settled with
  // the recording, even when the workflow is gone before the queue runs.
  Recording r{row, "Power Co", "Utilities", "45.00", "POWER CO 1", "Check", "01/05/2026"};
  EXPECT_EQ(Run("CreateTransaction", Doc(r)), 0);
  // Cleaning up before pumping takes the workflow away from whatever is still queued, so the
  // matched state read next must already have been written by the command.
  Controller().CleanUp();
  Host::PumpMessages();
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  // The created records outlive CleanUp, and the test still finds its transaction through them.
  ASSERT_EQ(Controller().GetCreatedTransactions().size(), 1u);
  EXPECT_EQ(
      Target(static_cast<uint32_t>(std::stoul(Controller().GetCreatedTransactions()[0].recNum)))
          .GetClearedState(),
      kClearedDownloaded);

  // One of another amount than the row's is refused with its recording undone.
  uint32_t fee = Stored(-1200, "BANK FEE");
  ASSERT_EQ(Open(), 0);
  // 12.50 is 1250 cents against the row's 1200. An equal digest means the recording left no trace,
  // not merely that the row stayed unmatched.
  std::string digest = Host::CompanyDigest();
  Recording wrong{fee, "Power Co", "Utilities", "12.50", "BANK FEE", "Check", "01/05/2026"};
  EXPECT_EQ(Run("CreateTransaction", Doc(wrong)), -121);
  EXPECT_EQ(Host::CompanyDigest(), digest);
  EXPECT_EQ(StoredState(fee), kMatchStateUnmatched);
}

TEST_F(WorkflowCreationTest, AnEditedMatchIsWrittenWithItsAccept) {
  uint32_t row = Stored(-85000, "HARBOR RENTALS 7781");
  // Same account, date and amount as the stored row, so Open pairs the two without further help.
  uint32_t rent =
      MakeTxn(checking_, Day(-3), -85000, 0, "", "old memo", kClearedNot, {{rent_, 0, 85000}});
  ASSERT_EQ(Open(), 0);
  int32_t matched = -1;
  // The edit needs an existing match; without one, UpdateTransaction answers -116, as the refusals
  // test shows.
  ASSERT_EQ(Controller().GetWorkflowData()->GetMatchedLXTxnID(static_cast<int32_t>(row), matched),
            0);
  Recording r(row, "Harbor Rentals", "Rent", "850.00", "HARBOR RENTALS 7781");
  // No separate accept follows: this one command changes the transaction, marks its line as
  // cleared by download and settles the row.
  EXPECT_EQ(Run("UpdateTransaction", Doc(r)), 0);
  EXPECT_EQ(StoredState(row), kMatchStateMatched);
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  EXPECT_NE(Target(rent).GetName(), 0);  // the payee the user chose
}

// One row serves all the cases. That works because each refusal leaves it unmatched, which is
// checked at the end of every round, so a case that settled it would also spoil the ones after it.
TEST_F(WorkflowCreationTest, RefusalsWriteNothing) {
  // Named because the table and the check of the answer's text both use it. The row has no match
  // in this case either, yet the expected code is this one and not -116, so the bad amount is
  // reported ahead of the missing match.
  constexpr long kAmountRefused = -154;
  uint32_t row = Stored(-85000, "HARBOR RENTALS 7781");
  ASSERT_EQ(Open(), 0);
  struct Case {
    const char* what;
    const char* command;
    Recording r;
    long expected;
  };
  const Case kCases[] = {
      {"an account the company lacks",
       "CreateTransaction",
       {row, "Harbor Rentals", "Nowhere", "850.00", "HARBOR"},
       -140},
      {"another amount than the row's",
       "CreateTransaction",
       {row, "Harbor Rentals", "Rent", "851.00", "HARBOR"},
       -121},
      {"a downloaded id that is no number",
       "CreateTransaction",
       {row, "Harbor Rentals", "Rent", "850.00", "HARBOR", "Check", "06/12/2026", "12x"},
       -118},
      {"an edit of a row without a match",
       "UpdateTransaction",
       {row, "Harbor Rentals", "Rent", "850.00", "HARBOR"},
       -116},
      {"an edit of an amount that is none",
       "UpdateTransaction",
       {row, "Harbor Rentals", "Rent", "85x", "HARBOR"},
       kAmountRefused},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, so a write is blamed on the case that made it.
    std::string digest = Host::CompanyDigest();
    // Kept in a local because the command puts its answer into the same text that carried the
    // document.
    Util::TString io(Doc(c.r).c_str());
    EXPECT_EQ(Controller().ExecuteCmd(c.command, io), c.expected);
    EXPECT_EQ(Host::CompanyDigest(), digest);
    EXPECT_EQ(StoredState(row), kMatchStateUnmatched);
    // The writer's refusal names the value it could not take.
    if (c.expected == kAmountRefused) {
      EXPECT_NE(std::string(io.c_str()).find("\"85x\" is not an amount"), std::string::npos)
          << io.c_str();
    }
  }
}

TEST_F(WorkflowCreationTest, TheAddMultipleWindowWidensTheMatchWindowAndNeverNarrowsIt) {
  // Rows of different amounts; the window runs from the earliest row (06/12) to today (06/15).
  struct Step {
    const char* date;
    DateType32 start;
    DateType32 end;
  };
  const Step kSteps[] = {
      {"07/01/2026", Day(-3), DateType32(7, 1, 2026)},                  // later: a new end
      {"06/20/2026", Day(-3), DateType32(7, 1, 2026)},                  // nearer: the end stays
      {"06/14/2026", Day(-3), DateType32(7, 1, 2026)},                  // inside: nothing moves
      {"01/05/2026", DateType32(1, 5, 2026), DateType32(7, 1, 2026)},   // earlier: a new start
      {"03/01/2026", DateType32(1, 5, 2026), DateType32(7, 1, 2026)}};  // nearer: it stays
  std::vector<uint32_t> rows;
  // Amounts run from -100 to -500 cents and the recordings from "1.00" to "5.00", so each document
  // fits its own row and no other.
  for (size_t i = 0; i < std::size(kSteps); ++i)
    rows.push_back(Stored(-100 * static_cast<int64_t>(i + 1), "POWER CO"));
  // Opened once for the whole series, since a new Open starts the window over, as the last part of
  // this test shows.
  ASSERT_EQ(Open(), 0);
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(kSteps[i].date);
    std::string amount = std::to_string(i + 1) + ".00";
    Recording r(rows[i], "Power Co", "Utilities", amount, "POWER CO", "Check", kSteps[i].date);
    EXPECT_EQ(Run("CreateTransactionAddMultiple", Doc(r)), 0);
    uint32_t start = 0;
    uint32_t end = 0;
    COLBDatePair::GetFirst(Controller().GetWorkflowData()->GetMatchDateRange(), start);
    COLBDatePair::GetSecond(Controller().GetWorkflowData()->GetMatchDateRange(), end);
    EXPECT_EQ(start, kSteps[i].start.GetValue());
    EXPECT_EQ(end, kSteps[i].end.GetValue());
  }
  // The plain creation command leaves the window as it is.
  uint32_t plain = Stored(-999, "POWER CO");
  ASSERT_EQ(Open(), 0);
  Recording r(plain, "Power Co", "Utilities", "9.99", "POWER CO", "Check", "06/30/2026");
  EXPECT_EQ(Run("CreateTransaction", Doc(r)), 0);
  uint32_t end = 0;
  COLBDatePair::GetSecond(Controller().GetWorkflowData()->GetMatchDateRange(), end);
  EXPECT_EQ(end, kToday.GetValue());
}

}  // namespace
}  // namespace LxTest
