// What toollib's transaction locks and trancore's target and internal locks share: the lock a
// transaction's edit takes, and a transaction's state against the write count a caller read.
#pragma once

#include <cstdint>

// The lock kind of a transaction's edit (the company file's kinds: 1 features, 2 transactions,
// 3 list elements, 4 internal locks of transactions), and its scope: the register keys it by
// the transaction's first line.
constexpr int32_t kKindTransaction = 2;
constexpr char kTransactionScope[] = "transaction/1";

// The transaction of that record number against the write count its caller read: granted
// while unchanged, changed, or deleted when the file no longer holds it.
int32_t TransactionWriteState(int32_t number, int32_t writeCount);
