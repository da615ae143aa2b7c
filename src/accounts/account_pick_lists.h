// Pick lists of host accounts, banks and account types, for the setup interview and the Select
// Bank Account dialog.
#pragma once

#include <cstdint>
#include <string>

#include "host/formlib.h"
#include "host/olengine/store.h"

#include "accounts/account_queries.h"

// The online type name (list 12851) and the host type name (list 115).
std::string OnlineTypeName(short type);
std::string HostTypeName(short hostType);

// Pick lists; each answers the list (the caller deletes it), or null after an error.
// The host accounts of the engine type's host type that are not online, after an empty item
// and "< Add New >" (id host type - 32003); the selection becomes 0.
PickListHandle BuildAccountPickList(int32_t* selection, EBAccountType engineType);
// The banks with an FI profile (without the bill-pay service, or only known ones, when
// asked); a BID not offered becomes 0.
PickListHandle BuildBankPickList(uint32_t* bid, unsigned char withoutBillPayService,
                                 unsigned char knownOnly);
// The online types the bank handles, after an empty item (6).
PickListHandle BuildOnlineAccntTypePickList(const char* bankName);
// The host types the bank serves; a type not offered becomes the first item's.
PickListHandle BuildLXAccntTypePickList(const char* bankName, int32_t* type);
// Whether the bank serves accounts of the host type for the service.
unsigned char BankServesHostAccntType(const char* bankName, short hostType, LXBServiceType service);
