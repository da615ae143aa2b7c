// The online banking centre's bank-feed account records.
#include "bankfeeds/model/center_data.h"

void COLBCenterData::AddOrUpdateIdxAccount(const COLBIdxAccountItem& item) {
  for (COLBIdxAccountItem& held : m_idxAccounts) {
    if (held.accountId != item.accountId) continue;
    held = item;
    return;
  }
  m_idxAccounts.push_back(item);
}
