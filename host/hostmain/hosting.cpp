// The hosting provider the host runs under, as lxw.ini names it.
#include <string>

#include "host/hostmain.h"
#include "host/utilcore/ini.h"

const char* HostingProviderName() {
  thread_local std::string name;
  char value[256];
  _UtilGetPrivateProfileString("Hosting", "Provider", "NA", value, sizeof value,
                               GetLXDataIniFileName());
  name = value;
  return name.c_str();
}
