// The company's payroll service record as the payroll libraries keep it in the company file:
// texts by key in the table payroll_service, the payroll service ID among them enciphered
// with the company's data access key.
#pragma once

#include <cstddef>
#include <string>

namespace PaySvc {

// Keys of the record.
constexpr const char* kKeyServiceId = "ServiceID";       // enciphered
constexpr const char* kKeyServiceKind = "ServiceKind";   // "DIY", "Assisted" ...
constexpr const char* kKeyAccessDate = "AccessDate";     // host date value
constexpr const char* kKeyTaxTable = "TaxTableVersion";  // the tax table in use
constexpr const char* kKeyNewTaxTable = "NewTaxTable";   // one the service offers
constexpr const char* kKeyDisabled = "Disabled";         // "1": the service is switched off
constexpr const char* kKeyDirectDeposit = "DirectDepositApplied";

constexpr size_t kMaxServiceIdLength = 32;

// The value of the key ("" when none, or no company file is open).
std::string Value(const char* key);
bool Flag(const char* key);
// Writes the value (a write of its own, or part of the caller's write transaction).
bool SetValue(const char* key, const std::string& value);
// The payroll service ID deciphered ("" when none); false when it cannot be deciphered.
bool ServiceId(std::string& id);
// Keeps the ID (letters, digits and '-', at most 32); false when refused or not written.
bool SetServiceId(const std::string& id);
bool IsServiceId(const std::string& id);
// The ID under a new data access key, in the key change's write transaction.
bool ReEncipherServiceId(const unsigned char* oldKey, size_t oldKeyLength,
                         const unsigned char* newKey);
// The company file's own id, by which the service tells its items apart from another file's.
std::string CompanyFileId();

}  // namespace PaySvc
