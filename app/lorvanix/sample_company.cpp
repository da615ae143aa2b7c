// The sample company's accounts, each with its online account type, written in one transaction.
#include "sample_company.h"

#include "host/listlib.h"
#include "host/toollib/records.h"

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
    account.SetOnlineAccntType(sample.onlineType);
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
