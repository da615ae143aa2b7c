// The classic centre's bank pick list and its inbox and outbox for the bank chosen there. The
// outbox follows the register through live transaction lists of the bank's payments and
// transfers, so recording, editing or deleting one changes the outbox at once.
#pragma once

#include <cstdint>
#include <memory>

#include "host/formlib.h"
#include "host/trancore.h"
#include "host/win.h"

class OnlineBankingType;
class OutboxListItem;
class OLBItemList;

// Form objects of the centre's window (form 200).
constexpr int32_t kCentreForm = 200;
constexpr int32_t kCentreObjBankPickList = 201;
constexpr int32_t kCentreObjInbox = 203;
constexpr int32_t kCentreObjOutbox = 205;
constexpr int32_t kCentreObjLogo = 206;
constexpr int32_t kCentreObjDeleteChecked = 214;
constexpr int32_t kCentreObjPaymentInfo = 223;

extern "C" {
// The pick list of banks with online accounts in object 201, and the bank context of the
// window; false when no bank has online accounts (or no list could be made).
LX_EXPORT unsigned char OLBInitBankPickList(HWND form, OnlineBankingType* data);
// Makes the pick list again for the bank the centres have chosen.
LX_EXPORT unsigned char OLBRefreshBankPickList(HWND form, OnlineBankingType* data);
}

// The pick list of the banks that have a profile and are not hidden, the data's selected bank
// set to the one named (else 0); null when an item was refused.
PickListHandle OLBMakeBankPickList(OnlineBankingType* data, const char* name);
// The name of the bank at the data's selected index into name (64 bytes); false when none.
bool OLBSelectedBankName(const OnlineBankingType* data, char* name);

// The centre's window data of the bank on a headless centre form, its outbox built, for the
// console's sends; null (the form closed) when the bank is not one the pick list offers.
std::unique_ptr<OnlineBankingType> OLBOpenBankOutbox(const char* bankName);

void OLBBuildInboxList(HWND form, OnlineBankingType* data);
// The inbox of the open classic centre window built again; nothing when none is open.
void RebuildOpenCentreInbox();
void OLBBuildOutboxList(HWND form, OnlineBankingType* data);
void OLBAddInboxMail(OnlineBankingType* data);
void OLBAddOutboxMail(OnlineBankingType* data);

// The live lists' procedures: the payment and transfer lists take the window's form as their
// reference value, the stop-payment list the window data.
int64_t OLBPaymentListProc(TxListTag* list, int32_t code, void* message, int64_t extra);
int64_t OLBTransferListProc(TxListTag* list, int32_t code, void* message, int64_t extra);
int64_t OLBStopPaymentListProc(TxListTag* list, int32_t code, void* message, int64_t extra);

void OLBAddBillPaymentItem(OnlineBankingType* data, const TargType& target);
void OLBAddTransferItems(OnlineBankingType* data, const TargType& target);
void OLBUpdatePaymentItem(OnlineBankingType* data, const TargType& target);
void OLBUpdateTransferItem(OnlineBankingType* data, const TargType& target);
void OLBRemoveItemOfTxn(OnlineBankingType* data, const TargType& target);
void OLBRemoveItemByID(OnlineBankingType* data, uint32_t id);
void OLBRemoveItemsOfTxList(OnlineBankingType* data, TxListTag* list);
// The outbox item of that id and its row; null when none.
OutboxListItem* OLBFindOutboxItem(OnlineBankingType* data, uint32_t id, short* row);
void OLBDeleteListEntry(OLBItemList* list, short row);
void OLBFreeInboxList(OnlineBankingType* data);
void OLBFreeOutboxList(OnlineBankingType* data);
