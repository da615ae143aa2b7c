/*
 * Runs the setup wizard page by page with a scripted user and a provider whose answers the test
 * sets, then checks what the user was shown and what the session kept. Answers are queued first;
 * the wizard takes one at every page, warning or dialog, and the recorded prompts are searched
 * afterwards by heading. The master controller is a single instance whose data and step trail can
 * still be read after a run, so loops over cases call Reset before the next case and ClearShown
 * before searching anew.
 */
#include "setup/wizard/wizard_panes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "hostenv/hostui.h"

#include "base/module_instance.h"
#include "setup/engine/setup_controller.h"
#include "setup/setup_support.h"
#include "setup/wizard/setup_ui_controller.h"
#include "setup/wizard/setup_wizard.h"
#include "setup/wizard/setup_wizard_dialogs.h"
#include "support/module_fixture.h"

namespace {

using Data = COLBSetupData;

// The scripted user, and a look at the wizard's window each time a page of it is asked.
class LookingUser : public Host::User {
 public:
  // The inner user is held by reference and must outlive this object; it keeps the queue of
  // answers and the record of prompts.
  explicit LookingUser(Host::ScriptedUser& inner) : m_inner(inner) {}
  // Runs before the page is answered, so the form still stands as the wizard prepared it. Empty
  // means no look is taken.
  std::function<void(HWND form, const Host::Prompt&)> look;
  Host::Answer Ask(const Host::Prompt& prompt) override {
    // The master hands out a base pointer and the cast is unchecked, so the controller in place
    // must be a COLBSetupUIController. A null pointer stays null through the cast and is caught
    // below.
    auto* ui = static_cast<COLBSetupUIController*>(
        COLBSetupMasterController::GetInstance().GetUIController());
    // Pages of the wizard's window carry form id 1091. Warnings and the branch and password
    // dialogs do not, so they pass by without a look.
    if (look && prompt.formId == 1091 && ui && ui->GetWizardForm())
      look(ui->GetWizardForm(), prompt);
    // The prompt goes on unchanged, so scripts and records are the same with or without a look.
    return m_inner.Ask(prompt);
  }

 private:
  Host::ScriptedUser& m_inner;
};

// The wizard over a provider of the tests: its directory has a bank of Direct Connect alone,
// one of Web Connect alone, one of both and the bill-payment service.
class WizardPanesTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Providers made by this factory read the same answers_, so a test may change them after
    // SetUp. The lambda holds this, which is why TearDown must take the factory away again.
    COLBSetupMasterController::SetProviderFactory(
        [this] { return std::make_unique<LxTest::FakeSetupProvider>(&answers_); });
    // With mode 0 the help topics begin with HAP_OLB_; tests of the classic mode set 1 and expect
    // HAP_OLBC_.
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    // The single account is the row that "938=1" chooses in the scripts.
    answers_.fiAccounts = {
        LxTest::FIAccount("1234567890", "121000248", COLBFIAccountInfo::kChecking)};
    answers_.services = {{COLBFIAccountInfo::kChecking, {true, true}},
                         {COLBFIAccountInfo::kSavings, {true, false}},
                         {COLBFIAccountInfo::kCreditCard, {true, false}},
                         {COLBFIAccountInfo::kCreditLine, {true, false}}};
    // The two institutions with which tests here finish a setup get a cached bank profile; the
    // others of the directory are used for pages before that point.
    for (auto [bid, name] :
         {std::pair<uint32_t, const char*>{42, "Direct Bank"}, {11002, "Pay Service"}})
      ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(bid, name, true)), kUnknownBankHandle);
    account_ = Account("Checking", kAccntTypeBank);
    // The commands the panes run, as the host would: recorded.
    for (const char* name : {"lxhelp", "online_banking_update_fidir"})
      EXPECT_TRUE(LXCommands.Add(new LXGenericCommand(
          Recorder(), name, [this, name](const CArguments& args, const LXCommandMap*) {
            Util::TString topic;
            args.GetString("hapid", topic);
            // Name and topic are joined by one space, so a command run without a topic is recorded
            // with the space at its end, as in "online_banking_update_fidir ".
            commands_.push_back(std::string(name) + " " + topic.c_str());
            return 0L;
          })));
    // Comes last, so the prompts of the test body pass through looking_ on their way to the
    // script.
    Host::SetUser(&looking_);
  }
  void TearDown() override {
    // The plain user returns first: a look may hold references to locals of the test body, which
    // are gone by now.
    Host::SetUser(&user_);
    // The recorded commands write to commands_ of this fixture, so they must not stay registered
    // after it.
    LXCommands.RemoveCommandsOf(Recorder());
    SetSetupWizardOpening(nullptr);
    // Reset comes while answers_ still exists and before the factory is removed, since the
    // controller's provider points into this fixture.
    COLBSetupMasterController::GetInstance().Reset();
    COLBSetupMasterController::SetProviderFactory(nullptr);
    ModuleFixture::TearDown();
  }
  // The instance the recording commands are added under.
  static HINSTANCE Recorder() {
    // The address of the static serves as a unique handle that stays the same for Add and
    // RemoveCommandsOf; nothing here reads through it.
    static int tag = 0;
    return reinterpret_cast<HINSTANCE>(&tag);
  }
  static int32_t Account(const char* name, short type, const char* currency = "USD") {
    CAccnt account;
    account.SetName(name);
    account.SetType(type);
    account.SetCurrency(currency);
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }
  // Runs the wizard for the account, at step 2 on the page when one is given.
  void Run(const std::vector<std::string>& answers, int32_t page = 0, int32_t account = 0) {
    // The answers must be queued before the start: RunSetupWizard returns once the wizard has
    // closed.
    for (const std::string& answer : answers) user_.Queue(answer);
    // Account 0 stands for the fixture's own Checking account.
    SetSetupWizardAccount(static_cast<uint32_t>(account ? account : account_));
    // Set on every run, 0 included, so that a start page chosen by an earlier run does not carry
    // over.
    SetSetupWizardNativePage(page);
    RunSetupWizard();
    // An answer left over means the wizard ended sooner than the script expected.
    EXPECT_EQ(user_.Remaining(), 0u);
  }
  // The wizard's pages as the user saw them, by their headings.
  const Host::Prompt* Page(const std::string& heading) const {
    // Gives the first showing whose heading matches in full, or null when there was none. The
    // pointer leads into the user's record, so it must not be used after ClearShown.
    for (const auto& exchange : user_.Shown())
      if (exchange.prompt.formId == 1091 && !exchange.prompt.lines.empty() &&
          exchange.prompt.lines[0] == "<b>" + heading + "</b>")
        return &exchange.prompt;
    return nullptr;
  }
  // The last time the page was asked (after a warning, with the focus the warning left).
  const Host::Prompt* LastPage(const std::string& heading) const {
    // Every match overwrites the one before, so the latest showing remains.
    const Host::Prompt* last = nullptr;
    for (const auto& exchange : user_.Shown())
      if (exchange.prompt.formId == 1091 && !exchange.prompt.lines.empty() &&
          exchange.prompt.lines[0] == "<b>" + heading + "</b>")
        last = &exchange.prompt;
    return last;
  }
  // Compares whole lines, markup included; part of a line does not match.
  static bool HasLine(const Host::Prompt& page, const std::string& text) {
    for (const std::string& line : page.lines)
      if (line == text) return true;
    return false;
  }
  static bool HasButton(const Host::Prompt& page, const std::string& text) {
    for (const Host::PromptButton& button : page.buttons)
      if (button.text == text) return true;
    return false;
  }
  // Null means the page has no field with that label, which tests use to prove that a field is
  // left out.
  static const Host::PromptField* Field(const Host::Prompt& page, const std::string& label) {
    for (const Host::PromptField& field : page.fields)
      if (field.label == label) return &field;
    return nullptr;
  }
  // The warnings shown, in order.
  std::vector<std::string> Warnings() const {
    // Takes the first line of message prompts alone, so comparing the whole list checks the number
    // and order of the warnings as well as their text.
    std::vector<std::string> texts;
    for (const auto& exchange : user_.Shown())
      if (exchange.prompt.kind == Host::Prompt::Kind::kMessage && !exchange.prompt.lines.empty())
        texts.push_back(exchange.prompt.lines[0]);
    return texts;
  }
  // The trail belongs to the master controller, so it has to be read before Reset.
  bool Trailed(const std::string& name) const {
    for (const Util::TString& entry : COLBSetupMasterController::GetInstance().GetStepTrail())
      if (name == entry.c_str()) return true;
    return false;
  }
  // Refers to the controller's live data and not to a snapshot, so values change with the next
  // run.
  static const Data& Session() { return COLBSetupMasterController::GetInstance().GetData(); }

  LxTest::FakeSetupProvider::Answers answers_;
  // user_ comes from the base class and is therefore built before looking_ and destroyed after it.
  LookingUser looking_{user_};
  std::vector<std::string> commands_;
  int32_t account_ = 0;
};

// In an answer, tabs part the fields and each is given as label=value, with the button to press at
// the end. A field can also be named by its number, as in "938=1".
const char* const kPickDirectBank = "Financial Institution=Direct Bank\tbutton=Next >";
const char* const kSignIn =
    "Customer ID=user1\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In";

TEST_F(WizardPanesTest, TheIntroductionOffersAccountsNotOnlineAndChecksTheOneChosen) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(77, "Other Bank")), kUnknownBankHandle);
  // This account is online already and must be missing from the choices below.
  ASSERT_GT(LxTest::LinkedAccount("Linked", kAccntTypeBank, 0, "Other Bank", "121000248", "9999"),
            0);
  Account("Euro", kAccntTypeBank, "EUR");
  // Euro is refused with a warning, OK closes it and the same page asks again; Checking then leads
  // to the institution page, where Cancel ends the run.
  Run({"Lorvanix account=Euro\tbutton=Next >", "OK", "Lorvanix account=Checking\tbutton=Next >",
       "Cancel"},
      Data::kSetupPageIntro);
  const Host::Prompt* intro =
      Page("Select the Lorvanix account you want to connect to your Financial Institution");
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(HasLine(*intro, "Select your Lorvanix account:"));
  EXPECT_FALSE(HasButton(*intro, "< Back"));
  EXPECT_TRUE(HasButton(*intro, "Next >"));
  const Host::PromptField* accounts = Field(*intro, "Lorvanix account");
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(accounts->value, "Checking");  // the account the setup was opened for
  std::vector<std::string> offered;
  for (const Host::PromptOption& option : accounts->options) offered.push_back(option.text);
  EXPECT_EQ(offered, (std::vector<std::string>{"", "Checking", "Euro"}));  // no online account
  // A non-dollar account is refused on its own warning; the dollar account goes on.
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "Download statement is only available for US dollar accounts."});
  EXPECT_NE(Page("Select the Financial Institution for this account"), nullptr);
  // The session holds Checking, so the refused Euro account has not stayed behind as the choice.
  EXPECT_EQ(Session().m_nLXAccountRecNum, static_cast<uint32_t>(account_));
}

TEST_F(WizardPanesTest, TheInstitutionPaneRefusesNoNameAndRunsItsLinksAndTheUpdate) {
  // Next without a name brings the warning that OK closes. The link, the update and Help leave the
  // page open, so the answers after them go to the same page until the bank is picked.
  Run({"button=Next >", "OK", "button=What if my Financial Institution is not listed?",
       "button=Update the list of Financial Institutions", "button=Help", kPickDirectBank,
       "Cancel"});
  const Host::Prompt* pane = Page("Select the Financial Institution for this account");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(HasLine(*pane, "Lorvanix Account: Checking"));
  EXPECT_TRUE(HasLine(*pane, "Enter the name of your Financial Institution:"));
  EXPECT_FALSE(HasButton(*pane, "< Back"));
  EXPECT_EQ(pane->focus, 912);
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"You must select a financial institution to continue."});
  // The full list in order also proves that each of the three buttons ran one command and no more.
  EXPECT_EQ(commands_, (std::vector<std::string>{"lxhelp HAP_OLB_FI_NOT_ON_LIST",
                                                 "online_banking_update_fidir ",
                                                 "lxhelp HAP_OLB_SETUPWIZ_SELECT_FI"}));
  EXPECT_STREQ(Session().m_strFIName.c_str(), "Direct Bank");
  EXPECT_NE(Page("Sign in to Direct Bank"), nullptr);
}

TEST_F(WizardPanesTest, TheWizardAndItsDialogsAnswerTheirHelpAndFirstFocus) {
  // What the form engine is told for the institution page and for the sign-in page.
  std::vector<std::string> topics;
  std::vector<long> focus;
  // Called for the institution page and the sign-in page but not for the branch dialog between
  // them, so index 0 is the institution and index 1 the sign-in.
  looking_.look = [&](HWND form, const Host::Prompt&) {
    Util::TString topic;
    // The topic comes back through the pointer passed as the last argument, and 1 says the event
    // was handled.
    EXPECT_EQ(COLBSetupUIController::FormProc(form, kFormEventHelp, 0,
                                              reinterpret_cast<intptr_t>(&topic)),
              1);
    topics.emplace_back(topic.c_str());
    // For this event the return value is the number of the field that takes the focus.
    focus.push_back(COLBSetupUIController::FormProc(form, kFormEventInitialFocus, 0, 0));
  };
  // Makes the sign-in lead to the password change dialog. The first Cancel at the end of the
  // script closes that dialog, the second the wizard.
  answers_.pinChange = true;
  // A parent asks for its branch: the link and Help show where the account is held, and the
  // dialog stays; then the branch, its sign-in, and the password change with its Help.
  Run({"Financial Institution=Parent Bank\tbutton=Next >",
       "button=What if I don’t know where my account is held?", "button=Help",
       "Branch=Branch One\tbutton=OK", kSignIn, "button=Help", "Cancel", "Cancel"});
  // The lambda refers to locals of this test, so it is dropped once the run is over.
  looking_.look = nullptr;
  EXPECT_EQ(commands_, (std::vector<std::string>{"lxhelp HAP_OLB_SETUPWIZ_DK_WHERE_ACCOUNT_HELD",
                                                 "lxhelp HAP_OLB_SETUPWIZ_DK_WHERE_ACCOUNT_HELD",
                                                 "lxhelp HAP_OLB_SETUPWIZ_CHANGE_PIN"}));
  // At least two, because the sign-in page may be asked again after the dialog is cancelled.
  ASSERT_GE(topics.size(), 2u);
  EXPECT_EQ(topics[0], "HAP_OLB_SETUPWIZ_SELECT_FI");
  EXPECT_EQ(focus[0], 912);
  EXPECT_EQ(topics[1], "HAP_OLB_SETUPWIZ_SIGN_IN_TO_ACCT");
  EXPECT_EQ(focus[1], 947);
  // Once a branch is chosen, its name replaces the parent's in the session.
  EXPECT_STREQ(Session().m_strFIName.c_str(), "Branch One");
  // The classic mode's topics.
  PrefGetPrefHandle()->SetBankFeedsMode(1);
  // The topic follows the mode at the time of the call, so no wizard has to be open for it.
  EXPECT_STREQ(COLBSetupSelectFIBranchDLG::HelpId().c_str(),
               "HAP_OLBC_SETUPWIZ_DK_WHERE_ACCOUNT_HELD");
  EXPECT_STREQ(COLBSetupChangePinDLG::HelpId().c_str(), "HAP_OLBC_SETUPWIZ_CHANGE_PIN");
}

TEST_F(WizardPanesTest, TheSignInPaneShowsItsHintsAndRefusesAtTheFirstFault) {
  // The profile's labels change the hint lines alone: the fields are still answered as "Customer
  // ID" and "Password" below.
  answers_.profile["Customer ID Label"] = "Member Number";
  answers_.profile["PIN Label"] = "Passcode";
  struct Case {
    const char* name;
    const char* answer;
    const char* warning;
    int focus;
  };
  // The cases follow the order of the checks: customer id, then password, then whether the two
  // passwords agree. Each case passes the checks before its own.
  const Case kCases[] = {
      // An empty customer id is the only fault told, though the passwords differ too.
      {"no customer id", "Password=a\tConfirm Password=b\tbutton=Sign In",
       "The customer ID you entered is incorrect. Please try again.", 920},
      {"no password", "Customer ID=user1\tbutton=Sign In",
       "The password you entered is invalid.  Please try again.", 922},
      {"passwords differ", "Customer ID=user1\tPassword=a\tConfirm Password=b\tbutton=Sign In",
       "The passwords you entered do not match. Please be sure to enter identical passwords.", 924},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Page returns the first match, so without this it would find the pane of the case before.
    user_.ClearShown();
    // The faulty answer brings one warning, OK closes it, the sign-in page asks again and Cancel
    // leaves it.
    Run({kPickDirectBank, c.answer, "OK", "Cancel"});
    const Host::Prompt* pane = Page("Sign in to Direct Bank");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(HasLine(*pane, "Use your Member Number"));
    EXPECT_TRUE(HasLine(*pane, "Use your Passcode"));
    EXPECT_TRUE(HasLine(*pane, "First Line of Info"));  // no HTML of the profile: as it was
    EXPECT_TRUE(HasButton(*pane, "Sign In"));
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    // The focus set by the warning shows in the second asking, so LastPage is needed; Page would
    // give the asking before the fault.
    EXPECT_EQ(LastPage("Sign in to Direct Bank")->focus, c.focus);
    // A refused sign-in must stop before the step that reads the institution's accounts.
    EXPECT_FALSE(Trailed("ReadFIAccountsInfoForSelectedFI"));
    COLBSetupMasterController::GetInstance().Reset();
  }
}

TEST_F(WizardPanesTest, TheConnectionTypePaneStartsOnDirectConnectAndShowsItsLinks) {
  // The fee's link shows only with a fees address and a fee text that is not "no fee".
  struct Case {
    const char* fees;
    const char* feeText;
    bool explain;
  };
  // The first case lacks the address, the second has the address but a "no fee" text, and the
  // third meets both conditions, so Explain is expected there alone.
  const Case kCases[] = {{"", "* Financial institution fees may apply", false},
                         {"https://fees.example/", "* No fee to download", false},
                         {"https://fees.example/", "* Financial institution fees may apply", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.fees) + " / " + c.feeText);
    user_.ClearShown();
    // The check at the end expects exactly one command, so those of earlier cases must go.
    commands_.clear();
    // answers_ outlives Reset, so both entries are written anew in every case.
    answers_.profile["Fees"] = c.fees;
    answers_.profile["Connection Type Page Bank Fee Display Text"] = c.feeText;
    // Web Connect chosen, then Back: the pane shows Direct Connect again.
    Run({"Financial Institution=Both Bank\tbutton=Next >",
         "Connection type=Web Connect\tbutton=< Back",
         "Financial Institution=Both "
         "Bank\tbutton=Next >",
         "button=Compare these options", "Cancel"});
    std::vector<const Host::Prompt*> panes;
    for (const auto& exchange : user_.Shown())
      if (!exchange.prompt.lines.empty() &&
          exchange.prompt.lines[0] == "<b>How do you want to connect to Both Bank?</b>")
        panes.push_back(&exchange.prompt);
    // The pane is asked once before Back, once after the bank is picked again, and once more after
    // the help link, which leaves it open.
    ASSERT_EQ(panes.size(), 3u);
    for (const Host::Prompt* pane : panes) {
      // Holds for the second showing too, although Web Connect had been chosen in the first one.
      EXPECT_EQ(Field(*pane, "Connection type")->value, "Direct Connect");
      EXPECT_TRUE(HasLine(*pane, c.feeText));
      EXPECT_EQ(HasButton(*pane, "Explain"), c.explain);
      EXPECT_TRUE(HasButton(*pane, "Compare these options"));
    }
    EXPECT_EQ(commands_,
              std::vector<std::string>{"lxhelp HAP_OLB_SETUPWIZ_SELECT_CONNECTION_TYPE"});
    EXPECT_EQ(Session().m_eConnectionType, Data::kConnectionTypeDirectConnect);
    COLBSetupMasterController::GetInstance().Reset();
  }
}

TEST_F(WizardPanesTest, TheTypedAccountPanesPresetTheirTypeAndRefuseWithTheirFocus) {
  // An institution that lists no accounts: the user types the account, by its host type.
  answers_.accountInfo = false;
  // The host type of the account decides which pane opens, and the other members say what that
  // pane offers and how it refuses the answer.
  struct Case {
    const char* name;
    short hostType;
    const char* heading;
    std::vector<std::string> types;  // what the type list offers
    const char* type;                // its choice as the pane opens
    const char* answer;
    const char* warning;
    int focus;
  };
  // The routing number 12 has two digits where nine are needed. The same fault puts the focus on
  // 4099 in the bank pane and on 916 in the line of credit pane, since each pane has its own field
  // numbers.
  const Case kCases[] = {
      // No type chosen is the first fault, though the numbers are wrong too.
      {"bank",
       kAccntTypeBank,
       "Bank Account Information",
       {"Checking", "Savings", "Money Market", ""},
       "",
       "Routing Number=12\tbutton=Next >",
       "Please select an account type.",
       4095},
      {"bank routing",
       kAccntTypeBank,
       "Bank Account Information",
       {"Checking", "Savings", "Money Market", ""},
       "",
       "Account Type=Savings\tAccount Number=555\tRouting Number=12\tbutton=Next >",
       "The routing number you entered is invalid. The routing number must be nine digits. "
       "Please try again.",
       4099},
      {"line of credit",
       kAccntTypeOtherCurrentLiability,
       "Line of Credit Account Information",
       {"Line of Credit"},
       "Line of Credit",
       "Account Number=555\tRouting Number=12\tbutton=Next >",
       "The routing number you entered is invalid. The routing number must be nine digits. "
       "Please try again.",
       916},
      {"card",
       kAccntTypeCreditCard,
       "Credit Card Account Information",
       {"Credit Card"},
       "Credit Card",
       "button=Next >",
       "The account number you entered is invalid. Please try again.",
       4096},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.ClearShown();
    // Every case needs a host account of its own type, so the fixture's Checking account is not
    // used.
    int32_t account = Account(c.name, c.hostType);
    Run({kPickDirectBank, kSignIn, c.answer, "OK", "Cancel"}, 0, account);
    const Host::Prompt* pane = Page("Enter Required Account Information");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(HasLine(*pane, c.heading));
    const Host::PromptField* types = Field(*pane, "Account Type");
    ASSERT_NE(types, nullptr);
    std::vector<std::string> offered;
    for (const Host::PromptOption& option : types->options) offered.push_back(option.text);
    EXPECT_EQ(offered, c.types);
    EXPECT_EQ(types->value, c.type);
    // A card has no routing number, so its pane must lack the field; the other types must have it.
    EXPECT_EQ(Field(*pane, "Routing Number") != nullptr, c.hostType != kAccntTypeCreditCard);
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    EXPECT_EQ(LastPage("Enter Required Account Information")->focus, c.focus);
    COLBSetupMasterController::GetInstance().Reset();
  }
}

TEST_F(WizardPanesTest, TheAccountListStartsEachVisitWithNoRowChosen) {
  // The row is chosen together with Back, then the sign-in is repeated; the second visit to the
  // list presses Next with nothing chosen, and OK closes the warning that follows.
  Run({kPickDirectBank, kSignIn, "938=1\tbutton=< Back", kSignIn, "button=Next >", "OK", "Cancel"});
  const Host::Prompt* pane = Page("Select the Direct Bank account you want to connect to Lorvanix");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(HasLine(*pane, "Select your Direct Bank account:"));
  // The row chosen before Back is not chosen on the way back: Next warns.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Please select an account from the list."});
  // -1 stands for no row, so the earlier choice is gone from the session as well as from the page.
  EXPECT_EQ(Session().m_nSelectedFIAccount, -1);
}

TEST_F(WizardPanesTest, TheSuccessPaneShowsTheOutcomeAndTheBillPayOffer) {
  COLBFIAccountInfo account =
      LxTest::FIAccount("1234567890", "121000248", COLBFIAccountInfo::kChecking);
  // The account of SetUp leaves this unset; here it is needed for the pane to offer Online Bill
  // Payments.
  account.SetBillPaySupported(true);
  answers_.fiAccounts = {account};
  HBITMAP shownLogo = nullptr;
  // Starts as true, and the logo as null, so the checks after the run fail if the look never
  // reaches the success page.
  bool backEnabled = true;
  looking_.look = [&](HWND form, const Host::Prompt& prompt) {
    // The look is called for the earlier pages too, and only the success page counts.
    if (prompt.lines.empty() || prompt.lines[0] != "<b>Direct Connect Setup Complete</b>") return;
    // Read from the live form, because the logo's handle is asked of the form object and not of
    // the prompt.
    shownLogo = reinterpret_cast<HBITMAP>(
        FormObjSendMessage(FormWinGetObjHandle(form, 4040), kObjMsgGetValue, 0));
    backEnabled = FormMgrIsObjEnabled(form, 908) || FormMgrIsObjEnabled(form, 909);
  };
  // The offer is answered yes on the page that also has Finish, so the choice is expected in the
  // session afterwards.
  Run({kPickDirectBank, kSignIn, "938=1\tbutton=Next >",
       "Activate Online Bill Payments=yes\tbutton=Finish"});
  const Host::Prompt* pane = Page("Direct Connect Setup Complete");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(HasLine(*pane,
                      "Your Lorvanix Checking account is now set up for online services "
                      "with Direct Bank."));
  EXPECT_TRUE(HasLine(*pane,
                      "<b>Direct Bank also offers Online Bill Payments. <font "
                      "color=\"green\">Bank fees may apply</b>."));
  EXPECT_NE(Field(*pane, "Activate Online Bill Payments"), nullptr);
  EXPECT_TRUE(HasButton(*pane, "Finish"));
  // Without a logo of the institution, the default one.
  EXPECT_EQ(BitmapResourceId(shownLogo), 5163);
  EXPECT_FALSE(backEnabled);
  EXPECT_TRUE(Session().IsBillPaySelected());
  EXPECT_TRUE(COLBSetupMasterController::GetInstance().IsSetupSuccessful());
}

TEST_F(WizardPanesTest, TheBillPayServiceIsSetUpWithoutDownloadOrOffer) {
  // The steps are those of a bank; what differs is the text of the last page and that it has no
  // offer to answer.
  Run({"Financial Institution=Pay Service\tbutton=Next >", kSignIn, "938=1\tbutton=Next >",
       "button=Finish"});
  const Host::Prompt* pane = Page("Direct Connect Setup Complete");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(HasLine(*pane,
                      "Your Lorvanix Checking account is now set up for Lorvanix Bill "
                      "Payments service with Pay Service."));
  EXPECT_EQ(Field(*pane, "Activate Online Bill Payments"), nullptr);
  EXPECT_FALSE(HasLine(*pane,
                       "To view these transactions, click <b>Finish</b> to go to the "
                       "Vero Reviz Center."));
}

TEST_F(WizardPanesTest, TheErrorPaneOffersBackAndCancelOnly) {
  // The error comes when the institution's information is read, right after the bank is picked, so
  // the error page appears before any sign-in.
  answers_.readInfo = kOLBSetupErrorFIInfo;
  Run({kPickDirectBank, "Cancel"});
  const Host::Prompt* pane = Page("An Unexpected Error Has Occurred");
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(HasButton(*pane, "Next >"));
  EXPECT_TRUE(HasButton(*pane, "< Back"));
  EXPECT_TRUE(HasButton(*pane, "Cancel"));
  // Without a Next button the focus rests on 908, one of the two objects the success page must
  // have disabled.
  EXPECT_EQ(pane->focus, 908);
  EXPECT_NE(pane->lines.size(), 0u);
}

TEST_F(WizardPanesTest, TheWebConnectPaneTakesTheWebSiteButtons) {
  // The classic mode's help topics, for the pane's link and its Help alike.
  PrefGetPrefHandle()->SetBankFeedsMode(1);
  // An institution of Web Connect alone leads straight to this pane, with no connection type
  // asked. The link and Help leave the pane open, so Cancel is still needed.
  Run({"Financial Institution=Web Bank\tbutton=Next >", "button=Detailed Instructions",
       "button=Help", "Cancel"});
  const Host::Prompt* pane = Page("Go to your Bank's Web site to complete Web Connect Setup");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(HasLine(*pane, "<b>Web Bank Setup</b>"));
  EXPECT_TRUE(HasButton(*pane, "Go to My Bank’s Web site"));
  EXPECT_TRUE(HasButton(*pane, "< Back"));
  EXPECT_FALSE(HasButton(*pane, "Next >"));
  EXPECT_EQ(commands_, (std::vector<std::string>{"lxhelp HAP_OLBC_HOW_DOWNLOAD_FROM_WEBSITE",
                                                 "lxhelp HAP_OLBC_HOW_DOWNLOAD_FROM_WEBSITE"}));
}

// The questions of special access: Yes goes to the sign-in, No to how to reach the bank,
// whose Next ends the setup to be done later.
TEST_F(WizardPanesTest, TheSpecialAccessQuestionsLeadToTheSignInOrToTheContactPage) {
  // The two flags say whether the question page warns about the Web site password and whether the
  // contact page tells when the passcode will be available.
  struct Case {
    int32_t page;
    const char* heading;
    const char* question;
    const char* no;
    const char* contact;
    bool note;
    bool pinAvailability;
  };
  const Case kCases[] = {
      {Data::kSetupPageAskNeedSpecialFIAccess, "Account Activation Required by Direct Bank",
       "Have you contacted your bank to activate your account for Lorvanix online services?",
       "No, I need to contact my bank to activate my account for Lorvanix online services.",
       "Contact Direct Bank to activate your account for Lorvanix online banking", false, false},
      {Data::kSetupPageAskNeedSpecialPIN, "Special Lorvanix Passcode Required by Direct Bank",
       "Do you have a special Lorvanix Passcode, which is different from your bank’s Web site "
       "password?",
       "I need to contact my bank to request my Lorvanix Passcode.",
       "Contact Direct Bank to request your Passcode", true, true},
      {Data::kSetupPageAskNeedSpecialPINFIAccess,
       "Special Lorvanix Passcode Required by Direct Bank",
       "Do you have a special Lorvanix Passcode, which is different from your bank’s Web site "
       "password?",
       "I need to contact my bank to request my Lorvanix Passcode.",
       "Contact Direct Bank to request your Passcode", true, true},
  };
  // These runs open directly on a question, past the page where an institution is picked, so the
  // hook supplies the name, label and phone that the pages show. It stays set for all the runs
  // below until TearDown removes it.
  SetSetupWizardOpening([](Data& data) {
    data.SetSelectedFIName("Direct Bank");
    Data::TextMap profile;
    profile["PIN Label"] = "Passcode";
    profile["FI Support Phone"] = "800-555-0101";
    data.SetFIProfile(profile);
  });
  const std::string kNote = "Important: Your bank's Web site password will not work.";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.heading);
    for (bool has : {true, false}) {
      user_.ClearShown();
      // Yes is already chosen when the page opens, so Next alone is enough for it, while No has to
      // be picked by its full text.
      if (has)
        Run({"button=Next >", "Cancel"}, c.page);
      else
        Run({std::string("Answer=") + c.no + "\tbutton=Next >", "button=Set up Later"}, c.page);
      const Host::Prompt* ask = Page(c.heading);
      ASSERT_NE(ask, nullptr);
      bool asked = false;
      // The question is searched for within the lines, as it need not fill a line of its own.
      for (const std::string& line : ask->lines)
        asked = asked || line.find(c.question) != std::string::npos;
      EXPECT_TRUE(asked);
      EXPECT_EQ(HasLine(*ask, kNote), c.note);
      EXPECT_EQ(Field(*ask, "Answer")->options.size(), 2u);
      EXPECT_EQ(Field(*ask, "Answer")->options[0].selected, true);  // Yes, as each visit starts
      // The answer is kept in the session: true after the untouched Yes, false after No.
      EXPECT_EQ(Session().m_bHasSpecialAccess != 0, has);
      if (has) {
        EXPECT_NE(Page("Sign in to Direct Bank"), nullptr);
        // The contact page checked below is reached through No alone.
        continue;
      }
      const Host::Prompt* contact = Page(c.contact);
      ASSERT_NE(contact, nullptr);
      EXPECT_TRUE(HasLine(*contact, "Contact Information"));
      EXPECT_TRUE(HasButton(*contact, "Set up Later"));
      bool phone = false;
      bool available = false;
      for (const std::string& line : contact->lines) {
        phone = phone || line.find("800-555-0101") != std::string::npos;
        available = available || line.find("will be available") != std::string::npos;
      }
      EXPECT_TRUE(phone);
      // Expected for the two passcode cases and not for the account activation, which involves no
      // passcode.
      EXPECT_EQ(available, c.pinAvailability);
      EXPECT_TRUE(Trailed("CancelSetup"));  // Set up Later ends the setup
      COLBSetupMasterController::GetInstance().Reset();
    }
  }
}

TEST_F(WizardPanesTest, AnAskPaneShownAgainStoresThatTheUserHasTheAccess) {
  COLBSetupMasterController& master = COLBSetupMasterController::GetInstance();
  // RunSetupWizard is not used here, so the test prepares the session itself before the panes
  // touch it.
  ASSERT_EQ(master.Init(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  COLBSetupUIController ui;  // no window: the panes' values alone
  // No is stored first, so that the change made by Show can be seen; starting from Yes would prove
  // nothing.
  ui.SetSpecialAccessNo(true);
  EXPECT_FALSE(Session().m_bHasSpecialAccess);
  IOLBSetupWizardPane* ask = ui.GetPaneForPage(Data::kSetupPageAskNeedSpecialPIN);
  ASSERT_NE(ask, nullptr);
  ask->Show();
  EXPECT_TRUE(Session().m_bHasSpecialAccess);
  // Yes and No must turn over together with the session's value, so that the page never shows both
  // or neither as chosen.
  EXPECT_TRUE(ui.GetSpecialAccessYes());
  EXPECT_FALSE(ui.GetSpecialAccessNo());
}

}  // namespace
