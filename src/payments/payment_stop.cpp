// The console host's door to stopping a sent bill payment: the stop (a cancellation that goes
// to the bank with the next send) asked for after the checks the register makes, or a waiting
// one withdrawn again.
#include <cstring>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/trancore.h"

#include "base/boundary.h"
#include "lxonline/entry_points.h"
#include "payments/online_payment.h"

extern "C" LX_EXPORT int32_t LXBStopPayment(const char* bankName, uint32_t paymentId,
                                            int32_t withdraw) {
  return Guarded(LX_HERE, "OLB::LXBStopPayment", int32_t{-1}, [&]() -> int32_t {
    TargType payment;
    if (!OnlinePayment::ReadSentBillPayment(bankName, paymentId, payment)) return -2;
    OnlinePayment online(&payment);
    if (withdraw) {
      if (!online.IsStopPaymentPending()) return -3;
      online.UndoStopPayment();
      return online.IsStopPaymentPending() ? -1 : 2;
    }
    if (online.IsCanceledPayment()) return -4;
    int reason = 0;
    if (!online.CanStopPayeePayment(CName(payment.GetName()), &reason))
      return reason != 0 ? reason : -4;
    online.MakeStopPayment();
    // The engine keeps the request; one it did not keep was not written.
    return online.IsStopPaymentPending() ? 1 : -1;
  });
}
