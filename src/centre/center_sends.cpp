// The console's Send and Web Connect of a bank: each opens the centre's window data of the bank
// on a headless centre form, its outbox built as the user's centre builds it, and goes online
// with that outbox as the centre's own buttons do.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/win.h"

#include "base/boundary.h"
#include "centre/center_lists.h"
#include "centre/center_state.h"
#include "connect/direct_connect_controller.h"
#include "connect/online_manager.h"
#include "connect/recovery.h"
#include "connect/web_connect_controller.h"
#include "lxonline/entry_points.h"
#include "payments/outbox_items.h"

extern "C" LX_EXPORT int32_t LXBSendToBank(const char* bankName, LXBSendItemProc proc,
                                           void* context, char* result, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBSendToBank", int32_t{0}, [&]() -> int32_t {
    CopyOutText(result, size, "");
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    uint32_t bid = bankName ? EBCache::MapBankNameToBID(bankName) : 0;
    if (!manager || !manager->GetSession() || bid == 0) return -1;
    LXOnlineBanking::SetBID(bid);
    // The centre's window data on a headless centre form, which goes with the send.
    std::unique_ptr<OnlineBankingType> data = OLBOpenBankOutbox(bankName);
    if (!data) return -1;
    HWND form = data->m_form;
    for (size_t i = 0; proc && i < data->m_outbox->Count(); ++i) {
      auto* item = static_cast<OutboxListItem*>(data->m_outbox->At(i));
      char text[kOutboxListTextSize] = {};
      item->GetListText(text);
      proc(context, text, item->GetItemKind(), item->IsSelected() ? 1 : 0);
    }
    manager->GetSession()->ClearLastRun();
    bool sent = DirectConnectController::GoOnline(*data->m_outbox, *data->m_bankContext);
    TakeRecoveryReport();  // a completed recovery is the last run, whose summary tells it
    const LXBSession::LastRun& run = manager->GetSession()->GetLastRun();
    std::string text = sent || run.errorText.empty() ? run.summaryText : run.errorText;
    CopyOutText(result, size, text);
    // Taking exclusive use in multi-user mode closes every window, this one too.
    if (FormWinIsOpen(form)) FormWinClose(form);
    data.reset();
    return sent ? 1 : 0;
  });
}

extern "C" LX_EXPORT int32_t LXBWebConnectGoOnline(const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXBWebConnectGoOnline", int32_t{-1}, [&]() -> int32_t {
    uint32_t bid = bankName ? EBCache::MapBankNameToBID(bankName) : 0;
    if (!ModuleOnlineManager() || bid == 0) return -1;
    LXOnlineBanking::SetBID(bid);
    std::unique_ptr<OnlineBankingType> data = OLBOpenBankOutbox(bankName);
    if (!data) return -1;
    HWND form = data->m_form;
    bool opened = WebConnectController::GoOnline(*data->m_outbox, bankName);
    if (FormWinIsOpen(form)) FormWinClose(form);
    return opened ? 1 : 0;
  });
}
