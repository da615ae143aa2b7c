// The profile-and-branding adapter: the server addresses in their order of precedence (test
// switch, accountant-access library, configuration, built-in setting), the shipped branding
// file, and the values the sign-on names the application by.
#include "connect/prof_brand_adapter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/preflib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "connect/online_manager.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

// Only the address is used, to find the folder of the binary that holds it; the value does not
// matter.
const char kAnchor = 0;

// The setters write the adapter's sources directly: the deployment configuration, the
// accountant-access settings and the application's data settings. Tests change a value and ask
// again without restarting the module, so they rely on the adapter looking its sources up on each
// call.
class ProfBrandTest : public LxTest::ModuleFixture {
 protected:
  // The accountant-access folder is set through a free function and not through the module, so a
  // folder chosen by one test would otherwise still be in force for the next. It is put back
  // before the base class tears down.
  void TearDown() override {
    SetAcctAccessFolder(Util::GetBinaryFolder(&kAnchor).c_str());
    ModuleFixture::TearDown();
  }
  // The adapter is fetched anew on each call, so tests keep working after RestartWithTestAccess()
  // replaces the module's state.
  LXBProfBrand& Adapter() { return *Module().onlineManager->GetProfBrand(); }
  static void SetConfig(const char* name, const char* value) {
    _UtilWritePrivateProfileString("Values", name, value,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
  }
  static void SetLibrary(const char* key, const char* value) {
    _UtilWritePrivateProfileString("AcctAccess", key, value, GetLXDebugIniFileName());
  }
  static void SetBrandingKey(const std::string& key) {
    _UtilWritePrivateProfileString("OFX", "BrandingAddressKey", key.c_str(),
                                   GetLXDataIniFileName());
  }
  // The address as a deployment enciphers it for its configuration.
  static std::string Encipher(const std::string& url, const std::string& key) {
    // The result is read as a zero-terminated string, which is also the form in which it goes into
    // the settings file. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    char out[1024] = {};
    EXPECT_TRUE(EncryptSensitiveData(url.data(), url.size(),
                                     reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                                     out, sizeof out, 0, kAESModeDefault)
                    .Succeeded());
    return out;
  }
  // Taking the getter as a member pointer lets one helper serve all three addresses. A getter that
  // returns 0 yields "(none)", which cannot be confused with an address or with an empty one.
  std::string Ask(short (LXBProfBrand::*get)(OEString&)) {
    OEString url;
    return (Adapter().*get)(url) ? url.c_str() : "(none)";
  }
};

TEST_F(ProfBrandTest, AddressesResolveInTheirOrderOfPrecedence) {
  // Nothing set: the built-in addresses.
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetBrandingServerURL),
            "https://branding.lorvanix.example/ofx/branding");

  // From here each step adds a stronger source while the weaker ones stay set, so a result shows
  // precedence and not merely the absence of other values.
  SetConfig("FISELECT_URL_config", "https://config.example/select");
  SetConfig("FIADD_URL_config", "");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx")
      << "an empty value gives the built-in page";

  // The accountant-access library, installed beside the module, wins over the configuration;
  // an address that is not https is not taken from it.
  SetAcctAccessFolder(LX_LIB_DIR);
  // URL1 serves the select page and URL2 the add page. The http address in URL2 is skipped, and as
  // the configured add address is empty, the lookup goes on to the built-in page.
  SetLibrary("URL1", "https://accountant.example/select");
  SetLibrary("URL2", "http://accountant.example/add");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  // A relative folder is not used to load the library, so its URL1 is ignored although it is still
  // set, and the configured address applies again.
  SetAcctAccessFolder("relative/lib");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select")
      << "a library is never searched for";
  SetAcctAccessFolder(LX_LIB_DIR);

  // In test mode the test switch wins over both.
  RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
  // The library's address is still in force here, so the test switch has to beat both the library
  // and the configuration.
  LxTest::SetTestMode(true);
  _UtilWritePrivateProfileString("FISelect", "FISite", "https://test.example/select",
                                 GetLXDataIniFileName());
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://test.example/select");
  // The FISite value stays in the settings file. Leaving test mode is enough to make it
  // ineffective, and the library's address returns.
  LxTest::SetTestMode(false);
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
}

TEST_F(ProfBrandTest, TheConfiguredBrandingAddressDeciphersOnlyUnderTheKeySetting) {
  const std::string kKey = "a key of the deployment, 32 chars+";
  const std::string kOther = "another key of thirty-two chars..";
  const std::string kUrl = "https://brand.example/ofx/branding";
  struct Case {
    const char* name;
    std::string key;
    std::string value;
    const char* expected;
  };
  // A configured value that cannot be used gives no address at all, not the built-in one, so a
  // broken deployment setting does not silently lead to another server. The "short key" row
  // enciphers and deciphers with the same nine characters, so its refusal comes from the key's
  // length and not from a mismatch. The plain address shows that an unenciphered value is not
  // accepted either.
  const Case kCases[] = {
      {"the key it was enciphered with", kKey, Encipher(kUrl, kKey), kUrl.c_str()},
      {"no key set", "", Encipher(kUrl, kKey), "(none)"},
      {"a key too short", "short key", Encipher(kUrl, "short key"), "(none)"},
      {"another key", kOther, Encipher(kUrl, kKey), "(none)"},
      {"an address that is not https", kKey, Encipher("http://brand.example/ofx", kKey), "(none)"},
      {"a plain address", kKey, kUrl, "(none)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetBrandingKey(c.key);
    SetConfig("ENCRYPTED_BRANDING_SERVER_URL_config", c.value.c_str());
    EXPECT_EQ(Ask(&LXBProfBrand::GetBrandingServerURL), c.expected);
  }
  EXPECT_TRUE(Host::LogContains("does not decipher"));
  // The failure is logged, but the key must not appear in the log text.
  EXPECT_FALSE(Host::LogContains(kKey));
  // Emptying the value counts as not configured, and that is what brings the built-in address
  // back.
  SetConfig("ENCRYPTED_BRANDING_SERVER_URL_config", "");
  EXPECT_EQ(Ask(&LXBProfBrand::GetBrandingServerURL),
            "https://branding.lorvanix.example/ofx/branding");
}

TEST_F(ProfBrandTest, TheShippedBrandingFileAndTheSignOnValues) {
  OEString path("untouched");
  // Without the file the call returns 0 and leaves the caller's path as it was, which the marker
  // text makes visible.
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 0);
  EXPECT_EQ(std::string(path.c_str()), "untouched");
  std::string file = Host::InstallDir() + "/branding.ofx";
  // The unnamed stream closes at the end of the statement, so the file is fully written before the
  // adapter looks for it.
  std::ofstream(file) << "OFXHEADER:100\n";
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 1);
  EXPECT_EQ(std::string(path.c_str()), file);
  // The file lies in the install folder and not in the test's own, so it is removed here to keep
  // it from being found later.
  std::remove(file.c_str());

  EXPECT_EQ(std::string(Adapter().GetProductCode().c_str()), "LX");
  EXPECT_EQ(std::string(Adapter().GetPlatformCode().c_str()), "W");
  EXPECT_EQ(Adapter().BillPaySPChangeOK(), 250);
  const CLXSysVersion* version = GetCurrentSystemVersion();
  char expected[16];
  // Major and minor take at least two digits each: version 7.3 would give "0703".
  std::snprintf(expected, sizeof expected, "%02d%02d", version->major, version->minor);
  // Test mode is off, so this value must have no effect and the running version is still reported.
  _UtilWritePrivateProfileString("Online", "SignonVersion", "9912", GetLXDataIniFileName());
  EXPECT_EQ(std::string(Adapter().GetProductVersion().c_str()), expected)
      << "the setting counts in test mode only";
}

}  // namespace

// A bank whose branding announced a provider change at the migration status; its alerts.
class BrandingChangeTest : public ProfBrandTest {
 protected:
  static constexpr uint32_t kBid = 19520;

  // The bank has to be in the cache first, because Announce() reads its profile back before
  // changing it.
  void SetUp() override {
    ProfBrandTest::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, "Branding Bank", true)),
              kUnknownBankHandle);
  }

  // Reading, changing and storing the whole profile keeps its other fields. A failed ASSERT here
  // ends this helper but not the test that called it.
  static void Announce(int32_t status) {
    EBBankProfile p;
    ASSERT_TRUE(EBCache::GetBankProfile(kBid, p));
    p.spChange = true;
    p.spMigrationType = 1;
    p.spMigrationStatus = status;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }

  // The two parameters are what the adapter's decision turns on: whether the profile address
  // differs from the old branding's, and whether the branding carries details of a provider
  // change.
  static OlBrandDetails Branding(const char* profileUrl, bool changeDetails) {
    OlBrandDetails b;
    b.SetBrandName("Branding Bank Online");
    b.SetURL("https://bank.example/help");
    b.SetCSPhone("800-555-0100");
    b.SetFIProfileURL(profileUrl);
    if (changeDetails) b.SetSPChangeDetails("Your bank moves its online service.", "Done.");
    return b;
  }

  std::vector<int32_t> AlertKinds() {
    std::vector<int32_t> kinds;
    OLBAlertList& list = Module().onlineManager->GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) kinds.push_back(list.At(i)->GetKind());
    return kinds;
  }
};

// The adapter's result tells whether a migration alert is waiting for the bank, not whether this
// call filed one. It is 0 while nothing is announced, 1 when the alert is filed, still 1 when it
// is already there, and 0 again once it is processed.
TEST_F(BrandingChangeTest, AnAnnouncedProviderChangeFilesOneMigrationAlert) {
  OlBrandDetails old = Branding("https://ofx.example/a", false);
  OlBrandDetails same = Branding("https://ofx.example/a", false);
  OlBrandDetails moved = Branding("https://ofx.example/b", false);

  // Nothing announced, or the migration done: no alert.
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  // Announce() sets the change flag as well, so statuses 3 and 0 are refused for the status
  // itself. Status 1 is the one that lets an alert through below.
  Announce(3);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  Announce(0);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  EXPECT_TRUE(AlertKinds().empty());

  // A migration under way: a moved profile address without change details files nothing.
  Announce(1);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &moved, kBid), 0);
  EXPECT_TRUE(AlertKinds().empty());
  // With status 1 and an unchanged profile address the alert is filed even without change details.
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 1);
  ASSERT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertMigration});
  OLBMigrationAlert* alert = FindMigrationAlert(kBid);
  ASSERT_NE(alert, nullptr);
  EXPECT_NE(alert->GetRecordNumber(), OLBAlert::kNotStored) << "the alert is stored";
  EXPECT_EQ(alert->GetFIUrl(), "https://bank.example/help");
  EXPECT_EQ(alert->GetFIPhone(), "800-555-0100");

  // Change details skip the comparison; the waiting alert is not filed twice.
  OlBrandDetails announced = Branding("https://ofx.example/b", true);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &announced, kBid), 1);
  EXPECT_EQ(AlertKinds().size(), 1u);
  // Once processed, the bank has nothing more to act on.
  alert->SetProcessed(true);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &announced, kBid), 0);
}

TEST_F(BrandingChangeTest, AChangedPaymentDateModelOfANewProfileIsReported) {
  // withModel separates a profile that carries no model from one that carries 0. The set itself is
  // present either way, so the "bare" case tests the missing field and not a missing message set.
  auto profile = [](short model, bool withModel = true) {
    OEBillPayMessageSetV1 set;
    if (withModel) set.SetPmtDateModel(model);
    OlProfileRs rs;
    rs.SetBillPayMessageSetV1(1, set);
    return rs;
  };
  OEString text;
  OlProfileRs one = profile(0), same = profile(0), two = profile(1), bare = profile(1, false);
  // Without an earlier profile there is nothing to compare with, so a model of 1 does not count as
  // a change.
  EXPECT_EQ(Adapter().NewProfileInfo(nullptr, &two, kBid, text), 0) << "a first profile";
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &same, kBid, text), 0);
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &bare, kBid, text), 0) << "no model carried";
  EXPECT_TRUE(AlertKinds().empty());

  // Profile model 0 to 1 is the host's single date to date as given: a good-funds alert.
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &two, kBid, text), 0);
  EXPECT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertGoodFund});

  // A migration alert waiting outside a migration session holds the profile back.
  Announce(1);
  OlBrandDetails b = Branding("https://ofx.example/a", true);
  // A null old branding is accepted here, as the change details make the comparison of addresses
  // unnecessary.
  ASSERT_EQ(Adapter().NewBrandingInfo(nullptr, &b, kBid), 1);
  EXPECT_EQ(Adapter().NewProfileInfo(&two, &one, kBid, text), 1);
}

namespace {

// A bank whose branding and profile really download from the loopback server, the branding
// server named by the enciphered configuration value.
class BrandingDownloadTest : public ProfBrandTest {
 protected:
  static constexpr uint32_t kBid = 19530;
  static constexpr const char* kKey = "the deployment's branding key, 32+";

  // The order matters: the base fixture comes first, and the server must be running before its
  // certificate is installed and its addresses are stored. The branding address is enciphered
  // under the same key that is written to the settings, otherwise the adapter would give no
  // address and no branding request would be sent.
  void SetUp() override {
    ProfBrandTest::SetUp();
    ASSERT_TRUE(server_.Started());
    // The loopback server's root serves both as a branding root and as an OFX server root.
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{1001, server_.CaDer()},
                                                                        {2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, "Harbour Bank", true);
    bank.url = server_.Url("/ofx");
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    SetBrandingKey(kKey);
    SetConfig("ENCRYPTED_BRANDING_SERVER_URL_config",
              Encipher(server_.Url("/branding"), kKey).c_str());
  }
  // The module is torn down while the roots are still installed, and they are removed afterwards,
  // in the reverse order of the set-up.
  void TearDown() override {
    ProfBrandTest::TearDown();
    roots_.reset();
  }

  // An empty argument gives a well-formed branding document that names no bank, which tests use to
  // get on to the profile request without changing the bank.
  void AnswerBranding(const std::string& brands) {
    server_.SetAnswer("/branding", 200, "application/x-ofx",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
                      "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
                      "<OFX><BRANDMSGSRSV1>" +
                          brands + "</BRANDMSGSRSV1></OFX>\n");
  }

  std::vector<int32_t> AlertKinds() {
    std::vector<int32_t> kinds;
    OLBAlertList& list = Module().onlineManager->GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) kinds.push_back(list.At(i)->GetKind());
    return kinds;
  }

  // The profile is returned by value, so a copy taken before a session can be compared with one
  // taken after it.
  static EBBankProfile Bank() {
    EBBankProfile bank;
    EXPECT_TRUE(EBCache::GetBankProfile(kBid, bank));
    return bank;
  }

  // Members are destroyed in reverse order, so the server outlives the roots made from its
  // certificate.
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
};

}  // namespace

TEST_F(BrandingDownloadTest, ANewBrandingMovesTheBankAndFilesItsProviderChangeOnce) {
  // Another bank's entry comes first on purpose: the right one has to be found by its BID and not
  // by its position. The profile address points to /ofx2 while the stored bank uses /ofx, which
  // makes the move visible in the requests.
  AnswerBranding(
      "<BRANDRS><BID>19531</BID><NAME>Someone Else</NAME></BRANDRS>"
      "<BRANDRS><BID>19530</BID><NAME>Harbour Bank Online</NAME>"
      "<URL>https://harbour.example/help</URL><FIPROFILEURL>" +
      server_.Url("/ofx2") +
      "</FIPROFILEURL><CSPHONE>800-555-0123</CSPHONE>"
      "<SPCHANGE><MIGRATIONTYPE>2</MIGRATIONTYPE><INTRO>Your bank moves its online "
      "service.</INTRO><FINISH>Done.</FINISH><SPPROFILEURL>https://profiles.example/next"
      "</SPPROFILEURL></SPCHANGE></BRANDRS>");
  ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
  std::vector<LxTest::OfxServer::Request> requests = server_.Requests();
  // A session sends the branding request and then the profile request. The bank's address must be
  // updated between the two, or the second would still go to /ofx.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/branding?BID=19530");
  EXPECT_EQ(requests[1].path, "/ofx2") << "the profile comes from the server the branding names";
  EXPECT_EQ(requests[1].Count("PROFTRNRQ"), 1u);

  EBBankProfile bank = Bank();
  EXPECT_EQ(bank.name, "Harbour Bank") << "the bank keeps the name it is known by";
  EXPECT_EQ(bank.brandName, "Harbour Bank Online");
  EXPECT_EQ(bank.url, server_.Url("/ofx2"));
  EXPECT_EQ(bank.customerServicePhone, "800-555-0123");
  EXPECT_TRUE(bank.spChange);
  EXPECT_EQ(bank.spMigrationType, 2);
  // The branding carries no status. The host sets 1 itself when it takes in an announced change,
  // and that status is what lets the migration alert be filed.
  EXPECT_EQ(bank.spMigrationStatus, 1);
  const OEBrenBrandDetails* details = OlBrandList::TheOlBrandList()->GetBrandDetails(kBid);
  ASSERT_NE(details, nullptr);
  ASSERT_NE(details->GetSPChange(), nullptr);
  // The next provider's address is kept with the change details and does not become the bank's own
  // address, which is /ofx2 from the branding itself.
  EXPECT_EQ(details->GetSPChange()->GetSpProfileURL(), "https://profiles.example/next");
  ASSERT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertMigration});
  OLBMigrationAlert* alert = FindMigrationAlert(kBid);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->GetFIUrl(), "https://harbour.example/help");
  EXPECT_EQ(alert->GetFIPhone(), "800-555-0123");

  // The same branding again files nothing more.
  ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
  EXPECT_EQ(AlertKinds().size(), 1u);
}

TEST_F(BrandingDownloadTest, ABrandingThatCannotBeHadLeavesTheBankAsItWas) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // Each row fails at a different stage: the document cannot be read, it holds no entry for this
  // bank, the server refuses, or the entry is the right one but its addresses are not https. The
  // last row also tries a script address as the bank's page.
  const Case kCases[] = {
      {"not a branding document", 200, "<html>moved</html>"},
      {"another bank's branding", 200, "<BRANDRS><BID>19531</BID><NAME>Else</NAME></BRANDRS>"},
      {"a server error", 500, ""},
      {"an address that is not https", 200,
       "<BRANDRS><BID>19530</BID><FIPROFILEURL>http://plain.example/ofx</FIPROFILEURL>"
       "<URL>javascript:alert(1)</URL></BRANDRS>"},
  };
  EBBankProfile before = Bank();
  size_t sent = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rows that begin with a brand entry are wrapped in a proper branding document. The others go
    // out raw as text/html with the row's own status.
    if (c.status == 200 && c.body.rfind("<BRANDRS>", 0) == 0) {
      AnswerBranding(c.body);
    } else {
      server_.SetAnswer("/branding", c.status, "text/html", c.body);
    }
    ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
    // Each session sends one branding and one profile request, so the count runs 2, 4, 6, 8 over
    // the four rows.
    sent += 2;
    ASSERT_EQ(server_.RequestCount(), sent) << "the profile is asked for all the same";
    // The profile request goes to the address the bank had before, since no new one was accepted.
    EXPECT_EQ(server_.Requests().back().path, "/ofx");
    EBBankProfile after = Bank();
    EXPECT_EQ(after.url, before.url);
    EXPECT_EQ(after.brandUrl, before.brandUrl);
    EXPECT_FALSE(after.spChange);
  }
  EXPECT_TRUE(AlertKinds().empty());
}

TEST_F(BrandingDownloadTest, AProfileThatNamesAnotherPaymentDateModelFilesItsAlert) {
  std::ifstream canned(std::string(LX_TEST_DATA_DIR) + "/ofxserver/profile_xml_211.ofx");
  std::stringstream text;
  text << canned.rdbuf();
  std::string profile = text.str();
  size_t at = profile.find("<DAYSWITH>");
  // Inserting at npos would throw, so a sample file without the element is reported here instead.
  // The new element goes directly before the first DAYSWITH.
  ASSERT_NE(at, std::string::npos);
  profile.insert(at, "<PMTDATEMODEL>1</PMTDATEMODEL>");
  std::string file = dir_.File("profile_model.ofx");
  std::ofstream(file) << profile;
  server_.SetResponseFile("PROFTRNRQ", file);
  AnswerBranding("");

  // The bank had a profile naming the single-date model (profiles' 0, the host's 1).
  EBBankProfile bank = Bank();
  // The bank needs an earlier profile with a payment message set and a model, because a first
  // profile files no alert.
  bank.hasFIProfile = true;
  bank.billPayMsgSetVersion = 1;
  bank.pmtDateModel = 1;
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
  // The host's number is the profile's plus one: 0 is stored as 1, and 1 as 2. The old value of 1
  // and the downloaded 1 are therefore different models, which is why the alert is filed.
  EXPECT_EQ(Bank().pmtDateModel, 2) << "profiles' 1 is the host's date as given";
  EXPECT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertGoodFund});

  // The stored model is now 2 and the same profile maps to 2 again, so no change is seen and the
  // list still holds the one alert.
  ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
  EXPECT_EQ(AlertKinds().size(), 1u) << "an unchanged model files nothing";
}
