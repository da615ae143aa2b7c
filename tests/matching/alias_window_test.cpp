// The Manage Aliases window, opened from a name's edit window and used by a scripted user.
#include "matching/alias_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "hostenv/company.h"

#include "hostenv/company_doors.h"
#include "matching/alias_store.h"
#include "matching/matching_fixture.h"

namespace {

using LxTest::MatchingFixture;

// The tests queue a user's answers, open the Manage Aliases window on a name's edit window, and
// then examine the prompts that were shown. Answers are used in the order they were queued, so a
// script must also cover the confirmations that come up in between. SetUp gives one name three
// aliases and opens its edit window. The window is shown afresh after each action, and so the list
// of prompts traces how its rows and buttons changed.
class AliasWindowTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    acme_ = MakeName("Acme");
    for (const char* text : {"acme supply", "acme #12", "acme online"})
      ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias(text, acme_));
    editWindow_ = OpenNameEditWindow(acme_);
    ASSERT_NE(editWindow_, nullptr);
  }
  void TearDown() override {
    // The edit window is closed while the fixture's company is still there, before the base class
    // takes it down.
    FormWinAbort(editWindow_);
    MatchingFixture::TearDown();
  }
  // The Manage Aliases windows the user was shown, in order.
  std::vector<Host::Prompt> Shown() const {
    std::vector<Host::Prompt> shown;
    // Confirmations and messages are prompts too; picking by form keeps them out of the counts the
    // tests make.
    for (const auto& e : user_.Shown())
      if (e.prompt.formId == kManageAliasesForm) shown.push_back(e.prompt);
    return shown;
  }
  static std::vector<std::string> Buttons(const Host::Prompt& p) {
    std::vector<std::string> texts;
    // "Click Rows" stands for ticking rows in the list, so it is left out of the buttons compared.
    for (const Host::PromptButton& b : p.buttons)
      if (b.text != "Click Rows") texts.push_back(b.text);
    return texts;
  }
  int32_t acme_ = 0;
  HWND editWindow_ = nullptr;
};

TEST_F(AliasWindowTest, SelectedAliasesAreDeletedAfterConfirmation) {
  // Rows are in key order, "acme #12", "acme online", "acme supply", so 1 and 3 leave the middle
  // one.
  user_.Queue("3952=1,3");  // rows of "acme #12" and "acme supply"
  user_.Queue("Delete");
  user_.Queue("OK");
  user_.Queue("Done");
  DisplayOLBManageAliases(editWindow_);
  std::vector<Host::Prompt> shown = Shown();
  // The window is seen on opening, after the rows are ticked and after the deletion.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].lines[0], "Aliases for Acme:");
  auto row = [](const Host::Prompt& p, const std::string& text) {
    for (const std::string& line : p.lines)
      if (line.find(text) != std::string::npos) return line;
    return std::string();
  };
  EXPECT_NE(row(shown[0], "acme #12").find("1."), std::string::npos);
  EXPECT_EQ(row(shown[0], "acme #12").find("[x]"), std::string::npos);
  EXPECT_NE(row(shown[1], "acme #12").find("[x]"), std::string::npos);
  EXPECT_EQ(row(shown[1], "acme online").find("[x]"), std::string::npos);
  // Nothing selected: only Select All (and Done) may be pressed.
  EXPECT_EQ(Buttons(shown[0]), (std::vector<std::string>{"Select All", "Done"}));
  EXPECT_EQ(Buttons(shown[1]),
            (std::vector<std::string>{"Select All", "Select None", "Delete", "Done"}));
  EXPECT_TRUE(user_.WasShown("Are you sure you want to delete the selected alias(es)?"));
  std::vector<std::string> left;
  for (const auto& alias : OnlineBanking::AliasesOfName(acme_))
    left.push_back(alias->GetAliasName().c_str());
  EXPECT_EQ(left, (std::vector<std::string>{"acme online"}));
}

TEST_F(AliasWindowTest, SelectingEveryRowAndDeletingAllLeavesTheWindowOpenWithNothingToPress) {
  user_.Queue("Select All");
  user_.Queue("Delete");
  // Cancelling keeps the selection, which is why the script can press Delete again without
  // selecting anything.
  user_.Queue("Cancel");  // the confirmation: nothing deleted
  user_.Queue("Delete");
  user_.Queue("OK");
  user_.Queue("Done");
  DisplayOLBManageAliases(editWindow_);
  std::vector<Host::Prompt> shown = Shown();
  // The four are the opening, after Select All, after the cancelled delete and after the confirmed
  // one.
  ASSERT_EQ(shown.size(), 4u);
  // With every row selected, Select All has nothing left to do and cannot be pressed.
  EXPECT_EQ(Buttons(shown[1]), (std::vector<std::string>{"Select None", "Delete", "Done"}));
  EXPECT_EQ(Buttons(shown[2]), (std::vector<std::string>{"Select None", "Delete", "Done"}));
  EXPECT_EQ(Buttons(shown[3]), (std::vector<std::string>{"Done"}));
  EXPECT_TRUE(OnlineBanking::AliasesOfName(acme_).empty());
}

TEST_F(AliasWindowTest, NoWindowWithoutAliasesRightsOrTheNamesLock) {
  int32_t bare = MakeName("Bare");
  HWND bareWindow = OpenNameEditWindow(bare);
  // This answers the message that comes in place of the window.
  user_.Queue("OK");
  DisplayOLBManageAliases(bareWindow);
  EXPECT_TRUE(user_.WasShown("This name has no aliases."));
  FormWinAbort(bareWindow);

  // Without this right the call shows no alias window, and no answer is queued for it. The right
  // is given back below so that it cannot be what stops the lock case.
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), 68, 0, false));
  user_.ClearShown();
  DisplayOLBManageAliases(editWindow_);
  EXPECT_TRUE(Shown().empty());
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), 68, 0, true));

  // The last case needs a second session holding the name's lock, so the company is reopened for
  // several users.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  CName theirs(acme_);
  ASSERT_TRUE(theirs.AcquireWriteLock());
  Host::ActAsSession("");
  // The earlier prompts are cleared so that the checks below see only what this call shows.
  user_.ClearShown();
  user_.Queue("OK");
  DisplayOLBManageAliases(editWindow_);
  EXPECT_TRUE(user_.WasShown("bob is changing this name now."));
  EXPECT_TRUE(Shown().empty());
  // The lock is bob's, so it is released while acting as bob.
  Host::ActAsSession(bob);
  theirs.ReleaseWriteLock();
  Host::ActAsSession("");
}

}  // namespace
