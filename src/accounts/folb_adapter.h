// The statement row adapter: the host moves the online engine's statement rows into the store
// of downloaded transactions through it, one row at a time inside the host's data-manager
// transaction. Rows of an account that is gone and rows already stored are skipped, so the
// move goes on.
#pragma once

#include "host/olbstore.h"
#include "host/win.h"

#include "accounts/statement_rows.h"

class LX_EXPORT FOLBAdapter {
 public:
  // Stores the row under the account of the upper 16 bits of txId (its account-map id): 0
  // when stored or skipped, else the first refusal of a setter or of the store.
  static LONG Add(LONG txId, const OnlineStmtTxTag& row, DBMgr::DMTransaction* transaction);
  // The same; extra is not read.
  static LONG Add(LONG txId, ULONG extra, const OnlineStmtTxTag& row,
                  DBMgr::DMTransaction* transaction);
};
