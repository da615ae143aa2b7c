// The directory updater's schedule: one update a week at most unless forced.
#include "directory/fi_directory_update.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "core/log.h"
#include "directory/fi_record.h"

namespace {

constexpr int kDataFolder = 9;
constexpr int64_t kSecondsPerDay = 86400;

std::unique_ptr<COLBUpdateFIDIR>& Instance() {
  static std::unique_ptr<COLBUpdateFIDIR> instance;
  return instance;
}

// Makes each missing folder of the path (which ends with '/').
void MakeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    Util::_LX_mkdir(path.substr(0, at).c_str());
}

}  // namespace

std::string GetFIListDirectory() {
  std::string folder = Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "components/olb/branding/filist/";
}

std::string GetFIListFilePath() { return FIDirectoryFilePath(GetFIListDirectory(), "fidir.txt"); }

std::string GetFIBlueprintFilePath() {
  return FIDirectoryFilePath(GetFIListDirectory(), "fiblueprint.xml");
}

bool EnsureBundledFIDirectory() {
  std::string bundled = GetStartupDir() ? GetStartupDir() : "";
  if (!bundled.empty() && bundled.back() != '/') bundled += '/';
  bundled += "share/lorvanix/fidir/";
  bool complete = true;
  for (const std::string& target : {GetFIListFilePath(), GetFIBlueprintFilePath()}) {
    if (Util::_LX_stat(target.c_str()) == 0) continue;
    std::string name = target.substr(target.find_last_of('/') + 1);
    std::string source = FIDirectoryFilePath(bundled, name.c_str());
    std::string text;
    if (FILE* in = Util::_LXfopen(source.c_str(), "rb", LX_HERE)) {
      char chunk[65536];
      size_t got = 0;
      while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
      std::fclose(in);
    } else {
      complete = false;
      continue;
    }
    MakeFolders(GetFIListDirectory());
    if (!Util::_LXWriteFileAtomically(target.c_str(), text.data(), text.size())) {
      LogError(LX_HERE, "OLB::EnsureBundledFIDirectory: %s could not be written", target.c_str());
      complete = false;
    }
  }
  return complete;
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
  return 0;
}
