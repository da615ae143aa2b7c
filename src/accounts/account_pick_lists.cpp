// Pick lists of host accounts, banks and account types, as the setup interview and the Select
// Bank Account dialog offer them.
#include "accounts/account_pick_lists.h"

#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/strings.h"

#include "accounts/enumeration.h"
#include "accounts/known_banks.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

constexpr int32_t kInternalError = 1670;
constexpr int32_t kPickListError = 93;
// Added to the host type to form the id of "< Add New >": a host type of 2 would give -32001.
// Being negative, it cannot meet a record number, which is above 0 in the loop that adds accounts.
constexpr int32_t kAddNewBase = -32003;

// Adds an item; a refusal reports the host's error and deletes the list.
bool Add(PickListHandle& list, int32_t id, const char* text) {
  // The list is taken by reference because a refusal deletes it and sets the caller's handle to
  // null. Callers can therefore just return their list after a failed Add, and must not use it in
  // any other way.
  if (PickListAddItem(list, id, text)) return true;
  LXReportError(kInternalError, kPickListError, false);
  PickListDelete(list);
  list = nullptr;
  return false;
}

PickListHandle NewList() {
  PickListHandle list = PickListNew();
  if (!list) LXReportError(kInternalError, kPickListError, false);
  return list;
}

short HostTypeOf(EBAccountType engineType) {
  if (engineType == kEBCreditLine) return kAccntTypeOtherCurrentLiability;
  if (engineType == kEBCreditCard) return kAccntTypeCreditCard;
  // Every engine type other than credit line and credit card counts as a bank account.
  return kAccntTypeBank;
}

bool Handles(const char* bank, LXBAccountType type) {
  // For a line of credit only the banking half can say yes, since BankHandlesAccountType refuses
  // that type for bill pay.
  return BankHandlesAccountType(bank, type, kLXBServiceBanking) ||
         BankHandlesAccountType(bank, type, kLXBServiceBillPay);
}

// Whether the bank handles the host type's online types for the service.
bool HandlesHostType(const char* bank, short hostType, LXBServiceType service) {
  switch (hostType) {
    case kAccntTypeBank:
      // One host type stands for three online types here, and handling any one of them is enough.
      return BankHandlesAccountType(bank, kLXBChecking, service) ||
             BankHandlesAccountType(bank, kLXBSavings, service) ||
             BankHandlesAccountType(bank, kLXBMoneyMarket, service);
    case kAccntTypeCreditCard:
      return BankHandlesAccountType(bank, kLXBCreditCard, service) != 0;
    case kAccntTypeOtherCurrentLiability:
      return BankHandlesAccountType(bank, kLXBLineOfCredit, service) != 0;
    default:
      return false;
  }
}

}  // namespace

std::string OnlineTypeName(short type) {
  // Types outside 0 to 5 get an empty name, not a lookup beyond the names.
  if (type < 0 || type > 5) return "";
  return GetIndString(GetOnlineInstance(), StringList::kAccountTypeNames, type).c_str();
}

std::string HostTypeName(short hostType) {
  return GetIndString(GetOnlineInstance(), StringList::kHostAccountTypes, hostType).c_str();
}

PickListHandle BuildAccountPickList(int32_t* selection, EBAccountType engineType) {
  return Guarded(LX_HERE, "OLB::BuildAccountPickList", PickListHandle{nullptr}, [&] {
    short hostType = HostTypeOf(engineType);
    PickListHandle list = NewList();
    // If either Add fails the list is already null, so the same return serves both failures.
    if (!list || !Add(list, 0, "") || !Add(list, hostType + kAddNewBase, "< Add New >"))
      return list;
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t rec = accounts.First(); rec > 0; rec = accounts.Next()) {
      // Accounts already online are left out, so that the list offers only those that can still be
      // linked.
      CAccnt account(rec);
      if (!account.IsValid() || account.GetType() != hostType || account.GetOnlineEnabled())
        continue;
      if (!Add(list, rec, account.GetName().c_str())) return list;
    }
    PickListSortItems(list);
    // 0 is the id of the empty item. The selection is left as it was when building the list
    // failed.
    if (selection) *selection = 0;
    return list;
  });
}

PickListHandle BuildBankPickList(uint32_t* bid, unsigned char withoutBillPayService,
                                 unsigned char knownOnly) {
  return Guarded(LX_HERE, "OLB::BuildBankPickList", PickListHandle{nullptr}, [&] {
    PickListHandle list = NewList();
    // A list of known banks only has no empty item and is not sorted below: it keeps the order of
    // the bank cache.
    if (!list || (!knownOnly && !Add(list, 0, ""))) return list;
    short banks = LXBGetNumBanks(kServiceEither);
    // The index counts the banks that LXBGetNumBanks counts, with the same ones skipped, so the
    // two calls fit together.
    for (short i = 0; i < banks; ++i) {
      char name[65] = {};
      if (!LXBGetNthBankName(kServiceEither, i, name, sizeof name)) continue;
      uint32_t id = GetPersistantID(name);
      if (!LXBBankHasProfile(id)) continue;
      if (id == kBillPayServiceBID && withoutBillPayService) continue;
      if (knownOnly && !IsLXKnownBID(id)) continue;
      if (LXKnownBidInfo::IsHiddenBID(id)) continue;
      // The BID becomes a signed item id. One above 2147483647 turns negative, and the check of
      // *bid below makes the same cast so that it still matches.
      if (!Add(list, static_cast<int32_t>(id), name)) return list;
    }
    if (!knownOnly) PickListSortItems(list);
    // Judged against the finished list, so a bank dropped by any of the filters above also loses
    // its selection.
    if (bid && !PickListHasItem(list, static_cast<int32_t>(*bid))) *bid = 0;
    return list;
  });
}

PickListHandle BuildOnlineAccntTypePickList(const char* bankName) {
  return Guarded(LX_HERE, "OLB::BuildOnlineAccntTypePickList", PickListHandle{nullptr}, [&] {
    PickListHandle list = NewList();
    if (!list || !Add(list, kNoOnlineAccntType, "")) return list;
    // Credit cards are not among the types offered. The items keep this order, as the list is not
    // sorted; a null bank name leaves just the empty item.
    for (LXBAccountType type : {kLXBChecking, kLXBSavings, kLXBMoneyMarket, kLXBLineOfCredit})
      if (Handles(bankName, type) &&
          !Add(list, static_cast<int32_t>(type), OnlineTypeName(static_cast<short>(type)).c_str()))
        return list;
    return list;
  });
}

PickListHandle BuildLXAccntTypePickList(const char* bankName, int32_t* type) {
  return Guarded(LX_HERE, "OLB::BuildLXAccntTypePickList", PickListHandle{nullptr}, [&] {
    PickListHandle list = NewList();
    if (!list) return list;
    // Without a bank name the list stays empty, and *type is then left alone too.
    if (bankName && *bankName) {
      // A bank whose branding prefers Web Connect is offered all three host types, without asking
      // about its services.
      bool all = EBCache::IsBrandingWebConnectPreferredS(bankName);
      for (short hostType :
           {kAccntTypeBank, kAccntTypeCreditCard, kAccntTypeOtherCurrentLiability}) {
        bool offered = all;
        // One service is enough, but the bank must both provide it and handle the host type for
        // it. Banking with cards only offers the card type, for example.
        for (LXBServiceType service : {kLXBServiceBanking, kLXBServiceBillPay})
          offered = offered || (BankDoesService(bankName, service) &&
                                HandlesHostType(bankName, hostType, service));
        if (offered && !Add(list, hostType, HostTypeName(hostType).c_str())) return list;
      }
    }
    // If only the card type is offered and *type names a bank account, *type becomes the card
    // type. The count is checked first because an empty list has no item 0 to take.
    if (type && PickListCountItems(list) > 0 && !PickListHasItem(list, *type))
      *type = PickListGetItemID(list, 0);
    return list;
  });
}

unsigned char BankServesHostAccntType(const char* bankName, short hostType,
                                      LXBServiceType service) {
  // Web Connect branding makes no difference here, so a host type offered by
  // BuildLXAccntTypePickList for that reason alone can still get 0.
  if (!bankName || !*bankName || !BankDoesService(bankName, service)) return 0;
  return HandlesHostType(bankName, hostType, service) ? 1 : 0;
}
