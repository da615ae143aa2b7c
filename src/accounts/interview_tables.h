// The interview's review tables (the accounts of a bank, one row each, edited in place) and
// its pick lists of accounts, banks and account types.
#pragma once

#include <cstdint>

#include "host/formlib.h"
#include "host/olengine/store.h"

#include "accounts/account_queries.h"
#include "accounts/online_bank_accnts.h"

// Table 1153 (pages 1043, 1044): account, type, number, access, payment.
int64_t AccntInfoTableProc(TollaTableTag* table, short message, intptr_t argument, void* data);
// Table 1155 (pages 1045, 1046, the bill-pay service): account, type, number, routing.
int64_t KSVSummaryTableProc(TollaTableTag* table, short message, intptr_t argument, void* data);
// A new online type of a table's row against the account: 0 accepts, 1 rejects (the row gets
// the stored type and services back).
int32_t LXOLValidateTableTypeChange(TollaTableTag* table, COnlineBankAccnts* list);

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
