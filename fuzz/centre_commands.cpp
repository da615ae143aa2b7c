// The online banking centre's front-end commands as a front end may send them: the module
// started over a company file with a bank and an online account, the centre opened on the bank,
// one command of its table (picked by the first input byte; going online and the card offer,
// which leave the machine, are not among them) run with the rest of the input as its text, the
// centre closed, the windows the command opened closed too and what it printed removed. The
// scripted user answers yes. Nothing may crash or be left behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "hostenv/folders.h"

#include "base/module_instance.h"
#include "centre/master_controller.h"
#include "fuzz_module.h"
#include "lxonline/entry_points.h"

namespace {

constexpr const char* kBank = "Fuzz Bank";
std::vector<std::string> g_commands;

void Ignore(void* /*context*/, const char* /*text*/) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LxFuzz::StartModule("/tmp/lx-fuzz-centre-XXXXXX");
  EBBankProfile bank;
  bank.bid = 19599;
  bank.name = kBank;
  bank.ofx = true;
  bank.services = kEBServiceBanking | kEBServiceBillPay;
  bank.bankingAccountTypes = 0x1F;
  bank.billPayAccountTypes = 0x0F;
  bank.url = "https://127.0.0.1:9/ofx";
  if (EBCache::AddBankProfile(bank) == kUnknownBankHandle) std::abort();
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  account.SetOnlineAccntType(0);
  if (!account.Save() ||
      LXBLinkAccountOnlineEx(account.GetRecNum(), kBank, "121000248", "1234567890", 1) != 0)
    std::abort();
  for (const std::string& name : COLBCenterMasterController::GetInstance()->CommandNames())
    if (name != "RunGoOnline" && name != "InvokeAMEXAppCard") g_commands.push_back(name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  if (size == 0 || g_commands.empty()) return 0;
  const std::string& command = g_commands[data[0] % g_commands.size()];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  LXBCentreOpen(kBank);
  LXBCentreRun(command.c_str(), text.c_str(), Ignore, nullptr);
  LXBCentreClose();
  FormWinAbortAll(GetOnlineInstance());  // the windows a command opened, as their user closes them
  std::error_code ignored;
  std::filesystem::remove_all(Host::SettingsDir() + "/Prints", ignored);  // and what it printed
  return 0;
}
