// The directory updater's schedule: one update a week at most unless forced.
#include "directory/fi_directory_update.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "base/log.h"

namespace {

constexpr int kDataFolder = 9;
constexpr int64_t kSecondsPerDay = 86400;

std::unique_ptr<COLBUpdateFIDIR>& Instance() {
  static std::unique_ptr<COLBUpdateFIDIR> instance;
  return instance;
}

}  // namespace

std::string GetFIListDirectory() {
  std::string folder = Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "components/olb/branding/filist/";
}

COLBUpdateFIDIR& COLBUpdateFIDIR::GetInstance(const std::string& directory) {
  if (!Instance()) Instance().reset(new COLBUpdateFIDIR(directory));
  return *Instance();
}

void COLBUpdateFIDIR::DeleteInstance() { Instance().reset(); }

int32_t COLBUpdateFIDIR::Execute(bool force) {
  const char* ini = GetLXDataIniFileName();
  char text[32] = {};
  _UtilGetPrivateProfileString("Online", "FIDirUpdated", "0", text, sizeof text, ini);
  int64_t last = std::strtoll(text, nullptr, 10);
  auto now = static_cast<int64_t>(GetLXSystemTime());
  if (!force && last > 0 && now - last < kUpdateIntervalDays * kSecondsPerDay) return 0;
  LogProgress(LX_HERE, "OLB::COLBUpdateFIDIR::Execute: the directory in %s is due for an update",
              m_directory.c_str());
  _UtilWritePrivateProfileString("Online", "FIDirUpdated", std::to_string(now).c_str(), ini);
  return 1;
}
