// The outbox's delayed lock messages, shown from the host's message queue.
#include "payments/outbox_messages.h"

#include "host/formlib.h"
#include "host/trancore.h"

#include "accounts/lock_manager.h"
#include "accounts/lock_messages.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

// This specialization defines the static list head and has to stand before the explicit
// instantiation below, which would otherwise instantiate the member first.
template <>
NotifyLinkedList* CNotify<CNotifyDataEdListElement>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataEdListElement>;

namespace {

constexpr LONG kAccountInUse = 24;
constexpr LONG kAccountChanged = 25;
constexpr LONG kAccountDeleted = 26;
constexpr LONG kTransactionChanged = 22;
constexpr LONG kTransactionDeleted = 23;
// These kinds are for ShowOnlineMessage only. NotifyAccount counts differently: a change is 1 here
// and 0 there, a deletion 2 here and 1 there.
constexpr int kKindChanged = 1;
constexpr int kKindDeleted = 2;
constexpr short kTitleDataInUse = 1;

// Tells the listeners of the account list about one account: kind 0 for a change, 1 for a
// deletion. The data lives on the stack, so its address is valid only until NotifyAll returns.
void NotifyAccount(const CAccnt& account, int32_t kind) {
  CNotifyDataEdListElement data(kListTypeAccounts, account.GetRecNum(), kind);
  CNotify<CNotifyDataEdListElement>::NotifyAll(&data);
}

}  // namespace

DelayedOutboxAccntLockedMsg::DelayedOutboxAccntLockedMsg(const LockReturnInfoType& result,
                                                         const CAccnt& account)
    : AppMsg(nullptr), m_result(result), m_account(account) {}

void DelayedOutboxAccntLockedMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayedOutboxAccntLockedMsg", [this] {
    // An account in use is only reported; a changed or deleted one is also announced to the
    // listeners, after the message. Other states show nothing.
    switch (m_result.lockState) {
      case kLockStateInUse:
        ShowOnlineInUseMessage(m_result, m_account.GetName().c_str(), kAccountInUse);
        break;
      case kLockStateChanged:
        ShowOnlineMessage(kAccountChanged, kKindChanged);
        NotifyAccount(m_account, 0);
        break;
      case kLockStateDeleted:
        ShowOnlineMessage(kAccountDeleted, kKindDeleted);
        NotifyAccount(m_account, 1);
        break;
      default:
        break;
    }
  });
}

void DelayedOutboxItemLockedMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayedOutboxItemLockedMsg", [this] {
    // A transaction in use has no case here, because ToggleSelected reports it through
    // DelayedTransInUseMsg.
    switch (m_result.lockState) {
      case kLockStateChanged:
        ShowOnlineMessage(kTransactionChanged, kKindChanged);
        PostMUTargChanged(m_transactionId, 0);
        break;
      case kLockStateDeleted:
        ShowOnlineMessage(kTransactionDeleted, kKindDeleted);
        PostMUTargDeleted(m_transactionId);
        break;
      default:
        break;
    }
  });
}

// The host's note of a transaction in use, in the manner of the account's (117/24).
void DelayedTransInUseMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayedTransInUseMsg", [this] {
    MU_Message message;
    message.SetInstance(GetOnlineInstance());
    message.SetResGroup(StringList::kMultiUserMessages);
    message.SetTitleRes(kTitleDataInUse);
    message.SetIconType(kMUIconNote);
    // An empty holder name still gives a full sentence, "Another user is currently editing this
    // transaction."
    std::string who = m_holder.empty() ? std::string("Another user") : m_holder;
    message.SetMessageString(
        (who + " is currently editing this transaction. You can not select it to send while it "
               "is in use.")
            .c_str());
    message.ShowMessage();
  });
}
