// Product update's entry points and commands: the explanation of a channel's status or error
// number, the error-number table, the browser command's arguments, the release number of a
// patch, the commands and the product context the module's start leaves, and the hint before
// shared updates.
#include "update/update_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/components.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "hostenv/update_doors.h"
#include "support/module_fixture.h"
#include "update/launch_browser.h"

namespace {

class UpdateCommandsTest : public LxTest::ModuleFixture {};

constexpr const char* kGeneral =
    "Lorvanix could not complete this update. Try updating later to see if the problem has "
    "resolved.";

TEST_F(UpdateCommandsTest, AStatusOrAnErrorNumberIsExplained) {
  struct Case {
    const char* error;
    const char* status;
    int icon;
    std::string starts;
  };
  const Case kCases[] = {
      {"12029", "Install pending", 4,
       "New files have been downloaded for this update.  You must exit and restart"},
      {"", "new files INSTALLED", 4, "New files were received and installed on Last Checked"},
      {"0", "Nothing new downloaded", 4, "No files received as of Last Checked date and time."},
      {"", "Update is not available", 4, "New files will not be downloaded for this update."},
      {"12029", "Error #12029", 3,
       "[Error 12029]  The Lorvanix update did not complete successfully.\n\nMake sure you can "
       "connect to the Internet."},
      {"15107", "", 3, "[Error 15107]  The update system can not be initialised."},
      {"0", "", 3, std::string("[Error 0]  ") + kGeneral},
      {"", "", 3, std::string("[Error 0]  ") + kGeneral},
      {"15999", "", 3, std::string("[Error 15999]  ") + kGeneral},
      {"99999999999", "", 3, std::string("[Error 2147483647]  ") + kGeneral},
      {"-5", "", 4, kGeneral},
      {"12a", "Error #12a", 4, kGeneral},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.error) + " / " + c.status);
    UpdateStatusExplanation shown = ExplainUpdateStatus(c.error, c.status);
    EXPECT_EQ(shown.iconType, c.icon);
    EXPECT_EQ(shown.text.substr(0, c.starts.size()), c.starts);
    EXPECT_LE(shown.text.size(), 1000u);
  }
}

TEST_F(UpdateCommandsTest, TheCommandShowsTheExplanationCaptionedLorvanixUpdate) {
  EXPECT_EQ(ExecuteCommand("lxw:osu_link_geterror?error=12007&Status=Error #12007"), 0);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Lorvanix Update");
  EXPECT_TRUE(user_.WasShown("[Error 12007]  The Lorvanix update did not complete successfully."));
  EXPECT_TRUE(user_.WasShown("https://support.brenvo.example/support/update.html"));
}

TEST_F(UpdateCommandsTest, TheErrorNumberTableHoldsItsTextsByNumber) {
  int count = 0;
  for (int id = 1; id <= 32767; ++id) {
    char text[1000] = {};
    GetIndStringC(text, GetOnlineInstance(), StringList::kUpdateErrorNumbers,
                  static_cast<short>(id), sizeof text);
    if (*text) ++count;
  }
  EXPECT_EQ(count, 406);
  struct Case {
    short id;
    const char* text;
  };
  const Case kCases[] = {
      {6, "Lorvanix cannot complete this update. Try updating again at a later time."},
      {12001,
       "Lorvanix cannot complete this update.  Make sure that your internet connection is working "
       "properly, then try updating later to see if the problem has resolved."},
      {30001,
       "Lorvanix cannot complete this update.  Make sure that your internet connection is working "
       "properly, then try updating later to see if the problem has resolved."},
      {15260, "FCS Error: This code indicates a successful operation"},
      {15106,
       "The update program can not be opened.\n\n For troubleshooting steps, note the error and "
       "type the following in a Web browser window:\n\n            {support-page}\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    char text[1000] = {};
    GetIndStringC(text, GetOnlineInstance(), StringList::kUpdateErrorNumbers, c.id, sizeof text);
    EXPECT_EQ(std::string(text), c.text);
  }
  for (short absent : {0, 7, 12035, 15272, 30002}) {
    char text[16] = {};
    GetIndStringC(text, GetOnlineInstance(), StringList::kUpdateErrorNumbers, absent, sizeof text);
    EXPECT_STREQ(text, "") << absent;
  }
}

TEST_F(UpdateCommandsTest, APatchNumberGivesItsReleaseTruncatedTowardZero) {
  const int kCases[][2] = {{9, 0}, {10, 1}, {27, 2}, {-19, -1}, {-27, -2}, {0, 0}};
  for (const auto& c : kCases) EXPECT_EQ(OLPatchNumToReleaseNum(c[0]), c[1]) << c[0];
}

TEST_F(UpdateCommandsTest, TheBrowserCommandGetsItsArguments) {
  std::vector<std::pair<std::string, std::string>> seen;
  // The host's browser, as a command of a module of its own.
  HINSTANCE browser = reinterpret_cast<HINSTANCE>(&seen);
  LXCommands.Add(new LXGenericCommand(browser, "lxbrowser",
                                      [&seen](const CArguments& args, const LXCommandMap*) {
                                        seen = args.Items();
                                        return 0L;
                                      }));
  struct Case {
    unsigned char modal;
    unsigned char allowSeveral;
    const char* modalText;
    bool unique;
  };
  const Case kCases[] = {{1, 0, "yes", false}, {0, 1, "no", false}, {0, 0, "no", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.modal) + "/" + std::to_string(c.allowSeveral));
    EXPECT_EQ(LaunchBrowser(nullptr, "https://bank.example/?a=1&b=2", c.modal, 0, c.allowSeveral),
              1);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"url", "https://bank.example/?a=1&b=2"},
        {"showToolbar", "yes"},
        {"modal", c.modalText},
        {"title", "Brenvo Web Sites"}};
    if (c.unique) expected.emplace_back("unique", "y");
    EXPECT_EQ(seen, expected);
  }
  LXCommands.RemoveCommandsOf(browser);
}

TEST_F(UpdateCommandsTest, ModuleStartRegistersTheCommandsAndPrimesTheProductContext) {
  std::vector<std::string> names = LXCommands.NamesOf(GetOnlineInstance());
  for (const char* name : {"UpdateLorvanix", "osu_link_geterror"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  Host::ResetProductContext();
  Util::TString unused;
  OLBrowserTermMod();
  OLBrowserInitMod(unused);
  const Host::ProductContextState& context = Host::ProductContext();
  EXPECT_EQ(context.initialisations, 1);
  EXPECT_EQ(context.majorVersion, 34);
  EXPECT_EQ(context.edition, "Pro");
  EXPECT_EQ(context.company, "0");
  ASSERT_EQ(context.users.count("0"), 1u);
  EXPECT_EQ(context.users.at("0").first, kAnonymousUserPlaceholder);
  EXPECT_EQ(context.users.at("0").second, kAnonymousUserPlaceholder);

  // Each open or close hands over the company file's value; "0" when it has none; a reopen
  // at once changes nothing.
  CNotifyDataOpenSystem opened(false);
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&opened);
  EXPECT_EQ(context.company.size(), 32u);
  int calls = context.companyCalls;
  CNotifyDataOpenSystem again(true);
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&again);
  EXPECT_EQ(context.companyCalls, calls);
  Host::CloseCompany();
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&opened);
  EXPECT_EQ(context.company, "0");
  ReopenCompany();

  // A component that fails leaves the commands and the sink in place.
  Host::ResetProductContext(true);
  OLBrowserTermMod();
  OLBrowserInitMod(unused);
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&opened);
  EXPECT_EQ(Host::ProductContext().companyCalls, 0);
  EXPECT_NE(LXCommands.Find("UpdateLorvanix"), nullptr);
  Host::ResetProductContext();
}

TEST_F(UpdateCommandsTest, TheSharedUpdatesHintComesOnlyToMultiUserWithoutConnection) {
  _UtilWritePrivateProfileString("Internet", "Configured", "0", GetLXDataIniFileName());
  ShowSharedUpdatesHint();  // a single-user file
  EXPECT_TRUE(user_.Shown().empty());
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  ShowSharedUpdatesHint();
  EXPECT_TRUE(user_.WasShown("\"Other Internet connection\" in Internet Connection Setup."));
  user_.ClearShown();
  _UtilWritePrivateProfileString("Internet", "Configured", "1", GetLXDataIniFileName());
  ShowSharedUpdatesHint();
  EXPECT_TRUE(user_.Shown().empty());
}

}  // namespace
