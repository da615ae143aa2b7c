// Whether a payment inquiry may be made about a register transaction: only a bill payment the
// bank already has, paid from an account set up for online bill payment. The user hears the
// host's reason for any other.
#include <cstring>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "base/log.h"
#include "centre/data/center_data_provider.h"

namespace {

// The host's warnings and its list of texts with the account's name.
constexpr int32_t kWarnNotBillPayment = 786;
constexpr int32_t kWarnNotSentYet = 787;
constexpr int32_t kWarnNotOnline = 809;
constexpr short kHostTexts = 2000;
constexpr short kTextNotBillPayAccount = 810;
constexpr size_t kWarningSize = 512;

void WarnAccountNotBillPay(const CAccnt& account) {
  Util::TString text = GetIndString(GetLXWinInstance(), kHostTexts, kTextNotBillPayAccount);
  if (text.IsEmpty()) {
    LXWarnMsgO(kTextNotBillPayAccount);
    return;
  }
  char warning[kWarningSize] = {};
  std::strncpy(warning, text.c_str(), sizeof warning - 1);
  ParamString(warning, sizeof warning, account.GetName().c_str());
  LXWarnMsgO(nullptr, LX_HERE, warning, false);
}

}  // namespace

unsigned char COLBCenterDataProvider::TxnCanSendInquiry(const TargType& payment) {
  int32_t type = payment.GetType();
  if (type != kViewBillPayment && type != kViewOnlineBillPayment) {
    LXWarnMsgO(kWarnNotBillPayment);
    return 0;
  }
  switch (payment.GetOnlineState()) {
    case kOnlineStateNone:
      LXWarnMsgO(kWarnNotOnline);
      return 0;
    case kOnlineStateToSend:
      LXWarnMsgO(kWarnNotSentYet);
      return 0;
    case kOnlineStateSent: {
      CAccnt account(payment.GetAccnt());
      if (IsAccntPOL(account)) return 1;
      WarnAccountNotBillPay(account);
      return 0;
    }
    default:
      return 0;
  }
}
