// The payroll library's data as the console's sample and the tests set it up: payroll data
// waiting to be sent, the company's payroll service record and the service's messages, and the
// installation's value of the payroll debug-settings code. The module never includes this
// header.
#pragma once

#include <cstdint>
#include <string>

#include "host/toollib/dates.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// A paycheck that waits to be sent to the payroll service, as the host's payroll leaves one.
bool AddUnsentPaycheck(const std::string& employee, int64_t amountCents);
// Payroll data of a summary line (0 to 8, but the paychecks line 3 and the unused 4), waiting
// to be sent.
bool AddPayrollItem(int32_t line, const std::string& description, int64_t amountCents);
// A value of the company's payroll service record: "ServiceKind" ("DIY" ...), "Disabled",
// "DirectDepositApplied", "TaxTableVersion", "ShowDDAndUsageData", "ShowDD4V",
// "CloudV2Offered", "ShowCloud", "Feature.N", "ServiceStatus.TYPE.STATUS" ("1" on).
bool SetPayrollServiceValue(const std::string& key, const std::string& value);
std::string PayrollServiceValue(const std::string& key);
// The company's payroll service ID, kept enciphered; false for one that is not an ID.
bool SetPayrollServiceId(const std::string& id);
// A message of the payroll service (promotion: a promotional one), shown between its dates
// (the null date: no bound) in the contexts of the mask (1 the send centre, 2 the messages
// window); its row id.
int64_t AddPayrollServiceMessage(const std::string& header, const std::string& fileName,
                                 const std::string& body, DateType32 first, DateType32 second,
                                 int32_t contexts = 3, bool promotion = false);
// How often the payroll library was asked to look for its updates.
int32_t PayrollPatchChecks();
// Gives the installation the value of the code (the salted PBKDF2 of it, with the iterations
// given), as a support channel would; false when it could not be written.
bool ProvisionPayrollDebugCode(const std::string& code, int32_t iterations = 100000);

}  // namespace Host

#pragma GCC visibility pop
