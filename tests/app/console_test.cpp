// The console host as a user runs it, and the module's export table (src/lxonline.map).
#include <dlfcn.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/console_run.h"
#include "support/exports.h"

namespace {

using LxTest::RunResult;
using LxTest::Slurp;

// Company() only names a path in the test's own folder: there is no company file until a run of
// the console makes one, which is why several tests begin with start or sample.
class ConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(const std::string& args, const std::string& input = "") {
    return LxTest::RunLorvanix(dir_, args, input);
  }
  std::string Company() const { return dir_.File("company.lxc"); }
  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(ConsoleTest, StartPrintsTheModulesCommandsAndTheFileOpensAgain) {
  RunResult first = Lorvanix("--company " + Company() + " start");
  ASSERT_EQ(first.status, 0) << first.err;
  // The whole output is compared, so the order in which the commands are listed counts as well.
  EXPECT_EQ(first.out,
            "Company file " + Company() +
                " is open; the online module registered these host commands:\n"
                "  matching\n  osu_link_geterror\n  UpdateLorvanix\n  SetKMAccountUniqueID\n"
                "  SetCheckReorder\n  online_banking_select\n  online_signup\n"
                "  download_transactions\n");
  RunResult sample = Lorvanix("--company " + Company() + " sample");
  ASSERT_EQ(sample.status, 0) << sample.err;
  // This run is separate from the one that made the sample, so the account it lists must have come
  // from the file.
  RunResult second = Lorvanix("--company " + Company() + " accounts");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("Business Visa"), std::string::npos);
}

TEST_F(ConsoleTest, AListingLeavesTheCompanyFileAndTheSettingsAsItFoundThem) {
  ASSERT_EQ(Lorvanix("--company " + Company() + " sample").status, 0);
  // The files of the folder (or of the company file alone) with their times of change and a
  // digest of their contents: a write shows. The runs' own input and output and the host's log,
  // which says what each run did, are left out.
  auto snapshot = [&](bool settings) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      // Only files directly in the test's folder whose names begin with "std" count as a run's
      // own; the same name deeper down would be kept.
      bool runFile = entry.path().parent_path() == dir_.path() &&
                     entry.path().filename().string().rfind("std", 0) == 0;
      bool inSettings = entry.path().string().find("/settings/") != std::string::npos;
      bool log = entry.path().parent_path().filename() == "Logs";
      if (!entry.is_regular_file() || runFile || log || (inSettings && !settings)) continue;
      // Zeroed first, so that a failed stat adds zeros and not chance values, which would make two
      // snapshots differ.
      struct stat st {};
      ::stat(entry.path().c_str(), &st);
      // The time is taken to the nanosecond, so a rewrite with the same bytes shows too. The
      // digest is compared only within this process, which is all that std::hash promises.
      text += entry.path().filename().string() + " " + std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec) + " " +
              std::to_string(std::hash<std::string>()(Slurp(entry.path().string()))) + "\n";
    }
    return text;
  };
  std::string company = snapshot(false);
  RunResult first = Lorvanix("--company " + Company() + " accounts");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(snapshot(false), company);
  // The first run of a settings folder keeps the module's values there; later ones change none.
  std::string everything = snapshot(true);
  // The space after --multi-user is needed because the mode is glued to the next option.
  for (const char* mode : {"", "--multi-user "}) {
    SCOPED_TRACE(mode);
    RunResult listed = Lorvanix(std::string(mode) + "--company " + Company() + " accounts");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("Business Visa"), std::string::npos);
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(snapshot(true), everything);
  }
  // A command that changes the file still opens it to write, and the listing shows the change.
  ASSERT_EQ(Lorvanix("--company " + Company() + " account add Petty --type checking").status, 0);
  EXPECT_NE(Lorvanix("--company " + Company() + " accounts").out.find("Petty"), std::string::npos);
}

TEST_F(ConsoleTest, ErrorsGiveOneLineAndChangeNothing) {
  struct Case {
    const char* args;
    const char* message;
  };
  std::string notCompany = dir_.File("notes.txt");
  std::ofstream(notCompany) << "just text\n";
  const Case kCases[] = {
      {"start", "start needs the company file: --company FILE"},
      {"--company NEW.lxc frobnicate", "unknown command frobnicate"},
      {"--company NOTES start", "is not a Lorvanix company file"},
      {"--bogus start", "unknown option --bogus"},
  };
  for (const Case& c : kCases) {
    std::string args = c.args;
    // NEW.lxc and NOTES stand for paths known only at run time; the 7 and the 5 are the lengths of
    // these two marks.
    if (size_t at = args.find("NEW.lxc"); at != std::string::npos)
      args.replace(at, 7, dir_.File("new.lxc"));
    if (size_t at = args.find("NOTES"); at != std::string::npos) args.replace(at, 5, notCompany);
    SCOPED_TRACE(args);
    RunResult r = Lorvanix(args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // An unknown command must be refused before the company file named beside it is created.
  EXPECT_FALSE(std::ifstream(dir_.File("new.lxc")).good());
  EXPECT_EQ(Slurp(notCompany), "just text\n");
}

TEST_F(ConsoleTest, AnswersFileAnswersQuestionsInOrderAndRunsOut) {
  ASSERT_EQ(Lorvanix("--company " + Company() + " start").status, 0);
  std::string answers = dir_.File("answers.txt");
  // The line with # is not used up as an answer, so the first question gets Yes.
  std::ofstream(answers) << "# the sign-up question of download_transactions\nYes\n";
  RunResult r =
      Lorvanix("--company " + Company() + " --answers " + answers + " run download_transactions");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[Lorvanix Information]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> Yes"), std::string::npos);
  EXPECT_NE(r.out.find("download_transactions returned 0"), std::string::npos);

  // The file now holds a comment and no answer. The run still ends with status 0 and reports the
  // lack on standard error.
  std::ofstream(answers, std::ios::trunc) << "# nothing\n";
  RunResult none =
      Lorvanix("--company " + Company() + " --answers " + answers + " run download_transactions");
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.err.find("no answer left"), std::string::npos) << none.err;
}

TEST_F(ConsoleTest, ExitRemindersLetTheHostExit) {
  ASSERT_EQ(Lorvanix("--company " + Company() + " start").status, 0);
  RunResult r = Lorvanix("--company " + Company() + " exit-reminders");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "The host may exit.\n");
}

TEST(ExportTableTest, EntryPointsAreExportedUnmangledAndTheRestHidden) {
  // The export table is src/lxonline.map: the module exports every name in it and no other.
  LxTest::ExportTable table =
      LxTest::ReadExportTable(std::string(LX_SOURCE_DIR) + "/src/lxonline.map");
  // Guards against a table that was read wrongly: with hardly any names the loops over them would
  // pass without testing much.
  ASSERT_GT(table.cNames.size(), 100u);
  std::string library = std::string(LX_LIB_DIR) + "/liblxonline.so";
  std::set<std::string> exported = LxTest::ExportedSymbols(library);
  // The comparison goes both ways: every exported symbol must be covered by the table, and every
  // C++ name and pattern in the table must be met by an export. The C names follow through dlsym.
  for (const std::string& name : exported)
    EXPECT_TRUE(table.Covers(name)) << name << " is not in the table";
  for (const std::string& name : table.cxxNames) EXPECT_TRUE(exported.count(name)) << name;
  for (const std::string& pattern : table.patterns) {
    bool matched = false;
    // FNM_NOESCAPE makes a backslash in a pattern an ordinary character.
    for (const std::string& name : exported)
      matched = matched || fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0;
    EXPECT_TRUE(matched) << pattern << " matches no export";
  }

  // RTLD_NOW resolves every function at once, so an undefined one fails here and not at its first
  // call; RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  for (const std::string& name : table.cNames) {
    SCOPED_TRACE(name);
    EXPECT_NE(dlsym(module, name.c_str()), nullptr);
  }
  // These are mangled names: the member ErrorRecovery::IsUpgrade() must be found, while the free
  // functions hasOnlineEnabledAccounts() and Module() must stay hidden. dlsym also searches the
  // libraries the module depends on, so a null answer covers those too.
  EXPECT_NE(dlsym(module, "_ZN13ErrorRecovery9IsUpgradeEv"), nullptr);
  EXPECT_EQ(dlsym(module, "_Z24hasOnlineEnabledAccountsv"), nullptr);
  EXPECT_EQ(dlsym(module, "_Z6Modulev"), nullptr);
  dlclose(module);
}
