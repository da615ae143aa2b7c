// Company files where users keep them: on a disk that fills up, on a read-only mount, without
// write permission. Each says what it is, reading still works where it can, and nothing is
// left beside a file that could not be opened. The disks are real: a small tmpfs and a
// read-only bind mount in a mount namespace of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

using LxTest::Quote;
using LxTest::RunResult;

const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";

bool NamespacesWork() { return std::system("unshare -rm true >/dev/null 2>&1") == 0; }

class StorageTest : public ::testing::Test {
 protected:
  // One lorvanix command line for a script, with the test's settings and company file.
  std::string Line(const std::string& args, const std::string& company) const {
    return std::string(LX_BIN_DIR) + "/lorvanix --yes --settings " + Quote(dir_.File("settings")) +
           " --company " + Quote(company) + " " + args;
  }

  // Runs lorvanix on the company file with the arguments as a user who is not the file's
  // owner (the superuser reads and writes whatever the permissions say); its output and errors
  // together, and the exit status.
  RunResult AsAnotherUser(const std::string& company, const std::string& args) {
    std::string as;
    if (::geteuid() == 0) {
      std::filesystem::permissions(dir_.path(), std::filesystem::perms::all &
                                                    ~std::filesystem::perms::group_write &
                                                    ~std::filesystem::perms::others_write);
      as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    std::string out = dir_.File("out");
    int raw = std::system((as + std::string(LX_BIN_DIR) + "/lorvanix --settings " +
                           Quote(dir_.File("nobody-settings")) + " --company " + Quote(company) +
                           " " + args + " >" + Quote(out) + " 2>&1 </dev/null")
                              .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, LxTest::Slurp(out), ""};
  }

  // Runs the script in a user and mount namespace of its own; its output and errors kept.
  RunResult InNamespace(const std::string& script) {
    std::string file = dir_.File("script.sh");
    std::ofstream(file) << script;
    std::string out = dir_.File("out"), err = dir_.File("err");
    int raw = std::system(
        ("unshare -rm sh " + Quote(file) + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null")
            .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, LxTest::Slurp(out), LxTest::Slurp(err)};
  }

  // A statement of the sample's account with many transactions.
  std::string BigStatement(int count) {
    std::string sample = LxTest::Slurp(kSample);
    size_t first = sample.find("<STMTTRN>");
    size_t last = sample.rfind("</STMTTRN>") + std::string("</STMTTRN>\n").size();
    std::string rows;
    for (int i = 0; i < count; ++i)
      rows += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>202612" + std::to_string(10 + i % 18) +
              "\n<TRNAMT>-" + std::to_string(i % 500) + ".25\n<FITID>BIG" + std::to_string(i) +
              "\n<NAME>Payee " + std::to_string(i % 300) +
              "\n<MEMO>A memo long enough to take room in the company file " + std::to_string(i) +
              "\n</STMTTRN>\n";
    std::string path = dir_.File("big.lxo");
    std::ofstream(path, std::ios::binary) << sample.substr(0, first) + rows + sample.substr(last);
    return path;
  }

  // The sample company with its checking account linked to the sample statement's.
  std::string SetUpCompany(const std::string& company) {
    return Line("sample", company) + " >/dev/null\n" +
           Line("bank add 'Lorvanix Sample Bank' --url https://127.0.0.1:9/ofx", company) +
           " >/dev/null\n" +
           Line(
               "account link Checking --bank 'Lorvanix Sample Bank' --acctid 1234567890 "
               "--bankid 123456780",
               company) +
           " >/dev/null\n";
  }

  LxTest::TempDir dir_;
};

TEST_F(StorageTest, FullDiskSaysSoNamingTheFileAndLeavesNothingBesideIt) {
  if (!NamespacesWork()) GTEST_SKIP() << "no mount namespaces here";
  std::string disk = dir_.File("disk");
  std::filesystem::create_directories(disk);
  std::string company = disk + "/books.lxc";
  std::string big = BigStatement(3000);
  // Fills the disk up to `free` KiB.
  auto fill = [&disk](int free) {
    return "rm -f " + Quote(disk + "/fill") + "\navail=$(df -k " + Quote(disk) +
           " | tail -1 | awk '{print $4}')\ndd if=/dev/zero of=" + Quote(disk + "/fill") +
           " bs=1k count=$((avail-" + std::to_string(free) + ")) 2>/dev/null\n";
  };
  RunResult r = InNamespace(
      "mount -t tmpfs -o size=2m none " + Quote(disk) + "\n" + SetUpCompany(company) + fill(300) +
      "echo ==import\n" + Line("import " + Quote(big), company) + " 2>&1\necho ==rc $?\n" +
      "echo ==list\n" + Line("downloaded Checking", company) + "\n" + fill(40) + "echo ==read\n" +
      Line("accounts", company) + " 2>&1\necho ==open\n" + Line("banks", company) +
      " 2>&1\necho ==rc $?\nls -a " + Quote(disk) + "\n");
  SCOPED_TRACE(r.out + r.err);
  std::string imported =
      r.out.substr(r.out.find("==import"), r.out.find("==list") - r.out.find("==import"));
  EXPECT_NE(imported.find("none of its 3000 transactions was imported: the disk that holds the "
                          "company file " +
                          company + " is full."),
            std::string::npos);
  EXPECT_NE(imported.find("==rc 2"), std::string::npos) << "refused: nothing was imported";
  // The console names the cause that the company file gave for the refused write.
  EXPECT_NE(imported.find("the statement could not be written: the disk holding the company "
                          "file " +
                          company + " is full"),
            std::string::npos);
  EXPECT_NE(r.out.find("0 downloaded transactions."), std::string::npos) << "nothing stored";
  // A listing writes nothing, so it still reads the file; a command that records its session
  // cannot open it.
  std::string read =
      r.out.substr(r.out.find("==read"), r.out.find("==open") - r.out.find("==read"));
  EXPECT_NE(read.find("6 accounts."), std::string::npos);
  std::string opened = r.out.substr(r.out.find("==open"));
  EXPECT_NE(opened.find("cannot be opened"), std::string::npos);
  EXPECT_NE(opened.find("the disk that holds it is full"), std::string::npos);
  EXPECT_EQ(opened.find("books.lxc-wal"), std::string::npos);
  EXPECT_EQ(opened.find("books.lxc-shm"), std::string::npos);
}

// Whatever step a nearly full disk stops, the reason given is the full disk, not what the step
// took the refused write for; a company file a refused command made leaves nothing behind.
TEST_F(StorageTest, ANearlyFullDiskIsTheReasonGivenWhereverTheWriteFails) {
  if (!NamespacesWork()) GTEST_SKIP() << "no mount namespaces here";
  std::string disk = dir_.File("disk");
  std::filesystem::create_directories(disk);
  std::string company = disk + "/books.lxc";
  auto fill = [&disk](int free) {
    return "rm -f " + Quote(disk + "/fill") + "\navail=$(df -k " + Quote(disk) +
           " | tail -1 | awk '{print $4}')\ndd if=/dev/zero of=" + Quote(disk + "/fill") +
           " bs=1k count=$((avail-" + std::to_string(free) + ")) 2>/dev/null\n";
  };
  struct Row {
    int freeKiB;
    std::string command;
  };
  const Row kRows[] = {
      {64, "import " + Quote(kSample)},
      {48, "import " + Quote(kSample)},
      {64, "register Checking --add --date 2026-12-01 --amount 5 --payee Xyz"},
      {48, "register Checking --add --date 2026-12-01 --amount 5 --payee Xyz"},
      {16, "register Checking --add --date 2026-12-01 --amount 5 --payee Xyz"},
  };
  // What a refused write was taken for before.
  const char* const kWrongReasons[] = {"is linked to the statement", "stopped before it began",
                                       "Only one user at a time", "cannot be a name"};
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.freeKiB) + " KiB free: " + row.command);
    RunResult r =
        InNamespace("mount -t tmpfs -o size=4m none " + Quote(disk) + "\n" + SetUpCompany(company) +
                    fill(row.freeKiB) + Line(row.command, company) + "\n");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_TRUE(r.err.find("the disk holding the company file " + company + " is full") !=
                    std::string::npos ||
                r.err.find("cannot be opened: the disk that holds it is full") != std::string::npos)
        << r.err;
    for (const char* wrong : kWrongReasons)
      EXPECT_EQ((r.out + r.err).find(wrong), std::string::npos) << wrong << "\n" << r.out << r.err;
  }
  for (int freeKiB : {200, 500, 800}) {
    SCOPED_TRACE(std::to_string(freeKiB) + " KiB free: sample");
    RunResult r =
        InNamespace("mount -t tmpfs -o size=4m none " + Quote(disk) + "\n" + fill(freeKiB) +
                    Line("sample", company) + "\necho ==rc $?\nls -a " + Quote(disk) + "\n");
    EXPECT_NE(r.out.find("==rc 2"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("full"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("books.lxc"), std::string::npos) << "a failed create leaves nothing\n"
                                                          << r.out;
  }
}

// A company file on a read-only mount (an archive) is listed; what would change it is refused
// with the reason, and nothing is written beside it.
TEST_F(StorageTest, ReadOnlyMountIsReadAndRefusesChanges) {
  if (!NamespacesWork()) GTEST_SKIP() << "no mount namespaces here";
  std::string archive = dir_.File("archive");
  std::filesystem::create_directories(archive);
  std::string company = archive + "/books.lxc";
  RunResult ready = InNamespace(SetUpCompany(company) + Line("import " + Quote(kSample), company) +
                                " >/dev/null\n");
  ASSERT_EQ(ready.status, 0) << ready.out << ready.err;
  RunResult r =
      InNamespace("mount --bind " + Quote(archive) + " " + Quote(archive) +
                  "\nmount -o remount,bind,ro " + Quote(archive) + "\necho ==list\n" +
                  Line("downloaded Checking", company) + " 2>&1\necho ==rc $?\necho ==import\n" +
                  Line("import " + Quote(kSample), company) + " 2>&1\necho ==rc $?\necho ==bank\n" +
                  Line("bank add Other --url https://127.0.0.1:9/ofx", company) +
                  " 2>&1\necho ==rc $?\n" + "ls -a " + Quote(archive) + "\n");
  SCOPED_TRACE(r.out + r.err);
  std::string listed = r.out.substr(0, r.out.find("==import"));
  EXPECT_NE(listed.find("7 downloaded transactions, total"), std::string::npos);
  EXPECT_NE(listed.find("open for reading only: it is on a read-only file system"),
            std::string::npos);
  EXPECT_NE(listed.find("==rc 0"), std::string::npos);
  std::string imported =
      r.out.substr(r.out.find("==import"), r.out.find("==bank") - r.out.find("==import"));
  // Refused up front, as every command that would change the file is, with the reason.
  EXPECT_NE(imported.find("import changes the company file, which is open for reading only"),
            std::string::npos);
  EXPECT_NE(imported.find("the company file " + company + " is on a read-only disk"),
            std::string::npos);
  EXPECT_EQ(imported.find("==rc 0"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.find("==bank")).find("==rc 0"), std::string::npos);
  EXPECT_EQ(r.out.find("books.lxc-wal"), std::string::npos);
  EXPECT_EQ(r.out.find("books.lxc-shm"), std::string::npos);
}

// A file its user may not write (a backup, another user's file) is read the same way.
TEST_F(StorageTest, FileWithoutWritePermissionIsReadForReadingOnly) {
  std::string folder = dir_.File("backup");
  std::filesystem::create_directories(folder);
  std::string company = folder + "/books.lxc";
  RunResult ready = LxTest::RunLorvanix(dir_, "--company " + Quote(company) + " sample");
  ASSERT_EQ(ready.status, 0) << ready.err;
  namespace fs = std::filesystem;
  fs::permissions(company, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  RunResult run = AsAnotherUser(company, "accounts");
  const std::string& text = run.out;
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(run.status, 0) << text;
  EXPECT_NE(text.find("Checking"), std::string::npos) << text;
  EXPECT_NE(text.find("open for reading only: its permissions do not let you change it"),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(company + "-wal"));
  EXPECT_FALSE(fs::exists(company + "-shm"));
}

// A file its user may not read is told as that, not as one that cannot be written.
TEST_F(StorageTest, FileWithoutReadPermissionIsToldAsUnreadable) {
  std::string company = dir_.File("private.lxc");
  RunResult ready = LxTest::RunLorvanix(dir_, "--company " + Quote(company) + " sample");
  ASSERT_EQ(ready.status, 0) << ready.err;
  std::filesystem::permissions(company, std::filesystem::perms::owner_write);
  RunResult run = AsAnotherUser(company, "accounts");
  std::filesystem::permissions(company, std::filesystem::perms::owner_all);
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("cannot be opened: its permissions do not let you read it"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("cannot be written"), std::string::npos) << run.out;
}

}  // namespace
