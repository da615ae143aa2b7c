// The procedures of the host transaction lists the centre's data opens: the outbox's payments,
// transfers and payments with an inquiry or a cancellation, and the two histories of sent bill
// payments. A change of the register the list follows asks the shown centre for a refresh
// (some at once); the set-up messages switch the list's criteria options on.
#pragma once

#include <cstdint>

#include "host/trancore.h"

// The criteria options the set-up messages switch on (the host's list reads them): the first
// set, the smaller set of the sent-but-not-delivered history, and the further option.
constexpr uint32_t kCentreListOptionsA = 0x1FFFu;
constexpr uint32_t kCentreListOptionsB = 0x0007u | 0x6000u;
constexpr uint32_t kCentreListOptionC = 0x8000u;

int64_t OLBCenterPaymentsListProc(TxListTag* list, int32_t message, void* data, int64_t extra);
int64_t OLBCenterTransfersListProc(TxListTag* list, int32_t message, void* data, int64_t extra);
int64_t OLBCenterInquiriesListProc(TxListTag* list, int32_t message, void* data, int64_t extra);
int64_t OLBCenterSentNotDeliveredListProc(TxListTag* list, int32_t message, void* data,
                                          int64_t extra);
int64_t OLBCenterSentHistoryListProc(TxListTag* list, int32_t message, void* data, int64_t extra);

// Hands the five procedures to the centre's data provider.
void InstallCentreListProcs();
