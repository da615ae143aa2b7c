// The payment-date rules over the engine's bank profiles and payee file. Steps of business
// days go through the engine's date adapter; the payee file is opened and closed within each
// rule, so no handle outlives a call.
#include "payments/payment_dates.h"

#include <algorithm>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/date_adapter.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// More lead days than any bank asks; a damaged count stops here.
constexpr int16_t kMaxLeadDays = 365;
// Model 5 moves a delivery date one business day at a time: at most a year of them.
constexpr int kMaxDeliveryMoves = 366;

// Entry numbers in the StringList::kWarnings string list, so they must match it.
// kWarnYearInAdvance is shown with the valid date alone; the others take the date asked for, then
// the valid one.
enum WarningEntry : short {
  kWarnNotBusinessDay = 60,
  kWarnTooLateToProcess = 61,
  kWarnYearInAdvance = 62,
  kWarnTooLateToDeliver = 63,
};

short ModelOfBank(uint32_t bid) { return EBCache::GetPmtDateModel(bid); }

// The model of the account's bill-pay bank (the rules that read lead days).
short BillPayModel(const CAccnt& account) {
  return ModelOfBank(EBCache::AcctRefToBPBID(account.GetRecNum()));
}

// Both 0 and 0xFFFFFFFF mean no bank; the validators then return with the dates in their data
// untouched.
bool HasValidBankId(const CAccnt& account) {
  uint32_t bid = account.GetOnlineBankID();
  return bid != 0 && bid != 0xFFFFFFFF;
}

// The model of the account's online bank (the rules that validate).
short OnlineBankModel(const CAccnt& account) { return ModelOfBank(account.GetOnlineBankID()); }

// N single steps to the next (previous) business day on the engine's dates.
DateType32 StepBusinessDays(DateType32 date, int16_t days, bool forward) {
  // Two steps forward from a Thursday pass Friday and land on Monday when no holiday falls
  // between. A count of 400 stops after 365 steps; 0 or less returns the same day.
  LXBDate dates;
  OEDateTime engine;
  LXBDate::DateType32ToOEDateTime(engine, date);
  for (int16_t i = 0; i < std::min(days, kMaxLeadDays); ++i) {
    if (forward)
      dates.NextBusinessDay(engine);
    else
      dates.PrevBusinessDay(engine);
  }
  DateType32 out;
  return LXBDate::OEDateTimeToDateType32(out, engine);
}

DateType32 BusinessDayOrNext(DateType32 date) {
  return DateIsBusinessDay(date) ? date : NextBusinessDay(date);
}

// The engine's name text of the payee (the text heading its record); "" when it has none.
std::string EnginePayeeName(const CName& payee) {
  // Both callers hold the payee file open around this call. They need the text because
  // GetPayeeInfo and epGetPayeeDateRange take a name, not a record number.
  BpPayee found;
  return FindPayeeById(payee.GetRecNum(), &found) == 1 ? found.GetName().c_str() : "";
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize];
  return DateToString(text, date, 2);
}

// Entry of the warnings with its "%s" taken by the dates in order.
void ShowDateWarning(short entry, DateType32 first, DateType32 second = NullDate()) {
  char pattern[512];
  GetIndStringC(pattern, GetOnlineInstance(), StringList::kWarnings, entry, sizeof pattern);
  std::string text = pattern;
  std::string dates[] = {DateText(first), second.IsNull() ? std::string() : DateText(second)};
  size_t at = 0;
  // Each search starts behind the date just inserted: with "%s to %s" and an 8-character date, the
  // second starts at 8. A pattern with fewer places ends the loop; a null second date fills its
  // place with nothing.
  for (const std::string& d : dates) {
    at = text.find("%s", at);
    if (at == std::string::npos) break;
    text.replace(at, 2, d);
    at += d.size();
  }
  LXWarnMsgO(nullptr, LX_HERE, text.c_str(), false);
}

// The payee the rules use: none when the caller said so.
CName PayeeOf(const OnlineDateVerifyData& data) { return data.ignorePayee ? CName() : data.payee; }

DateType32 Derive(const CName& payee, const CAccnt& account, DateType32 deliveryDate) {
  unsigned char kept = 0;
  return DeriveProcessDate(payee, account, deliveryDate, kept);
}

}  // namespace

// On false neither count is written, so the callers set both to 0 first. A failed payee lookup
// falls through to the bank's profile, while a payee file that does not open gives false for every
// model.
bool ReadPayeeLeadDays(const CName& payee, const CAccnt& account, int16_t& daysWith,
                       int16_t& daysToPay) {
  uint32_t bank = EBCache::AcctRefToBPBID(account.GetRecNum());
  short model = ModelOfBank(bank);
  PayeeFileScope payees;
  if (!payees.IsOpen()) return false;
  std::string name = EnginePayeeName(payee);
  bool found = false;
  BpPayee record;
  if (model != kPmtDateModelTwoDatesBankLead &&
      GetPayeeInfo(name.c_str(), bank, nullptr, &record) == 1) {
    // A stored -3 becomes 0, so callers need only test for a lead above 0.
    daysWith = std::max<int16_t>(0, record.GetDaysWith(bank, OEString()));
    daysToPay = std::max<int16_t>(0, record.GetDaysToPay(bank, OEString()));
    found = true;
  } else if (const OEBillPayMessageSetV1* profile = EBCache::GetBillPayProfileForBID(bank)) {
    daysWith = std::max<int16_t>(0, profile->GetDaysWith());
    daysToPay = std::max<int16_t>(0, profile->GetDefaultDaysToPay());
    found = true;
  }
  return found;
}

// With a lead above 0, models 3, 4 and 5 step back that many business days: days-with 2 takes a
// Wednesday delivery to Monday. Without a lead to apply, models 2 and 5 keep the date and the
// others move a weekend or holiday forward. When no lead days can be read, the date comes back
// unchanged.
LX_EXPORT DateType32 DeriveProcessDate(const CName& payee, const CAccnt& account, DateType32 date,
                                       unsigned char& dateKept) {
  return Guarded(LX_HERE, "OLB::DeriveProcessDate", date, [&] {
    short model = BillPayModel(account);
    // Set before the first return, so an empty date reports it too. It tells about the model, not
    // the result: model 5 with days-with 2 gives 1 here and still steps the date back.
    dateKept = model == kPmtDateModelDateAsGiven || model == kPmtDateModelTwoDatesBankLead;
    if (date.IsNull()) return BusinessDayOrNext(GetSystemDate());
    int16_t daysWith = 0;
    int16_t daysToPay = 0;
    if (!ReadPayeeLeadDays(payee, account, daysWith, daysToPay)) return date;
    bool leadModel = model == kPmtDateModelLeadDays || model == kPmtDateModelTwoDates ||
                     model == kPmtDateModelTwoDatesBankLead;
    int16_t lead = leadModel ? daysWith : 0;
    if (model != kPmtDateModelDateAsGiven && lead > 0) return StepBusinessDays(date, lead, false);
    if (dateKept) return date;
    return BusinessDayOrNext(date);
  });
}

// Steps forward where DeriveProcessDate steps back. Model 3 uses days-to-pay here but days-with
// there, so the two need not undo each other: with days-with 2 and days-to-pay 5, a Monday gives
// the next Monday, which derives back to Thursday.
LX_EXPORT DateType32 GetValidPayeeDeliveryDate(const CName& payee, const CAccnt& account,
                                               DateType32 processDate, unsigned char& singleDate,
                                               unsigned char& moved) {
  singleDate = 0;
  moved = 0;
  return Guarded(LX_HERE, "OLB::GetValidPayeeDeliveryDate", processDate, [&] {
    int16_t daysWith = 0;
    int16_t daysToPay = 0;
    if (!ReadPayeeLeadDays(payee, account, daysWith, daysToPay)) return processDate;
    int16_t lead = 0;
    switch (BillPayModel(account)) {
      case kPmtDateModelDateAsGiven:
        singleDate = 1;
        break;
      case kPmtDateModelLeadDays:
        lead = daysToPay;
        break;
      case kPmtDateModelTwoDates:
      case kPmtDateModelTwoDatesBankLead:
        lead = daysWith;
        break;
      default:
        break;
    }
    if (singleDate) return processDate;
    if (lead > 0) return StepBusinessDays(processDate, lead, true);
    if (DateIsBusinessDay(processDate)) return processDate;
    // Set only when no lead was applied; a date reached by stepping lead days is not reported as
    // moved.
    moved = 1;
    return NextBusinessDay(processDate);
  });
}

LX_EXPORT DateType32 GetValidPayeeDate(const CName& payee, const CAccnt& account, DateType32 date,
                                       unsigned char* moved) {
  unsigned char wasMoved = 0;
  DateType32 result = Guarded(LX_HERE, "OLB::GetValidPayeeDate", date, [&] {
    DateType32 valid = date;
    // Both limits start equal to the date, so when the file does not open or the engine gives no
    // range, neither comparison holds and only the business-day check remains.
    DateType32 earliest = date;
    DateType32 latest = date;
    if (PayeeFileScope payees; payees.IsOpen()) {
      std::string name = EnginePayeeName(payee);
      OEDateTime first;
      OEDateTime last;
      if (epGetPayeeDateRange(name.c_str(), first, last, account.GetRecNum(), nullptr)) {
        LXBDate::OEDateTimeToDateType32(earliest, first);
        LXBDate::OEDateTimeToDateType32(latest, last);
      }
    }
    if (date < earliest) {
      valid = earliest;
    } else if (date > latest) {
      // The year's limit moved it, not the weekend it fell on: the warning is about the limit.
      valid = latest;
    } else if (!DateIsBusinessDay(date)) {
      valid = PrevBusinessDay(date);
      wasMoved = 1;
    }
    return valid;
  });
  if (moved) *moved = wasMoved;
  return result;
}

LX_EXPORT DateType32 GetValidProcessDate(DateType32 date, unsigned char& moved,
                                         const CAccnt& /*account*/) {
  moved = 0;
  return Guarded(LX_HERE, "OLB::GetValidProcessDate", date, [&] {
    DateType32 result = date;
    if (!DateIsBusinessDay(date)) {
      result = NextBusinessDay(date);
      moved = 1;
    }
    DateType32 today = GetSystemDate();
    DateType32 first = BusinessDayOrNext(today);
    // Being in the past outweighs the weekend move above, so its flag is dropped. With today a
    // Saturday, asking for Friday gives Monday with moved 0; asking for Saturday itself gives
    // Monday with moved 1.
    if (result < first) {
      moved = 0;
      return first;
    }
    // Starts from the day before the same day next year and goes back to a business day: if that
    // same day is a Monday, one day less is Sunday and the loop ends on Friday, barring holidays.
    DateType32 limit = DateSub(SameDayNextYear(today), 1);
    while (limit.IsValid() && !DateIsBusinessDay(limit)) limit = DateSub(limit, 1);
    if (result > limit) {
      moved = 0;
      return limit;
    }
    return result;
  });
}

LX_EXPORT bool IsTwoDateModel(const CAccnt& account) {
  if (!HasValidBankId(account)) return false;
  short model = OnlineBankModel(account);
  return model == kPmtDateModelTwoDates || model == kPmtDateModelTwoDatesBankLead;
}

// The delivery date is made valid first and the processing date derived from it; model 5 may then
// push both forward. The warnings compare against the final delivery date, so they must come after
// that loop.
LX_EXPORT void ValidateDeliveryDateEx(OnlineDateVerifyData* data, unsigned char* moved) {
  GuardedVoid(LX_HERE, "OLB::ValidateDeliveryDateEx", [&] {
    if (moved) *moved = 0;
    if (!data || !HasValidBankId(data->account)) return;
    short model = OnlineBankModel(data->account);
    if (model == kPmtDateModelDateAsGiven) {
      // Model 2 has one date, so it is checked as a processing date. ValidateProcessDate fills
      // both valid dates and shows the warning itself; moved stays 0.
      data->processDate = data->deliveryDate;
      ValidateProcessDate(data);
      return;
    }
    CName payee = PayeeOf(*data);
    const CAccnt& account = data->account;
    unsigned char wasMoved = 0;
    data->validDeliveryDate = GetValidPayeeDate(payee, account, data->deliveryDate, &wasMoved);
    data->validProcessDate = Derive(payee, account, data->validDeliveryDate);
    if (model == kPmtDateModelTwoDatesBankLead) {
      // The processing date must not fall before the first day the payee's range allows. Its
      // check keeps its own flag: the warning is about the delivery date asked for.
      unsigned char processMoved = 0;
      for (int i = 0; i < kMaxDeliveryMoves &&
                      data->validProcessDate <
                          GetValidPayeeDate(payee, account, data->validProcessDate, &processMoved);
           ++i) {
        // With days-with 2 and a range starting on Tuesday, a Wednesday delivery derives to
        // Monday, which is too early; Thursday derives to Tuesday and the loop ends.
        data->validDeliveryDate = NextBusinessDay(data->validDeliveryDate);
        data->validProcessDate = Derive(payee, account, data->validDeliveryDate);
      }
    }
    if (data->validDeliveryDate != data->deliveryDate && data->showWarnings) {
      // The order of the tests picks the reason: a date earlier than the valid one was too soon,
      // while a later one was either a weekend or holiday, which wasMoved tells, or past the end
      // of the range.
      if (data->deliveryDate < data->validDeliveryDate)
        ShowDateWarning(kWarnTooLateToDeliver, data->deliveryDate, data->validDeliveryDate);
      else if (wasMoved)
        ShowDateWarning(kWarnNotBusinessDay, data->deliveryDate, data->validDeliveryDate);
      else
        ShowDateWarning(kWarnYearInAdvance, data->validDeliveryDate);
    }
    data->validProcessDate = Derive(payee, account, data->validDeliveryDate);
    if (moved) *moved = wasMoved;
  });
}

LX_EXPORT void ValidateDeliveryDate(OnlineDateVerifyData* data) {
  ValidateDeliveryDateEx(data, nullptr);
}

// Makes processDate valid, then works out the delivery date from it. Models 0 and 3 have no case
// below and leave validProcessDate as it was, so a caller must fill it first, as LXBPaymentDates
// does.
LX_EXPORT void ValidateProcessDate(OnlineDateVerifyData* data) {
  GuardedVoid(LX_HERE, "OLB::ValidateProcessDate", [&] {
    if (!data || !HasValidBankId(data->account)) return;
    short model = OnlineBankModel(data->account);
    CName payee = PayeeOf(*data);
    const CAccnt& account = data->account;
    unsigned char moved = 0;
    switch (model) {
      case kPmtDateModelSingleDate:
      case kPmtDateModelDateAsGiven:
        data->validProcessDate = GetValidPayeeDate(payee, account, data->processDate, &moved);
        break;
      case kPmtDateModelTwoDates:
      case kPmtDateModelTwoDatesBankLead:
        data->validProcessDate = GetValidProcessDate(data->processDate, moved, account);
        // After the cut-off today is no longer possible: Monday asked for late on that Monday
        // becomes Tuesday. moved stays 0 then, so the warning is kWarnTooLateToProcess.
        if (data->validProcessDate == GetSystemDate() && OlIsPastProcEndTime(account.GetRecNum()))
          data->validProcessDate = NextBusinessDay(data->validProcessDate);
        break;
      default:
        break;
    }
    if (data->validProcessDate != data->processDate && data->showWarnings) {
      // The flag is tested first because the comparison alone would mislead: model 1 moves a
      // Saturday back to Friday, which would otherwise read as a date beyond the limit.
      if (moved)
        ShowDateWarning(kWarnNotBusinessDay, data->processDate, data->validProcessDate);
      else if (data->processDate >= data->validProcessDate)
        ShowDateWarning(kWarnYearInAdvance, data->validProcessDate);
      else
        ShowDateWarning(kWarnTooLateToProcess, data->processDate, data->validProcessDate);
    }
    if (model == kPmtDateModelSingleDate || model == kPmtDateModelDateAsGiven) {
      data->validDeliveryDate = data->validProcessDate;
    } else {
      unsigned char single = 0;
      unsigned char deliveryMoved = 0;
      data->validDeliveryDate =
          GetValidPayeeDeliveryDate(payee, account, data->validProcessDate, single, deliveryMoved);
    }
  });
}
