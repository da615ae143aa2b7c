// Counting and picking banks and online accounts by service over the engine's cache.
#pragma once

#include <cstdint>

#include "host/listlib.h"

// 0 banking, 1 bill payment, 2 either.
enum OnlineServiceType : int32_t { kServiceBanking = 0, kServiceBillPay = 1, kServiceEither = 2 };

int32_t GetNumBanksWithOnlineAccnts(OnlineServiceType svc);
int32_t GetNumOnlineAccts(OnlineServiceType svc);
// The n-th (from 0) qualifying account of the bank (0: any bank); answers whether it is valid.
bool GetNthOnlineAccnt(CAccnt* out, uint32_t bid, short n, OnlineServiceType svc);
// The logo of a bank; false when there is none.
bool GetBankBitmap(void** bitmap, uint32_t bid, int size);
