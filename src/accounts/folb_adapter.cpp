// The statement row adapter over the downloaded-transaction store.
#include "accounts/folb_adapter.h"

#include <cstdint>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/utilcore/status.h"

#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/log.h"

namespace {

// The answer when the adapter itself fails (an exception in the store).
constexpr LONG kAdapterFailed = DBMgr::kDMFileRefused;

// Both the general code and the extended code must say unique key. If the extended attribute
// cannot be read the status is no duplicate, and Add passes it to the host as a failure.
bool IsDuplicate(const Util::Status& status) {
  int32_t extended = 0;
  return status.GetCode() == DBMgr::kDMUniqueKeyTaken &&
         status.GetLongAttribute(DBMgr::kDMExtendedErrorName, extended) &&
         extended == DBMgr::kDMExtendedUniqueKey;
}

}  // namespace

LONG FOLBAdapter::Add(LONG txId, const OnlineStmtTxTag& row, DBMgr::DMTransaction* transaction) {
  return Guarded(LX_HERE, "OLB Migrate: error in FOLBAdapter::Add", kAdapterFailed, [&]() -> LONG {
    DMOnlineBanking::IDBOnlineBankingTxn record;
    // The value is made unsigned before the shift so that a negative txId brings in no sign bits:
    // 0x80030005 gives account id 0x8003. The lower 16 bits are not used.
    auto accountId = static_cast<unsigned short>(static_cast<uint32_t>(txId) >> 16);
    CAccnt account;
    ReadAccntForTxID(&account, accountId);
    if (!account.IsValid() || account.GetDeleted()) {
      LogWarning(LX_HERE,
                 "OLB Migrate: Ignoring statement with invalid account: ID=%hd gives "
                 "Account recNum=%hd",
                 static_cast<short>(accountId), static_cast<short>(account.GetRecNum()));
      return 0;
    }
    // A refused value returns before the store is touched, so no partly filled record is added.
    int32_t refused = FillRecordFromRow(row, static_cast<uint32_t>(account.GetRecNum()), &record);
    if (refused != 0) return refused;
    Util::Status stored = record.Add(transaction);
    // Tested before the code is returned, since a duplicate must reach the host as 0; any other
    // status keeps its own code.
    if (IsDuplicate(stored)) {
      LogWarning(LX_HERE,
                 "OLB Migrate: Ignoring duplicate statement.  Transaction ID is not unique: %x",
                 row.TxnId);
      return 0;
    }
    return stored.GetCode();
  });
}

LONG FOLBAdapter::Add(LONG txId, ULONG /*extra*/, const OnlineStmtTxTag& row,
                      DBMgr::DMTransaction* transaction) {
  return Add(txId, row, transaction);
}
