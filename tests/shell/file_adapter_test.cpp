// The engine's file names and file objects: exchange, recovery and log files beside the
// company file or in the log folder, the id counters and files opened for the engine.
#include "shell/file_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "host/listlib.h"
#include "host/olengine/values.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "shell/lxbio.h"
#include "support/host_fixture.h"

namespace {

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class FileAdapterTest : public LxTest::HostFixture {
 protected:
  std::string LogFile(const std::string& name) const { return Host::LogDir() + "/" + name; }
  std::string CompanyFolderFile(const std::string& name) const { return dir_.File(name); }
  LXBFile files_;
};

}  // namespace

TEST_F(FileAdapterTest, EngineFilesLieBesideTheCompanyFileOrInTheLogFolder) {
  using Getter = void (LXBFile::*)(char*);
  struct Case {
    const char* name;
    Getter get;
    std::string expected;
  };
  const Case kCases[] = {
      {"NPC receive", &LXBFile::GetNPCRecvFileName, CompanyFolderFile("RECV.DAT")},
      {"NPC send", &LXBFile::GetNPCSendFileName, CompanyFolderFile("SEND.DAT")},
      {"NPC log", &LXBFile::GetNPCLogFileName, CompanyFolderFile("~lxnpc32")},
      {"NPC old log", &LXBFile::GetNPCOldLogFileName, CompanyFolderFile("~lxnpcod")},
      {"OFX receive", &LXBFile::GetOFXRecvFileName, LogFile("OFXRECV.DAT")},
      {"OFX send", &LXBFile::GetOFXSendFileName, LogFile("OFXSEND.DAT")},
      {"OFX log", &LXBFile::GetOFXLogFileName, LogFile("~lxofx32")},
      {"OFX old log", &LXBFile::GetOFXOldLogFileName, LogFile("~lxofxod")},
      {"connection log", &LXBFile::GetConnLogFileName, LogFile("CONNLOG.TXT")},
      {"old connection log", &LXBFile::GetOldConnLogFileName, LogFile("CONNOLD.TXT")},
      {"merchant file", &LXBFile::GetMerchFileName, "company.npc"},
      {"error recovery", &LXBFile::GetErrRecoveryFileName, "company.err"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char path[kLXMaxPath] = "stale";
    (files_.*c.get)(path);
    EXPECT_EQ(std::string(path), c.expected);
  }
}

TEST_F(FileAdapterTest, RecoveryFileNamesCarryTheBidUnlessItIsZero) {
  struct Case {
    uint32_t bid;
    const char* ofx;
    const char* npc;
  };
  const Case kCases[] = {{1234, "OFXXMIT1234.TMP", "NPCXMIT1234.TMP"},
                         {0, "OFXXMIT.TMP", "NPCXMIT.TMP"},
                         {4294967295u, "OFXXMIT4294967295.TMP", "NPCXMIT4294967295.TMP"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bid);
    char path[kLXMaxPath];
    files_.GetOFXErrorRecoveryFileName(c.bid, OEString("ignored"), path);
    EXPECT_EQ(std::string(path), CompanyFolderFile(c.ofx));
    files_.GetNPCErrorRecoveryFileName(c.bid, OEString(), path);
    EXPECT_EQ(std::string(path), CompanyFolderFile(c.npc));
  }
}

TEST_F(FileAdapterTest, ExtensionsAreWrittenOnlyToABuffer) {
  char ext[4] = "xyz";
  GetErrRecoveryExt(ext);
  EXPECT_STREQ(ext, "err");
  GetStdMerchExt(ext);
  EXPECT_STREQ(ext, "npc");
  GetStdMerchExt(nullptr);
  GetErrRecoveryExt(nullptr);
}

TEST_F(FileAdapterTest, ConstantAnswersAndTheTransferRecordWarning) {
  EXPECT_EQ(files_.IsMerchFileInExe(), 0);
  EXPECT_EQ(files_.OpenOFXFileInExeDir(), 0);
  EXPECT_EQ(files_.IsOFXErrorRecoveryInExe(), 0);
  EXPECT_EQ(files_.OpenConnLogFileInExeDir(), 0);
  ONLINE_DATE_TYPE date = 0;
  EXPECT_EQ(files_.PutTransferRecord(1, 2, date, 3), 1);
  EXPECT_TRUE(Host::LogContains("LXBFile::PutTransferRecord should not be called"));
}

TEST_F(FileAdapterTest, AccountRecordsAreStoredHostAccounts) {
  CAccnt account;
  account.SetName("Checking");
  ASSERT_TRUE(account.Save());
  EXPECT_EQ(files_.IsAccountRecord(account.GetRecNum()), 1);
  EXPECT_EQ(files_.IsAccountRecord(account.GetRecNum() + 1), 0);
  EXPECT_EQ(files_.IsAccountRecord(0), 0);
  EXPECT_EQ(files_.IsAccountRecord(-1), 0);
}

TEST_F(FileAdapterTest, MailAndTransferIdsCountUpInTheCompanyFile) {
  EXPECT_EQ(files_.GetNextMailId(), 1u);
  EXPECT_EQ(files_.GetNextMailId(), 2u);
  EXPECT_EQ(files_.GetNextTransferId(), 10001u);
  EXPECT_EQ(files_.GetNextTransferId(), 10002u);
  ReopenCompany();
  EXPECT_EQ(files_.GetNextMailId(), 3u);
  uint32_t last = 99999;
  ASSERT_TRUE(DBRecord(6, 0, 60).Write(&last, sizeof last));
  EXPECT_EQ(files_.GetNextTransferId(), 1u) << "wraps after 99999";
}

TEST_F(FileAdapterTest, AnIdThatCouldNotBeStoredIsNotHandedOut) {
  EXPECT_EQ(files_.GetNextMailId(), 1u);
  Host::FailNthWrite(1);
  EXPECT_EQ(files_.GetNextMailId(), 0u);
  EXPECT_EQ(files_.GetNextMailId(), 2u);
  Host::FailNthWrite(1);
  EXPECT_EQ(files_.GetNextTransferId(), 0u);
  EXPECT_EQ(files_.GetNextTransferId(), 10001u);
}

TEST_F(FileAdapterTest, EngineFilesAreCreatedForTheirOwnerOnly) {
  ::mode_t old = ::umask(0);
  {
    short ok = 0;
    LXBIO file("NPCXMIT7.TMP", "wb", 0, ok);
    ASSERT_EQ(ok, 1);
    unsigned char data[] = "USERID=demo";
    EXPECT_EQ(file.Write(data, 1, 11), 11);
  }
  char path[kLXMaxPath];
  files_.GetOFXSendFileName(path);
  FILE* send = Util::_LXfopen(path, "w", LX_HERE);
  ::umask(old);
  ASSERT_NE(send, nullptr);
  std::fclose(send);
  EXPECT_EQ(ModeOf(CompanyFolderFile("NPCXMIT7.TMP")), 0600);
  EXPECT_EQ(ModeOf(path), 0600);
  EXPECT_EQ(ModeOf(Host::LogDir()), 0700);
}

TEST_F(FileAdapterTest, FileObjectsReadSeekAndReportTheEndOnlyAfterAReadHitsIt) {
  {
    std::ofstream out(CompanyFolderFile("data.bin"), std::ios::binary);
    out << "ab\xff";
  }
  short ok = 0;
  LXBIO file("DATA.BIN", "rb", 0, ok);
  ASSERT_EQ(ok, 1);
  unsigned char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 1, 3), 3);
  EXPECT_EQ(file.AtEnd(), 0) << "every byte was read, but no read went past the end";
  EXPECT_EQ(file.GetChar(), EOF);
  EXPECT_EQ(file.AtEnd(), 1);
  EXPECT_EQ(file.Seek(1, SEEK_SET), 0);
  EXPECT_EQ(file.AtEnd(), 0);
  EXPECT_EQ(file.GetChar(), 'b');
  EXPECT_EQ(file.GetChar(), 0xFF);
  EXPECT_EQ(file.UngetChar('\xff'), 0xFF) << "a byte of 255 goes back as itself";
  EXPECT_EQ(file.GetChar(), 0xFF);
  EXPECT_EQ(file.Read(buffer, -1, 3), 0);
}

TEST_F(FileAdapterTest, FileObjectsOpenInTheProgramFolderOrFailCleanly) {
  LxTest::TempDir install;
  std::string previous = Host::InstallDir();
  Host::SetInstallDir(install.path());
  {
    std::ofstream out(install.File("branding.ofx"));
    out << "x";
  }
  short ok = 0;
  {
    LXBIO inProgram("branding.ofx", "r", 1, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(inProgram.GetChar(), 'x');
  }
  {
    LXBIO beside("branding.ofx", "r", 0, ok);
    EXPECT_EQ(ok, 0) << "not beside the company file";
    unsigned char buffer[4];
    EXPECT_EQ(beside.Read(buffer, 1, 4), 0);
    EXPECT_EQ(beside.AtEnd(), 0);
  }
  Host::SetInstallDir(previous);
}
