/*
 * Checks when the bank directory is due for an update and what an update does to the files in its
 * folder. UpdaterTest sets a fixed clock, an old list, an old blueprint and, where needed, an
 * index.ini, and asks the updater whether it is due. UpdateServiceTest adds a local server: a test
 * loads a reply with Answer, calls Execute, and then reads the files, the index stamps and the
 * outcome text. The updater is one shared instance, so the fixture deletes it before and after
 * each test. Across the failure cases the old files and the LastUpdate stamp must stay as they
 * were.
 */
#include "directory/fi_directory_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/clock.h"
#include "hostenv/log_capture.h"

#include "hostenv/host_doors.h"
#include "support/fidir_server.h"
#include "support/module_fixture.h"
#include "support/time_zone.h"

namespace {

using Reply = LxTest::FidirServer::Reply;

class UpdaterTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The instance outlives a test, so one left from before could still hold another test's
    // folder. The deletion has to come before the first Updater call.
    COLBUpdateFIDIR::DeleteInstance();
    folder_ = GetFIListDirectory();
    std::filesystem::create_directories(folder_);
    // Both files must be there from the start: a missing one makes the update due by itself and
    // would hide what the frequency decides.
    Put("fidir.txt", "old list");
    Put("fiblueprint.xml", "old blueprint");
  }
  void TearDown() override {
    COLBUpdateFIDIR::DeleteInstance();
    ModuleFixture::TearDown();
  }
  // The instance is fetched anew at each use, so a test may call DeleteInstance halfway and go on
  // with a fresh one.
  COLBUpdateFIDIR& Updater() { return COLBUpdateFIDIR::GetInstance(folder_); }
  // The name is appended as it is, so folder_ has to end with a separator.
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + name, std::ios::binary) << text;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(folder_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // This rewrites the whole index, so keys such as Issued or Other do not survive it.
  void Index(const std::string& frequency, const std::string& last) {
    Put("index.ini", "[UpdateDir]\nFrequency=" + frequency + "\nLastUpdate=" + last + "\n");
  }
  // Noon UTC of the day, in a zone that keeps it the same day.
  static void Today(int year, unsigned month, unsigned day) {
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0: June 2026 is stored as 126 and 5.
    // timegm then reads the fields as UTC whatever the local zone is.
    tm.tm_year = year - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = 12;
    Host::SetClock(static_cast<int64_t>(timegm(&tm)));
  }

  LxTest::ScopedTimeZone zone_{"UTC"};
  std::string folder_;
};

TEST_F(UpdaterTest, TheFrequencyDecidesWhenAnUpdateIsDue) {
  struct Case {
    const char* frequency;
    const char* last;
    int year;
    unsigned month, day;
    bool force;
    bool due;
  };
  // Rows come in pairs on both sides of a limit. A week after 06/10 is 06/17, so 06/16 is too
  // early, while 06/09 falls due on that very day. A month after 01/31 is cut to the end of
  // February, so the 28th is due and the 27th is not. Three months after 03/16 is 06/16. NEVER
  // holds even a year later and gives way only to force. The last row also shows that a year-first
  // date is understood.
  const Case kCases[] = {
      {"NEVER", "06/16/2026", 2027, 6, 16, false, false},
      {"never", "06/16/2026", 2027, 6, 16, false, false},
      {"Never", "06/16/2026", 2027, 6, 16, true, true},
      {"ALWAYS", "06/16/2026", 2026, 6, 16, false, true},
      {"DAILY", "06/15/2026", 2026, 6, 16, false, true},
      {"DAILY", "06/16/2026", 2026, 6, 16, false, false},
      {"WEEKLY", "06/10/2026", 2026, 6, 16, false, false},
      {"WEEKLY", "06/09/2026", 2026, 6, 16, false, true},
      {"MONTHLY", "01/31/2026", 2026, 2, 27, false, false},
      {"MONTHLY", "01/31/2026", 2026, 2, 28, false, true},
      {"QUARTERLY", "03/16/2026", 2026, 6, 15, false, false},
      {"QUARTERLY", "2026-03-16", 2026, 6, 16, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.frequency) + " " + c.last);
    Index(c.frequency, c.last);
    Today(c.year, c.month, c.day);
    // The instance stays the same across the rows, so the expected answers hold only if the index
    // is read again at each call.
    EXPECT_EQ(Updater().ShouldUpdate(c.force), c.due);
  }
}

TEST_F(UpdaterTest, AnUnreadableIndexOrAMissingFileMakesTheUpdateDue) {
  Today(2026, 6, 16);
  // Each text fails for one reason: no content, no UpdateDir section, no date, an empty frequency,
  // an unknown frequency, a date that is no date. Where NEVER is given, a due answer can come only
  // from the fault, not from the frequency.
  const char* kIndexes[] = {"",
                            "[Other]\nFrequency=NEVER\n",
                            "[UpdateDir]\nFrequency=NEVER\n",
                            "[UpdateDir]\nFrequency=\nLastUpdate=06/16/2026\n",
                            "[UpdateDir]\nFrequency=HOURLY\nLastUpdate=06/16/2026\n",
                            "[UpdateDir]\nFrequency=NEVER\nLastUpdate=yesterday\n"};
  for (const char* index : kIndexes) {
    SCOPED_TRACE(index);
    COLBUpdateFIDIR::DeleteInstance();
    Put("index.ini", index);
    int32_t frequency = 0;
    DateType32 last;
    // The answer 1 means due: settings that cannot be read lead to an update rather than to
    // silence.
    EXPECT_EQ(Updater().ReadUpdateSettings(GetSystemDate(), frequency, last), 1);
  }
  std::filesystem::remove(folder_ + "index.ini");
  EXPECT_TRUE(Updater().ShouldUpdate(false));
  EXPECT_EQ(Updater().GetFiles().back(), "index.ini");  // it takes part in the request
  // NEVER with a valid date would keep the updater quiet, so what follows comes from the removed
  // list alone.
  Index("NEVER", "06/16/2026");
  std::filesystem::remove(folder_ + "fidir.txt");
  COLBUpdateFIDIR::DeleteInstance();
  // No address is set: nothing is sent, the unforced run succeeds, and the log says why.
  EXPECT_EQ(Updater().Execute(false), 0);
  // A run under NEVER that was not due would also answer 0. The missing file and the log line
  // below tell the two apart: an update was wanted but had nowhere to go.
  EXPECT_TRUE(Updater().AnyFileMissing());
  EXPECT_TRUE(
      Host::LogContains("no update service is set ([FIDirUpdate] Address of lxw.ini): "
                        "the directory stays as it is"));
  EXPECT_EQ(Updater().Execute(true), -37);  // one the user asked for fails
}

class UpdateServiceTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    ASSERT_TRUE(server_.Started());
    server_.Configure();
    // WEEKLY from 06/01 fell due on 06/08, so on 06/16 even an unforced run goes to the server.
    // The failure tests also look for 06/01/2026 again as the sign that no stamp was written.
    Index("WEEKLY", "06/01/2026");
    Today(2026, 6, 16);
  }
  LxTest::FidirServer server_;
};

TEST_F(UpdateServiceTest, ASignedReplyInstallsItsFilesAndKeepsTheTimeStamp) {
  Put("index.ini", "[UpdateDir]\nFrequency=WEEKLY\nLastUpdate=06/01/2026\nOther=kept\n");
  // The last entry names fidir.txt a second time with a text that must not go in. If it were taken
  // it would overwrite "new list", so the check of that file covers it too.
  server_.Answer(Reply::kFiles, {{"fidir.txt", "new list", 'u'},
                                 {"FIBlueprint.xml", "new blueprint", 'n'},
                                 {"readme.txt", "not asked for", 'n'},
                                 {"fidir.txt", "not installable", 'x'}});
  std::vector<std::string> progress;
  // The observer refers to the local vector and is set for the whole class, so it must be removed
  // before the vector goes out of scope.
  COLBUpdateFIDIR::SetProgressObserver([&](const char* text) { progress.emplace_back(text); });
  EXPECT_EQ(Updater().Execute(false), 0);
  COLBUpdateFIDIR::SetProgressObserver(nullptr);
  EXPECT_EQ(Get("fidir.txt"), "new list");
  EXPECT_EQ(Get("fiblueprint.xml"), "new blueprint");  // found ignoring case, replaced in place
  // Where the file system tells upper from lower case, a plain write under the reply's spelling
  // would have left a second blueprint beside the old one.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "FIBlueprint.xml"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "readme.txt"));
  char other[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "Other", "", other, sizeof other,
                               (folder_ + "index.ini").c_str());
  // A key the updater does not know survives, so the index is changed key by key and not written
  // afresh.
  EXPECT_STREQ(other, "kept");
  char last[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "LastUpdate", "", last, sizeof last,
                               (folder_ + "index.ini").c_str());
  EXPECT_STREQ(last, "06/16/2026");
  char frequency[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "Frequency", "", frequency, sizeof frequency,
                               (folder_ + "index.ini").c_str());
  EXPECT_STREQ(frequency, "WEEKLY");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "Download completed ...");
  // The outcome uses the spelling of the reply, not that of the file in the folder.
  EXPECT_EQ(Updater().GetOutcome(),
            "the directory was updated: fidir.txt, FIBlueprint.xml installed");
  std::string request = server_.LastRequestBody();
  EXPECT_NE(request.find("channel fidir24\n"), std::string::npos) << request;
  EXPECT_NE(request.find("version 2024\n"), std::string::npos);
  // The blank after the name is part of the search, so a longer name that merely begins with
  // fidir.txt would not match.
  EXPECT_NE(request.find("file fidir.txt "), std::string::npos);
  EXPECT_NE(request.find("file FIBlueprint.xml "), std::string::npos);
  // Not due again the same day.
  size_t requests = server_.RequestCount();
  // The stamp is now 06/16, which makes the next weekly update due on 06/23. The run still answers
  // 0, and the unchanged request count shows that the server was not asked.
  EXPECT_EQ(Updater().Execute(false), 0);
  EXPECT_EQ(server_.RequestCount(), requests);
  EXPECT_EQ(Updater().GetOutcome(), "no update of the directory is due");
}

TEST_F(UpdateServiceTest, ASetWithAFileThatCannotBeReplacedChangesNoFile) {
  // The blueprint's name is taken by a folder: the list, first in the reply, must stay too.
  std::filesystem::remove(folder_ + "fiblueprint.xml");
  // A file cannot be renamed over a folder, so the blueprint has no way in, although the server's
  // reply itself is good.
  std::filesystem::create_directory(folder_ + "fiblueprint.xml");
  Put("fiblueprint.xml/kept", "a file of the folder");
  server_.Answer(Reply::kFiles,
                 {{"fidir.txt", "new list", 'u'}, {"FIBlueprint.xml", "new blueprint", 'u'}});
  EXPECT_EQ(Updater().Execute(true), -37);
  EXPECT_EQ(Updater().GetOutcome(), "FIBlueprint.xml cannot be replaced");
  // The list could have been installed on its own. It stays old because a set goes in as a whole
  // or not at all, so that list and blueprint keep matching each other.
  EXPECT_EQ(Get("fidir.txt"), "old list");
  EXPECT_EQ(Get("fiblueprint.xml/kept"), "a file of the folder");
  char last[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "LastUpdate", "", last, sizeof last,
                               (folder_ + "index.ini").c_str());
  EXPECT_STREQ(last, "06/01/2026");
  // The updater works in the directory folder under names that begin with .update-. Searching
  // backwards from position 0 is a test for that prefix, and npos means the name does not have it.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().rfind(".update-", 0), std::string::npos)
        << entry.path();
}

// A file of the set that cannot go in, and old files that then cannot be put back: each old
// one is kept where it waited, and the outcome names it and where it is.
TEST_F(UpdateServiceTest, AnOldFileThatCannotBePutBackIsKeptAndNamed) {
  auto name = [](const std::string& path) {
    return std::filesystem::path(path).filename().string();
  };
  // Two kinds of rename are refused: any into fiblueprint.xml, which stops the new blueprint, and
  // any from a name beginning with old-, which stops both old files on their way back. The names
  // are compared without their folders because the hook is given paths.
  Host::RefuseRenames([&](const std::string& from, const std::string& to) {
    return name(to) == "fiblueprint.xml" || name(from).rfind("old-", 0) == 0;
  });
  server_.Answer(Reply::kFiles,
                 {{"fidir.txt", "new list", 'u'}, {"FIBlueprint.xml", "new blueprint", 'u'}});
  EXPECT_EQ(Updater().Execute(true), -37);
  // The hook refers to the local lambda name, so it has to be gone before the test ends.
  Host::RefuseRenames(nullptr);
  const std::string outcome = Updater().GetOutcome();
  SCOPED_TRACE(outcome);
  EXPECT_EQ(outcome.rfind("FIBlueprint.xml could not be replaced; ", 0), 0u);
  const std::pair<const char*, const char*> kOld[] = {{"fidir.txt", "old list"},
                                                      {"fiblueprint.xml", "old blueprint"}};
  for (const auto& [file, text] : kOld) {
    SCOPED_TRACE(file);
    const std::string said = "the old " + folder_ + file + " could not be put back: it is kept as ";
    size_t at = outcome.find(said);
    ASSERT_NE(at, std::string::npos);
    // The path runs from the end of the sentence to the next semicolon. For the last file named
    // there is none, and find then gives npos, which substr takes as the rest of the text.
    std::string kept = outcome.substr(at + said.size());
    kept = kept.substr(0, kept.find(';'));
    std::ifstream in(kept, std::ios::binary);
    // The outcome must lead to the real content: the file at the named path still holds the old
    // text.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              text);
  }
}

TEST_F(UpdateServiceTest, AReplyOlderThanTheDirectoryInstalledIsRefused) {
  server_.SetIssued("2026-06-16T08:00:00Z");
  server_.Answer(Reply::kFiles, {{"fidir.txt", "new list", 'u'}});
  ASSERT_EQ(Updater().Execute(true), 0);
  char issued[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "Issued", "", issued, sizeof issued,
                               (folder_ + "index.ini").c_str());
  // The time of issue of the installed reply is kept in the index, and later replies are measured
  // against it.
  EXPECT_STREQ(issued, "2026-06-16T08:00:00Z");
  // The reply of a week before, signed as it was, replayed: nothing goes back.
  server_.SetIssued("2026-06-09T08:00:00Z");
  server_.Answer(Reply::kFiles, {{"fidir.txt", "old list", 'u'}});
  // The run is forced, so force lifts only the question of whether an update is due, not the check
  // of the reply's age.
  EXPECT_EQ(Updater().Execute(true), -37);
  EXPECT_EQ(Updater().GetOutcome(),
            "the update service's reply is older than the directory installed");
  EXPECT_EQ(Get("fidir.txt"), "new list");
  // The same reply again, or a newer one, is taken.
  server_.SetIssued("2026-06-16T08:00:00Z");
  server_.Answer(Reply::kCurrent);
  // The time of issue equals the stored one, and equal is accepted: only a strictly older reply is
  // refused.
  EXPECT_EQ(Updater().Execute(true), 0);
  EXPECT_EQ(Updater().GetOutcome(),
            "the update service has nothing newer: the directory is current");
}

TEST_F(UpdateServiceTest, BadRepliesInstallNothingAndKeepTheOldFiles) {
  struct Case {
    const char* what;
    Reply reply;
    int32_t result;
  };
  // A reply larger than the 32 MiB the updater takes stops its download.
  const std::string huge((32u << 20) + 1, 'x');
  // A reply cut short has a result of its own, -3; the others share -37, the general failure.
  const Case kCases[] = {{"cut short", Reply::kDamaged, -3},
                         {"larger than 32 MiB", Reply::kFiles, -37},
                         {"tampered", Reply::kTampered, -37},
                         {"unsigned", Reply::kUnsigned, -37},
                         {"signed by another key", Reply::kWronglySigned, -37},
                         {"a server error", Reply::kServerError, -37}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The label in the table chooses the huge text. If it were changed in one place only, the
    // server would send a small, well-signed reply and the row would install it.
    server_.Answer(
        c.reply,
        {{"fidir.txt", std::string(c.what) == "larger than 32 MiB" ? huge : "evil list", 'u'}});
    EXPECT_EQ(Updater().Execute(true), c.result);
    EXPECT_EQ(Get("fidir.txt"), "old list");
    EXPECT_EQ(Get("fiblueprint.xml"), "old blueprint");
    char last[32] = {};
    _UtilGetPrivateProfileString("UpdateDir", "LastUpdate", "", last, sizeof last,
                                 (folder_ + "index.ini").c_str());
    // The old stamp keeps the update due, so a bad reply does not put off the next try.
    EXPECT_STREQ(last, "06/01/2026");
  }
  // An unsigned reply that names no file is no "nothing changed" either: no time stamp.
  server_.Answer(Reply::kUnsigned, {});
  EXPECT_EQ(Updater().Execute(true), -37);
  char stamp[32] = {};
  _UtilGetPrivateProfileString("UpdateDir", "LastUpdate", "", stamp, sizeof stamp,
                               (folder_ + "index.ini").c_str());
  EXPECT_STREQ(stamp, "06/01/2026");
  // Nothing of the runs stays in the directory folder, where they worked.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().rfind(".update-", 0), std::string::npos)
        << entry.path();
}

TEST_F(UpdateServiceTest, ACurrentDirectoryAndTheTestSwitchChangeNothing) {
  server_.Answer(Reply::kCurrent);
  EXPECT_EQ(Updater().Execute(true), 0);
  EXPECT_EQ(Get("fidir.txt"), "old list");
  size_t requests = server_.RequestCount();
  // With the switch answering true, even a forced run ends with 0 before any request is made, as
  // the count below shows. The switch is set on the class, so it is cleared again for the tests
  // that follow.
  COLBUpdateFIDIR::SetTestServerSwitch([] { return true; });
  EXPECT_EQ(Updater().Execute(true), 0);
  COLBUpdateFIDIR::SetTestServerSwitch(nullptr);
  EXPECT_EQ(server_.RequestCount(), requests);
}

}  // namespace
