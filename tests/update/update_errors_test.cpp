// Update error messages: the entry each agent result shows, the texts of the update error
// list with the support page, and the agent's last-update time as the Update Now tab shows it.
#include "update/update_errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/utilcore/ini.h"

#include "support/module_fixture.h"
#include "support/time_zone.h"

namespace {

class UpdateErrorsTest : public LxTest::ModuleFixture {};

TEST_F(UpdateErrorsTest, AgentResultsMapToTheirEntries) {
  struct Case {
    uint32_t result;
    int16_t entry;
  };
  const Case kCases[] = {{0x8004F100, 38}, {0x8004F101, 31}, {0x8004F102, 38}, {0x8004F103, 32},
                         {0x8004F104, 39}, {0x80004005, 40}, {0x80043AFF, 41}, {0x80043B00, 42},
                         {0x80043B01, 43}, {0x80070005, 22}, {0x80072EFD, 22}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(SMGR_ERROR::EntryForResult(static_cast<int32_t>(c.result)), c.entry);
  }
}

TEST_F(UpdateErrorsTest, AnEntryIsShownAsAnUpdateErrorWithTheSupportPage) {
  _UtilWritePrivateProfileString("Update", "SupportSite", "https://help.example.org/",
                                 GetLXDataIniFileName());
  SMGR_ERROR::DisplayModalMessage(41);
  ASSERT_EQ(user_.Shown().size(), 1u);
  const Host::Prompt& shown = user_.Shown()[0].prompt;
  EXPECT_EQ(shown.title, "Update Error");
  std::string text;
  for (const std::string& line : shown.lines) text += line + "\n";
  EXPECT_NE(text.find("[Error 15103]  The update program is not fully configured."),
            std::string::npos);
  EXPECT_NE(text.find("type the following into a Web browser window:\n\n" + std::string(17, ' ') +
                      "https://help.example.org/support/update.html"),
            std::string::npos)
      << text;

  // Entry 6 spells "initialized", the error number's own text "initialised".
  user_.ClearShown();
  SMGR_ERROR::DisplayHResultMessage(static_cast<int32_t>(0x8004F102));
  EXPECT_TRUE(user_.WasShown("busy with another update. Please try again shortly. "));
}

TEST_F(UpdateErrorsTest, LastUpdateTimesNormaliseAndShowInLocalTime) {
  LxTest::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    const char* text;
    const char* shown;
    int weekday;
  };
  const Case kCases[] = {
      {"2020_05_17_13_45_00", "Sun, 05/17/2020 01:45 PM", 0},
      {"2021_12_31_23_59_60", "Sat, 01/1/2022 12:00 AM", 6},
      {"2020 2 30 0 0 0", "Sun, 03/1/2020 12:00 AM", 0},
      {"2020_05_07_09_05_00", "Thu, 05/7/2020 09:05 AM", 4},
      {"2024_07_04", "Thu, 07/4/2024 12:00 AM", 4},  // numbers not given count as 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    char text[64];
    std::strcpy(text, c.text);
    CVWTime time(text);
    EXPECT_EQ(time.m_state, 1);
    EXPECT_NE(time.m_time, -1);
    EXPECT_EQ(time.m_tm.tm_wday, c.weekday);
    EXPECT_EQ(FormatLastUpdate(time.m_tm), c.shown);
    EXPECT_EQ(std::strchr(text, '_'), nullptr);  // the caller's text has its blanks
  }
  CVWTime none(nullptr);
  EXPECT_EQ(none.m_state, -1);
  EXPECT_EQ(none.m_time, -1);
  EXPECT_EQ(none.m_tm.tm_year, -1);
  EXPECT_EQ(none.m_year, 0);
}

}  // namespace
