// The setup's log files. Paths are kept as the setup names them (backslashes); they become
// the file system's when a file is written.
#include "directory/setup_logs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/tracklib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "directory/fi_record.h"

namespace {

constexpr int kDataFolder = 9;
constexpr int kCurrentPathFolder = 3;
constexpr const char* kCurrentPathMacro = "%CurrentPath%\\";

struct KindPath {
  int32_t kind;
  const char* path;
};

constexpr KindPath kSetupPaths[] = {
    {kSetupLog, "components\\olb\\OLB_Setup.log"},
    {kFIDirParsingLog, "components\\olb\\FIDir_Parsing.log"},
    {kFIDirNotMergedLeftOverLog, "components\\olb\\FIDir_NotMergedLeftOver.txt"},
    {kFIDirOtherErrorsLog, "components\\olb\\FIDir_OtherErrors.txt"},
};

constexpr KindPath kVerificationPaths[] = {
    {kFIDirParsingLog, "Logs\\FIDir_MissingRequiredFields.txt"},
    {kFIDirNotMergedLeftOverLog, "Logs\\FIDir_NotMergedLeftOver.txt"},
    {kFIDirOtherErrorsLog, "Logs\\FIDir_OtherErrors.txt"},
};

bool SetupLoggingSwitchOn() {
  char value[16] = {};
  _UtilGetPrivateProfileString("Online", "OLBSetupLogging", "", value, sizeof value,
                               GetLXDataIniFileName());
  return std::strcmp(value, "1") == 0;
}

// Makes the folders of the file's path below base that are missing (a log's Logs\ folder).
void MakeFoldersOf(const std::string& base, const std::string& relative) {
  std::string folder = base;
  size_t start = 0;
  for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', start)) {
    folder += relative.substr(start, at - start + 1);
    Util::_LX_mkdir(folder.c_str());
    start = at + 1;
  }
}

}  // namespace

SetupLogs& SetupLogs::Get() {
  static SetupLogs logs;
  return logs;
}

void SetupLogs::InsertSetupPaths() {
  for (const KindPath& entry : kSetupPaths) m_paths.emplace(entry.kind, entry.path);
}

void SetupLogs::EnableFIDirVerificationLogs() {
  for (const KindPath& entry : kVerificationPaths) m_paths.emplace(entry.kind, entry.path);
  m_verifyLogging = true;
}

bool SetupLogs::IsEnabled() const { return m_verifyLogging || SetupLoggingSwitchOn(); }

std::string SetupLogs::PathOf(int32_t kind) const {
  auto found = m_paths.find(kind);
  if (found == m_paths.end()) return {};
  std::string base = m_verifyLogging ? std::string(ExpandCurrentPathMacro().c_str())
                                     : Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  return FIDirectoryFilePath(base, found->second.c_str());
}

void SetupLogs::WriteLogFile(const Util::TString& text, int32_t kind) const {
  if (!IsEnabled()) return;
  auto found = m_paths.find(kind);
  if (found == m_paths.end()) return;
  std::string base = m_verifyLogging ? std::string(ExpandCurrentPathMacro().c_str())
                                     : Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  if (!base.empty() && base.back() != '/') base += '/';
  std::string relative = found->second.c_str();
  for (char& c : relative)
    if (c == '\\') c = '/';
  MakeFoldersOf(base, relative);
  std::string path = FIDirectoryFilePath(base, found->second.c_str());
  FILE* out = Util::_LXfopen(path.c_str(), "wb", LX_HERE);
  if (!out) return;
  std::fwrite(text.c_str(), 1, text.GetLength(), out);
  std::fclose(out);
}

Util::TString ExpandCurrentPathMacro() {
  char folder[4096] = {};
  if (GetCurrentDirectoryA(sizeof folder, folder) != 0) {
    std::string text = folder;
    if (text.empty() || text.back() != '/') text += '/';
    return Util::TString(text.c_str());
  }
  std::string text = Util::ReDirectFile::GetDirectoryFromId(kCurrentPathFolder);
  size_t macro = std::strlen(kCurrentPathMacro);
  if (Util::FindString(text.c_str(), kCurrentPathMacro, 0, Util::kCaseInsensitive) &&
      text.size() >= macro)
    text.resize(text.size() - macro);
  return Util::TString(text.c_str());
}

void TrackSetupEvent(int32_t event, const std::string& text) {
  if (text.empty()) return;
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogEvent(event, text.c_str(), 0);
}

void TrackSetupCounter(int32_t counter) {
  constexpr int32_t kSetupCounterGroup = 54;
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogCounter(kSetupCounterGroup, counter, 0);
}
