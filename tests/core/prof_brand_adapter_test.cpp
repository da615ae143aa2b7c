// The profile-and-branding adapter: the server addresses in their order of precedence (test
// switch, accountant-access library, configuration, built-in setting), the shipped branding
// file, and the values the sign-on names the application by.
#include "core/prof_brand_adapter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostenv.h"

#include "core/alert_list.h"
#include "core/module_state.h"
#include "core/online_manager.h"
#include "payments/alerts.h"
#include "support/module_fixture.h"

namespace {

// Only the address of this constant matters: TearDown hands it to Util::GetBinaryFolder to find
// the folder of the binary that holds it. The value is not read.
const char kAnchor = 0;

// Every address test goes through the same steps: write a source with SetConfig or SetLibrary,
// then read the outcome with Ask. The adapter is fetched through Module() on each use and never
// kept, because a test may restart the module halfway.
class ProfBrandTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    // The tests point this folder at other places, and it is set by a free function rather than on
    // the module. It is put back before the base class tears down, so that the next test does not
    // inherit the last folder used.
    SetAcctAccessFolder(Util::GetBinaryFolder(&kAnchor).c_str());
    ModuleFixture::TearDown();
  }
  LXBProfBrand& Adapter() { return *Module().onlineManager->GetProfBrand(); }
  static void SetConfig(const char* name, const char* value) {
    _UtilWritePrivateProfileString("Values", name, value,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
  }
  // These entries take effect only while the access folder leads to the library; with another
  // folder they stay in the file unused.
  static void SetLibrary(const char* key, const char* value) {
    _UtilWritePrivateProfileString("AcctAccess", key, value, GetLXDebugIniFileName());
  }
  // Takes the getter as a member pointer, so one helper serves all the addresses. A getter that
  // returns 0 gives "(none)", which keeps a refusal apart from an address that is present but
  // empty. The text is copied into the returned string before url goes out of scope.
  std::string Ask(short (LXBProfBrand::*get)(OEString&)) {
    OEString url;
    return (Adapter().*get)(url) ? url.c_str() : "(none)";
  }
};

// Sources are added from the weakest to the strongest and the earlier ones are left in place, so
// each step shows the new source hiding those below it. Taking a source away again must bring back
// the next one down.
TEST_F(ProfBrandTest, AddressesResolveInTheirOrderOfPrecedence) {
  // Nothing set: the built-in addresses.
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetBrandingServerURL),
            "https://branding.lorvanix.example/ofx/branding");

  // The two keys are set differently on purpose: one has an address that must win, the other is
  // present but empty and must count as not set.
  SetConfig("FISELECT_URL_config", "https://config.example/select");
  SetConfig("FIADD_URL_config", "");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx")
      << "an empty value gives the built-in page";

  // The accountant-access library, installed beside the module, wins over the configuration;
  // an address that is not https is not taken from it.
  SetAcctAccessFolder(LX_LIB_DIR);
  // URL1 answers for the select page and URL2 for the add page. URL2 is plain http, so the add
  // page falls past the library, then past the empty configuration value, and ends at the built-in
  // address.
  SetLibrary("URL1", "https://accountant.example/select");
  SetLibrary("URL2", "http://accountant.example/add");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  // The library's entries are still in the file here. Only the folder has changed, to a relative
  // one, and that alone sends the select page back to the configured address.
  SetAcctAccessFolder("relative/lib");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select")
      << "a library is never searched for";
  SetAcctAccessFolder(LX_LIB_DIR);

  // In test mode the test switch wins over both.
  RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
  LxTest::SetTestMode(true);
  // This entry stays in the file when test mode is switched off below, so the return of the
  // library's address shows that the mode, and not the entry, decides.
  _UtilWritePrivateProfileString("FISelect", "FISite", "https://test.example/select",
                                 GetLXDataIniFileName());
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://test.example/select");
  LxTest::SetTestMode(false);
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
}

TEST_F(ProfBrandTest, TheShippedBrandingFileAndTheSignOnValues) {
  // The preset text makes it visible that a missing branding file returns 0 and leaves the
  // caller's string alone.
  OEString path("untouched");
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 0);
  EXPECT_EQ(std::string(path.c_str()), "untouched");
  std::string file = Host::InstallDir() + "/branding.ofx";
  // The stream is a temporary, destroyed at the end of this statement, so the file is written and
  // closed before the adapter looks for it.
  std::ofstream(file) << "OFXHEADER:100\n";
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 1);
  EXPECT_EQ(std::string(path.c_str()), file);
  std::remove(file.c_str());

  EXPECT_EQ(std::string(Adapter().GetProductCode().c_str()), "LX");
  EXPECT_EQ(std::string(Adapter().GetPlatformCode().c_str()), "W");
  EXPECT_EQ(Adapter().BillPaySPChangeOK(), 250);
  const CLXSysVersion* version = GetCurrentSystemVersion();
  char expected[16];
  // Two digits each, zero-padded: major 7 and minor 2 would give "0702".
  std::snprintf(expected, sizeof expected, "%02d%02d", version->major, version->minor);
  // A value unlikely to match the real version, so that honouring it outside test mode would show.
  _UtilWritePrivateProfileString("Online", "SignonVersion", "9912", GetLXDataIniFileName());
  EXPECT_EQ(std::string(Adapter().GetProductVersion().c_str()), expected)
      << "the setting counts in test mode only";
}

}  // namespace

// A bank whose branding announced a provider change at the migration status; its alerts.
class BrandingChangeTest : public ProfBrandTest {
 protected:
  // The cached profile, the branding calls and the alert lookup must all use this one id, or they
  // would speak of different banks.
  static constexpr uint32_t kBid = 19520;

  void SetUp() override {
    ProfBrandTest::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, "Branding Bank", true)),
              kUnknownBankHandle);
  }

  // Reads the cached profile back, changes only the provider-change fields and adds it again under
  // the same id, so repeated calls move one bank from status to status. A failed ASSERT here
  // leaves this helper only, not the test that called it.
  static void Announce(int32_t status) {
    EBBankProfile p;
    ASSERT_TRUE(EBCache::GetBankProfile(kBid, p));
    p.spChange = true;
    p.spMigrationType = 1;
    p.spMigrationStatus = status;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }

  // Name, help address and phone are the same in every result, so two brandings can differ only in
  // the profile address and in whether they carry change details.
  static OlBrandDetails Branding(const char* profileUrl, bool changeDetails) {
    OlBrandDetails b;
    b.SetBrandName("Branding Bank Online");
    b.SetURL("https://bank.example/help");
    b.SetCSPhone("800-555-0100");
    b.SetFIProfileURL(profileUrl);
    if (changeDetails) b.SetSPChangeDetails("Your bank moves its online service.", "Done.");
    return b;
  }

  // Returns the kinds in list order, so comparing the whole vector checks the number of alerts as
  // well as their kind.
  std::vector<int32_t> AlertKinds() {
    std::vector<int32_t> kinds;
    OLBAlertList& list = Module().onlineManager->GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) kinds.push_back(list.At(i)->GetKind());
    return kinds;
  }
};

TEST_F(BrandingChangeTest, AnAnnouncedProviderChangeFilesOneMigrationAlert) {
  OlBrandDetails old = Branding("https://ofx.example/a", false);
  OlBrandDetails same = Branding("https://ofx.example/a", false);
  OlBrandDetails moved = Branding("https://ofx.example/b", false);

  // Nothing announced, or the migration done: no alert.
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  Announce(3);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  // The change is still flagged as announced at status 0, so the flag alone is not enough to file
  // an alert.
  Announce(0);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 0);
  EXPECT_TRUE(AlertKinds().empty());

  // A migration under way: a moved profile address without change details files nothing.
  Announce(1);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &moved, kBid), 0);
  EXPECT_TRUE(AlertKinds().empty());
  // The same bank and status as just above; only the unchanged profile address turns the answer
  // from 0 to 1.
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &same, kBid), 1);
  ASSERT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertMigration});
  OLBMigrationAlert* alert = FindMigrationAlert(kBid);
  ASSERT_NE(alert, nullptr);
  EXPECT_NE(alert->GetRecordNumber(), OLBAlert::kNotStored) << "the alert is stored";
  EXPECT_EQ(alert->GetFIUrl(), "https://bank.example/help");
  EXPECT_EQ(alert->GetFIPhone(), "800-555-0100");

  // Change details skip the comparison; the waiting alert is not filed twice.
  OlBrandDetails announced = Branding("https://ofx.example/b", true);
  // This address differs from the old one just as in the moved branding, which gave 0; the change
  // details make the answer 1. The count below stays at one.
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &announced, kBid), 1);
  EXPECT_EQ(AlertKinds().size(), 1u);
  // Once processed, the bank has nothing more to act on.
  alert->SetProcessed(true);
  EXPECT_EQ(Adapter().NewBrandingInfo(&old, &announced, kBid), 0);
}

TEST_F(BrandingChangeTest, AChangedPaymentDateModelOfANewProfileIsReported) {
  // With withModel false the bill-payment set is still attached but carries no date model, and the
  // model argument is ignored. That is how bare differs from two.
  auto profile = [](short model, bool withModel = true) {
    OEBillPayMessageSetV1 set;
    if (withModel) set.SetPmtDateModel(model);
    OlProfileRs rs;
    rs.SetBillPayMessageSetV1(1, set);
    return rs;
  };
  OEString text;
  OlProfileRs one = profile(0), same = profile(0), two = profile(1), bare = profile(1, false);
  EXPECT_EQ(Adapter().NewProfileInfo(nullptr, &two, kBid, text), 0) << "a first profile";
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &same, kBid, text), 0);
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &bare, kBid, text), 0) << "no model carried";
  EXPECT_TRUE(AlertKinds().empty());

  // Profile model 0 to 1 is the host's single date to date as given: a good-funds alert.
  EXPECT_EQ(Adapter().NewProfileInfo(&one, &two, kBid, text), 0);
  // The call returned 0 although the model changed, so the alert in the list is the only sign of
  // the change.
  EXPECT_EQ(AlertKinds(), std::vector<int32_t>{OLBAlert::kAlertGoodFund});

  // A migration alert waiting outside a migration session holds the profile back.
  Announce(1);
  OlBrandDetails b = Branding("https://ofx.example/a", true);
  // An ASSERT, because the next check means nothing unless a migration alert is really waiting.
  // There is no old branding here; the change details are enough.
  ASSERT_EQ(Adapter().NewBrandingInfo(nullptr, &b, kBid), 1);
  EXPECT_EQ(Adapter().NewProfileInfo(&two, &one, kBid, text), 1);
}
