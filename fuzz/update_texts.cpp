// What the update screens read of the delivery agent's texts: its last-update time
// ("YYYY_MM_DD_hh_mm_ss") and the date line the Update Now tab makes of it, a channel's status
// and progress ("..% of ..") on the critical update's screen, and the list of channel names of
// a foreground download ("A~B~C"). The input is split at its first NUL: the status text before,
// the progress after; each reader takes the whole. None may crash; a percent shown is the
// number of the three characters before "% of ".
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "update/critical_update.h"
#include "update/update_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::string copy = text;  // the time's reader changes its text in place
    CVWTime time(copy.data());
    std::tm shown = time.m_tm;
    (void)FormatLastUpdate(shown);
  }
  size_t split = text.find('\0');
  std::string status = text.substr(0, split);
  std::string progress = split == std::string::npos ? std::string() : text.substr(split + 1);
  CCUDataManager manager;
  manager.OnChannelStatus(nullptr, status.c_str(), progress.c_str());
  manager.OnChannelStatus(nullptr, nullptr, text.c_str());
  if (manager.Data().percent < -99 || manager.Data().percent > 999) std::abort();
  std::vector<Util::TString> names;
  if (SplitForegroundChannels(text.c_str(), names))
    for (const Util::TString& name : names)
      if (name.IsEmpty()) std::abort();
  return 0;
}
