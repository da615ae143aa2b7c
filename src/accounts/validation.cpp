// Validation of routing, account and customer numbers and of the services of an account
// type, with the host's warnings and the service rules' texts.
#include "accounts/validation.h"

#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/strings.h"

#include "core/account_map.h"
#include "core/boundary.h"
#include "core/module_queries.h"
#include "core/string_lists.h"

namespace {

constexpr size_t kMaxDirectDigits = 32;
constexpr size_t kMaxSeparators = 4;
constexpr size_t kMaxCustomerId = 32;
constexpr short kTextNoBanking = 24;
constexpr short kTextNoBillPay = 25;
constexpr short kTextBankingRequired = 26;
constexpr short kServiceBankingOf = 1;
constexpr short kServiceBillPayOf = 2;

bool IsOfx(const char* bank) { return bank && EBCache::IsBankOFX(bank); }

std::string Stripped(const char* text, size_t* removed) {
  std::string out;
  size_t n = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '-' || *p == ' ')
      ++n;
    else
      out += *p;
  }
  if (removed) *removed = n;
  return out;
}

int32_t RoutingMessage(const char* number, const char* bank) {
  if (IsOfx(bank) && EBCache::IsBankCreditCardOnly(bank)) return 0;
  const char* text = number ? number : "";
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return kMsgRoutingDigits;
  return std::strlen(text) == 9 ? 0 : kMsgRoutingLength;
}

int32_t AccountMessage(const char* number, const char* bank, bool billPay) {
  if (IsOfx(bank)) {
    size_t length = std::strlen(number ? number : "");
    return length >= 4 && length <= 26 ? 0 : kMsgAccountLengthOfx;
  }
  size_t removed = 0;
  std::string kept = Stripped(number, &removed);
  size_t most = billPay ? 14 : 22;
  // A number too long for the working buffer is refused as too long.
  if (kept.size() < 4 || kept.size() > most || kept.size() > kMaxDirectDigits)
    return billPay ? kMsgAccountLengthBillPay : kMsgAccountLengthDirect;
  return removed > kMaxSeparators ? kMsgTooManySeparators : 0;
}

// -1 refused, 0 accepted.
int32_t CustomerIdMessage(const char* newId, const char* bank) {
  if (!bank) return 0;
  char stored[64] = {};
  if (!EBCache::GetSSNForBank(bank, stored, sizeof stored) ||
      AccountMapGetNumAccntsForBank(bank) < 2)
    return 0;
  std::string id = newId ? newId : "";
  if (EBCache::IsAnyAcctWebConnectPreferred(EBCache::MapBankNameToBID(bank)))
    return id.size() > kMaxCustomerId ? -1 : 0;
  if (IsOfx(bank)) return id == stored ? 0 : -1;
  auto withoutDashes = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != '-') out += c;
    return out;
  };
  std::string a = withoutDashes(id);
  std::string b = withoutDashes(stored);
  // Ids longer than the working buffers are refused.
  if (a.size() > kMaxCustomerId || b.size() > kMaxCustomerId) return -1;
  return a == b ? 0 : -1;
}

void ShowServiceText(short entry, const char* bank, LXBAccountType type, bool warning) {
  char text[512] = {};
  GetIndStringC(text, GetOnlineInstance(), StringList::kServiceRules, entry, sizeof text);
  char typeName[64] = {};
  GetIndStringC(typeName, GetOnlineInstance(), StringList::kAccountTypeNames,
                static_cast<short>(type), sizeof typeName);
  ParamString(text, sizeof text, bank ? bank : "", typeName, bank ? bank : "");
  if (warning)
    LXWarnMsgO(nullptr, LX_HERE, text, false);
  else
    LXInfoMsgO(nullptr, LX_HERE, text, false);
}

}  // namespace

extern "C" int32_t LXOLValidateRoutingNum(const char* number, unsigned char show,
                                          const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXOLValidateRoutingNum", int32_t{1}, [&]() -> int32_t {
    int32_t message = RoutingMessage(number, bankName);
    if (message && show) LXWarnMsgO(message);
    return message ? 1 : 0;
  });
}

extern "C" int32_t LXOLValidateAccountNum(const char* number, const char* bankName,
                                          unsigned char show, unsigned char billPay,
                                          int32_t* message) {
  return Guarded(LX_HERE, "OLB::LXOLValidateAccountNum", int32_t{1}, [&]() -> int32_t {
    int32_t why = AccountMessage(number, bankName, billPay != 0);
    if (why && show) LXWarnMsgO(why);
    if (message) *message = why;
    return why ? 1 : 0;
  });
}

extern "C" int32_t LXOLValidateTaxID(const char* newId, const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXOLValidateTaxID", int32_t{1},
                 [&]() -> int32_t { return CustomerIdMessage(newId, bankName) ? 1 : 0; });
}

extern "C" int32_t LXBValidateAccntTypeForSvcs(LXBAccountType type, unsigned char* banking,
                                               unsigned char* billPay, const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXBValidateAccntTypeForSvcs", int32_t{1}, [&]() -> int32_t {
    bool named = bankName && *bankName;
    uint16_t handle = named ? EBCache::MapBankNameToHandle(bankName) : kUnknownBankHandle;
    short report = 0;
    if (banking && *banking) {
      if (!named || !EBCache::IsAcctTypeSupportedForService(handle, static_cast<int32_t>(type),
                                                            kServiceBankingOf)) {
        *banking = 0;
        report = kTextNoBanking;
      }
    } else if (billPay && *billPay) {
      if (!named || type == kLXBLineOfCredit ||
          !EBCache::IsAcctTypeSupportedForService(handle, static_cast<int32_t>(type),
                                                  kServiceBillPayOf)) {
        *billPay = 0;
        report = kTextNoBillPay;
      }
    }
    if (!report) return 0;
    ShowServiceText(report, bankName, type, true);
    return 1;
  });
}

extern "C" int32_t LXBValidateSvcsForAccntType(LXBAccountType type, unsigned char* banking,
                                               unsigned char* billPay, const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXBValidateSvcsForAccntType", int32_t{1}, [&]() -> int32_t {
    if (LXBValidateAccntTypeForSvcs(type, banking, billPay, bankName) == 1) return 1;
    if (bankName && EBCache::EnrollRequireBOLForPOL(bankName) && billPay && *billPay && banking &&
        !*banking) {
      char text[512] = {};
      GetIndStringC(text, GetOnlineInstance(), StringList::kServiceRules, kTextBankingRequired,
                    sizeof text);
      ParamString(text, sizeof text, bankName);
      LXInfoMsgO(nullptr, LX_HERE, text, false);
      *banking = 1;
      return 1;
    }
    return 0;
  });
}

extern "C" void StripDashesAndSpaces(const char* source, char* destination) {
  if (!destination) return;
  std::string kept = Stripped(source, nullptr);
  std::memcpy(destination, kept.c_str(), kept.size() + 1);
}

extern "C" int32_t LXBCheckNumber(int32_t kind, const char* number, const char* bankName,
                                  unsigned char billPay) {
  return Guarded(LX_HERE, "OLB::LXBCheckNumber", int32_t{-1}, [&]() -> int32_t {
    switch (kind) {
      case 0:
        return RoutingMessage(number, bankName);
      case 1:
        return AccountMessage(number, bankName, billPay != 0);
      default:
        return CustomerIdMessage(number, bankName);
    }
  });
}
