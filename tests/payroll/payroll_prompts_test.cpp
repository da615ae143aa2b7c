// The payroll service PIN prompt and the authorisation prompt of payroll debug settings, with a
// scripted user.
#include <filesystem>
#include <string>

#include "host/paykit.h"

#include "hostenv/company_doors.h"
#include "payroll_fixture.h"
#include "support/console_run.h"

namespace LxTest {
namespace {

// Puts the PIN prompt and the debug settings prompt to a user whose presses are queued in advance,
// then checks the returned value and what was shown. Presses answer the payroll forms by id, while
// warnings and other questions reach the scripted user, so a test looks in both places. A press
// must be queued before the call that shows its form. The debug tests add an installation
// directory of their own, since the authorising value is read from there.
constexpr int kForgotPin = 877;
constexpr int kCodeField = 884;

class PayrollPromptsTest : public PayrollFixture {
 protected:
  std::string AskPin() {
    // The old text in the buffer shows that an empty result was written by the call. The 26 bytes
    // hold the longest PIN tested, 25 characters, and its terminator.
    char pin[26] = "left from before";
    EXPECT_EQ(OLPayrollGetPin(pin, kPinForm), 1);
    return pin;
  }
};

TEST_F(PayrollPromptsTest, PinPromptReturnsWhatWasTyped) {
  struct Case {
    const char* name;
    bool resetOffered;
    std::vector<Press> presses;
    const char* pin;
    const char* warned;  // "" none
  };
  // Kept in a named string because a case below holds just a pointer to its characters, which must
  // stay valid through the loop.
  const std::string longest(25, '7');
  const Case kCases[] = {
      {"empty first, reset not offered",
       false,
       {{kPinForm, kOk, {{kPinField, ""}}}, {kPinForm, kOk, {{kPinField, "abc12345"}}}},
       "abc12345",
       "If you have lost your PIN, contact the Lorvanix Payroll Service."},
      {"empty first, reset offered",
       true,
       {{kPinForm, kOk, {{kPinField, ""}}}, {kPinForm, kOk, {{kPinField, "abc12345"}}}},
       "abc12345",
       "click the Forgot your PIN link"},
      {"the longest PIN whole",
       false,
       {{kPinForm, kOk, {{kPinField, longest}}}},
       longest.c_str(),
       ""},
      {"cancelled", false, {{kPinForm, kCancel, {{kPinField, "abc12345"}}}}, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Host::SetPayrollServiceValue("Feature.34", c.resetOffered ? "1" : "0");
    user_.ClearShown();
    bool linkShown = false;
    // A copy, as the cases are const and the look function refers to locals of this pass. Those
    // references stay good because the press is used up within the same pass.
    Press first = c.presses.front();
    first.look = [&](const Host::Prompt& p) {
      for (const Host::PromptButton& b : p.buttons) linkShown = linkShown || b.id == kForgotPin;
      EXPECT_TRUE(Shows(p, "Payroll service ID: PS-20001"));
    };
    pressing_.Queue(first);
    for (size_t i = 1; i < c.presses.size(); ++i) pressing_.Queue(c.presses[i]);
    EXPECT_EQ(AskPin(), c.pin);
    EXPECT_EQ(linkShown, c.resetOffered);
    if (*c.warned) {
      EXPECT_TRUE(user_.WasShown(c.warned));
    }
    // Nothing left over means that each prompt expected was shown: an empty PIN is warned about
    // and asked for again, which takes the second press.
    EXPECT_EQ(pressing_.Remaining(), 0u);
  }
}

TEST_F(PayrollPromptsTest, NoServiceIdAsksNothing) {
  // Blanks the stored service ID that the fixture's SetUp put in; with it empty the call still
  // returns 1 and gives an empty PIN.
  ASSERT_TRUE(Host::SetCompanyColumn("payroll_service", "value", "", "key", "ServiceID"));
  EXPECT_EQ(AskPin(), "");
  EXPECT_EQ(pressing_.TimesShown(kPinForm), 0);
  char pin[26] = "x";
  EXPECT_EQ(OLPayrollGetPin(pin, 125), 1);  // another form asks nothing either
  EXPECT_STREQ(pin, "");
}

TEST_F(PayrollPromptsTest, ForgottenPinLinkRunsTheReset) {
  Host::SetPayrollServiceValue("Feature.34", "1");
  pressing_.Queue({kPinForm, kForgotPin});
  // The link does not end the prompt, so a second press is needed to leave it.
  pressing_.Queue({kPinForm, kCancel});
  EXPECT_EQ(AskPin(), "");
  EXPECT_TRUE(user_.WasShown("To reset your payroll service PIN"));
}

class DebugSettingTest : public PayrollPromptsTest {
 protected:
  void SetUp() override {
    PayrollPromptsTest::SetUp();
    // The installation directory is shared by the whole process, so the old one is kept for
    // TearDown to put back.
    install_ = Host::InstallDir();
    Host::SetInstallDir(dir_.File("install"));
  }
  void TearDown() override {
    Host::SetInstallDir(install_);
    PayrollPromptsTest::TearDown();
  }
  unsigned char Ask(int button, const std::string& code) {
    pressing_.Queue({kDebugForm, button, {{kCodeField, code}}, [this](const Host::Prompt& p) {
                       // Keeps the prompt's second line, the one naming the setting, or an empty
                       // text if the prompt has fewer than two lines.
                       label_ = p.lines.size() > 1 ? p.lines[1] : "";
                     }});
    return OLPChangeDebugSettingOk("Remote logging");
  }
  std::string install_;
  std::string label_;
};

TEST_F(DebugSettingTest, OnlyTheInstallationsCodeAuthorises) {
  const std::string code = "Orchid-Lantern-4471";
  EXPECT_EQ(Ask(kOk, code), 0);  // no value installed: nothing authorises
  ASSERT_TRUE(Host::ProvisionPayrollDebugCode(code, 10000));
  EXPECT_EQ(Ask(kOk, code), 1);
  EXPECT_EQ(label_, "Remote logging.\n ");
  EXPECT_EQ(Ask(kOk, code + "x"), 0);
  EXPECT_EQ(Ask(kOk, ""), 0);
  // Cancel refuses even with the right code in the field, so the button counts as well as the
  // code.
  EXPECT_EQ(Ask(kCancel, code), 0);
  // The code is kept nowhere: not in the log, the company file or the installation's value.
  for (const Host::LogLine& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
  EXPECT_EQ(Host::CompanyDigest().find(code), std::string::npos);
  std::string installed = Slurp(dir_.File("install/share/lorvanix/payroll-debug.auth"));
  EXPECT_EQ(installed.find(code), std::string::npos);
  // rfind from position 0 can match just at the start, so this tests a prefix. The 10000 is the
  // number given when the code was provisioned.
  EXPECT_EQ(installed.rfind("pbkdf2-sha256$10000$", 0), 0u);
}

TEST_F(DebugSettingTest, AValueOthersCanChangeIsNotTrusted) {
  const std::string code = "Orchid-Lantern-4471";
  ASSERT_TRUE(Host::ProvisionPayrollDebugCode(code, 10000));
  std::filesystem::permissions(dir_.File("install/share/lorvanix/payroll-debug.auth"),
                               std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  // The code is the right one and was accepted in the test above; the added write permission for
  // others is the one difference that turns the answer to 0.
  EXPECT_EQ(Ask(kOk, code), 0);
}

// A new company file holding an assisted payroll company's service record is a copy of that
// company's file: the user is told once it is made; any other file goes on silently.
TEST_F(PayrollFixture, AnAssistedCompanysCopyIsToldWhereItsPayrollGoes) {
  struct Case {
    const char* kind;
    bool told;
  };
  const Case kCases[] = {{"Assisted", true}, {"DIY", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(Host::SetPayrollServiceValue("ServiceKind", c.kind));
    user_.ClearShown();
    // An answer is queued just for the case that puts a question; the call returns 1 in both.
    if (c.told) user_.Queue("OK");
    EXPECT_EQ(MessageUserOnAssistedFileCreate(), 1);
    EXPECT_EQ(user_.WasShown("sign it up with a payroll service ID of its own"), c.told);
  }
}

}  // namespace
}  // namespace LxTest
