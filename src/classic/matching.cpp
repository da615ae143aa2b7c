// The inbox's door into matching: the matching window. Marking a whole statement matched is
// the match links' (classic/match_links.cpp).
#include "classic/matching.h"

#include <string>

#include "host/formlib.h"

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
