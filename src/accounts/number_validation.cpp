// Checks of routing, account and customer numbers and of the services chosen for an account
// type. The rules differ between banks served over OFX and older direct banks; there is no
// check digit. Input longer than the checks' room is refused as invalid, never cut.
#include "accounts/number_validation.h"

#include <cctype>
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/sensitive_data.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

// Entries of the interview's warnings.
constexpr short kTextTypeNotForBanking = 24;
constexpr short kTextTypeNotForBillPay = 25;
constexpr short kTextBankingWithBillPay = 26;

constexpr size_t kWorkingRoom = 32;  // the most characters a number or id is compared in
constexpr size_t kRoutingLength = 9;
constexpr int kMaxSeparators = 4;

bool IsOFX(const char* bank) { return bank && *bank && EBCache::IsBankOFX(bank); }

// The routing number's warning, 0 when it is valid.
LONG RoutingMessage(const char* routing, const char* bank) {
  if (IsOFX(bank) && EBCache::IsBankCreditCardOnly(bank)) return 0;
  size_t length = 0;
  for (const char* p = routing; p && *p; ++p, ++length)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return kMsgRoutingDigits;
  return length == kRoutingLength ? 0 : kMsgRoutingLength;
}

// A direct bank's customer ids are compared without their dashes (blanks count).
size_t StripDashes(const char* source, char* destination, size_t size) {
  size_t removed = 0;
  size_t out = 0;
  for (const char* p = source; p && *p; ++p) {
    if (*p == '-')
      ++removed;
    else if (out + 1 < size)
      destination[out++] = *p;
  }
  if (size) destination[out] = '\0';
  return removed;
}

std::string TypeName(LXBAccountType type) {
  return GetIndString(GetOnlineInstance(), StringList::kAccountTypeNames, static_cast<short>(type))
      .c_str();
}

}  // namespace

std::string ParamText(short list, short entry, const char* p1, const char* p2, const char* p3) {
  char text[1024];
  GetIndStringC(text, GetOnlineInstance(), list, entry, sizeof text);
  ParamString(text, sizeof text, p1, p2, p3);
  return text;
}

size_t StripDashesAndSpaces(const char* source, char* destination, size_t size) {
  size_t removed = 0;
  size_t out = 0;
  for (const char* p = source; p && *p; ++p) {
    if (*p == '-' || *p == ' ') {
      ++removed;
    } else if (destination && out + 1 < size) {
      destination[out++] = *p;
    }
  }
  if (destination && size) destination[out] = '\0';
  return removed;
}

extern "C" LX_EXPORT void StripDashesAndSpaces(const char* source, char* destination) {
  if (!destination) return;
  StripDashesAndSpaces(source, destination, (source ? std::strlen(source) : 0) + 1);
}

extern "C" LX_EXPORT LONG LXOLValidateRoutingNum(const char* routing, unsigned char show,
                                                 const char* bank) {
  return Guarded(LX_HERE, "OLB::LXOLValidateRoutingNum", LONG{1}, [&] {
    LONG message = RoutingMessage(routing, bank);
    if (message && show) LXWarnMsgO(message);
    return LONG{message ? 1 : 0};
  });
}

extern "C" LX_EXPORT LONG LXOLValidateAccountNum(const char* number, const char* bank,
                                                 unsigned char show, unsigned char billPay,
                                                 LONG* message) {
  return Guarded(LX_HERE, "OLB::LXOLValidateAccountNum", LONG{1}, [&] {
    std::string text = number ? number : "";
    LONG shown = 0;
    if (IsOFX(bank)) {
      if (text.size() < 4 || text.size() > 26) shown = kMsgAccountLengthOfx;
    } else {
      // The number as the bank takes it: dashes and blanks out. More than fit the working
      // room is too long, whatever its separators.
      char kept[kWorkingRoom + 2] = {};
      size_t removed = StripDashesAndSpaces(text.c_str(), kept, sizeof kept);
      size_t length = text.size() - removed;
      size_t longest = billPay ? 14 : 22;
      if (length < 4 || length > longest)
        shown = billPay ? kMsgAccountLengthBillPay : kMsgAccountLengthDirect;
      else if (removed > static_cast<size_t>(kMaxSeparators))
        shown = kMsgTooManySeparators;
      WipeSensitiveBuffer(kept, sizeof kept);
    }
    WipeSensitiveBuffer(text.data(), text.size());
    if (shown && show) LXWarnMsgO(shown);
    if (message) *message = shown;
    return LONG{shown ? 1 : 0};
  });
}

extern "C" LX_EXPORT LONG LXOLValidateTaxID(const char* newId, const char* bank) {
  return Guarded(LX_HERE, "OLB::LXOLValidateTaxID", LONG{1}, [&] {
    char stored[kWorkingRoom + 2] = {};
    std::string typed = newId ? newId : "";
    struct Wipe {
      char* s;
      std::string& t;
      ~Wipe() {
        WipeSensitiveBuffer(s, kWorkingRoom + 2);
        WipeSensitiveBuffer(t.data(), t.size());
      }
    } wipe{stored, typed};
    if (!bank || !EBCache::GetSSNForBank(bank, stored, sizeof stored) || !stored[0] ||
        LXBGetNumAllAccntsForBank(bank) < 2)
      return LONG{0};
    if (EBCache::IsAnyAcctWebConnectPreferred(GetPersistantID(bank)))
      return LONG{typed.size() > kWorkingRoom ? 1 : 0};
    if (IsOFX(bank)) return LONG{typed == stored ? 0 : 1};
    char a[kWorkingRoom + 2] = {};
    char b[kWorkingRoom + 2] = {};
    size_t removedA = StripDashes(typed.c_str(), a, sizeof a);
    size_t removedB = StripDashes(stored, b, sizeof b);
    bool fits =
        typed.size() - removedA <= kWorkingRoom && std::strlen(stored) - removedB <= kWorkingRoom;
    bool same = fits && std::strcmp(a, b) == 0;
    WipeSensitiveBuffer(a, sizeof a);
    WipeSensitiveBuffer(b, sizeof b);
    return LONG{same ? 0 : 1};
  });
}

extern "C" LX_EXPORT LONG LXBValidateAccntTypeForSvcs(LXBAccountType type, unsigned char* banking,
                                                      unsigned char* billPay, const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBValidateAccntTypeForSvcs", LONG{1}, [&] {
    bool named = bank && *bank;
    uint16_t handle = named ? EBCache::MapBankNameToHandle(bank) : kUnknownBankHandle;
    short report = 0;
    if (banking && *banking) {
      if (!named || !EBCache::IsAcctTypeSupportedForService(handle, static_cast<int32_t>(type),
                                                            kEBServiceBanking)) {
        *banking = 0;
        report = kTextTypeNotForBanking;
      }
    } else if (billPay && *billPay) {
      if (!named || type == kLXBLineOfCredit ||
          !EBCache::IsAcctTypeSupportedForService(handle, static_cast<int32_t>(type),
                                                  kEBServiceBillPay)) {
        *billPay = 0;
        report = kTextTypeNotForBillPay;
      }
    }
    if (!report) return LONG{0};
    std::string name = named ? bank : "";
    std::string text = ParamText(StringList::kInterviewWarnings, report, name.c_str(),
                                 TypeName(type).c_str(), name.c_str());
    LXWarnMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
    return LONG{1};
  });
}

extern "C" LX_EXPORT LONG LXBValidateSvcsForAccntType(LXBAccountType type, unsigned char* banking,
                                                      unsigned char* billPay, const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBValidateSvcsForAccntType", LONG{1}, [&] {
    if (LXBValidateAccntTypeForSvcs(type, banking, billPay, bank) == 1) return LONG{1};
    if (bank && *bank && EBCache::EnrollRequireBOLForPOL(bank) && billPay && *billPay && banking &&
        !*banking) {
      std::string text = ParamText(StringList::kInterviewWarnings, kTextBankingWithBillPay, bank);
      LXInfoMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
      *banking = 1;
      return LONG{1};
    }
    return LONG{0};
  });
}

extern "C" LX_EXPORT int32_t LXBCheckNumber(int32_t kind, const char* number, const char* bankName,
                                            unsigned char billPay) {
  return Guarded(LX_HERE, "OLB::LXBCheckNumber", int32_t{-1}, [&]() -> int32_t {
    switch (kind) {
      case 0:
        return RoutingMessage(number, bankName);
      case 1: {
        LONG message = 0;
        LXOLValidateAccountNum(number, bankName, 0, billPay, &message);
        return message;
      }
      default:
        return LXOLValidateTaxID(number, bankName) ? -1 : 0;
    }
  });
}
