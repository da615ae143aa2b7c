// toollib: the query ids of the downloaded-transaction table (olbstore), for queries of
// host/toollib/dqe.h.
#pragma once

#include <cstdint>

#include "host/toollib/dqe.h"

#pragma GCC visibility push(default)

namespace DQE {
constexpr uint32_t OLBTxnPostDate = 0x8604B4;          // date
constexpr uint32_t OLBTxnTransDate = 0x8606EF;         // date
constexpr uint32_t OLBTxnAmount = 0x86006B;            // amount
constexpr uint32_t OLBTxnNpcSeqNum = 0x860422;         // int
constexpr uint32_t OLBTxnTransactionType = 0x860706;   // small int
constexpr uint32_t OLBTxnCheckNum = 0x8600F8;          // text
constexpr uint32_t OLBTxnPayee = 0x86046E;             // text
constexpr uint32_t OLBTxnSicCode = 0x8605D5;           // small int
constexpr uint32_t OLBTxnTxnId = 0x860714;             // unsigned long, the key
constexpr uint32_t OLBTxnStatementId = 0x860637;       // unsigned long
constexpr uint32_t OLBTxnMatchedStateType = 0x8603DE;  // small int
constexpr uint32_t OLBTxnFitid = 0x86024B;             // text
constexpr uint32_t OLBTxnTransactionSrc = 0x860702;    // small int
constexpr uint32_t OLBTxnMemo = 0x8603E0;              // text
constexpr uint32_t OLBTxnAccountId = 0x860025;         // unsigned long
constexpr uint32_t OLBTxnUserAccountId = 0x860734;     // int, null while not chosen
}  // namespace DQE

#pragma GCC visibility pop
