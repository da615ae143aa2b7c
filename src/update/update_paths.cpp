// The update area's folders and its background-download switch.
#include "update/update_paths.h"

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/delivery.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"

#include "base/boundary.h"

namespace {

// The channel's download folder into the buffer, "." when the service gives none, ending with
// '/'; the service's result.
LONG ChannelFolder(const char* channel, char* buffer, int size) {
  if (!buffer || size < 3) return kDSBadArgument;
  std::strcpy(buffer, ".");
  DeliverySystemServiceManager service;  // for this call only
  LONG result = service.GetChannelDownloadDir(channel, buffer, static_cast<DWORD>(size));
  if (!*buffer) std::strcpy(buffer, ".");
  size_t length = std::strlen(buffer);
  if (buffer[length - 1] != '/' && buffer[length - 1] != '\\') {
    if (length + 1 < static_cast<size_t>(size)) {
      buffer[length] = '/';
      buffer[length + 1] = '\0';
    }
  }
  return result;
}

}  // namespace

extern "C" LX_EXPORT int GetBackgroundDownloadFlag() {
  return Guarded(LX_HERE, "OLB::GetBackgroundDownloadFlag", 1, [] {
    uint32_t value = 0;
    if (CAppParameters::ReadValueData(0, 2, "DisableBackgroundDownload", &value) == 0)
      return value == 0 ? 1 : 0;
    return 1;
  });
}

extern "C" LX_EXPORT void GetDownloadDirectory(char* buffer, int size) {
  GuardedVoid(LX_HERE, "OLB::GetDownloadDirectory", [&] { ChannelFolder("Patch", buffer, size); });
}

extern "C" LX_EXPORT LONG GetULIPDownloadDirectory(char* buffer, int size) {
  return Guarded(LX_HERE, "OLB::GetULIPDownloadDirectory", kDSFail,
                 [&] { return ChannelFolder("ULIP0", buffer, size); });
}

extern "C" LX_EXPORT void GetPatchPath(char* buffer, unsigned char flag) {
  GuardedVoid(LX_HERE, "OLB::GetPatchPath", [&] {
    if (!buffer) return;
    char work[kPatchPathSize] = {};
    if (flag == 0 && GetBackgroundDownloadFlag() != 0) {
      ChannelFolder("Patch", work, sizeof work);
      CopyOutText(buffer, kPatchPathSize, work);
      return;
    }
    // The folder "INET" beside the company file (or the one the host opened last).
    std::string path = GetLXCurDataFSSpec() ? GetLXCurDataFSSpec() : "";
    if (path.empty()) {
      _UtilGetPrivateProfileString("Prefs", "datafile", "", work, sizeof work,
                                   GetLXDataIniFileName());
      path = work;
    }
    if (path.size() >= kPatchPathSize) path.resize(kPatchPathSize - 1);
    GluePathParts parts = GlueSplit(path.c_str());
    parts.folder += "INET/";
    parts.name.clear();
    parts.ext.clear();
    CopyOutText(buffer, kPatchPathSize, GlueMerge(parts));
  });
}

extern "C" LX_EXPORT void GetPatchIniFileName(char* buffer, unsigned char flag) {
  GuardedVoid(LX_HERE, "OLB::GetPatchIniFileName", [&] {
    if (!buffer) return;
    GetPatchPath(buffer, flag);
    std::string path = std::string(buffer) + "patch.ini";
    CopyOutText(buffer, kPatchPathSize, path);
  });
}

extern "C" LX_EXPORT void GetInternetClientSetupHelpPath(char* buffer) {
  GuardedVoid(LX_HERE, "OLB::GetInternetClientSetupHelpPath", [&] {
    if (!buffer) return;
    GluePathParts parts = GlueSplit((std::string(GetStartupDir()) + "bin/lorvanix").c_str());
    parts.name = "Iclx20";
    parts.ext = "hlp";
    CopyOutText(buffer, 260, GlueMerge(parts));
  });
}
