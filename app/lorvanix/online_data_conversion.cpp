// The host's conversion of a company file whose online data an older release (or the maker's
// other product) wrote: the module converts the account map, the engine's records and BIDs,
// and enciphers personal data left in the clear; the host enciphers its accounts' online data
// and records the current data version. All of it is one write transaction.
#include <cstdio>
#include <string>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "console.h"

namespace {

using AskFn = unsigned char (*)();
using UpdateAccountMapFn = unsigned char (*)(uint32_t dataVersion, UpdateInfoTag* info,
                                             IDBManager* database);
using CountFn = uint32_t (*)();
using UpdateFn = unsigned char (*)(int fromOtherProduct, UpdateInfoTag* info);
using EncryptFn = unsigned char (*)();
using ReportFn = uint32_t (*)(char* buffer, uint32_t size);

// EncryptOLBPIIData has C++ linkage; the host finds it by its mangled name.
constexpr const char* kEncryptOLBPIIData = "_Z17EncryptOLBPIIDatav";

}  // namespace

bool Console::OnlineDataIsOlder() const {
  IDBManager* file = DBMgr::DBManager::GetActiveFileMgr();
  return file && file->GetDataVersion() < file->GetCurrentDataVersion();
}

void Console::ConvertOnlineData() {
  IDBManager* file = DBMgr::DBManager::GetActiveFileMgr();
  auto ask = m_module.FindAs<AskFn>("VELConvMsgDoConvert");
  auto updateMap = m_module.FindAs<UpdateAccountMapFn>("UpdateAccountMap");
  auto count = m_module.FindAs<CountFn>("UpdateOLBFrom64Count");
  auto update = m_module.FindAs<UpdateFn>("UpdateOLBFrom64");
  auto encrypt = m_module.FindAs<EncryptFn>(kEncryptOLBPIIData);
  auto report = m_module.FindAs<ReportFn>("LXBGetOnlineDataConversionReport");
  if (!file || !ask || !updateMap || !count || !update || !encrypt || !report) {
    Fail("the online module cannot convert the online data of an older release");
    return;
  }
  uint32_t version = file->GetDataVersion();
  bool fromOtherProduct = file->OnlineDataFromOtherProduct();
  if (!ask()) {
    std::fprintf(stderr,
                 "lorvanix: the online data of an older release was not converted; it is asked "
                 "again the next time the company file is opened\n");
    return;
  }
  uint32_t records = count();
  UpdateInfoTag info;
  const char* failed = nullptr;
  {
    CompanyWriteScope write;
    if (!write.Began())
      failed = "the company file could not be written";
    else if (!updateMap(version, &info, file))
      failed = "the account map could not be converted";
    else if (!update(fromOtherProduct ? 1 : 0, &info))
      failed = "the engine's records could not be converted";
    else if (!encrypt() || !EncipherAccountsOnlineInfo())
      failed = "personal data left in the clear could not all be enciphered";
    else if (!file->SetDataVersion(file->GetCurrentDataVersion()))
      failed = "the company file could not be written";
    if (!write.End(failed == nullptr) && !failed) failed = "the company file could not be written";
  }
  if (failed) {
    std::fprintf(stderr,
                 "lorvanix: the online data of an older release was not converted (%s); the "
                 "company file is as it was\n",
                 failed);
    return;
  }
  char lines[4096] = {};
  report(lines, sizeof lines);
  std::printf("Converted the online data of an older release%s (data version %u):\n",
              fromOtherProduct ? " of the other product" : "", version);
  std::printf("  %u engine records, the account map, personal data enciphered\n", records);
  std::string text = lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) std::printf("  %s\n", text.substr(at, end - at).c_str());
    at = end + 1;
  }
}
