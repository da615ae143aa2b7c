// olengine: what a bank's account-information answer lists (its ACCTINFO aggregates), as the
// engine keeps it per bank and user after an account-information session: per account a
// description, a phone and the services it is offered for, each a service object of its
// kind (bank statements 190, bill payment 221, credit-card statements 247).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// Object kinds of the service objects.
constexpr int32_t kOETypeBankAccountInfo = 190;
constexpr int32_t kOETypeBillPayAccountInfo = 221;
constexpr int32_t kOETypeCCAccountInfo = 247;

// A bank account as OFX names it (BANKACCTFROM): routing number, account number, type
// (1 checking, 2 savings, 3 credit card, 4 money market, 5 credit line, 0 unknown).
class OEBankAccount {
 public:
  OEString bankId;
  OEString acctId;
  int32_t acctType = 0;
};

// A credit-card account (CCACCTFROM).
class OECCAccount {
 public:
  OEString acctId;
};

// One service object of an account; its kind tells which of the classes below it is.
class OEAccountServiceInfo {
 public:
  virtual ~OEAccountServiceInfo() = default;
  virtual int32_t GetObjectType() const = 0;
};

class OEBankAccountInfo : public OEAccountServiceInfo {
 public:
  int32_t GetObjectType() const override { return kOETypeBankAccountInfo; }
  std::unique_ptr<OEBankAccount> account;  // null when the answer named none
  bool supportsDownload = false;           // SUPTXDL
};

class OEBillPayAccountInfo : public OEAccountServiceInfo {
 public:
  int32_t GetObjectType() const override { return kOETypeBillPayAccountInfo; }
  std::unique_ptr<OEBankAccount> account;
};

class OECCAccountInfo : public OEAccountServiceInfo {
 public:
  int32_t GetObjectType() const override { return kOETypeCCAccountInfo; }
  std::unique_ptr<OECCAccount> account;
  bool supportsDownload = false;
};

// One ACCTINFO.
class OEAccountInfo {
 public:
  OEString description;
  OEString phone;
  std::vector<std::unique_ptr<OEAccountServiceInfo>> services;
  int32_t GetServiceCount() const { return static_cast<int32_t>(services.size()); }
  const OEAccountServiceInfo* GetService(int32_t index) const {
    return index >= 0 && index < GetServiceCount() ? services[index].get() : nullptr;
  }
};

// The accounts of one answer.
class OlAccountInfo {
 public:
  std::vector<std::unique_ptr<OEAccountInfo>> accounts;
  int32_t GetNumberOfAccounts() const { return static_cast<int32_t>(accounts.size()); }
  // Null past the end.
  const OEAccountInfo* GetAccountInfo(int32_t index) const {
    return index >= 0 && index < GetNumberOfAccounts() ? accounts[index].get() : nullptr;
  }
};

#pragma GCC visibility pop
