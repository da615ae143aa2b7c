// The host's log: the level filter of lxwdebug.ini checked before anything is formatted, a run
// of one line written once with its count, and the file rotated by size.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the host's log end to end by changing the Log section of the INI, writing lines through
// Util::GetOps().Log and then looking at what came out. The level test reads the captured lines
// back from Host::TakeLogLines, while the run and rotation tests read the files under
// Host::LogDir. Settings have to be written before the lines they are meant to govern.
class LogTest : public LxTest::HostFixture {
 protected:
  static void Set(const char* key, const char* value) {
    _UtilWritePrivateProfileString("Log", key, value, GetLXDebugIniFileName());
  }
  static void Line(int level, const std::string& text) {
    Util::GetOps().Log(level, Util::kEventDiagnostic, LX_HERE, text);
  }
  static std::string LogPath(const std::string& suffix = "") {
    return Host::LogDir() + "/lorvanix.log" + suffix;
  }
};

TEST_F(LogTest, LevelSettingChoosesWhichLinesAreWritten) {
  struct Case {
    const char* setting;  // nullptr: no setting
    bool trace, info, warning, error;
  };
  const Case kCases[] = {
      {nullptr, false, true, true, true},   {"trace", true, true, true, true},
      {"INFO", false, true, true, true},    {"warning", false, false, true, true},
      {"error", false, false, false, true}, {"nonsense", false, true, true, true}};
  for (const Case& c : kCases) {
    // SCOPED_TRACE cannot print a null pointer as text, so the case without a setting gets a name
    // of its own.
    SCOPED_TRACE(c.setting ? c.setting : "(none)");
    Set("Level", c.setting);
    // Taking the lines here empties what was captured earlier, so that seen below holds this
    // case's four lines and nothing else.
    Host::TakeLogLines();
    Line(Util::kLevelTrace, "t");
    Line(Util::kLevelInfo, "i");
    Line(Util::kLevelWarning, "w");
    Line(Util::kLevelError, "e");
    std::string seen;
    for (const Host::LogLine& line : Host::TakeLogLines()) seen += line.text;
    // One letter stands for each level in the order written, so "warning" must give "we", and no
    // setting, INFO and an unknown word must all give "iwe".
    std::string expected = std::string(c.trace ? "t" : "") + (c.info ? "i" : "") +
                           (c.warning ? "w" : "") + (c.error ? "e" : "");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Util::GetOps().Wants(Util::kLevelTrace), c.trace);
    EXPECT_EQ(Util::GetOps().Wants(Util::kLevelError), c.error);
  }
}

TEST_F(LogTest, RunOfOneLineIsWrittenOnceWithItsCount) {
  Line(Util::kLevelError, "before");
  // Of 5000 equal lines the first is written and the other 4999 are only counted.
  for (int i = 0; i < 5000; ++i) Line(Util::kLevelError, "the service's answer cannot be read");
  Line(Util::kLevelError, "after");
  Line(Util::kLevelError, "after");
  std::string log = LxTest::Slurp(LogPath());
  size_t first = log.find("the service's answer cannot be read");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("the service's answer cannot be read", first + 1), std::string::npos);
  EXPECT_NE(log.find("(the line above came 4999 more times)"), std::string::npos);
  EXPECT_LT(log.find("4999 more times"), log.find("after"));
  // The second "after" is counted once the run ends: at the next other line.
  EXPECT_EQ(log.find("1 more time)"), std::string::npos);
  Line(Util::kLevelError, "last");
  EXPECT_NE(LxTest::Slurp(LogPath()).find("(the line above came 1 more time)"), std::string::npos);
}

TEST_F(LogTest, FullLogIsRotatedKeepingItsGenerations) {
  Set("MaxSizeKB", "1");
  Set("Generations", "2");
  // Each line carries at least 66 characters, so 200 of them come to over 13,000 bytes against a
  // limit of 1 KB. That forces many rotations, enough to fill both generations and to show that a
  // third is never kept.
  for (int i = 0; i < 200; ++i)
    Line(Util::kLevelError, "line " + std::to_string(i) + std::string(60, 'x'));
  EXPECT_TRUE(fs::exists(LogPath(".1")));
  EXPECT_TRUE(fs::exists(LogPath(".2")));
  EXPECT_FALSE(fs::exists(LogPath(".3")));
  for (const char* suffix : {"", ".1", ".2"}) {
    SCOPED_TRACE(suffix);
    if (fs::exists(LogPath(suffix))) {
      // The extra 200 bytes leave room for a file to pass the 1024 byte limit by about one line.
      EXPECT_LT(fs::file_size(LogPath(suffix)), 1024u + 200u);
    }
  }
  // The newest lines are kept: the last one in the current file or the first generation.
  std::string recent = LxTest::Slurp(LogPath()) + LxTest::Slurp(LogPath(".1"));
  EXPECT_NE(recent.find("line 199"), std::string::npos);
}

}  // namespace
