// The centres' chosen banks and the metrics INI path.
#include "classic/center_state.h"

#include <cstring>
#include <string>

#include "host/utilcore/ini.h"
#include "host/win.h"

LX_EXPORT uint32_t LXOnlineBanking::m_adviseBID = 0;
LX_EXPORT uint32_t LXOnlineBanking::m_BID = 0;

extern "C" LX_EXPORT bool LXGetMetricIniFileName(char* buffer) {
  if (!buffer) return false;
  std::string path = GetLXDataIniFileName();
  if (path.empty()) return false;
  // The data INI path ends in a file name; the metrics file sits beside it.
  size_t slash = path.find_last_of("/\\");
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "olbmtrc.ini";
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
