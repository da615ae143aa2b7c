// The engine's UI adapter over the headless host: connection errors and their help topics,
// bill payments that cannot be sent, the support override of a transaction number, progress,
// the busy cursor, sign-on texts and wide-text conversion.
#include "connect/ui_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/progress.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "base/test_adapter.h"
#include "hostenv/company_doors.h"
#include "setup/engine/setup_controller.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives an LXBUI of its own directly, without going through the engine, and reads the outcome
// from the prompts the scripted user recorded.
class UIAdapterTest : public LxTest::ModuleFixture {
 protected:
  void SetMode(int32_t mode) { PrefGetPrefHandle()->SetBankFeedsMode(mode); }

  // Needs at least one recorded prompt, as back() on an empty list is undefined; tests therefore
  // check the count first or have just shown one. The reference ends with the next ClearShown.
  const Host::Prompt& Last() const { return user_.Shown().back().prompt; }

  LXBUI ui_;
};

TEST_F(UIAdapterTest, ConnectionErrorsCarryTheHelpTopicOfTheirStatusAndMode) {
  struct Case {
    EBStatus status;
    int32_t mode;
    const char* topic;  // "": a plain warning
  };
  // Mode 1 takes the topics named HAP_OLBC, modes 0 and 2 those named HAP_ONLINE_BANK. Status 204
  // has one topic for both modes tried, and 231 and 232 share theirs. A status without a topic,
  // such as 206, is still shown, as a plain warning.
  const Case kCases[] = {
      {203, 1, "HAP_OLBC_ERROR_CONNECT_FAIL"},
      {203, 0, "HAP_ONLINE_BANK_ERROR_CONNECT_FAIL"},
      {204, 1, "HAP_BROKEN_LINK"},
      {204, 2, "HAP_BROKEN_LINK"},
      {205, 1, "HAP_OLBC_ERROR_SEND_FAIL_TIMEOUT"},
      {205, 2, "HAP_ONLINE_BANK_ERROR_SEND_FAIL_TIMEOUT"},
      {209, 1, "HAP_OLBC_ERROR_READ_REPLY_FAIL"},
      {209, 0, "HAP_ONLINE_BANK_ERROR_READ_REPLY_FAIL"},
      {231, 1, "HAP_OLBC_ERROR_BRPR_DATA_EXPIRED"},
      {232, 2, "HAP_ONLINE_BANK_ERROR_BRPR_DATA_EXPIRED"},
      {206, 1, ""},
      {0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.status) + " in mode " + std::to_string(c.mode));
    SetMode(c.mode);
    // Leaves one prompt per row, so the count and Last() both speak of this call.
    user_.ClearShown();
    ui_.ErrorMsg("The connection failed.", c.status);
    ASSERT_EQ(user_.Shown().size(), 1u);
    EXPECT_EQ(Last().title, "Warning");
    EXPECT_EQ(Last().lines, std::vector<std::string>{"The connection failed."});
    EXPECT_EQ(Last().helpTopic, c.topic);
  }
}

TEST_F(UIAdapterTest, ConnectionErrorsAreNotShownWhileTheSetupWizardRuns) {
  // The flag is static and would outlast the test, so it is cleared before the checks. Both kinds
  // of message are tried, one with a help topic and one without.
  COLBSetupMasterController::SetSetupRunning(true);
  ui_.ErrorMsg("The connection failed.", 203);
  ui_.ErrorMsg("The connection failed.", 206);
  COLBSetupMasterController::SetSetupRunning(false);
  EXPECT_TRUE(user_.Shown().empty());
  // The same call with the flag off does show a message, which proves that the silence before came
  // from the flag.
  ui_.ErrorMsg("The connection failed.", 206);
  EXPECT_EQ(user_.Shown().size(), 1u);
}

TEST_F(UIAdapterTest, AMessageIdGoesThroughTheTextOperationOfTheAdapter) {
  // Declaring one ErrorMsg in a derived class hides the inherited overloads of that name; the
  // using line brings the one that takes an id back into reach.
  struct Recording : LXBUI {
    using LXBUI::ErrorMsg;
    void ErrorMsg(const char* text, EBStatus status) override {
      texts.emplace_back(text);
      statuses.push_back(status);
    }
    std::vector<std::string> texts;
    std::vector<EBStatus> statuses;
  } ui;
  // The cast picks the overload for ids. It looks the text up and hands it to the virtual text
  // operation, where the override records it instead of showing it.
  ui.ErrorMsg(static_cast<unsigned short>(22213), 205);
  ui.ErrorMsg(static_cast<unsigned short>(22104), 206);
  ui.ErrorMsg(static_cast<unsigned short>(21999), 0);
  ASSERT_EQ(ui.statuses, (std::vector<EBStatus>{205, 206, 0}));
  ASSERT_EQ(ui.texts.size(), 3u);
  EXPECT_EQ(ui.texts[0], "Registering account");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // without comparing the long rest.
  EXPECT_EQ(ui.texts[1].rfind("Your online banking data travels between Lorvanix", 0), 0u)
      << "the long text of its own resource";
  // An unknown id is not swallowed: the text operation is still called, with an empty text and the
  // status unchanged.
  EXPECT_EQ(ui.texts[2], "") << "an id the list does not hold";
  EXPECT_TRUE(user_.Shown().empty());

  // The other operations that take an id show the same texts.
  ui_.NoteMsg(static_cast<unsigned short>(22104));
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_TRUE(user_.WasShown("never put your PIN or a full account number in a message"));
}

TEST_F(UIAdapterTest, ConfirmationsAndQuestionsAnswerWhatTheUserChose) {
  user_.Queue("OK");
  EXPECT_EQ(ui_.AUIWarnMsg("Send anyway?"), 1);
  user_.Queue("Cancel");
  EXPECT_EQ(ui_.AUIWarnMsg("Send anyway?"), 0);

  struct Case {
    std::vector<const char*> answers;
    short expected;
  };
  // Yes to the first question ends the matter with 1. After a No the second question is asked,
  // where Yes also gives 1 and another No gives 2.
  const Case kCases[] = {{{"Yes"}, 1}, {{"No", "Yes"}, 1}, {{"No", "No"}, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answers.size());
    user_.ClearShown();
    for (const char* a : c.answers) user_.Queue(a);
    EXPECT_EQ(ui_.AskDebugLogOption(), c.expected);
    // at() throws when a prompt is missing, which gtest reports as a failure; plain indexing would
    // read past the end.
    EXPECT_EQ(user_.Shown().at(0).prompt.lines.at(0), "Do you Want to Set the Bill Payment ID?");
    if (c.answers.size() == 2) {
      EXPECT_EQ(user_.Shown().at(1).prompt.lines.at(0), "Select Yes to Create A VEL Log.");
    }
  }
}

// The user's front end renders an HTML text (the console's renderer: tests/app); the link's
// address must reach it.
TEST_F(UIAdapterTest, HtmlTextsReachTheUserWithTheirLinks) {
  // The adapter must hand the markup on untouched: stripping the tags here would lose the address
  // before the front end sees it.
  const char* kText = "Try again <a href=\"https://help.example/x\">later</a>.<br>Thanks";
  ui_.AUIWarnMsgHTML(kText);
  EXPECT_EQ(Last().title, "Warning");
  EXPECT_EQ(Last().lines.at(0), kText);
  ui_.ErrorMsgHTML("<p>Broken</p>");
  EXPECT_EQ(Last().title, "Error");
  char note[] = "Done.";
  ui_.NoteMsg(note);
  EXPECT_EQ(Last().title, "Information");
}

// A payment to "Power Co" due 03/15/2027, earliest date 03/20/2027.
void FillPayment(BpPayment& payment) {
  payment.SetStandardName("Power Co");
  payment.SetAmountCents(4200);
  payment.SetDueDate(OEDateTime(2027, 3, 15));
  payment.SetEarliestDate(OEDateTime(2027, 3, 20));
  payment.SetPhone("555-0100");
}

// Closes every refusal text, as OK and Cancel mean something other than usual there.
const char kGoOn[] =
    "Click OK to continue sending other online requests.\nClick Cancel to quit the entire "
    "transmission.";

TEST_F(UIAdapterTest, ABillPaymentThatCannotBeSentGetsTheFirstReasonThatApplies) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*spoil)(BpPayment&);
    const char* text;  // null: sent without a question
  };
  // Two rows carry two faults at once to fix the order: a zero amount is reported before lateness,
  // and lateness before a payee who is not online.
  const Case kCases[] = {
      {"sendable", [](BpPayment&) {}, nullptr},
      {"zero amount, also too late",
       [](BpPayment& p) {
         p.SetAmountCents(0);
         p.SetTooLate(1);
       },
       "The payment to Power Co can't be sent because the payment has a zero or negative "
       "amount.\n\n"},
      {"too late, also not online",
       [](BpPayment& p) {
         p.SetTooLate(1);
         p.SetNotOnlinePayee(1);
       },
       "It is too late to send the payment to Power Co for payment on 03/15/2027. You can change "
       "the payment date by clicking edit.\n\nThe earliest payment date for payments to Power Co "
       "is 03/20/2027.\n\n"},
      {"a year away", [](BpPayment& p) { p.SetTooFarInFuture(1); },
       "The payment to Power Co due on 03/15/2027 can't be sent because the payment date is a "
       "year or more away.\n\nPlease correct the payment date or send it again when the payment "
       "date is less than a year away.\n\n"},
      {"not online", [](BpPayment& p) { p.SetNotOnlinePayee(1); },
       "The payment to Power Co can't be sent because the payee is not an Online Payee.\n\n"},
      {"no phone", [](BpPayment& p) { p.SetPhone(""); },
       "Lorvanix can not send your payment to Power Co because you have not entered a phone "
       "number for this payee. Please enter a phone number for this payee and then try "
       "again.\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new payment per row, so the flags of one case do not leak into the next.
    BpPayment payment;
    FillPayment(payment);
    c.spoil(payment);
    // Each refusal is run through both answers: OK skips this payment and goes on with the rest,
    // Cancel stops the whole transmission.
    for (const char* answer : {"OK", "Cancel"}) {
      user_.ClearShown();
      user_.Queue(answer);
      UserSkipItemRetCode code = ui_.ConfirmBillPayment(&payment, 0);
      // Without a fault the user is not asked at all, and the queued answer plays no part.
      if (!c.text) {
        EXPECT_EQ(code, kUserSendItem);
        EXPECT_TRUE(user_.Shown().empty());
        user_.ClearShown();
        continue;
      }
      EXPECT_EQ(code, std::string(answer) == "OK" ? kUserSkipItem : kUserStopSending);
      ASSERT_EQ(user_.Shown().size(), 1u);
      EXPECT_EQ(Last().lines.at(0), std::string(c.text) + kGoOn);
    }
  }
  // A missing payment is not looked into and gives the same answer as a sendable one.
  EXPECT_EQ(ui_.ConfirmBillPayment(nullptr, 0), kUserSendItem);
}

TEST_F(UIAdapterTest, BanksThatNameAProcessingDateGetTheProcessingWording) {
  BpPayment payment;
  FillPayment(payment);
  payment.SetTooLate(1);
  // The second argument selects the wording: 2 speaks of a processing date, where 1 speaks of a
  // payment date.
  EXPECT_EQ(BillPaymentProblemText(payment, 2),
            std::string("It is too late to send the payment to Power Co for processing on "
                        "03/15/2027. You can change the processing date by clicking edit.\n\nThe "
                        "earliest processing date for payments to Power Co is 03/20/2027.\n\n") +
                kGoOn);
  // Cleared first, because lateness is reported ahead of a date too far away and would hide it.
  payment.SetTooLate(0);
  payment.SetTooFarInFuture(1);
  EXPECT_EQ(BillPaymentProblemText(payment, 2).substr(0, 98),
            "The payment to Power Co due on 03/15/2027 can't be sent because the process date is a "
            "year or more");
  // A payee whose name looks like a placeholder is shown as it is.
  payment.SetStandardName("%%2 Co");
  EXPECT_EQ(BillPaymentProblemText(payment, 1).substr(0, 39),
            "The payment to %%2 Co due on 03/15/2027");
}

// Adds a test-access adapter of its own to the fixture, exchanged with the module's for the length
// of each test.
class TransactionNumberTest : public UIAdapterTest {
 protected:
  void SetUp() override {
    UIAdapterTest::SetUp();
    folder_ = LxTest::MakeTestAccessFolder(dir_.File("module"));
    // The module's own adapter waits in test_ while the test's stands in for it.
    test_ = std::make_unique<LXBTest>(folder_);
    std::swap(Module().testAdapter, test_);
  }
  void TearDown() override {
    // Swaps back before the base class takes the module down, so the module ends with the adapter
    // it started with and the test's own one goes with the fixture.
    std::swap(Module().testAdapter, test_);
    UIAdapterTest::TearDown();
  }
  static void SetTestMode(bool on) { LxTest::SetTestMode(on); }

  std::string folder_;
  std::unique_ptr<LXBTest> test_;
};

TEST_F(TransactionNumberTest, TheOverrideTakesANumberFromOneTo99998) {
  SetTestMode(true);
  struct Case {
    const char* typed;
    short taken;
    uint32_t number;
  };
  // Both ends of the range are tried together with their neighbours: 1 and 99998 are taken, 0 and
  // 99999 are not. "12x" shows that a number with something after it is refused as a whole. A
  // refused entry leaves the 700 in place.
  const Case kCases[] = {{"99998", 1, 99998}, {"1", 1, 1},     {"99999", 0, 700},
                         {"0", 0, 700},       {"12x", 0, 700}, {"", 0, 700}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    user_.ClearShown();
    user_.Queue(std::string("Transaction number=") + c.typed);
    // A refused number keeps the form open, and pressing OK again brings the range message once
    // more. Cancel is the way out, so the order of these answers must match the prompts one by
    // one.
    if (!c.taken) {
      user_.Queue("OK");  // the range message
      user_.Queue("OK");  // OK refuses the number again
      user_.Queue("OK");
      user_.Queue("Cancel");
    }
    uint32_t number = 700;
    // A value that shows whether the second number was touched: an accepted override sets it to 0,
    // a refused one leaves the 9.
    uint32_t second = 9;
    EXPECT_EQ(ui_.OverrideTransactionNumber(&number, &second), c.taken);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(second, c.taken ? 0u : 9u);
    const Host::Prompt& form = user_.Shown().at(0).prompt;
    EXPECT_EQ(form.title, "Manual Overide of Transaction Numbers");
    // The form opens with the number currently in use.
    EXPECT_EQ(form.fields.at(0).value, "700");
    if (!c.taken) {
      EXPECT_TRUE(user_.WasShown("Please enter a number from 1 to 99998."));
    }
  }
  EXPECT_TRUE(Host::LogContains("transaction number 700 set to 1"));
}

TEST_F(TransactionNumberTest, TheOverrideNeedsTheOnlineBankingRightNotTestMode) {
  uint32_t number = 700;
  uint32_t second = 9;
  // Test mode is switched off on purpose, and the override still works.
  SetTestMode(false);
  user_.Queue("Transaction number=42");
  EXPECT_EQ(ui_.OverrideTransactionNumber(&number, &second), 1) << "any installation";
  EXPECT_EQ(number, 42u);
  EXPECT_TRUE(Host::LogContains("transaction number 700 set to 42"));

  // Takes the right away from the user. From here on a call must fail without showing the form and
  // leave both numbers alone, so 42 from the first half stays.
  ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, false));
  user_.ClearShown();
  second = 9;
  EXPECT_EQ(ui_.OverrideTransactionNumber(&number, &second), 0);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(number, 42u);
  EXPECT_EQ(second, 9u);
  EXPECT_TRUE(Host::LogContains("refused without the online banking right"));
}

TEST_F(UIAdapterTest, ProgressMovesOnlyWhileItIsShownAndStepsOnlyDuringConversion) {
  short value = -1;
  // Before BeginProgress a step is refused and there is no state to read.
  EXPECT_EQ(ui_.StepProgressOne(), 0);
  EXPECT_FALSE(GetWorkingState(nullptr, &value));
  EXPECT_EQ(ui_.BeginProgress(nullptr, 1), 1);
  ASSERT_TRUE(GetWorkingState(nullptr, &value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ui_.StepProgressOne(), 1);
  // With progressFlag at 0 this step of 5 is ignored and the value stays at 2, while
  // StepProgressOne did count. Once the flag is 1 the same call moves it from 2 to 7.
  ui_.StepProgress(5);  // not converting
  GetWorkingState(nullptr, &value);
  EXPECT_EQ(value, 2);
  ui_.progressFlag = 1;
  ui_.StepProgress(5);
  GetWorkingState(nullptr, &value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ui_.SetProgressValue(nullptr, 50), 1);
  EXPECT_EQ(ui_.SetProgressPercent(60), 1);
  GetWorkingState(nullptr, &value);
  EXPECT_EQ(value, 100);
  ui_.EndProgress();
  EXPECT_FALSE(GetWorkingState(nullptr, &value));
}

TEST_F(UIAdapterTest, BusyCursorAndUserBreak) {
  // Compared with the count at the start, so a wait cursor set elsewhere does not matter.
  int32_t before = WaitCursor::Count();
  void* cursor = ui_.BusyCursor(nullptr);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(WaitCursor::Count(), before + 1);
  // Passing the returned pointer back ends the busy cursor, and the null result says that none is
  // held any more. Each pointer is handed back once.
  EXPECT_EQ(ui_.BusyCursor(cursor), nullptr);
  EXPECT_EQ(WaitCursor::Count(), before);

  EXPECT_EQ(ui_.CheckUserBreak(), 0);
  SetKeyboardOverride(kKeyUserBreak, true);
  EXPECT_EQ(ui_.CheckUserBreak(), 1);
  EXPECT_EQ(ui_.CheckUserBreak(), 0);  // a break is taken once
}

TEST_F(UIAdapterTest, SignOnTextsAndTheApplicationsName) {
  char buffer[32];
  // Without the key the built-in "0600" is returned. The INI value then takes over at once, with
  // no test mode needed, unlike the session adapter's GetAppVer, which ignores the same key
  // outside test mode.
  EXPECT_EQ(ui_.GetSignOnText(1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "0600");
  _UtilWritePrivateProfileString("Online", "SignonVersion", "0705", GetLXDataIniFileName());
  EXPECT_EQ(ui_.GetSignOnText(1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "0705");
  // A size of 3 leaves two characters and the null.
  EXPECT_EQ(ui_.GetSignOnText(1, buffer, 3), 1);
  EXPECT_STREQ(buffer, "07");  // the buffer's room is never passed
  // The same five characters that the session adapter gives for no bank, trailing blanks included.
  EXPECT_EQ(ui_.GetSignOnText(2, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), "LXW  ");
  // An unknown number answers 0 and also empties the buffer, so the text of the previous call
  // cannot be mistaken for a result.
  EXPECT_EQ(ui_.GetSignOnText(3, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  // The call takes no size, so the buffer must have the full length the interface names.
  char name[AppUI::kAppNameSize];
  ui_.GetApplicationName(name);
  EXPECT_STREQ(name, "Lorvanix");
}

TEST(WideToMultiByteStringTest, ConvertsUpToCountOrTheFirstNull) {
  struct Case {
    const char16_t* text;
    unsigned int count;
    const char* expected;
  };
  // The count is in 16-bit units, and the seven of the first text give seven bytes, with the euro
  // sign as 80 hex, as in Windows code page 1252. The "5" stands in a literal of its own because a
  // hex escape would otherwise swallow it as a further digit. A null at the third unit ends the
  // text before the count of 5 does, and a null pointer gives an empty string whatever the count.
  const Case kCases[] = {
      {u"Caf\u00e9 \u20ac5", 7,
       "Caf\xE9 \x80"
       "5"},
      {u"Caf\u00e9", 2, "Ca"},
      {u"ab\0cd", 5, "ab"},
      {u"", 0, ""},
      {nullptr, 4, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(WideToMultiByteString(c.text, c.count), c.expected);
  }
}

}  // namespace
