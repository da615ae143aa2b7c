// Product update's error messages and last-update times: the entries of the update error
// list shown in a message box, the mapping of the delivery agent's results to those entries,
// the support page the texts point to, and the date and time of the agent's last-update text.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Entries of the update error list (string list 3460) that the update area shows.
namespace UpdateError {
constexpr int16_t kStopFailed = 1;
constexpr int16_t kStatusOff = 4;
constexpr int16_t kChannelCount = 6;
constexpr int16_t kUpdateByIndex = 7;
constexpr int16_t kUpdateByName = 8;
constexpr int16_t kCommitRequests = 9;
constexpr int16_t kOptionsByIndex = 10;
constexpr int16_t kOptionsByName = 11;
constexpr int16_t kLinkInformation = 12;
constexpr int16_t kNewData = 13;
constexpr int16_t kLastUpdated = 15;
constexpr int16_t kSetSharedFolder = 16;
constexpr int16_t kGetAutomatic = 17;
constexpr int16_t kSetAutomatic = 18;
constexpr int16_t kGetSharedFolder = 19;
constexpr int16_t kSaveBackground = 21;
constexpr int16_t kConnection = 22;
constexpr int16_t kLocalFolder = 23;
constexpr int16_t kReset = 25;
constexpr int16_t kInstallPending = 26;
constexpr int16_t kDisplayName = 28;
constexpr int16_t kActive = 33;
constexpr int16_t kChannelBackground = 36;
constexpr int16_t kChannelName = 37;
}  // namespace UpdateError

class SMGR_ERROR {
 public:
  // Shows the entry of the update error list in the host's message box, captioned
  // "Update Error"; returns when the user has closed it.
  static void DisplayModalMessage(int16_t index);
  // Shows the entry for a result of the delivery agent.
  static void DisplayHResultMessage(int32_t result);
  // The entry for a result: the agent's busy and configuration results have their own, any
  // other one "Failed to make an internet connection." (22).
  static int16_t EntryForResult(int32_t result);
};

// The update support page the texts end with: the site of lxw.ini's [Update] SupportSite (the
// maker's by default) with the path "/support/update.html".
std::string UpdateSupportPage();
// The text with the support page in place of its placeholder.
std::string WithSupportPage(std::string text);

// A date and time read from the delivery agent's text "YYYY_MM_DD_hh_mm_ss", in local time.
class CVWTime {
 public:
  // The text is changed in place (its '_' become blanks); null gives an unset time. Numbers
  // the text does not hold count as 0.
  explicit CVWTime(char* text);
  virtual ~CVWTime();

  std::tm m_tm;
  int64_t m_time;   // seconds since 1970 (mktime), -1 when not set
  int32_t m_state;  // 1 after a text was read, -1 without one
  int32_t m_year;   // since 1900
  int32_t m_month;  // 0-11
  int32_t m_day;
  int32_t m_hour;
  int32_t m_minute;
  int32_t m_second;
};

// The time as the Update Now tab shows it: "Sun, 05/17/2020 01:45 PM" (weekday, month with
// its zero, day without one, year, 12-hour time); English names whatever the locale.
std::string FormatLastUpdate(const std::tm& time);
