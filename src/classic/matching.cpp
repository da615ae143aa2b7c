// The inbox's doors into matching: the matching window, and marking a whole statement matched.
#include "classic/matching.h"

#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/records.h"

#include "accounts/statement_rows.h"
#include "core/boundary.h"

// Not built yet: the matching window; the headless host tells how many downloaded
// transactions of the account wait to be matched.
void OpenMatchingWindow(int64_t /*context*/, CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::OpenMatchingWindow", [&] {
    size_t waiting = 0;
    OnlineStmtTxTag row{};
    OLStmtIterator rows(account, nullptr, true, kMatchStateUnmatched);
    for (unsigned char more = rows.First(&row); more; more = rows.Next(&row)) ++waiting;
    std::string text = std::to_string(waiting) + " downloaded transaction" +
                       (waiting == 1 ? " of " : "s of ") + account.GetName().c_str() +
                       (waiting == 1 ? " is" : " are") + " waiting to be matched.";
    LXInfoMsgO(nullptr, LX_HERE, text.c_str(), false);
  });
}

// Not built yet: recording the account's last-matched date (the host account keeps none).
bool MarkAllMatched(CAccnt& account) {
  return Guarded(LX_HERE, "OLB::MarkAllMatched", false, [&] {
    if (!account.IsWriteLocked()) return false;
    std::vector<OnlineStmtTxTag> unmatched;
    {
      OnlineStmtTxTag row{};
      OLStmtIterator rows(account, nullptr, true, kMatchStateUnmatched);
      for (unsigned char more = rows.First(&row); more; more = rows.Next(&row))
        unmatched.push_back(row);
    }
    CompanyWriteScope write;
    if (!write.Began()) return false;
    DateType32 last = NullDate();
    for (OnlineStmtTxTag& row : unmatched) {
      row.MatchedStateType = kMatchStateMatched;
      if (!UpdateOnlineStmtTx(&row, account, &last)) {
        write.End(false);
        return false;
      }
    }
    return write.Commit();
  });
}
