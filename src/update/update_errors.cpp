// Update error messages, the support page and the agent's last-update time.
#include "update/update_errors.h"

#include <cstdio>
#include <cstdlib>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"

#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// Where a text of the update lists names the support page.
constexpr const char* kSupportPlaceholder = "{support-page}";
constexpr const char* kDefaultSupportSite = "https://support.brenvo.example";

}  // namespace

std::string UpdateSupportPage() {
  char site[512];
  _UtilGetPrivateProfileString("Update", "SupportSite", kDefaultSupportSite, site, sizeof site,
                               GetLXDataIniFileName());
  std::string text = site;
  while (!text.empty() && (text.back() == '/' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = kDefaultSupportSite;
  return text + "/support/update.html";
}

std::string WithSupportPage(std::string text) {
  size_t at = text.find(kSupportPlaceholder);
  if (at != std::string::npos)
    text.replace(at, std::char_traits<char>::length(kSupportPlaceholder), UpdateSupportPage());
  return text;
}

void SMGR_ERROR::DisplayModalMessage(int16_t index) {
  char text[255];
  GetIndStringC(text, GetOnlineInstance(), StringList::kUpdateErrors, index, sizeof text);
  std::string shown = WithSupportPage(text);
  MessageContextContainer::LXMSG_MessageO(GetLXWinInstance(), nullptr, 3, 3, 5100, "Update Error",
                                          shown.c_str());
}

int16_t SMGR_ERROR::EntryForResult(int32_t result) {
  switch (static_cast<uint32_t>(result)) {
    case 0x8004F100u:
    case 0x8004F102u:
      return 38;
    case 0x8004F101u:
      return 31;
    case 0x8004F103u:
      return 32;
    case 0x8004F104u:
      return 39;
    case 0x80004005u:
      return 40;
    case 0x80043AFFu:
      return 41;
    case 0x80043B00u:
      return 42;
    case 0x80043B01u:
      return 43;
    default:
      return UpdateError::kConnection;
  }
}

void SMGR_ERROR::DisplayHResultMessage(int32_t result) {
  DisplayModalMessage(EntryForResult(result));
}

CVWTime::CVWTime(char* text)
    : m_tm{},
      m_time(-1),
      m_state(-1),
      m_year(0),
      m_month(0),
      m_day(0),
      m_hour(0),
      m_minute(0),
      m_second(0) {
  if (!text) {
    m_tm.tm_sec = m_tm.tm_min = m_tm.tm_hour = m_tm.tm_mday = m_tm.tm_mon = m_tm.tm_year = -1;
    m_tm.tm_wday = m_tm.tm_yday = m_tm.tm_isdst = -1;
    return;
  }
  for (char* p = text; *p; ++p)
    if (*p == '_') *p = ' ';
  // Six decimal numbers separated by white space; one out of range counts as not read.
  int values[6] = {};
  const char* at = text;
  for (int& value : values) {
    char* end = nullptr;
    long number = std::strtol(at, &end, 10);
    if (end == at) break;
    if (number > -100000 && number < 100000) value = static_cast<int>(number);
    at = end;
  }
  m_tm.tm_year = values[0] - 1900;
  m_tm.tm_mon = values[1] - 1;
  m_tm.tm_mday = values[2];
  m_tm.tm_hour = values[3];
  m_tm.tm_min = values[4];
  m_tm.tm_sec = values[5];
  m_tm.tm_isdst = -1;  // the runtime library decides
  m_time = static_cast<int64_t>(std::mktime(&m_tm));
  m_year = m_tm.tm_year;
  m_month = m_tm.tm_mon;
  m_day = m_tm.tm_mday;
  m_hour = m_tm.tm_hour;
  m_minute = m_tm.tm_min;
  m_second = m_tm.tm_sec;
  m_state = 1;
}

CVWTime::~CVWTime() = default;

std::string FormatLastUpdate(const std::tm& time) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
  const char* day = time.tm_wday >= 0 && time.tm_wday < 7 ? kDays[time.tm_wday] : "";
  char text[100];
  std::snprintf(text, sizeof text, "%s, %02d/%d/%04d %02d:%02d %s", day, time.tm_mon + 1,
                time.tm_mday, time.tm_year + 1900, hour12, time.tm_min,
                time.tm_hour < 12 ? "AM" : "PM");
  return text;
}
