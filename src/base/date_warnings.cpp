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

DateWarningFound ClassifyTransactionDate(DateType32 date, bool withClosedPeriod) {
  PrefsTag* prefs = PrefGetPrefHandle();
  DateType32 today = GetSystemDate();
  DateType32 closing = prefs->GetCurrentClosingDate();
  if (withClosedPeriod && !closing.IsNull() && DateCompare(date, closing) < 1)
    return {DateWarning::kClosedPeriod, 0};
  if (prefs->GetPastDateWarningBit()) {
    int days = prefs->GetDateWarningPast();
    if (DateCompare(date, DateSub(today, days)) < 0) return {DateWarning::kPast, days};
  }
  if (prefs->GetFutureDateWarningBit()) {
    int days = prefs->GetDateWarningFuture();
    if (DateCompare(date, DateAdd(today, days)) > 0) return {DateWarning::kFuture, days};
  }
  return {};
}

extern "C" LX_EXPORT int32_t LXBConfirmTransactionDate(uint32_t date) {
  return Guarded(LX_HERE, "OLB::LXBConfirmTransactionDate", int32_t{0}, [&]() -> int32_t {
    DateWarningFound found = ClassifyTransactionDate(DateType32::FromValue(date));
    switch (found.kind) {
      case DateWarning::kClosedPeriod:
        return AskRecordInClosedPeriod();
      case DateWarning::kPast:
        return AskHostDateQuestion(kPastDateText, kPastDateQuestion, found.days);
      case DateWarning::kFuture:
        return AskHostDateQuestion(kFutureDateText, kFutureDateQuestion, found.days);
      case DateWarning::kNone:
        break;
    }
    return int32_t{1};
  });
}
