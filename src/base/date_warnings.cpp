// The host's questions about a transaction's date, and the console's door to them for a
// transaction it records in the register.
#include "base/date_warnings.h"

#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/strings.h"
#include "host/txnlib.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "lxonline/entry_points.h"

bool AskHostDateQuestion(short textEntry, short questionEntry, int days) {
  HINSTANCE host = GetLXWinInstance();
  char text[512] = "";
  GetIndStringC(text, host, kHostDateWarnings, textEntry, sizeof text);
  std::string count = std::to_string(days < 0 ? -days : days);
  ParamString(text, sizeof text, count.c_str());
  char question[1024] = "";
  GetIndStringC(question, host, kHostDateWarnings, questionEntry, sizeof question);
  ParamString(question, sizeof question, text);
  return MessageContextContainer::YesNoMsgO(host, kHostDateWarnings, 0, question, 1, true) == 1;
}

extern "C" LX_EXPORT int32_t LXBConfirmTransactionDate(uint32_t date) {
  return Guarded(LX_HERE, "OLB::LXBConfirmTransactionDate", int32_t{0}, [&]() -> int32_t {
    DateType32 day = DateType32::FromValue(date);
    PrefsTag* prefs = PrefGetPrefHandle();
    DateType32 today = GetSystemDate();
    DateType32 closing = prefs->GetCurrentClosingDate();
    if (!closing.IsNull() && DateCompare(day, closing) < 1) return AskRecordInClosedPeriod();
    if (prefs->GetPastDateWarningBit()) {
      int days = prefs->GetDateWarningPast();
      if (DateCompare(day, DateSub(today, days)) < 0)
        return AskHostDateQuestion(kPastDateText, kPastDateQuestion, days);
    }
    if (prefs->GetFutureDateWarningBit()) {
      int days = prefs->GetDateWarningFuture();
      if (DateCompare(day, DateAdd(today, days)) > 0)
        return AskHostDateQuestion(kFutureDateText, kFutureDateQuestion, days);
    }
    return int32_t{1};
  });
}
