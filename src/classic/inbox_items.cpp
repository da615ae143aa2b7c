// The statement and alert items of the classic centre's inbox.
#include "classic/inbox_items.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/formlib.h"

#include "accounts/outbox_items.h"
#include "classic/center_lists.h"
#include "classic/center_state.h"
#include "core/log.h"
#include "core/module_queries.h"
#include "core/module_state.h"
#include "core/string_lists.h"
#include "payments/alerts.h"

namespace {

// Gives the classic inbox its rows for an account's statement and for an alert, and carries out
// opening and deleting them. An alert item borrows its alert, and View and Delete drop the pointer
// once the online manager has been asked to remove the alert. From then on the item shows empty
// text and ignores further calls.
constexpr short kEntryStatement = 130;
constexpr short kWarnCannotDelete = 68;

}  // namespace

void StmtInboxListItem::GetListText(char* out) {
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryStatement, m_account.GetName().c_str());
}

void StmtInboxListItem::View(int64_t /*argument*/) {
  LogProgress(LX_HERE, "OLB::StmtInboxListItem::View: account %d", m_account.GetRecNum());
}

void StmtInboxListItem::Delete() {
  LogProgress(LX_HERE, "OLB::StmtInboxListItem::Delete: account %d", m_account.GetRecNum());
}

void OLBAlertInboxListItem::GetListText(char* out) {
  if (!out) return;
  out[0] = '\0';
  if (!m_alert) return;
  std::string title = m_alert->GetTitle();
  // One byte is kept back for the terminator, so a longer title is cut to fit the row.
  size_t n = std::min(title.size(), kOutboxListTextSize - 1);
  std::memcpy(out, title.data(), n);
  out[n] = '\0';
}

void OLBAlertInboxListItem::View(int64_t argument) {
  if (!m_alert) return;
  m_alert->Display(argument);
  auto* data = reinterpret_cast<OnlineBankingType*>(argument);
  // Set before the test for a resolved alert, so merely showing one marks the inbox as changed.
  if (data) data->m_inboxChanged = 1;
  if (!m_alert->IsResolved()) return;
  if (LXBOnlineManager* manager = Module().onlineManager.get()) manager->RemoveAlertEx(m_alert, 1);
  // Cleared before the lists are rebuilt below, because the alert may no longer exist.
  m_alert = nullptr;
  // The open centre shows the alerts as they are now; this item goes with its list.
  if (HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, Module().instance)) {
    if (auto* shown = static_cast<OnlineBankingType*>(FormWinGetDataHandle(form))) {
      OLBBuildOutboxList(form, shown);
      OLBBuildInboxList(form, shown);
    }
  }
}

void OLBAlertInboxListItem::Delete() {
  if (!m_alert) return;
  // A forced item skips the question altogether; otherwise only the answer 1 allows deletion. A
  // refusal keeps the pointer, so the item stays usable.
  if (!m_forceDelete && m_alert->CanDelete() != 1) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnCannotDelete);
    return;
  }
  if (LXBOnlineManager* manager = Module().onlineManager.get()) manager->RemoveAlert(m_alert);
  m_alert = nullptr;
}
