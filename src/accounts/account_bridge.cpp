// The two entry points the front-end bridge calls by name. Their BSTR results are new
// strings the caller owns and frees with SysFreeString.
#include <string>

#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/utilcore/codepage.h"

#include "accounts/account_queries.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"

namespace {

constexpr LONG kSameCustomerId = 0;
constexpr LONG kNoCustomerId = 1;
constexpr LONG kOtherCustomerId = -40;

// The customer id of the bank's first mapped account of the BID that has one.
bool FirstCustomerId(ULONG bid, const char* bank, std::string& id) {
  unsigned short count = AccountMapGetNumAccntsForBank(bank);
  for (unsigned short n = 0; n < count; ++n) {
    CAccnt account;
    AccountMapGetNthAccntForBank(&account, n, bank);
    if (account.GetOnlineBankID() != bid) continue;
    Util::TString found = account.GetOnlineSSN();
    if (found.IsEmpty()) continue;
    id = found.c_str();
    return true;
  }
  return false;
}

BSTR NewBSTR(const std::u16string& text) {
  BSTR made = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
  if (!made) LogError(LX_HERE, "OLB::out of memory for a BSTR (0x%08X)", E_OUTOFMEMORY);
  return made;
}

}  // namespace

bool GetListofTpAccountIdAssociatedWithTheBank(ULONG bid, const char* bank, BSTR* out) {
  return Guarded(LX_HERE, "OLB::GetListofTpAccountIdAssociatedWithTheBank", false, [&] {
    if (!out) return false;
    std::string ids;
    bool any = false;
    unsigned short count = AccountMapGetNumAccntsForBank(bank);
    for (unsigned short n = 0; n < count; ++n) {
      CAccnt account;
      AccountMapGetNthAccntForBank(&account, n, bank);
      char id[sizeof EBAcctSetupItem::providerAccountId] = {};
      if (account.GetOnlineBankID() != bid ||
          !EBCache::GetTPAccountIdForExpWebConnect(account.GetRecNum(), id))
        continue;
      ids += id;
      ids += ',';
      any = true;
    }
    if (!any) return false;
    while (!ids.empty() && ids.back() == ',') ids.pop_back();
    BSTR made = NewBSTR(Util::Cp1252ToUtf16(ids));
    if (!made) return false;
    *out = made;
    return true;
  });
}

LONG LXBGetSSNForBankEXB(ULONG bid, const char* bank, BSTR* customerId) {
  return Guarded(LX_HERE, "OLB::LXBGetSSNForBankEXB", kNoCustomerId, [&] {
    std::string found;
    if (!FirstCustomerId(bid, bank, found)) return kNoCustomerId;
    std::u16string wide = Util::Cp1252ToUtf16(found);
    WipeSensitiveBuffer(found.data(), found.size());
    BSTR given = customerId ? *customerId : nullptr;
    bool same = given && SysStringLen(given) >= wide.size() &&
                std::u16string_view(given, wide.size()) == wide;
    LONG answer = kSameCustomerId;
    if (!same) {
      answer = kOtherCustomerId;
      if (customerId) {
        BSTR made = NewBSTR(wide);
        if (made) {
          SysFreeString(*customerId);
          *customerId = made;
        } else {
          answer = E_OUTOFMEMORY;
        }
      }
    }
    WipeSensitiveBuffer(wide.data(), wide.size() * sizeof(char16_t));
    return answer;
  });
}
