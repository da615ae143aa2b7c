// The register writer and the provider's recording over a company file: each kind recorded
// from a small front-end document and read back with its lines and signs, the refusals with
// their codes (leaving the register as it was), the date questions of a batch, the feature
// locks another user holds, a write refused at any point, the record's setters and the forms.
#include "bankfeeds/provider/register_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/trancore.h"
#include "host/txnlib.h"

#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// One target line of a front-end document. The defaults let a case name just the leading
// arguments: {"Rent"} is a USER line of 50.00 on Rent, and {"Payables", "50.00", "", "", "",
// "BILL"} reaches the sixth argument, the kind. The arguments do not follow the order in which Doc
// writes the elements, so a new field belongs at the end or every positional initializer shifts.
struct LineSpec {
  LineSpec(std::string a, std::string am = "50.00", std::string n = "", std::string c = "",
           std::string m = "", std::string k = "USER", std::string b = "FALSE",
           std::string num = "")
      : account(std::move(a)),
        amount(std::move(am)),
        name(std::move(n)),
        cls(std::move(c)),
        memo(std::move(m)),
        kind(std::move(k)),
        billable(std::move(b)),
        number(std::move(num)) {}
  std::string account;
  std::string amount;
  std::string name;
  std::string cls;
  std::string memo;
  std::string kind;
  std::string billable;
  std::string number;
  // The record number and the payment are not constructor arguments. Cases that point a line at a
  // recorded bill, payment or invoice set them after construction; "0" means that no record is
  // named.
  std::string recNum = "0";
  std::string payment = "0.00";
};

// Source side of a document. The defaults make a check of 50.00 with no lines, so adding one line
// with LineSpec's default amount gives a balanced entry. The amount is written without regard to
// direction, because the type decides the sign that is stored.
struct TxnFields {
  std::string type = "Check";
  std::string amount = "50.00";
  std::string name;
  std::vector<LineSpec> lines;
  std::string date = "06/10/2026";
  std::string number;
  std::string memo;
  std::string expenseFlag = "FALSE";
};

// The value goes in as it stands, without escaping, so a test value must not hold markup
// characters such as an ampersand or an angle bracket.
std::string Element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}

// Builds the text that ParseTransaction reads: the source block, one target block for each line in
// the order given, and a fixed downloaded-transaction block. An empty field is still written as an
// empty element, so the record's setters see an empty value and not a missing key.
std::string Doc(const TxnFields& d) {
  std::string xml = "<LXTransaction><LXSrcTransaction>";
  // SrcAccount holds a word that matches no account on purpose. The account comes from the name
  // handed to BuildNewLXTransaction, so a recording that started to read this element would fail.
  xml += Element("LXTransactionType", d.type) + Element("SrcDate", d.date) +
         Element("SrcAmount", d.amount) + Element("SrcName", d.name) +
         Element("SrcNumber", d.number) + Element("SrcMemo", d.memo) +
         Element("SrcAccount", "ignored") + "<SpecialInstructions>" +
         Element("UseUncategorizedExpenseAccount", d.expenseFlag) + "</SpecialInstructions>";
  xml += "</LXSrcTransaction>";
  for (const LineSpec& l : d.lines)
    xml += "<LXTargetTransaction>" + Element("TargetAccount", l.account) +
           Element("TargetAmount", l.amount) + Element("TargetName", l.name) +
           Element("TargetClass", l.cls) + Element("TargetMemo", l.memo) +
           Element("TargetType", l.kind) + Element("TargetBillable", l.billable) +
           Element("TargetNumber", l.number) + Element("TargetPayment", l.payment) +
           Element("TargetRecNum", l.recNum) + "</LXTargetTransaction>";
  xml += "<DownloadedTransaction>" + Element("DownloadedTransactionID", "7") +
         "</DownloadedTransaction></LXTransaction>";
  return xml;
}

// One register line as read back: account, name, amount in cents, memo, document.
struct StoredLine {
  int32_t account;
  int32_t name;
  // Signed as the register stores it, with the lines of one transaction summing to zero. Whole
  // cents keep the comparisons exact.
  int64_t cents;
  std::string memo;
  std::string document;
  // Comparing whole lines also pins the memo and the document, so an expected line with "" for
  // them asserts that nothing was stored there.
  bool operator==(const StoredLine&) const = default;
};

// Lets a failed EXPECT_EQ on a line print its five values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const StoredLine& l) {
  return os << "{" << l.account << ", " << l.name << ", " << l.cents << ", '" << l.memo << "', '"
            << l.document << "'}";
}

// Whether the workflow's text of the code has the words.
bool TextHas(long code, const char* words) {
  // A case-sensitive search for part of the text, so the tests hold on to the words that matter
  // and leave the rest of the message free to change.
  return std::string(COLBWorkflowMasterController::GetErrorText(code).c_str()).find(words) !=
         std::string::npos;
}

// Company file with one account of each type the recordings tell apart, a payee, a customer, an
// employee and a class. The fixtures further down derive from it and add a recorded transaction
// for their recordings to work on.
class RegisterWriterTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    // The controller is a single shared instance. Deleting it here keeps a workflow and provider
    // of an earlier test, which refer to that test's accounts, from being picked up by Record.
    COLBWorkflowMasterController::DeleteInstance();
    // The answers to the date questions are kept per class and not per writer object. Without this
    // reset a Yes or No from another test would answer the first question of this one, and the
    // counts of shown messages would be off.
    COLBWorkFlowValidationRuleEngine::ResetDateBatch();
    checking_ = MakeAccount("Checking");
    visa_ = MakeAccount("Visa", kAccntTypeCreditCard);
    rent_ = MakeAccount("Rent", kAccntTypeExpense);
    sales_ = MakeAccount("Sales", kAccntTypeIncome);
    receivable_ = MakeAccount("Receivables", kAccntTypeAccountsReceivable);
    payable_ = MakeAccount("Payables", kAccntTypeAccountsPayable);
    MakeAccount("Memo Only", kAccntTypeNonPosting);
    // Built by hand because it needs its special code: the provider and the tests find this
    // account with FindSpecial and not by its name.
    CAccnt funds;
    funds.SetName("Undeposited Funds");
    funds.SetType(2);
    funds.SetSpecial(kSpecialUndepositedFunds);
    ASSERT_TRUE(funds.Save());
    landlord_ = MakeName("Harbor Rentals");
    client_ = MakeName("Acme Client", kNameKindCustomer);
    // The record number is not kept, since the employee appears just by name in a refusal case.
    MakeName("Pat Staff", kNameKindEmployee);
    CClass office;
    office.SetName("Office");
    ASSERT_TRUE(office.Save());
    office_ = office.GetRecNum();
  }
  // The controller goes first, while the base fixture is still set up, and takes its workflow data
  // with it.
  void TearDown() override {
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }

  // Asks for the instance on every call. A reference kept across SetUp or TearDown would dangle,
  // as both delete the instance.
  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }

  // Records the document in the account's workflow; out gets the record number.
  long Record(int32_t account, const TxnFields& fields, Util::TString& out) {
    auto& controller = Controller();
    // The workflow is started only when there is none or when it belongs to another account.
    // Recordings in a row on one account therefore share a provider, which the tests that read the
    // provider's list first and then record depend on.
    if (!controller.GetWorkflowData() || controller.GetCurrentAccountRecNum() != account) {
      EXPECT_EQ(controller.StartWorkflow(account), 0);
    }
    stNewTransaction parsed;
    // Expectations and not assertions, because the ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_EQ(COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(
                  Util::TString(Doc(fields).c_str()), parsed),
              0);
    CNewLXTransaction record;
    COLBWorkFlowValidationRuleEngine writer;
    // Builds the record from the parsed document, with the account passed by its qualified name.
    // An unreadable amount, date or record number already ends the recording here.
    long result = writer.BuildNewLXTransaction(CAccnt(account).GetQualifiedName(), parsed, record);
    // The result can thus come from either stage: the build's codes are returned before the
    // provider is called, and out is then left as the caller passed it.
    if (result != 0) return result;
    return controller.GetProvider().CreateTransaction(*controller.GetWorkflowData(), record, out);
  }

  // Another user, "bob", holds the transaction's lock of the given kind; the test's own session
  // acts again afterwards. The session's name ends the hold with Host::EndSession.
  static std::unique_ptr<TransLock> HeldByAnotherUser(int32_t trans, uint32_t recNum, int kind,
                                                      std::string& session) {
    session = Host::SimulateOtherSession("bob", ::getpid());
    // Locks belong to the acting session, so the switch must come before AcquireLock. Otherwise
    // the test would hold the lock itself and nothing would be refused.
    Host::ActAsSession(session);
    LockReturnInfoType info;
    // The result may be null when the lock is not granted, so the callers assert on it before
    // relying on the hold. The kind is passed through as a number: the bill test uses 9 and the
    // waiting payment test 7.
    std::unique_ptr<TransLock> held(
        TransLock::AcquireLock(&info, 0, trans, -1, static_cast<int32_t>(recNum), kind));
    Host::ActAsSession("");
    return held;
  }
  // Reads a transaction back from the record number of one of its lines: the line gives the
  // transaction number, and the transaction gives all its lines in stored order. Index 0 is the
  // line of the account recorded in, and the entry's other lines follow. The view is written only
  // when the caller passes a place for it.
  static std::vector<StoredLine> Lines(uint32_t recNum, int32_t* view = nullptr) {
    TargType first;
    // A failed read is reported but does not stop the function, so callers that index the result
    // should assert on its size first when the size is in doubt.
    EXPECT_TRUE(first.ReadThis(recNum)) << recNum;
    TransTag trans;
    EXPECT_EQ(trans.ReadTrans(first.GetTransNum(), 0, 0), 1);
    if (view) *view = trans.GetView();
    std::vector<StoredLine> lines;
    for (short i = 0; i < trans.GetNumTargets(); ++i) {
      const TargType* t = trans.GetTargetByIndex(i);
      lines.push_back({t->GetAccnt(), t->GetName(), t->GetAmount().ToCents(), t->GetStrMemo(),
                       t->GetDocument()});
    }
    return lines;
  }

 public:  // the cases' tables name the accounts by member
  // These have to be public. A test body is a class derived from the fixture, and C++ does not let
  // it form &RegisterWriterTest::rent_ from a protected member named through the base class.
  int32_t checking_ = 0, visa_ = 0, rent_ = 0, sales_ = 0, receivable_ = 0, payable_ = 0;
  int32_t landlord_ = 0, client_ = 0, office_ = 0;
};

// Every case sends a positive 50.00, so the signs read back come from the type alone. A CC Charge
// on Visa stores -5000 on the card and 5000 on Rent; a CC Credit swaps the two.
TEST_F(RegisterWriterTest, EachKindBecomesARegisterTransactionWithItsSigns) {
  struct Case {
    const char* type;
    // Member pointers let the table name accounts whose record numbers exist only once SetUp has
    // run; this->*c.account fetches the number inside the loop.
    int32_t RegisterWriterTest::*account;
    int32_t RegisterWriterTest::*line;
    int32_t view;
    int64_t source;
    int64_t target;
  };
  const Case kCases[] = {
      {"Check", &RegisterWriterTest::checking_, &RegisterWriterTest::rent_, 3, -5000, 5000},
      {"CC Charge", &RegisterWriterTest::visa_, &RegisterWriterTest::rent_, 1, -5000, 5000},
      {"CC Credit", &RegisterWriterTest::visa_, &RegisterWriterTest::rent_, 11, 5000, -5000},
      {"Deposit", &RegisterWriterTest::checking_, &RegisterWriterTest::sales_, 2, 5000, -5000},
      {"CC Payment", &RegisterWriterTest::visa_, &RegisterWriterTest::checking_, 26, 5000, -5000},
      {"Journal MoneyOut", &RegisterWriterTest::checking_, &RegisterWriterTest::rent_, 8, -5000,
       5000},
      {"Journal MoneyIn", &RegisterWriterTest::checking_, &RegisterWriterTest::sales_, 8, 5000,
       -5000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    int32_t account = this->*c.account;
    int32_t lineAccount = this->*c.line;
    TxnFields fields;
    fields.type = c.type;
    // The card payment is recorded without a payee, so its first line is expected to have the name
    // 0.
    fields.name = std::string(c.type) == "CC Payment" ? "" : "Harbor Rentals";
    fields.number = "1042";
    fields.memo = "June";
    fields.lines = {{CAccnt(lineAccount).GetName().c_str(), "50.00", "", "", "line memo"}};
    Util::TString number;
    // An assertion, because the number is converted below and std::stoul throws on the empty text
    // a refusal leaves.
    ASSERT_EQ(Record(account, fields, number), 0)
        << Controller().GetWorkflowData()->GetLastErrorText().c_str();
    EXPECT_STREQ(Controller().GetWorkflowData()->GetLastErrorText().c_str(), "");
    int32_t view = 0;
    std::vector<StoredLine> lines = Lines(static_cast<uint32_t>(std::stoul(number.c_str())), &view);
    EXPECT_EQ(view, c.view);
    int32_t payee = fields.name.empty() ? 0 : landlord_;
    bool transfer = std::string(c.type) == "CC Payment";
    ASSERT_EQ(lines.size(), 2u);
    // A deposit does not read the number.
    const char* document = c.view == 2 ? "" : "1042";
    // The whole first line is compared. For the Check case that is Checking, Harbor Rentals,
    // -5000, "June" and "1042".
    EXPECT_EQ(lines[0], (StoredLine{account, payee, c.source, "June", document}));
    EXPECT_EQ(lines[1].account, lineAccount);
    EXPECT_EQ(lines[1].cents, c.target);
    // A card payment puts the document's memo on both sides, and its line's own memo is not
    // stored. The other kinds keep the memo of the line.
    EXPECT_EQ(lines[1].memo, transfer ? "June" : "line memo");
  }
}

TEST_F(RegisterWriterTest, SplitLinesKeepClassesBillableStatusAndUncategorizedDefaults) {
  TxnFields fields;
  fields.name = "Harbor Rentals";
  fields.amount = "80.00";
  // The lines of 60.00 and 20.00 make up the 80.00. The second has no account, so it falls to the
  // uncategorized expenses account, which the recording makes if it is not there.
  fields.lines = {{"Rent", "60.00", "Acme Client", "Office", "", "USER", "TRUE"}, {"", "20.00"}};
  Util::TString number;
  ASSERT_EQ(Record(checking_, fields, number), 0);
  std::vector<StoredLine> lines = Lines(static_cast<uint32_t>(std::stoul(number.c_str())));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].cents, -8000);
  EXPECT_EQ(lines[1], (StoredLine{rent_, client_, 6000, "", ""}));
  CAccnt uncategorized;
  // A result of 2 is what these tests take as found; the object then holds the account and its
  // number can be compared.
  ASSERT_EQ(uncategorized.FindSpecial(kSpecialUncategorizedExpenses, 1, 0, nullptr), 2);
  EXPECT_EQ(lines[2].account, uncategorized.GetRecNum());
  // The class and billable status of the first line; the second keeps neither.
  std::vector<std::string> details = Host::CompanyTableRows("reg_target_details");
  // Just one detail row is expected: a line with neither class nor billable status adds none.
  ASSERT_EQ(details.size(), 1u);
  EXPECT_NE(details[0].find("|" + std::to_string(office_) + "|0"), std::string::npos) << details[0];

  // With accounts required and no instruction, an empty line account is refused.
  PrefsEntryOptions options = GetEntryOptions();
  options.requireAccnts = true;
  ASSERT_TRUE(SetEntryOptions(options));
  // One line for the full 80.00 keeps the entry balanced, so the refusal below can only be about
  // the empty account.
  fields.lines = {{"", "80.00"}};
  EXPECT_EQ(Record(checking_, fields, number), kWriterLineRefused);
  // The document's own instruction to use the uncategorized account wins over the preference, and
  // the same line is accepted.
  fields.expenseFlag = "TRUE";
  EXPECT_EQ(Record(checking_, fields, number), 0);
}

// Each case breaks one rule in an otherwise plain document and names the code for it. The codes
// come from both stages of Record: the bad amount and the bad date stop in the build, and the
// account, name and line rules answer from the provider.
TEST_F(RegisterWriterTest, RefusalsAnswerTheirCodesAndLeaveTheRegisterAlone) {
  struct Case {
    const char* what;
    TxnFields fields;
    int32_t RegisterWriterTest::*account;
    long code;
  };
  // Wraps the lines in a check with the default 50.00 and date. The helper after it does the same
  // for another type.
  auto check = [](std::vector<LineSpec> lines) {
    TxnFields d;
    d.lines = std::move(lines);
    return d;
  };
  auto kind = [](const char* type, std::vector<LineSpec> lines) {
    TxnFields d;
    d.type = type;
    d.lines = std::move(lines);
    return d;
  };
  TxnFields comma = check({{"Rent"}});
  // Commas must part groups of three digits, and here a group of two and a group of one follow the
  // first comma.
  comma.amount = "1,05,0.00";
  TxnFields badDate = check({{"Rent"}});
  badDate.date = "13/45/2026";
  TxnFields unknownPayee = check({{"Rent"}});
  unknownPayee.name = "Nobody";
  TxnFields longNumber = check({{"Rent"}});
  // One character over the 20 that a number may have. A check with it is refused, where a
  // journal's number would be cut.
  longNumber.number = std::string(21, '7');
  const Case kCases[] = {
      {"amount with a stray comma", comma, &RegisterWriterTest::checking_, kNewTxnAmountRefused},
      {"unreadable date", badDate, &RegisterWriterTest::checking_, kNewTxnDateUnreadable},
      {"type not in the map", kind("Cheque", {{"Rent"}}), &RegisterWriterTest::checking_, -137},
      {"transfer", kind("Transfer", {{"Rent"}}), &RegisterWriterTest::checking_, -137},
      {"card bill payment", kind("BillPayment CC", {{"Rent"}}), &RegisterWriterTest::visa_, -137},
      {"check from a card", check({{"Rent"}}), &RegisterWriterTest::visa_, -156},
      {"charge to a bank", kind("CC Charge", {{"Rent"}}), &RegisterWriterTest::checking_, -159},
      {"deposit to receivables", kind("Deposit", {{"Sales"}}), &RegisterWriterTest::receivable_,
       -157},
      {"unknown payee", unknownPayee, &RegisterWriterTest::checking_, -132},
      {"21-character number", longNumber, &RegisterWriterTest::checking_, -139},
      {"unknown line account", check({{"Travel"}}), &RegisterWriterTest::checking_, -140},
      {"unknown class", check({{"Rent", "50.00", "", "Nowhere"}}), &RegisterWriterTest::checking_,
       -140},
      {"non-posting line", check({{"Memo Only"}}), &RegisterWriterTest::checking_, -178},
      {"undeposited funds line", check({{"Undeposited Funds"}}), &RegisterWriterTest::checking_,
       -179},
      {"vendor on receivables", check({{"Receivables", "50.00", "Harbor Rentals"}}),
       &RegisterWriterTest::checking_, -180},
      {"customer on payables", check({{"Payables", "50.00", "Acme Client"}}),
       &RegisterWriterTest::checking_, -181},
      {"employee on a deposit line", kind("Deposit", {{"Sales", "50.00", "Pat Staff"}}),
       &RegisterWriterTest::checking_, -172},
      {"card payment of two lines", kind("CC Payment", {{"Checking"}, {"Checking"}}),
       &RegisterWriterTest::visa_, -169},
      {"unknown from-account", kind("CC Payment", {{"Travel"}}), &RegisterWriterTest::visa_, -140},
      {"transfer from itself", kind("CC Payment", {{"Visa"}}), &RegisterWriterTest::visa_, -164},
      {"bill payment", kind("BillPayment", {{"Payables", "50.00", "", "", "", "BILL"}}),
       &RegisterWriterTest::checking_, kProviderNotAttached},
      {"invoice on a deposit", kind("Deposit", {{"", "50.00", "", "", "", "OI"}}),
       &RegisterWriterTest::checking_, kProviderNotAttached},
  };
  // A digest of the company file, taken once for all the cases. Refusals must leave no trace even
  // together, but a mismatch at the end does not tell which case wrote, so run the cases singly to
  // find it.
  std::string before = Host::CompanyDigest();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TxnFields fields = c.fields;
    // The payee is given so that the answer is about the bill. The line's record number is still
    // 0, no bill can be attached to it, and the answer is kProviderNotAttached.
    if (std::string(c.what) == "bill payment") fields.name = "Harbor Rentals";
    Util::TString number;
    EXPECT_EQ(Record(this->*c.account, fields, number), c.code);
    // A refused recording must not hand back a number, since callers take one as proof of a stored
    // transaction.
    EXPECT_STREQ(number.c_str(), "");
  }
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// A line with two bad fields answers for the one its kind checks first: a journal's line its
// name before its class, the other kinds' lines their class before their name, and the name
// before the memo.
TEST_F(RegisterWriterTest, ALineWithTwoBadFieldsAnswersForTheOneCheckedFirst) {
  struct Case {
    const char* what;
    const char* type;
    int32_t RegisterWriterTest::*account;
    const char* lineAccount;
    bool badClass;
    bool longMemo;
    long code;
  };
  const Case kCases[] = {
      {"check: class, then name", "Check", &RegisterWriterTest::checking_, "Rent", true, false,
       kWriterLineRefused},
      {"charge: class, then name", "CC Charge", &RegisterWriterTest::visa_, "Rent", true, false,
       kWriterLineRefused},
      {"deposit: class, then name", "Deposit", &RegisterWriterTest::checking_, "Sales", true, false,
       kWriterLineRefused},
      {"journal out: name, then class", "Journal MoneyOut", &RegisterWriterTest::checking_, "Rent",
       true, false, kWriterUnknownName},
      {"journal in: name, then class", "Journal MoneyIn", &RegisterWriterTest::checking_, "Sales",
       true, false, kWriterUnknownName},
      {"check: name, then memo", "Check", &RegisterWriterTest::checking_, "Rent", false, true,
       kWriterUnknownName},
      {"deposit: name, then memo", "Deposit", &RegisterWriterTest::checking_, "Sales", false, true,
       kWriterUnknownName},
  };
  std::string before = Host::CompanyDigest();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TxnFields fields;
    fields.type = c.type;
    // The name is unknown in every case, and the class or the memo is the second bad field. The
    // code shows which was checked first: kWriterUnknownName speaks for the name and
    // kWriterLineRefused for the class. The memo is one character longer than the limit.
    fields.lines = {{c.lineAccount, "50.00", "Nobody", c.badClass ? "Nowhere" : "",
                     c.longMemo ? std::string(kMaxTxnMemoLength + 1, 'm') : ""}};
    Util::TString number;
    EXPECT_EQ(Record(this->*c.account, fields, number), c.code);
  }
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// A journal's number is cut to 20 characters: the 22 of "ADJ-2026-06-0001-EXTRA" lose the last two
// and end in "EXT". The second half covers a deposit, whose own number is ignored while the number
// on its line is cut in the same way.
TEST_F(RegisterWriterTest, NumbersAreCutForJournalsOnly) {
  TxnFields journal;
  journal.type = "Journal MoneyOut";
  journal.number = "ADJ-2026-06-0001-EXTRA";  // 22 characters
  journal.lines = {{"Rent"}};
  Util::TString number;
  ASSERT_EQ(Record(checking_, journal, number), 0);
  EXPECT_EQ(Lines(static_cast<uint32_t>(std::stoul(number.c_str())))[0].document,
            "ADJ-2026-06-0001-EXT");
  TxnFields deposit;
  deposit.type = "Deposit";
  deposit.number = std::string(30, '9');  // a deposit does not read it
  // The line's number is the eighth argument, which is why the earlier ones are spelled out. Its
  // 25 digits are stored as 20.
  deposit.lines = {{"Sales", "50.00", "", "", "", "USER", "FALSE", std::string(25, '4')}};
  ASSERT_EQ(Record(checking_, deposit, number), 0);
  EXPECT_EQ(Lines(static_cast<uint32_t>(std::stoul(number.c_str())))[1].document,
            std::string(20, '4'));
}

TEST_F(RegisterWriterTest, TheClosingDateIsConfirmedOncePerBatch) {
  // Recordings dated on 05/20 fall before this date and raise the question; those of 06/10 do not.
  PrefGetPrefHandle()->SetCurrentClosingDate(DateType32(5, 31, 2026));
  TxnFields fields;
  fields.date = "05/20/2026";
  fields.lines = {{"Rent"}};
  Util::TString number;
  // Queues a single answer for two recordings. The count of shown messages proves that the second
  // was let through on the first Yes.
  user_.Queue("Yes");
  EXPECT_EQ(Record(checking_, fields, number), 0);
  EXPECT_EQ(Record(checking_, fields, number), 0);  // no second question
  EXPECT_EQ(user_.Shown().size(), 1u);
  EXPECT_TRUE(user_.WasShown("closing date"));

  // A new batch forgets the Yes. The shown messages are cleared as well, so that the count below
  // starts from zero.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  user_.ClearShown();
  user_.Queue("No");
  std::string before = Host::CompanyDigest();
  EXPECT_EQ(Record(checking_, fields, number), kWriterDateRefused);
  // A No is remembered like a Yes: the same code comes back without a message, and the count stays
  // at one.
  EXPECT_EQ(Record(checking_, fields, number), kWriterDateRefused);  // refused without asking
  EXPECT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(Host::CompanyDigest(), before);
  fields.date = "06/10/2026";  // after the closing date
  // The remembered No holds for dates in the closed period only and does not stop the rest of the
  // batch.
  EXPECT_EQ(Record(checking_, fields, number), 0);
}

TEST_F(RegisterWriterTest, DateWarningsAskOnceAndTheirAnswerHoldsForTheBatch) {
  // Turns on both warnings: more than 30 days back and more than 10 days ahead.
  PrefGetPrefHandle()->SetDateWarnings(true, 30, true, 10);
  TxnFields old;
  old.date = "03/01/2026";
  old.lines = {{"Rent"}};
  TxnFields future = old;
  future.date = "07/30/2026";
  TxnFields today = old;
  today.date = "06/15/2026";
  Util::TString number;
  // The past and the future are separate questions with separate answers. The No below refuses the
  // old date twice, the date inside both limits passes unasked, and the future date still gets its
  // own question, answered Yes. That makes two messages for four recordings.
  user_.Queue("No");
  EXPECT_EQ(Record(checking_, old, number), kWriterDateRefused);
  EXPECT_TRUE(user_.WasShown("more than 30 days in the past"));
  EXPECT_EQ(Record(checking_, old, number), kWriterDateRefused);
  EXPECT_EQ(Record(checking_, today, number), 0);
  user_.Queue("Yes");
  EXPECT_EQ(Record(checking_, future, number), 0);
  EXPECT_TRUE(user_.WasShown("more than 10 days in the future"));
  EXPECT_EQ(user_.Shown().size(), 2u);
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  user_.Queue("Yes");
  // The earlier No was dropped with the batch, so the same date is asked about again and can be
  // accepted this time.
  EXPECT_EQ(Record(checking_, old, number), 0);  // asked again in a new batch
  EXPECT_EQ(user_.Shown().size(), 3u);
}

// The rows run in order against one workflow, and some build on earlier ones: DidLXNamesChange
// turns true only after SetChangedLXNames, and the uncategorized income account is made by the
// first lookup and merely named by the second. Reordering the table changes the expected replies.
TEST_F(RegisterWriterTest, TheCommandTableAnswersTheFrontEndsListAndLookupCommands) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  const struct {
    const char* command;
    const char* argument;
    long result;
    const char* reply;
  } kCases[] = {
      {"NoSuchCommand", "kept", -103, "kept"},
      {"", "kept", -103, "kept"},
      {"GetLXAccountSpecialType", "Checking", 0, "RA_NONE"},
      {"GetLXAccountSpecialType", "Nowhere", kProviderUnknownAccount,
       "An unknown Lorvanix account was used."},
      {"GetLXAccountIsBalanceSheet", "Rent", 0, "FALSE"},
      {"IsOpenBillsForVendor", "Nobody", kProviderUnknownName,
       "An unknown Lorvanix name was used."},
      {"IsOpenBillsForVendor", "Harbor Rentals", 0, "false"},
      {"DidLXNamesChange", "", 0, "false"},
      {"SetChangedLXNames", "as sent", 0, "as sent"},
      {"DidLXNamesChange", "", 0, "true"},
      {"DidLXNamesChange", "", 0, "true"},  // reading leaves the flag set
      {"DidLXOpenAPTransactionsChange", "", 0, "false"},
      {"GetLXAccountNameForUncategorizedIncome", "", 0, "Uncategorized Income::::CREATED"},
      {"GetLXAccountNameForUncategorizedIncome", "", 0, "Uncategorized Income"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.argument);
    // The text goes in as the argument and comes back as the reply. For an unknown or empty
    // command it comes back untouched, with -103.
    Util::TString text(c.argument);
    EXPECT_EQ(Controller().ExecuteCmd(c.command, text), c.result);
    EXPECT_STREQ(text.c_str(), c.reply);
  }
  // The lists come back as the front end's documents.
  const std::pair<const char*, const char*> kLists[] = {
      {"GetLXClasses", "<LongName>Office</LongName>"},
      {"GetLXNames", "<LongName>Acme Client</LongName>"},
      {"GetLXAccounts", "<LongName>Uncategorized Income</LongName>"},
      {"GetLXOpenAPTransactions", "<OLBWorkflowDataType>"},
  };
  // The account list is expected to show Uncategorized Income, which exists only because the table
  // above asked for it.
  for (const auto& [command, part] : kLists) {
    SCOPED_TRACE(command);
    Util::TString text;
    ASSERT_EQ(Controller().ExecuteCmd(command, text), 0);
    EXPECT_NE(std::string(text.c_str()).find(part), std::string::npos) << text.c_str();
  }
}

TEST_F(RegisterWriterTest, OnlyASingleCreationOrAResetEndsABatchOfDateQuestions) {
  PrefGetPrefHandle()->SetDateWarnings(true, 30, true, 10);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  TxnFields old;
  old.date = "03/01/2026";
  old.lines = {{"Rent"}};
  // ExecuteCmd writes its reply into the text, so each run gets a fresh copy of the document.
  auto run = [](const char* command, const std::string& document) {
    Util::TString text(document.c_str());
    return Controller().ExecuteCmd(command, text);
  };
  const std::string two = "<LXTransactions>" + Doc(old) + Doc(old) + "</LXTransactions>";
  // One Yes for a command that records two old checks. The question is asked for the first and the
  // answer carries over to the second.
  user_.Queue("Yes");
  EXPECT_EQ(run("CreateMultipleTransactions", two), 0);
  EXPECT_EQ(user_.Shown().size(), 1u);
  // Holds one entry for each document of the batch, with its own result and record number. The
  // size is checked first because the loop below would pass on an empty list.
  ASSERT_EQ(Controller().GetCreatedTransactions().size(), 2u);
  for (const CCreatedTransactionRecord& created : Controller().GetCreatedTransactions()) {
    EXPECT_EQ(created.result, 0);
    EXPECT_FALSE(created.recNum.empty());
  }
  // A later batch command keeps the answer; a single creation uses it and then ends the batch.
  EXPECT_EQ(run("CreateMultipleTransactions", two), 0);
  EXPECT_EQ(run("CreateTransaction", Doc(old)), 0);
  EXPECT_EQ(user_.Shown().size(), 1u);
  // The single creation before this ended the batch, so its Yes is gone and the question returns.
  // This creation ends its batch too, even though it is refused, which is why the next command
  // asks again instead of repeating the No.
  user_.Queue("No");
  EXPECT_EQ(run("CreateTransaction", Doc(old)), kWriterDateRefused);
  EXPECT_EQ(user_.Shown().size(), 2u);
  user_.Queue("Yes");
  EXPECT_EQ(run("CreateMultipleTransactions", two), 0);
  EXPECT_EQ(user_.Shown().size(), 3u);
  // No answer is queued and none is needed, as the Yes given to the previous batch command still
  // holds.
  EXPECT_EQ(run("CreateMultipleTransactions", two), 0);
  EXPECT_EQ(user_.Shown().size(), 3u);
  Util::TString none;
  // The explicit reset is the other way to end a batch. The next command asks once more, which
  // brings the messages to four.
  EXPECT_EQ(Controller().ExecuteCmd("ResetOneTimeMessage", none), 0);
  user_.Queue("Yes");
  EXPECT_EQ(run("CreateMultipleTransactions", two), 0);
  EXPECT_EQ(user_.Shown().size(), 4u);
}

TEST_F(RegisterWriterTest, DepositsAndBillPaymentsWaitForTheFeatureLockOfAnotherUser) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  // The two feature locks are taken as the other user. The lock objects live until the end of the
  // test, so in between only EndSession gives the locks up.
  Host::ActAsSession(bob);
  CFeatureLock deposits;
  LockReturnInfoType info;
  ASSERT_TRUE(deposits.AcquireLock(&info, GetLXWinInstance(), 2, 0));
  CFeatureLock bills;
  ASSERT_TRUE(bills.AcquireLock(&info, GetLXWinInstance(), 6, 0));
  Host::ActAsSession("");
  TxnFields deposit;
  deposit.type = "Deposit";
  deposit.lines = {{"Sales"}};
  TxnFields payment;
  payment.type = "BillPayment";
  payment.name = "Harbor Rentals";
  // The line names no bill, which on its own is answered with kProviderNotAttached. Getting
  // kProviderFeatureLocked instead shows that the lock is tried before the bill is looked at.
  payment.lines = {{"Payables", "50.00", "", "", "", "BILL"}};
  Util::TString number;
  EXPECT_EQ(Record(checking_, deposit, number), kProviderFeatureLocked);
  EXPECT_EQ(Record(checking_, payment, number), kProviderFeatureLocked);
  // An edition whose users may make deposits at the same time does not wait for them.
  ASSERT_TRUE(Host::SetEditionMultiUserFeatures("MU_MakeDeposit"));
  // The edition setting frees deposits alone; the bill payment right after it still waits.
  EXPECT_EQ(Record(checking_, deposit, number), 0);
  EXPECT_EQ(Record(checking_, payment, number), kProviderFeatureLocked);
  // Taking the setting away brings the refusal back, so the deposit above went through because of
  // the setting and not because the lock was gone.
  ASSERT_TRUE(Host::SetEditionMultiUserFeatures(""));
  EXPECT_EQ(Record(checking_, deposit, number), kProviderFeatureLocked);
  // Ending the session releases what it held, and the deposit is recorded without any change to
  // the document.
  Host::EndSession(bob);
  EXPECT_EQ(Record(checking_, deposit, number), 0);
}

// Fails the first write, then the second and so on, until a recording gets by without meeting the
// injected failure. If a recording makes five writes, runs one to five fail and run six lands. No
// count is written down, so the test keeps covering every write when the recording gains new ones.
TEST_F(RegisterWriterTest, AWriteRefusedAnywhereLeavesNothingOfTheTransaction) {
  TxnFields fields;
  fields.name = "Harbor Rentals";
  fields.amount = "80.00";
  fields.lines = {{"Rent", "60.00", "Acme Client", "Office", "", "USER", "TRUE"},
                  {"Rent", "20.00"}};
  bool landed = false;
  for (int n = 1; !landed; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    std::string before = Host::CompanyDigest();
    Util::TString number;
    Host::FailNthWrite(n);
    long result = Record(checking_, fields, number);
    // Asked before FailNthWrite(0) turns the injection off, so that the answer belongs to this
    // run.
    bool failed = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (failed) {
      EXPECT_EQ(result, kProviderSaveFailed);
      // The digest is taken anew for each run and must match after the failure: lines, class and
      // billable details written before the refused write have to be rolled back.
      EXPECT_EQ(Host::CompanyDigest(), before);
      EXPECT_NE(std::string(Controller().GetWorkflowData()->GetLastErrorText().c_str())
                    .find("refused the write"),
                std::string::npos);
      continue;
    }
    // An assertion, so that an unexpected refusal leaves the loop. Otherwise it would go on for
    // ever, as landed would never be set.
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Lines(static_cast<uint32_t>(std::stoul(number.c_str()))).size(), 3u);
    landed = true;
  }
}

TEST_F(RegisterWriterTest, FormBuildsGiveUnsavedTransactions) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  stNewTransaction parsed;
  TxnFields fields;
  // The line has no account on purpose: a recording would fill in the uncategorized one, while a
  // form leaves the gap for the user.
  fields.lines = {{"", "50.00"}};
  ASSERT_EQ(COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(
                Util::TString(Doc(fields).c_str()), parsed),
            0);
  CNewLXTransaction record;
  COLBWorkFlowValidationRuleEngine writer;
  ASSERT_EQ(writer.BuildNewLXTransaction("Checking", parsed, record), 0);
  std::string before = Host::CompanyDigest();
  CTransaction* form = nullptr;
  EXPECT_EQ(
      Controller().GetProvider().CreateCheckForForm(*Controller().GetWorkflowData(), record, form),
      0);
  // The caller owns the transaction that the build returns.
  std::unique_ptr<CTransaction> owned(form);
  ASSERT_TRUE(owned);
  // The count leaves out the line of the account itself, unlike Lines, which returns that line as
  // well.
  ASSERT_EQ(owned->GetTargetCount(), 1);
  EXPECT_EQ(owned->GetTarget(0)->GetAccount(), 0);  // a form line may lack its account
  EXPECT_EQ(owned->GetAmount().ToCents(), -5000);
  // Record number 0 marks a transaction that was not recorded. The unchanged digest below also
  // shows that no uncategorized account was made for the form.
  EXPECT_EQ(owned->GetRecordNumber(), 0u);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(RegisterWriterTest, TheRecordTakesEachKeyAsItsSchemaAllows) {
  CNewLXTransaction record;
  // The key is accepted but its value is not used: the account stays the one passed as the first
  // argument.
  EXPECT_EQ(record.SetSourceField("Checking", "SrcAccount", "Elsewhere"), 0);
  EXPECT_STREQ(record.m_sourceAccount.c_str(), "Checking");
  // The setter takes an unknown type without complaint and leaves -1. The refusal, -137, comes
  // later, when the provider is asked to record it.
  EXPECT_EQ(record.SetSourceField("Checking", "LXTransactionType", "Cheque"), 0);
  EXPECT_EQ(record.m_type, -1);
  // Keys are matched without regard to case.
  EXPECT_EQ(record.SetSourceField("Checking", "lxtransactiontype", "CC Charge"), 0);
  EXPECT_EQ(record.m_type, 6);
  EXPECT_EQ(record.SetSourceField("Checking", "SrcColour", "red"), kNewTxnSourceKeyUnknown);
  EXPECT_EQ(record.SetSourceField("Checking", "SrcAmount", ""), kNewTxnAmountRefused);
  // A sign and a single decimal are allowed: "-12.5" reads as -1250 cents. An empty amount is
  // refused, not read as zero.
  EXPECT_EQ(record.SetSourceField("Checking", "SrcAmount", "-12.5"), 0);
  EXPECT_EQ(record.m_amount.ToCents(), -1250);
  EXPECT_EQ(record.ResetLines(1), 0);
  // With one line the valid index is 0. The next call has a bad index and a bad key together and
  // answers for the key, so the key is looked up first.
  EXPECT_EQ(record.SetTargetField(1, "TargetMemo", "x"), kNewTxnLineOutOfRange);
  EXPECT_EQ(record.SetTargetField(5, "TargetColour", "x"), kNewTxnTargetKeyUnknown);
  EXPECT_EQ(record.SetTargetField(0, "TargetBillable", "TRUE"), 0);
  EXPECT_EQ(record.SetTargetField(0, "TargetBillable", "FALSE"), 0);
  // A TRUE once set stays; the later FALSE is accepted without clearing it.
  EXPECT_EQ(record.m_lines[0]->billable, 1);
  // Blanks around the digits are dropped.
  EXPECT_EQ(record.SetTargetField(0, "TargetRecNum", " 42 "), 0);
  EXPECT_EQ(record.m_lines[0]->recNum, 42);
  EXPECT_EQ(record.SetTargetField(0, "TargetType", "OI"), 0);
  EXPECT_EQ(record.m_lines[0]->kind, kTargetKindOpenInvoice);
  EXPECT_EQ(record.SetDownloadedTxnInfo("DownloadedTransactionPayee", "ACME"), 0);
  EXPECT_EQ(record.SetDownloadedTxnInfo("Payee", "ACME"), kNewTxnDownloadedKeyUnknown);
  EXPECT_EQ(record.ResetLines(0), 0);
  EXPECT_TRUE(record.m_lines.empty());
  int32_t code = 0;
  // The kind's word is matched without regard to case, like the keys.
  EXPECT_EQ(COLBWorkFlowValidationRuleEngine::GetTargetKindCode("user", code), 0);
  EXPECT_EQ(code, kTargetKindUser);
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// Updates of a register transaction matched with a downloaded row of its account.
class MatchUpdateTest : public RegisterWriterTest {
 protected:
  void SetUp() override {
    RegisterWriterTest::SetUp();
    // A cleared check of 50.00 numbered 1050, and a bank row of the same day and amount to match
    // it with. The workflow is started last, once both are stored.
    check_ = MakeTxn(checking_, Day(-5), -5000, 0, "1050", "", kClearedCleared, {{rent_, 0, 5000}});
    StoreRow(checking_, Row(Day(-5), -5000, "HARBOR RENTALS 0042"));
    ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  }
  static COLBWorkflowDataProvider& Provider() { return Controller().GetProvider(); }
  // Valid only after StartWorkflow, which SetUp has called; before that there may be no data to
  // refer to.
  static COLBWorkflowData& Data() { return *Controller().GetWorkflowData(); }
  uint32_t check_ = 0;
};

TEST_F(MatchUpdateTest, AnAutomaticMatchTakesThePayeeAndMemoOfTheBank) {
  CNewLXTransaction record;
  record.m_sourceName = "Harbor Rentals";
  record.m_memo = "Rent, June";
  // The renamed payee of the bank takes precedence over m_sourceName: the source name exists, yet
  // the update is refused for this one.
  record.m_downloadedRenamedPayee = "Nobody Known";
  std::string before = Host::CompanyDigest();
  EXPECT_EQ(Provider().UpdateTransaction(record, check_, Data()), kWriterUnknownName);
  EXPECT_EQ(Host::CompanyDigest(), before);

  record.m_downloadedRenamedPayee = "Harbor Rentals";
  ASSERT_EQ(Provider().UpdateTransaction(record, check_, Data()), 0);
  std::vector<StoredLine> lines = Lines(check_);
  // Payee and memo are replaced, while the amount of -5000 and the number 1050 stay as recorded.
  EXPECT_EQ(lines[0], (StoredLine{checking_, landlord_, -5000, "Rent, June", "1050"}));
  EXPECT_EQ(Target(check_).GetClearedState(), kClearedCleared);  // kept as it was
}

TEST_F(MatchUpdateTest, AManualMatchTakesTheAmountOfTheBankWithItsSign) {
  CNewLXTransaction record;
  // The bank's amount comes without a direction. The transaction keeps its own: 6000 becomes -6000
  // on Checking, and the single Rent line follows to 6000 so that the two still cancel out.
  record.m_amount = BalType::FromCents(6000);
  ASSERT_EQ(Provider().UpdateManualMatchTransaction(record, check_, Data()), 0);
  std::vector<StoredLine> lines = Lines(check_);
  EXPECT_EQ(lines[0].cents, -6000);
  EXPECT_EQ(lines[1].cents, 6000);

  // Another user's edit keeps the transaction out of reach.
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  // The other user opens the check and takes its write lock. The owned pointer keeps the lock to
  // the end of the test, so the update made in the test's own session meets it.
  Host::ActAsSession(bob);
  CTransaction* held = nullptr;
  TXNConfirm confirm;
  ASSERT_EQ(CTransaction::Open(check_, &confirm, &held, 1, 0), 0);
  std::unique_ptr<CTransaction> owned(held);
  ASSERT_EQ(owned->AcquireWriteLock(nullptr), 0);
  Host::ActAsSession("");
  record.m_amount = BalType::FromCents(7000);
  EXPECT_EQ(Provider().UpdateManualMatchTransaction(record, check_, Data()), kLockStateInUse);
  EXPECT_EQ(Lines(check_)[0].cents, -6000);
}

TEST_F(MatchUpdateTest, ResolveAddsTheNewLinesAndLeavesTheRecordedOnes) {
  TransTag trans;
  ASSERT_EQ(trans.ReadTrans(Target(check_).GetTransNum(), 0, 0), 1);
  // The record number of the Rent line, by which the update recognizes a line that is already in
  // the transaction.
  uint32_t rentLine = trans.GetTargetByIndex(1)->GetThisTarg();
  CNewLXTransaction record;
  record.m_amount = BalType::FromCents(8000);
  record.m_sourceAccount = "Checking";
  record.ResetLines(2);
  // The first line carries a record number and stands for the recorded Rent line. The second has
  // none and is added as new. Together their 50.00 and 30.00 must reach the new amount of 80.00.
  record.SetTargetField(0, "TargetRecNum", std::to_string(rentLine).c_str());
  record.SetTargetField(0, "TargetAccount", "Rent");
  record.SetTargetField(0, "TargetAmount", "50.00");
  record.SetTargetField(1, "TargetAccount", "Rent");
  record.SetTargetField(1, "TargetAmount", "30.00");
  record.SetTargetField(1, "TargetMemo", "late fee");
  {
    // A new amount the lines do not add up to is refused, the transaction left as it was.
    CNewLXTransaction unbalanced;
    // 90.00 against lines of 50.00 and 30.00 leaves 10.00 unaccounted for.
    unbalanced.m_amount = BalType::FromCents(9000);
    unbalanced.m_sourceAccount = "Checking";
    unbalanced.ResetLines(2);
    unbalanced.SetTargetField(0, "TargetRecNum", std::to_string(rentLine).c_str());
    unbalanced.SetTargetField(0, "TargetAccount", "Rent");
    unbalanced.SetTargetField(0, "TargetAmount", "50.00");
    unbalanced.SetTargetField(1, "TargetAccount", "Rent");
    unbalanced.SetTargetField(1, "TargetAmount", "30.00");
    std::string before = Host::CompanyDigest();
    EXPECT_EQ(Provider().UpdateManualMatchTransactionWithResolve(unbalanced, check_, Data()),
              kWriterUnbalanced);
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
  ASSERT_EQ(Provider().UpdateManualMatchTransactionWithResolve(record, check_, Data()), 0);
  std::vector<StoredLine> lines = Lines(check_);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].cents, -8000);
  // The recorded line keeps its amount, and the added one takes the sign that balances a check:
  // -8000 + 5000 + 3000 = 0.
  EXPECT_EQ(lines[1], (StoredLine{rent_, 0, 5000, "", ""}));
  EXPECT_EQ(lines[2], (StoredLine{rent_, 0, 3000, "late fee", ""}));
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// Bill payments over a vendor's open bill of 100.00.
class BillPaymentTest : public RegisterWriterTest {
 protected:
  void SetUp() override {
    RegisterWriterTest::SetUp();
    // The edit object comes from AllocTEdit and has to go back through FreeTEdit, so the pointer
    // carries that as its deleter and an early return from a failed assertion does not leak it.
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kTxnViewBill);
    edit->SetDate(Day(-20));
    edit->SetTotTargets(2);
    TargType* owed = edit->GetTarget(0);
    owed->SetAccnt(payable_);
    owed->SetName(landlord_);
    // What is owed to the vendor is stored as a negative amount on the payables account, and the
    // expense balances it. Lists and payments show the same bill as a positive 100.00.
    owed->SetAllAmounts(BalType::FromCents(-10000));
    TargType* expense = edit->GetTarget(1);
    expense->SetAccnt(rent_);
    expense->SetAllAmounts(BalType::FromCents(10000));
    ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    // Read after Record, when the line has its number. Documents name a bill by this line number,
    // while locks and ReadTrans need the transaction number kept in billTrans_.
    bill_ = edit->GetTarget(0)->GetThisTarg();
    billTrans_ = edit->GetTrans()->GetNumber();
  }
  TxnFields Payment(const char* amount) const {
    TxnFields fields;
    fields.type = "BillPayment";
    fields.name = "Harbor Rentals";
    fields.number = "2001";
    // The amount to pay goes into the line's payment field and not into its amount. The document's
    // own amount stays at the default 50.00 and does not decide what is recorded: Payment("30.00")
    // stores a check of 30.00.
    LineSpec line("Payables", "0.00", "", "", "", "BILL");
    line.recNum = std::to_string(bill_);
    line.payment = amount;
    fields.lines = {line};
    return fields;
  }
  uint32_t bill_ = 0;
  int32_t billTrans_ = 0;
};

TEST_F(BillPaymentTest, ACheckPaysTheBillForTheAmountAskedOrWhatIsOpen) {
  Util::TString number;
  ASSERT_EQ(Record(checking_, Payment("30.00"), number), 0);
  int32_t view = 0;
  std::vector<StoredLine> lines = Lines(static_cast<uint32_t>(std::stoul(number.c_str())), &view);
  EXPECT_EQ(view, kTxnViewBillPaymentCheck);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (StoredLine{checking_, landlord_, -3000, "", "2001"}));
  EXPECT_EQ(lines[1].account, payable_);
  EXPECT_EQ(lines[1].cents, 3000);
  // 100.00 less the 30.00 just paid.
  EXPECT_EQ(OpenTargetBalance(bill_, 1).ToCents(), 7000);
  // No amount pays what is still open; then the bill is paid and no longer offered.
  ASSERT_EQ(Record(checking_, Payment("0.00"), number), 0);
  // A payment of 0.00 stands for the whole open balance, here the remaining 70.00.
  EXPECT_EQ(Lines(static_cast<uint32_t>(std::stoul(number.c_str())))[0].cents, -7000);
  EXPECT_TRUE(OpenTargetBalance(bill_, 1).IsEmpty());
  std::string before = Host::CompanyDigest();
  // A paid bill is no longer attached to the payment, and the recording is refused before anything
  // is written.
  EXPECT_EQ(Record(checking_, Payment("10.00"), number), kProviderNotAttached);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(BillPaymentTest, TheProviderListsOpenBillsAndNoLongerOnceTheyArePaid) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);  // the provider of the recordings below
  COLBWorkflowDataProvider& provider = Controller().GetProvider();
  CLXOpenBillsCollection bills;
  CLXAPAccountCollection payables;
  ASSERT_EQ(provider.ReadOpenBills(bills, payables), 0);
  ASSERT_EQ(bills.GetItems().size(), 1u);
  const COpenBillItem& bill = bills.GetItems()[0];
  // The list identifies the bill by its line's record number, the same value a payment document
  // sends back as TargetRecNum.
  EXPECT_STREQ(bill.recordNumber.c_str(), std::to_string(bill_).c_str());
  EXPECT_STREQ(bill.vendor.c_str(), "Harbor Rentals");
  EXPECT_STREQ(bill.amountDue.c_str(), "100.00");
  EXPECT_STREQ(bill.apAccount.c_str(), "Payables");
  OLBRows rows;
  payables.GetRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  bool open = false;
  EXPECT_EQ(provider.HasOpenBillsForVendor(static_cast<uint32_t>(landlord_), open), 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(provider.HasOpenBillsForVendor(static_cast<uint32_t>(client_), open), 0);
  EXPECT_FALSE(open);

  Util::TString number;
  ASSERT_EQ(Record(checking_, Payment("0.00"), number), 0);
  CLXOpenBillsCollection after;
  ASSERT_EQ(provider.ReadOpenBills(after, payables), 0);
  EXPECT_TRUE(after.GetItems().empty());
  EXPECT_EQ(provider.HasOpenBillsForVendor(static_cast<uint32_t>(landlord_), open), 0);
  EXPECT_FALSE(open);
}

TEST_F(BillPaymentTest, TheBillPaymentShowsInTheRegisterAsLinked) {
  Util::TString number;
  ASSERT_EQ(Record(checking_, Payment("30.00"), number), 0);
  TxnFields plain;
  plain.lines = {{"Rent"}};
  plain.memo = "plain check";
  ASSERT_EQ(Record(checking_, plain, number), 0);
  // Started again so that the register list is read with both new transactions in it.
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  std::map<std::string, std::string> linked;
  for (const CLXRegisterTxnItem& item :
       Controller().GetWorkflowData()->GetLXRegisterTxns()->GetItems())
    linked[item.number.c_str()] = item.linked.c_str();
  // Keyed by number: the payment has 2001, and the plain check has none and sits under the empty
  // key. A second transaction without a number would overwrite it.
  EXPECT_EQ(linked, (std::map<std::string, std::string>{{"2001", "TRUE"}, {"", "FALSE"}}));
}

TEST_F(BillPaymentTest, ABillOnAHiddenPayablesAccountIsNeitherListedNorPaid) {
  CAccnt payables(payable_);
  // The bill itself is untouched; hiding its account is enough to take it off the list and to have
  // a payment refused. The test asks for a refusal without fixing its code.
  payables.SetHidden(true);
  ASSERT_TRUE(payables.Save());
  CLXOpenBillsCollection bills;
  CLXAPAccountCollection accounts;
  ASSERT_EQ(Controller().GetProvider().ReadOpenBills(bills, accounts), 0);
  EXPECT_TRUE(bills.GetItems().empty());
  std::string before = Host::CompanyDigest();
  Util::TString number;
  EXPECT_NE(Record(checking_, Payment("30.00"), number), 0);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// In a shared company file a bill another session changed after the provider's list read it
// is not paid against the list's line: the lock on it is refused. Read again, it is paid.
TEST_F(BillPaymentTest, ABillChangedByAnotherSessionSinceTheListReadItIsNotPaid) {
  // The file is reopened for several users, since the write count is meant to tell of another
  // session's change. The workflow is started after that, so its provider belongs to the reopened
  // file.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  COLBWorkflowDataProvider& provider = Controller().GetProvider();
  CLXOpenBillsCollection bills;
  CLXAPAccountCollection payables;
  ASSERT_EQ(provider.ReadOpenBills(bills, payables), 0);
  ASSERT_EQ(bills.GetItems().size(), 1u);
  // The other session's commit, which this one has not read: the bill's write count moved on.
  TransTag bill;
  ASSERT_EQ(bill.ReadTrans(billTrans_, 0, 0), 1);
  // Writes the raised count straight into the table, past this session's own reading of the bill,
  // to stand for a commit made elsewhere.
  ASSERT_TRUE(Host::SetCompanyColumn(
      "reg_trans", "write_count", std::to_string(bill.GetWriteCount() + 1), "number", billTrans_));
  std::string before = Host::CompanyDigest();
  Util::TString number;
  EXPECT_EQ(Record(checking_, Payment("30.00"), number), kProviderRecordLockError);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_EQ(OpenTargetBalance(bill_, 1).ToCents(), 10000);

  // Reading the list again picks up the new count, and the very same document is then accepted.
  ASSERT_EQ(provider.ReadOpenBills(bills, payables), 0);
  EXPECT_EQ(Record(checking_, Payment("30.00"), number), 0);
  EXPECT_EQ(OpenTargetBalance(bill_, 1).ToCents(), 7000);
}

TEST_F(BillPaymentTest, ABillAnotherUserHoldsIsNotPaid) {
  std::string bob;
  // The lock is on the bill's transaction and line, not on a feature, so the refusal is
  // kProviderRecordLockError.
  std::unique_ptr<TransLock> held = HeldByAnotherUser(billTrans_, bill_, 9, bob);
  ASSERT_TRUE(held);
  std::string before = Host::CompanyDigest();
  Util::TString number;
  EXPECT_EQ(Record(checking_, Payment("30.00"), number), kProviderRecordLockError);
  EXPECT_EQ(Host::CompanyDigest(), before);
  // Ending the session frees the bill even though the lock object still exists.
  Host::EndSession(bob);
  EXPECT_EQ(Record(checking_, Payment("30.00"), number), 0);
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// Deposits of a customer's payment of 40.00 waiting in Undeposited Funds.
class UndepositedFundsTest : public RegisterWriterTest {
 protected:
  void SetUp() override {
    RegisterWriterTest::SetUp();
    CAccnt funds;
    // Finds the account that the base SetUp made.
    ASSERT_EQ(funds.FindSpecial(kSpecialUndepositedFunds, 1, 0, nullptr), 2);
    funds_ = funds.GetRecNum();
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kTxnViewPayment);
    edit->SetDate(Day(-3));
    edit->SetTotTargets(2);
    TargType* waiting = edit->GetTarget(0);
    waiting->SetAccnt(funds_);
    waiting->SetName(client_);
    // The money received sits in Undeposited Funds as a positive 4000, against -4000 on the
    // customer's receivables. Depositing it later takes the 4000 out of the funds account again.
    waiting->SetAllAmounts(BalType::FromCents(4000));
    TargType* paid = edit->GetTarget(1);
    paid->SetAccnt(receivable_);
    paid->SetName(client_);
    paid->SetAllAmounts(BalType::FromCents(-4000));
    ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    payment_ = edit->GetTarget(0)->GetThisTarg();
    paymentTrans_ = edit->GetTrans()->GetNumber();
  }
  TxnFields Deposit() const {
    TxnFields fields;
    fields.type = "Deposit";
    LineSpec waiting("", "40.00", "", "", "cheque 77", "UF");
    waiting.recNum = std::to_string(payment_);
    // 10.00 of the deposit's own and the waiting 40.00 make the default total of 50.00.
    fields.lines = {LineSpec("Sales", "10.00"), waiting};
    return fields;
  }
  int32_t funds_ = 0;
  uint32_t payment_ = 0;
  int32_t paymentTrans_ = 0;
};

TEST_F(UndepositedFundsTest, ADepositTakesTheWaitingPaymentAfterItsOwnLinesOnce) {
  Util::TString number;
  ASSERT_EQ(Record(checking_, Deposit(), number), 0);
  std::vector<StoredLine> lines = Lines(static_cast<uint32_t>(std::stoul(number.c_str())));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].cents, 5000);
  EXPECT_EQ(lines[1], (StoredLine{sales_, 0, -1000, "", ""}));
  // The waiting payment's line is booked on the funds account under the customer. Neither was in
  // the document, which gave just the record number; the memo is the document's.
  EXPECT_EQ(lines[2], (StoredLine{funds_, client_, -4000, "cheque 77", ""}));
  EXPECT_FALSE(IsUndepositedPayment(payment_));
  std::string before = Host::CompanyDigest();
  // The same document a second time names a payment that is no longer waiting, so it cannot be
  // deposited twice.
  EXPECT_EQ(Record(checking_, Deposit(), number), kProviderNotAttached);  // deposited already
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(UndepositedFundsTest, TheWaitingPaymentIsListedUntilItIsDeposited) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);  // the provider of the recordings below
  COLBWorkflowDataProvider& provider = Controller().GetProvider();
  CLXUndepositedFundsCollection funds;
  CLXOpenInvoicesCollection invoices;
  ASSERT_EQ(provider.ReadOpenARTransactions(funds, invoices), 0);
  ASSERT_EQ(funds.GetItems().size(), 1u);
  EXPECT_STREQ(funds.GetItems()[0].recordNumber.c_str(), std::to_string(payment_).c_str());
  EXPECT_STREQ(funds.GetItems()[0].name.c_str(), "Acme Client");
  EXPECT_STREQ(funds.GetItems()[0].amount.c_str(), "40.00");
  // This text marks a payment; an open invoice in its own list has the field empty.
  EXPECT_STREQ(funds.GetItems()[0].paymentOrType.c_str(), "PMT");
  EXPECT_TRUE(invoices.GetItems().empty());
  Util::TString number;
  ASSERT_EQ(Record(checking_, Deposit(), number), 0);
  CLXUndepositedFundsCollection after;
  ASSERT_EQ(provider.ReadOpenARTransactions(after, invoices), 0);
  EXPECT_TRUE(after.GetItems().empty());
}

TEST_F(UndepositedFundsTest, APaymentAnotherUserHoldsIsNotDeposited) {
  std::string bob;
  std::unique_ptr<TransLock> held = HeldByAnotherUser(paymentTrans_, payment_, 7, bob);
  ASSERT_TRUE(held);
  std::string before = Host::CompanyDigest();
  Util::TString number;
  EXPECT_EQ(Record(checking_, Deposit(), number), kProviderRecordLockError);
  EXPECT_EQ(Host::CompanyDigest(), before);
  // The refusal must leave the payment available for a later deposit.
  EXPECT_TRUE(IsUndepositedPayment(payment_));
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// A deposit of a customer's open invoice of 60.00.
class InvoiceDepositTest : public RegisterWriterTest {
 protected:
  void SetUp() override {
    RegisterWriterTest::SetUp();
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kTxnViewInvoice);
    edit->SetDate(Day(-10));
    edit->SetTotTargets(2);
    TargType* owed = edit->GetTarget(0);
    owed->SetAccnt(receivable_);
    owed->SetName(client_);
    // An open invoice is a positive amount on receivables, the opposite sign to a bill on
    // payables.
    owed->SetAllAmounts(BalType::FromCents(6000));
    owed->SetDocument("INV-9");
    TargType* income = edit->GetTarget(1);
    income->SetAccnt(sales_);
    income->SetAllAmounts(BalType::FromCents(-6000));
    ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    invoice_ = edit->GetTarget(0)->GetThisTarg();
  }
  TxnFields Deposit() const {
    TxnFields fields;
    fields.type = "Deposit";
    fields.amount = "60.00";
    // The line gives the number of the customer's cheque, which is to end up on the deposit line,
    // and not the invoice's own number INV-9.
    LineSpec open("", "60.00", "", "", "June work", "OI", "FALSE", "CHK-3141");
    open.recNum = std::to_string(invoice_);
    fields.lines = {open};
    return fields;
  }
  uint32_t invoice_ = 0;
};

// One document settles the invoice in two steps: a payment from the customer into Undeposited
// Funds, and a deposit that takes it out again. That is why the deposit's second line is on the
// funds account with -6000 and not on receivables.
TEST_F(InvoiceDepositTest, TheInvoiceIsPaidThroughUndepositedFundsAndDepositedWithItsLine) {
  Util::TString number;
  ASSERT_EQ(Record(checking_, Deposit(), number), 0);
  std::vector<StoredLine> lines = Lines(static_cast<uint32_t>(std::stoul(number.c_str())));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].cents, 6000);
  CAccnt funds;
  ASSERT_EQ(funds.FindSpecial(kSpecialUndepositedFunds, 1, 0, nullptr), 2);
  EXPECT_EQ(lines[1], (StoredLine{funds.GetRecNum(), client_, -6000, "June work", "CHK-3141"}));
  EXPECT_TRUE(OpenTargetBalance(invoice_, 1).IsEmpty());
}

TEST_F(InvoiceDepositTest, TheOpenInvoiceIsListedWithItsSignAndClass) {
  CLXUndepositedFundsCollection funds;
  CLXOpenInvoicesCollection invoices;
  ASSERT_EQ(Controller().GetProvider().ReadOpenARTransactions(funds, invoices), 0);
  ASSERT_EQ(invoices.GetItems().size(), 1u);
  const COpenInvoiceItem& invoice = invoices.GetItems()[0];
  EXPECT_STREQ(invoice.recordNumber.c_str(), std::to_string(invoice_).c_str());
  EXPECT_STREQ(invoice.number.c_str(), "INV-9");
  EXPECT_STREQ(invoice.amount.c_str(), "60.00");
  EXPECT_TRUE(invoice.paymentOrType.IsEmpty());
  EXPECT_TRUE(funds.GetItems().empty());
  // With several currencies in use, a customer billed in another currency is not offered.
  CName client(client_);
  client.SetCurrency("EUR");
  ASSERT_TRUE(client.Save());
  CLXOpenInvoicesCollection single;
  ASSERT_EQ(Controller().GetProvider().ReadOpenARTransactions(funds, single), 0);
  // The customer's currency alone changes nothing while the preference is off; the invoice drops
  // out once several currencies are in use.
  EXPECT_EQ(single.GetItems().size(), 1u);
  PrefGetPrefHandle()->SetUseMultiCurrency(true);
  CLXOpenInvoicesCollection multi;
  ASSERT_EQ(Controller().GetProvider().ReadOpenARTransactions(funds, multi), 0);
  EXPECT_TRUE(multi.GetItems().empty());
  std::string before = Host::CompanyDigest();
  Util::TString number;
  // The document names the invoice directly, without going by the list, and the recording has to
  // keep to the same rule.
  EXPECT_NE(Record(checking_, Deposit(), number), 0);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// The recording writes two transactions, and the failing write walks through both. A failure in
// the deposit must also undo the payment recorded before it, so the invoice is checked to be open
// for the full 60.00 after each failed run.
TEST_F(InvoiceDepositTest, AWriteRefusedAnywhereLeavesNeitherPaymentNorDeposit) {
  bool landed = false;
  for (int n = 1; !landed; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    std::string before = Host::CompanyDigest();
    Util::TString number;
    Host::FailNthWrite(n);
    long result = Record(checking_, Deposit(), number);
    bool failed = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (failed) {
      EXPECT_NE(result, 0);
      EXPECT_EQ(Host::CompanyDigest(), before);
      EXPECT_EQ(OpenTargetBalance(invoice_, 1).ToCents(), 6000);
      continue;
    }
    ASSERT_EQ(result, 0);
    landed = true;
  }
}

// Amounts are signed by type and must then sum to zero. A check of 45.00 stores -4500, so a line
// of 45.00 gives 0 and passes, while a line of -45.00 gives -9000 and is refused. The same sizes
// with the wrong sign are therefore as unbalanced as 100.00 against 40.00.
TEST_F(RegisterWriterTest, AnEntryWhoseLinesDoNotAddUpIsRefusedAndWritesNothing) {
  struct Case {
    const char* type;
    int32_t RegisterWriterTest::*account;
    const char* line;
    const char* amount;
    const char* lineAmount;
    long code;
  };
  const Case kCases[] = {
      {"Check", &RegisterWriterTest::checking_, "Rent", "100.00", "40.00", kWriterUnbalanced},
      {"Check", &RegisterWriterTest::checking_, "Rent", "45.00", "-45.00", kWriterUnbalanced},
      {"Check", &RegisterWriterTest::checking_, "Rent", "45.00", "45.00", 0},
      {"Deposit", &RegisterWriterTest::checking_, "Sales", "25.00", "-25.00", kWriterUnbalanced},
      {"Deposit", &RegisterWriterTest::checking_, "Sales", "25.00", "10.00", kWriterUnbalanced},
      {"Deposit", &RegisterWriterTest::checking_, "Sales", "25.00", "25.00", 0},
      {"Journal MoneyOut", &RegisterWriterTest::checking_, "Rent", "-15.00", "15.00",
       kWriterUnbalanced},
      {"Journal MoneyOut", &RegisterWriterTest::checking_, "Rent", "15.00", "15.00", 0},
      {"Journal MoneyIn", &RegisterWriterTest::checking_, "Sales", "15.00", "-15.00",
       kWriterUnbalanced},
      {"Journal MoneyIn", &RegisterWriterTest::checking_, "Sales", "15.00", "15.00", 0},
      {"CC Charge", &RegisterWriterTest::visa_, "Rent", "30.00", "-30.00", kWriterUnbalanced},
      {"CC Charge", &RegisterWriterTest::visa_, "Rent", "30.00", "30.00", 0},
      {"CC Credit", &RegisterWriterTest::visa_, "Rent", "30.00", "-30.00", kWriterUnbalanced},
      {"CC Credit", &RegisterWriterTest::visa_, "Rent", "30.00", "30.00", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.amount + " / " + c.lineAmount);
    TxnFields fields;
    fields.type = c.type;
    fields.amount = c.amount;
    fields.lines = {{c.line, c.lineAmount}};
    std::string before = Host::CompanyDigest();
    Util::TString number;
    // An assertion, so that the number is not converted below when the recording was refused
    // unexpectedly.
    ASSERT_EQ(Record(this->*c.account, fields, number), c.code);
    if (c.code == 0) {
      int64_t sum = 0;
      for (const StoredLine& l : Lines(static_cast<uint32_t>(std::stoul(number.c_str()))))
        sum += l.cents;
      EXPECT_EQ(sum, 0);
      continue;
    }
    EXPECT_STREQ(number.c_str(), "");
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_TRUE(TextHas(c.code, "do not add up"));
  }
}

TEST_F(RegisterWriterTest, ARefusedRecordingMakesNoUncategorizedAccount) {
  // The line's account is left to the uncategorized default; the check fails after it is
  // looked up (made when first asked for) because it does not balance, and later because the
  // user declines its date.
  TxnFields unbalanced;
  unbalanced.amount = "100.00";
  // 40.00 against 100.00, on a line that needs the uncategorized expenses account. The deposit
  // after it does the same for uncategorized income.
  unbalanced.lines = {{"", "40.00"}};
  TxnFields deposit;
  deposit.type = "Deposit";
  deposit.amount = "25.00";
  deposit.lines = {{"", "-25.00"}};
  TxnFields declined;
  declined.date = "03/01/2026";
  declined.lines = {{""}};
  // Only the warning about past dates is on. The default date of the first two documents does not
  // raise it, so the single No is used by the third.
  PrefGetPrefHandle()->SetDateWarnings(true, 30, false, 0);
  user_.Queue("No");
  std::string before = Host::CompanyDigest();
  Util::TString number;
  EXPECT_EQ(Record(checking_, unbalanced, number), kWriterUnbalanced);
  EXPECT_EQ(Record(checking_, deposit, number), kWriterUnbalanced);
  EXPECT_EQ(Record(checking_, declined, number), kWriterDateRefused);
  EXPECT_EQ(Host::CompanyDigest(), before);
  CAccnt uncategorized;
  // Anything but 2 means that the account was not found, so making it was undone together with the
  // refused recording.
  EXPECT_NE(uncategorized.FindSpecial(kSpecialUncategorizedExpenses, 1, 0, nullptr), 2);
  EXPECT_NE(uncategorized.FindSpecial(kSpecialUncategorizedIncome, 1, 0, nullptr), 2);
}

TEST_F(RegisterWriterTest, ARecordingWhoseWriteFailsAnywhereLeavesTheFileAsItWas) {
  TxnFields fields;
  // The line without an account brings the making of the uncategorized account into the recording,
  // so its writes are among those failed here.
  fields.lines = {{"", "30.00"}, {"Rent", "20.00"}};
  // Taken once, as every failed run must return the file to this same state. The account made on
  // the way has to disappear each time too.
  std::string before = Host::CompanyDigest();
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Host::FailNthWrite(n);
    Util::TString number;
    long result = Record(checking_, fields, number);
    // When no write was failed, the recording needs fewer than n writes and has gone through,
    // which ends the loop.
    if (!Host::InjectedWriteFailed()) {
      EXPECT_EQ(result, 0);
      break;
    }
    EXPECT_NE(result, 0);
    EXPECT_STREQ(number.c_str(), "");
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
}

TEST_F(RegisterWriterTest, AmountsAreReadWithTheThousandsCommasTheDocumentsWrite) {
  struct Case {
    const char* text;
    bool legal;
    int64_t cents;
  };
  // Commas are optional, but where they stand they must part groups of three digits before the
  // decimal point. "1000.00" and "1,000.00" are the same amount, while "1,0000.00" and a comma
  // used as the decimal sign are refused.
  const Case kCases[] = {
      {"1,000.00", true, 100000}, {"2,450.00", true, 245000}, {"-1,234,567.89", true, -123456789},
      {"999.99", true, 99999},    {"1000.00", true, 100000},  {"1,00.00", false, 0},
      {"1,0000.00", false, 0},    {",100.00", false, 0},      {"100,.00", false, 0},
      {"1000,00", false, 0},      {"1.000,00", false, 0},     {"1,2,3", false, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // The check and the setter are compared on the same text, so that they cannot come to disagree
    // on what counts as an amount.
    EXPECT_EQ(COLBWorkFlowValidationRuleEngine::IsLegalAmount(c.text), c.legal);
    CNewLXTransaction record;
    long result = record.SetSourceField("Checking", "SrcAmount", c.text);
    EXPECT_EQ(result, c.legal ? 0 : kNewTxnAmountRefused);
    if (c.legal) {
      EXPECT_EQ(record.m_amount.ToCents(), c.cents);
    }
  }
  // A check of 2,450.00 as the register list shows it is recorded.
  TxnFields fields;
  fields.amount = "2,450.00";
  // Commas have to be read on the lines as well: 2,000.00 and 450.00 make up the 2,450.00.
  fields.lines = {{"Rent", "2,000.00"}, {"Rent", "450.00"}};
  Util::TString number;
  ASSERT_EQ(Record(checking_, fields, number), 0);
  EXPECT_EQ(Lines(static_cast<uint32_t>(std::stoul(number.c_str())))[0].cents, -245000);
}

TEST_F(RegisterWriterTest, RecordNumbersAreReadStrictly) {
  struct Case {
    const char* text;
    long result;
    int32_t recNum;
  };
  // 2147483647 is the largest value the 32-bit field can hold, and the next number is refused.
  // 4294967297 is 2 to the power of 32 plus 1; cut to 32 bits it would pass as record 1, another
  // transaction's line. Signs, letters and inner blanks are refused as well.
  const Case kCases[] = {{"0", 0, 0},
                         {"", 0, 0},
                         {" 17 ", 0, 17},
                         {"2147483647", 0, 2147483647},
                         {"2147483648", kNewTxnRecNumRefused, 5},
                         {"4294967297", kNewTxnRecNumRefused, 5},
                         {"abc", kNewTxnRecNumRefused, 5},
                         {"42abc", kNewTxnRecNumRefused, 5},
                         {"-3", kNewTxnRecNumRefused, 5},
                         {"+3", kNewTxnRecNumRefused, 5},
                         {"1 2", kNewTxnRecNumRefused, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    CNewLXTransaction record;
    ASSERT_EQ(record.ResetLines(1), 0);
    // Starting from 5 tells two outcomes apart: an accepted text overwrites it, with an empty text
    // giving 0, and a refused one leaves it in place.
    record.m_lines[0]->recNum = 5;
    EXPECT_EQ(record.SetTargetField(0, "TargetRecNum", c.text), c.result);
    EXPECT_EQ(record.m_lines[0]->recNum, c.recNum);
  }
  // The refusal has its text, and a document carrying such a number records nothing.
  EXPECT_TRUE(TextHas(kNewTxnRecNumRefused, "record number"));
  TxnFields fields;
  fields.type = "Deposit";
  fields.lines = {{"", "50.00", "", "", "", "UF"}};
  fields.lines[0].recNum = "4294967297";
  std::string before = Host::CompanyDigest();
  Util::TString number;
  // The setter's code comes out of the build, before the provider could look for a waiting
  // payment.
  EXPECT_EQ(Record(checking_, fields, number), kNewTxnRecNumRefused);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(RegisterWriterTest, TheHostsLastCheckIsNamedNotTakenForADateRefusal) {
  // A check whose date stage passes but whose host check finds it incomplete: a check of no
  // date. The closing-date question declined stays the date stage's own code.
  CTransaction* txn = nullptr;
  TXNConfirm confirm;
  // A check straight from Create, with nothing filled in. The date handed to RunDateStage below is
  // not set on it, so the date questions can pass and the host's own check still finds it
  // incomplete.
  ASSERT_EQ(CCheck::Create(&confirm, &txn, kTxnFeatureRegister), 0);
  std::unique_ptr<CTransaction> owned(txn);
  COLBWorkFlowValidationRuleEngine writer;
  int32_t host = 0;
  EXPECT_EQ(writer.RunDateStage(DateType32(6, 10, 2026), txn, host), kWriterIncomplete);
  // The host's code is handed out beside the writer's, so the caller can tell what the last check
  // objected to.
  EXPECT_EQ(host, kTxnIncomplete);
  EXPECT_TRUE(TextHas(kWriterIncomplete, "lacks"));
  EXPECT_TRUE(TextHas(kWriterRecordRefused, "refused"));
  PrefGetPrefHandle()->SetCurrentClosingDate(DateType32(5, 31, 2026));
  // The Yes passes the closing date, and the stage then ends as incomplete. That Yes is not kept
  // for the batch, unlike one whose recording went through.
  user_.Queue("Yes");
  EXPECT_EQ(writer.RunDateStage(DateType32(5, 20, 2026), txn, host), kWriterIncomplete);
  // Not declined: the question is asked again, and a No is the date stage's refusal.
  user_.Queue("No");
  // Declining stops the stage at the question, so the answer is the date code although the check
  // is as incomplete as before.
  EXPECT_EQ(writer.RunDateStage(DateType32(5, 20, 2026), txn, host), kWriterDateRefused);
  EXPECT_EQ(user_.Shown().size(), 2u);
}

}  // namespace
}  // namespace LxTest
