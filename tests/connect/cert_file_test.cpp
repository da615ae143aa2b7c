// The root-certificate file: built from its text list (and what stops a build), read back by
// root group and identifier, and the session adapter handing a group's roots to a request.
#include "connect/cert_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/net.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "connect/online_manager.h"
#include "connect/session_adapter.h"
#include "shell/module_state.h"
#include "support/console_run.h"
#include "support/module_fixture.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;

// Tests the root-certificate file at two levels: CertFile on its own, building a database from a
// text list and walking it by group, and the session adapter, which passes a group's roots to a
// network request. CertFile has one instance at a time, which keeps its path until it is deleted.
// The helpers therefore hold it in a unique_ptr, and a test has to let go of one before it opens
// another. Building and reading are separate steps joined by the database on disk.
class CertFileTest : public LxTest::HostFixture {
 protected:
  // Writes a file of the test folder and answers its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.File(name);
    // Names such as "roots/b.der" need their folder first.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // path is used.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  // Builds the database of the list text with a fresh instance; its status.
  CfStatus Build(const std::string& list) {
    std::unique_ptr<CertFile> file(CertFile::TheCertFile(nullptr));
    // No database path is given: the first line of the list names the database, which is made in
    // the test folder.
    return file->Create(Write("ofxroots.ini", list).c_str());
  }

  std::unique_ptr<CertFile> Open() {
    return std::unique_ptr<CertFile>(CertFile::TheCertFile(dir_.File("ofxroots.crt").c_str()));
  }

  // The identifiers of a group in the order GetFirstCert and GetNextCert give them, and the
  // status that ended the walk.
  std::vector<short> Group(CertFile& file, OECallbackRootID group, CfStatus* end) {
    std::vector<short> ids;
    short id = 0;
    const void* data = nullptr;
    uint16_t size = 0;
    CfStatus status = file.GetFirstCert(group, &id, &data, &size);
    // GetNextCert finds its place by the identifier handed out last, so a repeated identifier
    // could lead it back to an earlier record. The limit of 100 turns such an endless walk into a
    // failed comparison.
    while (status == kCfSuccess && ids.size() < 100) {  // a walk that goes round stops
      ids.push_back(id);
      status = file.GetNextCert(id, &id, &data, &size);
    }
    *end = status;
    return ids;
  }
};

TEST_F(CertFileTest, ListBuildsADatabaseThatHandsOutCertificatesByGroup) {
  Write("a.der", "certificate A");
  Write("roots/b.der", "certificate B");
  Write("c.der", "certificate C");
  // The header names the database and the number of certificates; each following line gives an
  // identifier, a path and optional text. "x1 a.der" does not count towards the 3. The path with a
  // backslash finds roots/b.der, and a full path works as well as one relative to the list.
  ASSERT_EQ(Build("; roots of a test\n"
                  "\n"
                  "ofxroots.crt 3\n"
                  "; a comment, an empty line and a line without a number are no certificates\n"
                  "\n"
                  "x1 a.der\n"
                  "1001 a.der\n"
                  "1002 roots\\b.der  the name of the root\n"
                  "2001 " +
                  dir_.File("c.der") + "\n"),
            kCfSuccess);

  std::unique_ptr<CertFile> file = Open();
  CfStatus end = kCfSuccess;
  // The identifier decides the group: 1001 and 1002 belong to the branding roots, 2001 to
  // kRootsOFXCA.
  EXPECT_EQ(Group(*file, kRootsBranding, &end), (std::vector<short>{1001, 1002}));
  EXPECT_EQ(end, kCfNoMoreCerts);
  EXPECT_EQ(Group(*file, kRootsOFXCA, &end), (std::vector<short>{2001}));
  EXPECT_EQ(end, kCfNoMoreCerts);
  EXPECT_EQ(Group(*file, kRootsOFXCA2, &end), (std::vector<short>{}));
  // A group without certificates has a status of its own, different from the one that ends a walk
  // which did give some.
  EXPECT_EQ(end, kCfNoCertInGroup);
  EXPECT_EQ(file->GetNumCerts(), 3);

  const void* data = nullptr;
  uint16_t size = 0;
  ASSERT_EQ(file->GetCert(1002, &data, &size), kCfSuccess);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), "certificate B");
  // A recognisable address to start from. GetCert reports success for an unknown identifier and
  // leaves the outputs alone, so a caller has to set its pointer beforehand to tell "none" from
  // "found".
  const void* untouched = &size;
  EXPECT_EQ(file->GetCert(1500, &untouched, &size), kCfSuccess);  // none: outputs kept
  EXPECT_EQ(untouched, &size);
  short id = 0;
  EXPECT_EQ(file->GetNextCert(1500, &id, &data, &size), kCfNoMoreCerts);
}

TEST_F(CertFileTest, ASecondCertificateOfAnIdentifierIsPassedOver) {
  // Each walk of the group once came back to the second 1001 behind the first, for ever.
  Write("a.der", "certificate A");
  Write("b.der", "certificate B");
  // The count of 4 includes both repeats, so the build reads all lines and succeeds, yet each
  // identifier is handed out once.
  ASSERT_EQ(Build("ofxroots.crt 4\n1001 a.der\n1002 b.der\n1001 b.der\n1002 a.der\n"), kCfSuccess);
  std::unique_ptr<CertFile> file = Open();
  CfStatus end = kCfSuccess;
  EXPECT_EQ(Group(*file, kRootsBranding, &end), (std::vector<short>{1001, 1002}));
  EXPECT_EQ(end, kCfNoMoreCerts);
  const void* data = nullptr;
  uint16_t size = 0;
  ASSERT_EQ(file->GetCert(1001, &data, &size), kCfSuccess);
  // The first line with an identifier wins: 1001 stays certificate A although a later line gives
  // it b.der.
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), "certificate A");
}

TEST_F(CertFileTest, WhatStopsABuild) {
  Write("ok.der", "certificate");
  // 6144 bytes is the largest size accepted; the next file is one byte over.
  Write("full.der", std::string(6144, 'x'));
  Write("over.der", std::string(6145, 'x'));
  struct Case {
    const char* name;
    std::string list;
    CfStatus status;
    bool databaseMade;
  };
  // databaseMade tells how far the build came. Without a header nothing is created, whereas a bad
  // certificate or a list that ends early is met after the file was made. A failed build can
  // therefore leave a database behind, and the status is what tells it from a good one. A count of
  // 0 succeeds and ignores the certificate line.
  const Case kCases[] = {
      {"the header is missing", "1001 ok.der\n2001 ok.der\n", kCfListEnded, false},
      {"a certificate of exactly 6144 bytes", "ofxroots.crt 2\n1001 ok.der\n1002 full.der\n",
       kCfSuccess, true},
      {"a certificate over 6144 bytes", "ofxroots.crt 2\n1001 ok.der\n1002 over.der\n",
       kCfBadCertificate, true},
      {"a missing certificate file", "ofxroots.crt 1\n1001 none.der\n", kCfBadCertificate, true},
      {"a count larger than the lines", "ofxroots.crt 3\n1001 ok.der\n1002 ok.der\n", kCfListEnded,
       true},
      {"a count of 0", "ofxroots.crt 0\n1001 ok.der\n", kCfSuccess, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes the database of the round before, so that its existence says something about this
    // case.
    fs::remove(dir_.File("ofxroots.crt"));
    EXPECT_EQ(Build(c.list), c.status);
    EXPECT_EQ(fs::exists(dir_.File("ofxroots.crt")), c.databaseMade);
  }
  std::unique_ptr<CertFile> missingList(CertFile::TheCertFile(nullptr));
  EXPECT_EQ(missingList->Create(dir_.File("none.ini").c_str()), kCfCannotCreate);
}

TEST_F(CertFileTest, RecordsAddedBeforeAFailureStayAndTheHeaderCountsTheList) {
  Write("ok.der", "certificate");
  ASSERT_EQ(Build("ofxroots.crt 3\n1001 ok.der\n1002 ok.der\n"), kCfListEnded);
  EXPECT_TRUE(Host::LogContains("announces 3 certificates but names 2"));
  // The header promised three: reading the third fails, and nothing is handed out.
  std::unique_ptr<CertFile> file = Open();
  short id = 0;
  const void* data = nullptr;
  uint16_t size = 0;
  EXPECT_EQ(file->GetFirstCert(kRootsBranding, &id, &data, &size), kCfCacheRead);
  // The number is taken from the header: 3, although two records were written.
  EXPECT_EQ(file->GetNumCerts(), 3);
}

TEST_F(CertFileTest, LinesBeyondTheCountOrUnreadableAreLeftOutAndNamed) {
  Write("ok.der", "certificate");
  // The negative identifier and the overlong line are skipped without using up the count of 2, so
  // 1001 and 1002 are both read. 1003 is past the count; it is logged and left out, and the build
  // still succeeds.
  ASSERT_EQ(Build("ofxroots.crt 2\n"
                  "-5 ok.der\n" +
                  std::string(300, 'x') + " too long\n" +
                  "1001 ok.der\n"
                  "1002 ok.der\n"
                  "1003 ok.der\n"),
            kCfSuccess);
  EXPECT_TRUE(Host::LogContains("identifiers are not negative"));
  EXPECT_TRUE(Host::LogContains("too long and is skipped"));
  EXPECT_TRUE(Host::LogContains("certificate 1003 and those after it are not read"));
  std::unique_ptr<CertFile> file = Open();
  CfStatus end = kCfSuccess;
  EXPECT_EQ(Group(*file, kRootsBranding, &end), (std::vector<short>{1001, 1002}));
}

TEST_F(CertFileTest, OpeningAMissingDatabaseMakesAnEmptyOne) {
  std::unique_ptr<CertFile> file = Open();
  // Asking for the instance does not touch the disk yet; the first read is what creates the
  // database.
  EXPECT_EQ(file->Exists(), 0);
  short id = 0;
  const void* data = nullptr;
  uint16_t size = 0;
  EXPECT_EQ(file->GetFirstCert(kRootsOFXCA, &id, &data, &size), kCfNoCertInGroup);
  EXPECT_EQ(file->Exists(), 1);
  EXPECT_EQ(file->IsOpen(), 1);
  // The instance has to go first, because TheCertFile would otherwise return the same object and
  // the file would not be opened again.
  file.reset();
  // The empty database reads as one with a header for no certificates.
  file = Open();
  EXPECT_EQ(file->GetFirstCert(kRootsOFXCA, &id, &data, &size), kCfNoCertInGroup);
  EXPECT_EQ(file->GetNumCerts(), 0);
}

TEST_F(CertFileTest, TheInstanceKeepsItsFirstPathUntilDeleted) {
  CertFile* first = CertFile::TheCertFile(dir_.File("first.crt").c_str());
  // While an instance exists, the path given to a later call is ignored.
  EXPECT_EQ(CertFile::TheCertFile(dir_.File("second.crt").c_str()), first);
  EXPECT_EQ(std::string(first->GetPath()), dir_.File("first.crt"));
  // Deleted by hand because no unique_ptr owns it; afterwards TheCertFile makes a new instance
  // with the new path.
  delete first;
  std::unique_ptr<CertFile> next(CertFile::TheCertFile(dir_.File("second.crt").c_str()));
  EXPECT_EQ(std::string(next->GetPath()), dir_.File("second.crt"));
}

TEST_F(CertFileTest, ADamagedDatabaseIsNotRead) {
  Write("ofxroots.crt", "not an index file");
  std::unique_ptr<CertFile> file = Open();
  short id = 0;
  const void* data = nullptr;
  uint16_t size = 0;
  // A file with other content is an error, unlike an absent one, which is created empty.
  EXPECT_EQ(file->GetFirstCert(kRootsOFXCA, &id, &data, &size), kCfCannotOpen);
}

// ---- the session adapter's roots ---------------------------------------------------------

class SessionRootsTest : public LxTest::ModuleFixture {
 protected:
  // The adapter belongs to the online manager of the module, which is why these tests need
  // ModuleFixture.
  LXBSession& Session() { return *Module().onlineManager->GetSession(); }

  // Two self-signed certificates with different names, in DER form, unlike the plain text that
  // serves as certificate data in the tests above.
  const std::string ca_ = LxTest::SelfSignedDer("Test root A");
  const std::string other_ = LxTest::SelfSignedDer("Test root B");
};

TEST_F(SessionRootsTest, EachGroupHandsOverItsOwnRoots) {
  LxTest::InstalledRoots roots(dir_.File("install"),
                               {{1001, ca_}, {2001, ca_}, {2002, other_}, {3001, other_}});
  struct Case {
    const char* name;
    short (LXBSession::*add)(OENetRequest*);
    size_t count;
  };
  // The server roots are gathered from two groups: 2001 and 2002 from one and 3001 from the other
  // make 3. The branding root 1001 is not among them, although it holds the same certificate as
  // 2001.
  const Case kCases[] = {
      {"branding", &LXBSession::AddBrenvoBrandingRoots, 1},
      {"OFX servers: groups 2000 and 3000", &LXBSession::AddVeriSignOFXCARoots, 3},
      {"RSA server: none", &LXBSession::AddRSAServerRoots, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VFNNetRequest request;
    // The result is nonzero exactly when at least one root was added.
    EXPECT_EQ((Session().*c.add)(&request) != 0, c.count > 0);
    EXPECT_EQ(request.GetRootCount(), c.count);
  }
  EXPECT_TRUE(fs::exists(roots.DatabasePath()));
  // A null request is answered with 0.
  EXPECT_EQ(Session().AddRootsByBase(kRootsOFXCA, nullptr), 0);
}

TEST_F(SessionRootsTest, EachOfTheServerGroupsIsTrustedOnItsOwn) {
  struct Case {
    const char* name;
    std::vector<LxTest::InstalledRoots::Root> roots;
    size_t count;
  };
  // An empty group must not stop the other from being read: either one alone gives its root, and
  // the result is 0 just when both are empty.
  const Case kCases[] = {
      {"only a user's root (group 3000)", {{3001, ca_}}, 1},
      {"only the shipped roots (group 2000)", {{2001, ca_}}, 1},
      {"neither", {{1001, ca_}}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case gets a folder of its own, so a database built for one cannot be read in the next.
    LxTest::InstalledRoots roots(dir_.File(std::string("install ") + c.name), c.roots);
    VFNNetRequest request;
    EXPECT_EQ(Session().AddVeriSignOFXCARoots(&request) != 0, c.count > 0);
    EXPECT_EQ(request.GetRootCount(), c.count);
  }
}

TEST_F(SessionRootsTest, AChangedListIsBuiltAgain) {
  LxTest::InstalledRoots roots(dir_.File("install"), {{2001, ca_}});
  VFNNetRequest before;
  Session().AddVeriSignOFXCARoots(&before);
  EXPECT_EQ(before.GetRootCount(), 1u);

  // The database built from the first list now exists, so a count of 2 below shows that it was not
  // simply used again. The second request is a new one because roots add up within a request.
  roots.Write({{2001, ca_}, {2002, other_}});
  VFNNetRequest after;
  Session().AddVeriSignOFXCARoots(&after);
  EXPECT_EQ(after.GetRootCount(), 2u);
}

TEST_F(SessionRootsTest, ARootListOthersCanChangeIsNotTrusted) {
  LxTest::InstalledRoots roots(dir_.File("install"), {{2001, ca_}});
  ::chmod(roots.ListPath().c_str(), 0666);
  VFNNetRequest request;
  // Mode 0666 lets group and others write to the list. That alone is enough to leave its roots
  // out, although 2001 names a valid certificate.
  EXPECT_EQ(Session().AddVeriSignOFXCARoots(&request), 0);
  EXPECT_EQ(request.GetRootCount(), 0u);
  EXPECT_TRUE(Host::LogContains("can be changed by other users"));
}

TEST_F(SessionRootsTest, ADamagedDatabaseIsBuiltAgainFromItsList) {
  LxTest::InstalledRoots roots(dir_.File("install"), {{2001, ca_}});
  std::ofstream(roots.DatabasePath()) << "damaged";
  // Moves the list's time back so that it is not newer than the damaged database. A newer list
  // would be built again at once, and the damage would not be met.
  LxTest::SetFileTime(roots.ListPath(), -10);
  VFNNetRequest damaged;
  // The call that meets the damage adds nothing; the one after it finds the database built again.
  // Recovery therefore comes one request later.
  EXPECT_EQ(Session().AddVeriSignOFXCARoots(&damaged), 0);
  VFNNetRequest again;
  Session().AddVeriSignOFXCARoots(&again);
  EXPECT_EQ(again.GetRootCount(), 1u);
}

TEST_F(SessionRootsTest, TheShippedListBuildsAndHoldsOnlyCertificates) {
  std::string shipped = std::string(LX_LIB_DIR) + "/../share/lorvanix";
  ASSERT_TRUE(fs::exists(shipped + "/ofxroots.ini"));
  std::string install = dir_.File("install");
  fs::create_directories(install + "/share");
  fs::copy(shipped, install + "/share/lorvanix", fs::copy_options::recursive);
  // Without a database the session has to build one from the shipped list.
  fs::remove(install + "/share/lorvanix/ofxroots.crt");
  // The install folder is a global setting. Nothing between here and the restoring call can leave
  // the test early, so later tests get their own folder back.
  std::string previous = Host::InstallDir();
  Host::SetInstallDir(install);
  VFNNetRequest request;
  Session().AddVeriSignOFXCARoots(&request);
  Host::SetInstallDir(previous);
  std::ifstream list(install + "/share/lorvanix/ofxroots.ini");
  size_t lines = 0;
  // Counts the lines that start with "2" as the roots of group 2000; rfind with position 0 is a
  // test for a prefix.
  for (std::string line; std::getline(list, line);) lines += line.rfind("2", 0) == 0 ? 1 : 0;
  if (lines == 0) GTEST_SKIP() << "this machine has no CA certificates";
  EXPECT_GE(request.GetRootCount(), lines);  // and what group 3000 holds
}

}  // namespace
