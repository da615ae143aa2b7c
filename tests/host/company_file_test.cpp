// Opening company files: creation, refusal of other files and newer schemas, no change on
// a failed open, and the open of a command that only reads, which changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

// Read as binary, so comparisons are exact. An empty file gives an empty string, which the case of
// "empty.lxc" needs.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// No company file is open when a test starts; each test opens its own under dir_. The settings
// folder lies there too, so nothing is read from or written to the user's own.
class CompanyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Host::SetSettingsDir(dir_.File("settings")); }
  // Runs after a failed ASSERT as well, and before dir_ is destroyed, so no test leaves a file
  // open for the next.
  void TearDown() override { Host::CloseCompany(); }

  // A company file with one record, closed.
  std::string MadeFile(const char* name) {
    std::string path = dir_.File(name);
    EXPECT_TRUE(Host::OpenCompany(path, true).Succeeded());
    // Record 6, 0, 1 is what later tests look for to know that they have opened this file.
    EXPECT_TRUE(DBRecord(6, 0, 1).Write("x", 1));
    Host::CloseCompany();
    return path;
  }
  // The file, its key and what lies beside them, byte for byte.
  std::string OnDisk(const std::string& path) {
    std::string text;
    // The empty suffix is the file itself. Files that do not exist are left out and the others
    // carry their suffix, so one that appears, vanishes or changes makes the text differ.
    for (const char* beside : {"", ".key", "-wal", "-shm"})
      if (std::filesystem::exists(path + beside))
        text += std::string(beside) + ":" + Contents(path + beside) + "\n";
    return text;
  }
  // Runs SQL on the closed file as another program would.
  static void Damage(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(CompanyFileTest, MissingFileIsCreatedOnlyWhenAsked) {
  std::string path = dir_.File("new.lxc");
  // The failed open must not leave an empty file behind, which the next line checks.
  EXPECT_TRUE(Host::OpenCompany(path, false).Failed());
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_TRUE(Host::OpenCompany(path, true).Succeeded());
  EXPECT_TRUE(Host::CompanyIsOpen());
  EXPECT_EQ(Host::CompanyPath(), path);
  Host::CloseCompany();
  // The second open may not create, so it succeeds only because the first left a complete file.
  EXPECT_TRUE(Host::OpenCompany(path, false).Succeeded());
}

TEST_F(CompanyFileTest, OtherFilesAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // SQLite on its own takes a file of no bytes for a new, empty database, so the empty case needs
  // a refusal of its own.
  const Case kCases[] = {{"text.lxc", "not a company file\n"}, {"empty.lxc", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.File(c.name);
    std::ofstream(path, std::ios::binary) << c.bytes;
    // Permission to create covers only a file that is missing; one that exists is refused, not
    // overwritten.
    Util::Status status = Host::OpenCompany(path, true);
    EXPECT_TRUE(status.Failed());
    EXPECT_NE(status.GetText().find("is not a Lorvanix company file"), std::string::npos);
    EXPECT_FALSE(Host::CompanyIsOpen());
    EXPECT_EQ(Contents(path), c.bytes);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      EXPECT_FALSE(std::filesystem::exists(path + suffix)) << "nothing is left beside it";
  }
  // Another program's SQLite database.
  std::string path = dir_.File("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Creating a table makes SQLite really write the file, which gives a valid database without the
  // tables of a company file.
  sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // Read after the close, when everything SQLite had to write is in the file.
  std::string before = Contents(path);
  EXPECT_TRUE(Host::OpenCompany(path, true).Failed());
  EXPECT_EQ(Contents(path), before);
}

TEST_F(CompanyFileTest, NewerSchemaIsRefused) {
  std::string path = dir_.File("newer.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
  Host::CloseCompany();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Only the recorded number changes. The tables are still those of this version, so the refusal
  // must rest on the number alone.
  sqlite3_exec(db, "UPDATE meta SET value = '999' WHERE key = 'schema_version'", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  Util::Status status = Host::OpenCompany(path, false);
  EXPECT_TRUE(status.Failed());
  EXPECT_NE(status.GetText().find("newer version"), std::string::npos);
}

// Files of earlier schemas keep every lock on upgrading: those kept with a key to their
// sessions lose the key, and the index by session goes.
TEST_F(CompanyFileTest, UpgradedLocksKeepTheirRows) {
  struct Case {
    const char* name;
    // Subtracted from the current version to get the one written into the file, so a further
    // schema step makes both numbers one larger.
    int64_t stepsBack;  // the locks' steps and the one after them, the account colours'
    const char* locks;  // the table as that schema made it
  };
  const Case kCases[] = {
      {"with a key to their sessions", 3,
       "CREATE TABLE mu_locks(kind INTEGER NOT NULL, scope TEXT NOT NULL, key INTEGER NOT NULL, "
       "session INTEGER NOT NULL REFERENCES mu_sessions(number) ON DELETE CASCADE, holds "
       "INTEGER NOT NULL DEFAULT 1, taken INTEGER NOT NULL, PRIMARY KEY(kind, scope, key)) "
       "WITHOUT ROWID"},
      {"indexed by session", 2,
       "CREATE TABLE mu_locks(kind INTEGER NOT NULL, scope TEXT NOT NULL, key INTEGER NOT NULL, "
       "session INTEGER NOT NULL, holds INTEGER NOT NULL DEFAULT 1, taken INTEGER NOT NULL, "
       "PRIMARY KEY(kind, scope, key)) WITHOUT ROWID"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The steps give each case a file of its own, locks3.lxc and locks2.lxc.
    std::string path = dir_.File(std::string("locks") + std::to_string(c.stepsBack) + ".lxc");
    ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
    Host::CloseCompany();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Both lambdas hold db by reference, so after the file is opened again below they work on the
    // new connection.
    auto exec = [&db](const std::string& sql) {
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    auto count = [&db](const char* sql) {
      sqlite3_stmt* q = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &q, nullptr), SQLITE_OK) << sql;
      // -1 means that no row came back, which keeps a lost lock apart from a count of zero.
      int64_t n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
      sqlite3_finalize(q);
      return n;
    };
    int64_t version = count("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'schema_version'");
    // The lock belongs to session 99999, for which no session row is added. SQLite does not
    // enforce foreign keys on a connection by default, so the row goes in even where the table
    // refers to mu_sessions. The upgrade has to carry it over all the same.
    exec(std::string("DROP TABLE mu_locks; ") + c.locks +
         "; CREATE INDEX mu_locks_by_session ON mu_locks(session); INSERT INTO mu_locks "
         "VALUES(2, 'transaction/1', 7, 99999, 2, 5)");
    exec("UPDATE meta SET value = '" + std::to_string(version - c.stepsBack) +
         "' WHERE key = 'schema_version'");
    sqlite3_close(db);

    // This open runs the upgrade; the close after it lets the checks read the result from the
    // file.
    ASSERT_TRUE(Host::OpenCompany(path, false).Succeeded());
    Host::CloseCompany();
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(count("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'schema_version'"),
              version);
    EXPECT_EQ(count("SELECT count(*) FROM pragma_foreign_key_list('mu_locks')"), 0);
    // The whole row is matched, and its holds of 2 shows that the count was carried over, not
    // reset to the default of 1.
    EXPECT_EQ(count("SELECT holds FROM mu_locks WHERE kind = 2 AND scope = 'transaction/1' AND "
                    "key = 7 AND session = 99999 AND taken = 5"),
              2);
    // Indexes that SQLite makes itself for a primary key have no SQL text, so the condition counts
    // only those created by a statement.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'mu_locks' AND type = "
                    "'index' AND sql IS NOT NULL"),
              0);
    sqlite3_close(db);
  }
}

// A long write reaches the file itself while the file stays open (its checkpoint runs beside
// the work), and what comes after it is kept too.
TEST_F(CompanyFileTest, ALongWriteReachesTheFileWhileItIsOpen) {
  std::string path = dir_.File("long.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
  // The checkpoint of the creation must be over before the size is taken, or its growth would be
  // counted as the long write's.
  Host::WaitForCompanyCheckpoint();
  const auto before = std::filesystem::file_size(path);
  {
    CompanyWriteScope write;
    const std::string blob(3000, 'x');
    // 2000 records of 3000 bytes are about 6 million bytes in one commit. The check below asks for
    // more than 1000 * 4096, about 4.1 million, which leaves room for how the pages are filled.
    for (int32_t n = 1; n <= 2000; ++n) ASSERT_TRUE(DBRecord(6, 0, n).Write(blob.data(), 3000));
    ASSERT_TRUE(write.Commit());
  }
  // The checkpoint runs beside this thread, so the size means something only after the wait.
  Host::WaitForCompanyCheckpoint();
  EXPECT_GT(std::filesystem::file_size(path), before + 1000 * 4096);
  ASSERT_TRUE(DBRecord(6, 0, 2001).Write("y", 1));
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(path, false).Succeeded());
  NoFlipRecordBuffer read;
  // One record from inside the long write and the one written after its checkpoint.
  EXPECT_EQ(DBRecord(6, 0, 1500).Read(read), kDBFound);
  EXPECT_EQ(DBRecord(6, 0, 2001).Read(read), kDBFound);
}

TEST_F(CompanyFileTest, PathsTakeBackslashesAndIgnoreCase) {
  std::string path = dir_.File("Company.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
  ASSERT_TRUE(DBRecord(6, 0, 1).Write("x", 1));
  Host::CloseCompany();
  // The separator and the case of the name both differ from the file on disk. The open may not
  // create, so success means the existing file was found.
  std::string windowsStyle = dir_.path() + "\\COMPANY.LXC";
  ASSERT_TRUE(Host::OpenCompany(windowsStyle, false).Succeeded());
  EXPECT_TRUE(DBRecord(6, 0, 1).Exists());
}

TEST_F(CompanyFileTest, AnOpenToReadWritesNothingInTheFileOrBesideIt) {
  std::string path = MadeFile("read.lxc");
  std::string before = OnDisk(path);
  // Neither mode may leave a trace, so the same snapshot serves for both.
  for (Host::OpenMode mode : {Host::OpenMode::kSingleUser, Host::OpenMode::kMultiUser}) {
    ASSERT_TRUE(Host::OpenCompanyToRead(path, mode).Succeeded());
    EXPECT_TRUE(DBRecord(6, 0, 1).Exists());
    EXPECT_TRUE(DataAccessKeyStatus().Succeeded());
    EXPECT_EQ(Host::CurrentSessionId(), "");  // nobody is recorded as its reader
    EXPECT_FALSE(DBRecord(6, 0, 2).Write("y", 1));
    Host::CloseCompany();
    // Compared after the close, so a log or shared memory file left behind would show up as well.
    EXPECT_EQ(OnDisk(path), before);
  }
}

TEST_F(CompanyFileTest, AnOpenToReadIsKeptOutAsAnyOpenAndLeavesDeadSessions) {
  std::string path = MadeFile("shared.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, false, Host::OpenMode::kMultiUser).Succeeded());
  // The first session has a process number not in use and counts as dead; the second has this
  // process's own number and counts as alive.
  std::string dead = Host::SimulateOtherSession("carol", Host::UnusedPid());
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::CloseCompany();
  Util::Status single = Host::OpenCompanyToRead(path, Host::OpenMode::kSingleUser);
  EXPECT_TRUE(single.Failed());
  // The living session blocks a single user, and the message and the recorded blocker name bob,
  // not the dead carol.
  EXPECT_NE(single.GetText().find("is open by bob"), std::string::npos) << single.GetText();
  Host::SessionInfo blocker;
  EXPECT_TRUE(Host::LastOpenBlocker(blocker));
  EXPECT_EQ(blocker.user, "bob");
  ASSERT_TRUE(Host::OpenCompanyToRead(path, Host::OpenMode::kMultiUser).Succeeded());
  // The two rows are carol's and bob's: the reader adds none for itself and clears none away.
  EXPECT_EQ(Host::CompanyTableRows("mu_sessions").size(), 2u);  // carol's is left to a writer
  Host::CloseCompany();
}

TEST_F(CompanyFileTest, AFileThatMustBeWrittenFirstIsOpenedToBeWritten) {
  // A file that has not learnt which key is its own learns it, as any open teaches it.
  std::string path = MadeFile("unnamed.lxc");
  Damage(path, "DELETE FROM meta WHERE key = 'key_id'");
  ASSERT_TRUE(Host::OpenCompanyToRead(path).Succeeded());
  // A session id shows that the file was opened for writing, since a plain open to read has none.
  EXPECT_NE(Host::CurrentSessionId(), "");
  EXPECT_TRUE(DataAccessKeyStatus().Succeeded());
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompanyToRead(path).Succeeded());
  EXPECT_EQ(Host::CurrentSessionId(), "");  // named now: read as it is
  Host::CloseCompany();
}
