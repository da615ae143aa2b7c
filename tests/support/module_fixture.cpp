// The module under test, linked in statically, started over a fresh host.
#include "support/module_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/test_adapter.h"
#include "lxonline/entry_points.h"
#include "shell/module_state.h"

// Starts the module in the test process and takes it down again around each test. ModuleInstance
// registers the resources and sends the process attach once; SetUp then prepares the host, resets
// the makers and the cached settings and runs LXBankInitModule, and TearDown goes back in the
// reverse order. started_ tells whether there is a module to stop, so a test may call StopModule
// itself before TearDown does.
extern "C" const LXResourceSection LXResources;

namespace LxTest {

HINSTANCE ModuleInstance() {
  // A function-local static, so registration and attach run once however many tests ask, and later
  // callers get the same handle.
  static HINSTANCE instance = [] {
    HINSTANCE made = LXRegisterModule("liblxonline.so", &LXResources);
    DllMain(made, DLL_PROCESS_ATTACH, nullptr);
    return made;
  }();
  return instance;
}

EBBankProfile BankProfile(uint32_t bid, const char* name, bool billPay, bool ofx) {
  EBBankProfile p;
  p.bid = bid;
  p.name = name;
  p.ofx = ofx;
  p.services = billPay ? kEBServiceBanking | kEBServiceBillPay : kEBServiceBanking;
  p.bankingAccountTypes = 0x1F;
  p.billPayAccountTypes = billPay ? 0x0F : 0;
  p.url = "https://127.0.0.1:9/ofx";
  return p;
}

int32_t LinkedAccount(const char* name, short hostType, short onlineType, const char* bank,
                      const char* routing, const char* number) {
  CAccnt account;
  account.SetName(name);
  account.SetType(hostType);
  account.SetOnlineAccntType(onlineType);
  EXPECT_TRUE(account.Save());
  EXPECT_EQ(LXBLinkAccountOnline(account.GetRecNum(), bank, routing, number), 0);
  return account.GetRecNum();
}

std::string MakeTestAccessFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  std::string library = folder + "/" + LXBTest::kTestAccessLibrary;
  // A copy already there is kept, since copy_file fails on an existing target; the modes are set
  // on each call, whatever the umask gave.
  if (!fs::exists(library)) fs::copy_file(std::string(LX_LIB_DIR) + "/liblxtestaccess.so", library);
  ::chmod(library.c_str(), 0755);
  return folder;
}

void SetTestMode(bool on) {
  _UtilWritePrivateProfileString("TestAccess", "Enabled", on ? "1" : "0", GetLXDebugIniFileName());
}

void ModuleFixture::RestartWithTestAccess(const std::string& folder) {
  StopModule();
  // Set between stop and start, so that the new start finds this maker. The folder is captured by
  // value because the maker can run after this call has returned.
  Makers().testAdapter = [folder] { return std::make_unique<LXBTest>(folder); };
  started_ = LXBankInitModule() != 0;
  ASSERT_TRUE(started_);
}

void ModuleFixture::SetUp() {
  HostFixture::SetUp();
  ModuleInstance();
  ResetMakers();
  ResetAdvancedBankFeedsSettingsForTest();  // read once per process: each test starts anew
  started_ = LXBankInitModule() != 0;
  ASSERT_TRUE(started_);
}

void ModuleFixture::StopModule() {
  if (!started_) return;
  // Messages already posted are delivered first, while the module is still up to handle them.
  Host::PumpMessages();
  LXBankCloseSystem();
  OnlineTermModule();
  LXCommands.RemoveCommandsOf(ModuleInstance());
  started_ = false;
}

void ModuleFixture::TearDown() {
  StopModule();
  ResetMakers();
  HostFixture::TearDown();
}

}  // namespace LxTest
