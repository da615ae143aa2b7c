// The sample company's accounts, each with its online account type, and the Checking register
// of its December, written in one transaction. The register holds most of what the bundled
// sample statement (samples/sample-statement.lxo) downloads, a check the bank has not cashed
// yet, and lacks the bank's own fees and interest; its transfer to savings has neither payee
// nor memo yet. Its payroll has two paychecks and a state tax item waiting to be sent to the
// payroll service (DIY, with the company's legal address and a payroll service ID).
#include "sample_company.h"

#include <memory>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"

#include "hostenv/payroll_data.h"
#include "store_failure.h"

namespace {

struct SampleAccount {
  const char* name;
  short type;
  short onlineType;  // its type at a bank: 0 checking ... 4 line of credit
};

constexpr SampleAccount kSampleAccounts[] = {
    {"Checking", kAccntTypeBank, 0},        {"Savings", kAccntTypeBank, 1},
    {"Money Market", kAccntTypeBank, 3},    {"Business Visa", kAccntTypeCreditCard, 2},
    {"Fuel Card", kAccntTypeCreditCard, 2}, {"Line of Credit", kAccntTypeOtherCurrentLiability, 4},
};

struct SampleTransaction {
  int day;  // of December 2026
  int64_t cents;
  const char* payee;  // "" for none
  short payeeKind;
  const char* number;
  const char* memo;
};

constexpr SampleTransaction kCheckingRegister[] = {
    {1, 245000, "Northwind Payroll", kNameKindCustomer, "", "December salary"},
    {0, -85000, "Harbor Street Rentals", kNameKindVendor, "1042", "December rent"},
    {4, -6318, "Green Basket", kNameKindVendor, "", "Groceries"},
    {8, -10000, "Cash", kNameKindOther, "", ""},
    {10, -50000, "", kNameKindOther, "", ""},
    {12, -7420, "City Water Utility", kNameKindVendor, "1043", "Water, November"},
};

constexpr int32_t kViewDeposit = 2;
constexpr int32_t kViewCheck = 3;

bool AddSampleTransaction(int32_t account, const SampleTransaction& sample) {
  int32_t name = 0;
  if (*sample.payee) {
    CName payee;
    if (!payee.StringToItem(sample.payee)) {
      payee = CName();
      payee.SetName(sample.payee);
      payee.SetType(sample.payeeKind);
      if (!payee.Save()) return false;
    }
    name = payee.GetRecNum();
  }
  // Day 0 is the last day of November: the rent check is written before the month begins.
  DateType32 date = sample.day == 0 ? DateType32(11, 30, 2026) : DateType32(12, sample.day, 2026);
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(sample.cents < 0 ? kViewCheck : kViewDeposit);
  edit->SetDate(date);
  edit->SetTotTargets(1);
  TargType* line = edit->GetTarget(0);
  line->SetAccnt(account);
  line->SetName(name);
  line->SetAllAmounts(BalType::FromCents(sample.cents));
  line->SetDate(date);
  line->SetDocument(sample.number);
  line->SetStrMemo(sample.memo);
  return TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) == 1;
}

struct SamplePaycheck {
  const char* employee;
  int64_t cents;
};

constexpr SamplePaycheck kSamplePaychecks[] = {{"Ana Ruiz", 215000}, {"Ben Okafor", 187550}};

bool AddSamplePayroll() {
  for (const SamplePaycheck& p : kSamplePaychecks)
    if (!Host::AddUnsentPaycheck(p.employee, p.cents)) return false;
  PrefGetPrefHandle()->SetLegalAddress("12 Harbor Street", "", "Portland", 38, "97204");
  return Host::AddPayrollItem(1, "State unemployment tax, December", 0) &&
         Host::SetPayrollServiceValue("ServiceKind", "DIY") &&
         Host::SetPayrollServiceValue("ShowDDAndUsageData", "1") &&
         Host::SetPayrollServiceValue("ServiceStatus.1.4", "1") &&
         Host::SetPayrollServiceValue("TaxTableVersion", "26.1") &&
         Host::SetPayrollServiceId("PS-10042");
}

}  // namespace

bool FillSampleCompany(std::string& error) {
  EdListViewIter existing(kListTypeAccounts);
  if (existing.First() > 0) {
    error = "the company file already has accounts; the sample goes into a new file";
    return false;
  }
  CompanyWriteScope write;  // the sample lands whole or not at all
  if (!write.Began()) {
    error = NotStoredMessage("the sample company");
    return false;
  }
  int32_t checking = 0;
  for (const SampleAccount& sample : kSampleAccounts) {
    CAccnt account;
    account.SetName(sample.name);
    account.SetType(sample.type);
    account.SetOnlineAccntType(sample.onlineType);
    if (!account.Save()) {
      write.End(false);
      error = NotStoredMessage(std::string("the account ") + sample.name);
      return false;
    }
    if (!checking) checking = account.GetRecNum();
  }
  for (const SampleTransaction& sample : kCheckingRegister) {
    if (!AddSampleTransaction(checking, sample)) {
      write.End(false);
      error = NotStoredMessage("the sample register");
      return false;
    }
  }
  if (!AddSamplePayroll()) {
    write.End(false);
    error = NotStoredMessage("the sample payroll");
    return false;
  }
  if (!write.Commit()) {
    error = NotStoredMessage("the sample company");
    return false;
  }
  return true;
}
