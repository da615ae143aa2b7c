// The console where the machine around it matters: a long listing goes through the pager only
// on a terminal, and a company file the disk will not let it write is named with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// Sets or clears the immutable flag of a file or folder, which even the superuser cannot write
// through; false where the file system or the process may not set it.
bool SetImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

class Immutable {
 public:
  explicit Immutable(std::string path)
      : m_path(std::move(path)), m_set(SetImmutable(m_path, true)) {}
  ~Immutable() {
    if (m_set) SetImmutable(m_path, false);
  }
  bool Set() const { return m_set; }

 private:
  std::string m_path;
  bool m_set;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Lorvanix("sample").status, 0);
    ASSERT_EQ(Lorvanix("bank add 'Sample Bank' --url https://ofx.sample.test/ofx").status, 0);
    ASSERT_EQ(Lorvanix("account link Checking --bank 'Sample Bank' --acctid 1234567890 --bankid "
                       "123456780")
                  .status,
              0);
    std::string sample = std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/sample-statement.lxo";
    ASSERT_EQ(Lorvanix("--yes import " + LxTest::Quote(sample)).status, 0);
  }

  RunResult Lorvanix(const std::string& args, const std::string& company = "") {
    return LxTest::RunLorvanix(
        dir_, "--company " + LxTest::Quote(company.empty() ? Company() : company) + " " + args);
  }
  std::string Company() const { return dir_.File("company.lxc"); }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(TerminalTest, ALongListingIsPagedOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  std::string command = std::string(LX_BIN_DIR) + "/lorvanix --settings " +
                        LxTest::Quote(dir_.File("settings")) + " --company " +
                        LxTest::Quote(Company()) + " downloaded Checking";
  std::string out = dir_.File("terminal.out");
  // script(1) gives the program a terminal; the pager marks each line it shows.
  for (const char* rows : {"5", "60"}) {
    SCOPED_TRACE(std::string("a screen of ") + rows + " rows");
    std::string run = "PAGER='sed s/^/paged:/' LINES=" + std::string(rows) + " script -qec " +
                      LxTest::Quote(command) + " /dev/null </dev/null >" + LxTest::Quote(out);
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::string shown = LxTest::Slurp(out);
    bool longer = std::string(rows) == "5";
    EXPECT_EQ(shown.find("paged:12/03/2026  -850.00") != std::string::npos, longer) << shown;
    EXPECT_NE(shown.find("7 downloaded transactions, total 930.59."), std::string::npos) << shown;
  }
  // Into a pipe or a file the listing is plain, however long.
  std::string plain =
      "PAGER='sed s/^/paged:/' LINES=5 " + command + " | cat >" + LxTest::Quote(out);
  ASSERT_EQ(std::system(plain.c_str()), 0);
  EXPECT_EQ(LxTest::Slurp(out).find("paged:"), std::string::npos);
}

TEST_F(TerminalTest, AFileTheDiskWillNotLetBeWrittenIsNamedWithTheReason) {
  std::string folder = dir_.File("locked");
  std::filesystem::create_directory(folder);
  std::string copy = folder + "/company.lxc";
  std::filesystem::copy_file(Company(), copy);
  std::string before = LxTest::CompanyData(copy, dir_.File("settings"));
  {
    Immutable file(copy);
    if (!file.Set()) GTEST_SKIP() << "the file system takes no immutable flag here";
    RunResult r = Lorvanix("account add Spare --type savings", copy);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("lorvanix: the company file " + copy + " is read-only\n"),
              std::string::npos)
        << r.err;
    // What would change it is refused before a question is asked or a bank is called, as is
    // an option that writes of a command that otherwise reads.
    for (const char* change : {"account unlink Checking", "bank remove 'Sample Bank'",
                               "download Checking", "online-lock", "inbox 'Sample Bank' --delete 1",
                               "register Checking --add --date 2026-12-01 --amount 5"}) {
      SCOPED_TRACE(change);
      RunResult refused = Lorvanix(change, copy);
      EXPECT_EQ(refused.status, 2);
      EXPECT_EQ(refused.out, "");
      EXPECT_NE(refused.err.find("changes the company file, which is open for reading only"),
                std::string::npos)
          << refused.err;
    }
    // Reading it works, and says why it is read only.
    RunResult listed = Lorvanix("accounts", copy);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.err.find("open for reading only: its permissions do not let you change it"),
              std::string::npos)
        << listed.err;
  }
  {
    // Without its journal beside it, the file cannot be written in a folder that takes none.
    std::filesystem::remove(copy + "-wal");
    std::filesystem::remove(copy + "-shm");
    Immutable dir(folder);
    ASSERT_TRUE(dir.Set());
    RunResult r = Lorvanix("account add Spare --type savings", copy);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the folder of the company file " + copy + " is read-only"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(LxTest::CompanyData(copy, dir_.File("settings")), before);
}
