// "download_transactions". An account that is not online yet, or a call without a bank,
// leads to the sign-up; the statement download itself goes through the going-online
// controllers.
#include "connect/download_command.h"

#include "classic/center_state.h"
#include "classic/signup.h"
#include "core/log.h"

// Decides what a download request leads to. Execute prefers an account argument and accepts it
// only if it is valid, visible and of a downloadable type; without one it turns to the bank
// identifier. Either path can end in the sign-up.
bool IsDownloadAccountType(const CAccnt& account) {
  short type = account.GetType();
  return type == kAccntTypeBank || type == kAccntTypeCreditCard ||
         type == kAccntTypeOtherCurrentLiability;
}

// Answers 1 for an unsuitable account and 0 otherwise. An "Account" element that is not an account
// is refused too, without trying "BID".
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
    OLSignUpOnlineBanking(1, 1, account.GetType() == kAccntTypeCreditCard ? 1 : 3, 0, 0);
    return;
  }
  LogProgress(LX_HERE, "OLB::download_transactions: statement of account %d requested",
              account.GetRecNum());
}

void CDownloadTransactionsCmd::ExecuteForBID(const CArguments& args) {
  // Reset first, so a call without a bank does not leave an earlier one advised. A "BID" of 0
  // counts as none.
  LXOnlineBanking::ResetAdviseBID();
  int32_t bid = 0;
  if (args.GetInt("BID", bid) && bid != 0) {
    LXOnlineBanking::SetAdviseBID(static_cast<uint32_t>(bid));
    return;
  }
  OLSignUpOnlineBanking(1, 1, 1, 0, 0);
}
