// The whole import of a statement file into a company file, as the console runs it: the
// module started over a company file with linked accounts, the file imported through the
// module's entry point. Nothing may crash, and a refused file leaves the company data as
// they were.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/win.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "fuzz_module.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"

extern "C" int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank, const char* routing,
                                        const char* number);
extern "C" int32_t LXBImportWebConnectFile(const char* path, char* result, uint32_t size);

namespace {

std::string g_folder;

void Link(const char* name, short hostType, short onlineType, const char* routing,
          const char* number) {
  CAccnt account;
  account.SetName(name);
  account.SetType(hostType);
  account.SetOnlineAccntType(onlineType);
  if (!account.Save() ||
      LXBLinkAccountOnline(account.GetRecNum(), "Fuzz Bank", routing, number) != 0) {
    std::fprintf(stderr, "the fuzz company could not be set up\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  g_folder = LxFuzz::StartModule("/tmp/lx-fuzz-import-XXXXXX");
  EBBankProfile bank;
  bank.bid = 19510;
  bank.name = "Fuzz Bank";
  bank.ofx = true;
  bank.services = kEBServiceBanking;
  bank.bankingAccountTypes = 0x1F;
  bank.url = "https://127.0.0.1:9/ofx";
  if (EBCache::AddBankProfile(bank) == kUnknownBankHandle) std::abort();
  // The accounts of the seed files.
  Link("Checking", kAccntTypeBank, 0, "123456780", "000111222333");
  Link("Savings", kAccntTypeBank, 1, "123456780", "000444555666");
  Link("Visa", kAccntTypeCreditCard, 2, "", "4111222233334444");
  Link("Sample", kAccntTypeBank, 0, "121000248", "1234567890");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  std::string path = g_folder + "/statement.lxo";
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::string before = Host::CompanyDigest();
  std::vector<char> result(64000);
  int32_t status =
      LXBImportWebConnectFile(path.c_str(), result.data(), static_cast<uint32_t>(result.size()));
  Host::PumpMessages();
  // A file refused whole (not OFX, damaged, past a bound) changes nothing.
  if ((status == kEBStatusNotOfx || status == kEBStatusDamagedFile ||
       status == kEBStatusUnreadable) &&
      Host::CompanyDigest() != before)
    std::abort();
  Host::ClearCompanyTable("olb_txn");  // the next input starts from the same rows
  return 0;
}
