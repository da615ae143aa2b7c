// "download_transactions". An account that is not online yet, or a call without a bank,
// leads to the sign-up; the statement download itself goes through the going-online
// controllers, by Direct Connect or the bank's Web Connect page as the bank prefers.
#include "centre/download_command.h"

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/toollib/locks.h"

#include "centre/center_messages.h"
#include "centre/center_state.h"
#include "centre/signup.h"
#include "connect/direct_connect_controller.h"
#include "connect/web_connect_controller.h"
#include "payments/bank_internals.h"
#include "payments/outbox_items.h"

namespace {

constexpr int32_t kCentrePasses = 2;
constexpr OLInterviewFIUseCase kUseCaseCard = 1;
constexpr OLInterviewFIUseCase kUseCaseBank = 3;

void DeleteOutboxItem(void* item) { delete static_cast<OutboxListItem*>(item); }

}  // namespace

bool IsDownloadAccountType(const CAccnt& account) {
  short type = account.GetType();
  return type == kAccntTypeBank || type == kAccntTypeCreditCard ||
         type == kAccntTypeOtherCurrentLiability;
}

bool SendByWebConnect(OLBItemList& outbox, BankInternals& bank) {
  return WebConnectController::GoOnline(outbox, bank.GetBankName());
}

long CDownloadTransactionsCmd::Execute(const CArguments& args, const LXCommandMap* /*map*/) {
  if (CAbstractEdListElement* element = args.GetEdListElem("Account")) {
    auto* account = dynamic_cast<CAccnt*>(element);
    if (!account || !account->IsValid() || account->GetDeleted() || account->GetIsHidden() ||
        !IsDownloadAccountType(*account))
      return 1;
    ExecuteForAccount(*account);
    return 0;
  }
  ExecuteForBID(args);
  return 0;
}

void CDownloadTransactionsCmd::ExecuteForAccount(const CAccnt& account) {
  if (!account.GetOnlineEnabled(false)) {
    OLSignUpOnlineBanking(
        1, 1, account.GetType() == kAccntTypeCreditCard ? kUseCaseCard : kUseCaseBank, 0, 0);
    return;
  }
  BankInternals bank;
  if (const char* name = EBCache::MapBIDToBankName(account.GetOnlineBankID()))
    bank.SetBankName(name);
  OLBItemList outbox;
  auto* item = new StmtOutboxListItem(account);
  LockReturnInfoType lock;
  if (item->AcquireLock(&lock)) {
    item->ToggleSelected();
    outbox.Add(item, DeleteOutboxItem);
  } else {
    delete item;  // the send finds nothing ticked and says so
  }
  if (EBCache::IsWebConnectPreferred(account.GetRecNum()) || IsWebConnectMode()) {
    SendByWebConnect(outbox, bank);
  } else {
    DirectConnectController::GoOnline(outbox, bank);
  }
}

void CDownloadTransactionsCmd::ExecuteForBID(const CArguments& args) {
  LXOnlineBanking::ResetAdviseBID();
  int32_t bid = 0;
  if (args.GetInt("BID", bid) && bid != 0) {
    LXOnlineBanking::SetAdviseBID(static_cast<uint32_t>(bid));
    new DelayedOLBCEntry(kCentrePasses);  // posted by its construction; the host frees it
    return;
  }
  OLSignUpOnlineBanking(1, 1, kUseCaseCard, 0, 0);
}
