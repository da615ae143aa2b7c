// The sample company's accounts, written in one transaction.
#include "sample_company.h"

#include "host/listlib.h"
#include "host/toollib/records.h"

namespace {

struct SampleAccount {
  const char* name;
  short type;
};

constexpr SampleAccount kSampleAccounts[] = {
    {"Checking", kAccntTypeBank},        {"Savings", kAccntTypeBank},
    {"Money Market", kAccntTypeBank},    {"Business Visa", kAccntTypeCreditCard},
    {"Fuel Card", kAccntTypeCreditCard}, {"Line of Credit", kAccntTypeOtherCurrentLiability},
};

}  // namespace

bool FillSampleCompany(std::string& error) {
  EdListViewIter existing(kListTypeAccounts);
  if (existing.First() > 0) {
    error = "the company file already has accounts; the sample goes into a new file";
    return false;
  }
  CompanyWriteScope write;  // the sample lands whole or not at all
  if (!write.Began()) {
    error = "the company file cannot be written";
    return false;
  }
  for (const SampleAccount& sample : kSampleAccounts) {
    CAccnt account;
    account.SetName(sample.name);
    account.SetType(sample.type);
    if (!account.Save()) {
      write.End(false);
      error = std::string("the account ") + sample.name + " cannot be written";
      return false;
    }
  }
  if (!write.Commit()) {
    error = "the company file cannot be written";
    return false;
  }
  return true;
}
