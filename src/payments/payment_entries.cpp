// The console host's doors into the alerts and the payment-date rules.
#include <cstring>
#include <memory>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/toollib/dates.h"

#include "base/boundary.h"
#include "lxonline/entry_points.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/online_payment.h"
#include "payments/payment_dates.h"

extern "C" LX_EXPORT int32_t LXBListAlerts(const char* bankName, LXBAlertProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBListAlerts", int32_t{-1}, [&]() -> int32_t {
    // Here 0 stands for every bank, so a name that maps to 0 has to end the call, or an unknown
    // bank would list all the alerts.
    uint32_t bid = 0;
    if (bankName && *bankName) {
      bid = EBCache::MapBankNameToBID(bankName);
      if (bid == 0) return -1;
    }
    // A list of its own: the online manager's alerts stay as the inboxes hold them.
    OLBAlerts reader;
    reader.LoadStoredAlerts();
    const OLBAlertList& list = reader.GetAlertList();
    int32_t listed = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
      const OLBAlert* alert = list.At(i);
      if (bid && alert->GetBankId() != bid) continue;
      // A null proc makes the call a plain count. reader ends with this call, so proc has to copy
      // any text it wants to keep.
      if (proc)
        proc(context, alert->GetKind(), alert->GetBankId(), alert->GetDate().GetValue(),
             alert->GetTitle().c_str(), alert->GetText().c_str(), alert->GetState(),
             alert->IsResolved() ? 1 : 0);
      ++listed;
    }
    return listed;
  });
}

extern "C" LX_EXPORT int32_t LXBPaymentDates(int32_t accountRecNum, int32_t payeeRecNum,
                                             uint32_t date, int32_t asProcessDate,
                                             int32_t showWarnings, LXBPaymentDatesTag* out) {
  return Guarded(LX_HERE, "OLB::LXBPaymentDates", int32_t{-1}, [&]() -> int32_t {
    if (!out) return -1;
    // Cleared before the checks below, so a refused account or payee leaves zeros in out, and lead
    // days that are not found read as 0.
    std::memset(out, 0, sizeof *out);
    OnlineDateVerifyData data;
    data.account = CAccnt(accountRecNum, 1);
    if (!data.account.IsValid() || data.account.GetOnlineBankID() == 0) return -1;
    if (payeeRecNum > 0) {
      data.payee = CName(payeeRecNum);
      if (!data.payee.IsValid()) return -2;
    } else {
      // A record number of 0 or less means no payee, and the rules then run with an empty CName.
      data.ignorePayee = 1;
    }
    data.showWarnings = showWarnings ? 1 : 0;
    DateType32 asked = DateType32::FromValue(date);
    if (asProcessDate) {
      // A model without processing-date rules of its own keeps the date asked.
      data.processDate = asked;
      data.validProcessDate = asked;
      ValidateProcessDate(&data);
    } else {
      data.deliveryDate = asked;
      ValidateDeliveryDate(&data);
    }
    out->model = OnlinePayment::GetPaymentDateModel(data.account.GetOnlineBankID());
    out->leadDaysFound =
        ReadPayeeLeadDays(data.payee, data.account, out->daysWith, out->daysToPay) ? 1 : 0;
    out->processDate = data.validProcessDate.GetValue();
    out->deliveryDate = data.validDeliveryDate.GetValue();
    return 0;
  });
}

extern "C" LX_EXPORT void LXBNotePaymentModelChange(uint32_t bid, int32_t oldModel,
                                                    int32_t newModel) {
  GuardedVoid(LX_HERE, "OLB::LXBNotePaymentModelChange", [&] {
    // The enum has int32_t as its fixed underlying type, so any number converts; one outside the
    // known models is passed on unchanged.
    OnlinePayment::WarnUserOfPaymentModelChange(bid, static_cast<PmtDateModel>(oldModel),
                                                static_cast<PmtDateModel>(newModel));
  });
}

extern "C" LX_EXPORT int32_t LXBHandleAlert(const char* bankName, int32_t position) {
  return Guarded(LX_HERE, "OLB::LXBHandleAlert", int32_t{-1}, [&]() -> int32_t {
    OLBAlerts* manager = ModuleAlerts();
    if (!manager || position < 1) return -1;
    uint32_t bid = 0;
    if (bankName && *bankName) {
      bid = EBCache::MapBankNameToBID(bankName);
      if (bid == 0) return -1;
    }
    // Works on the module's own list, not on a separate reader as LXBListAlerts does, because a
    // resolved alert has to leave the shared list.
    manager->LoadStoredAlerts();
    OLBAlertList& list = manager->GetAlertList();
    OLBAlert* chosen = nullptr;
    // position counts from 1 and only over alerts of the bank asked for: with alerts of banks 7, 9
    // and 7 and bank 7 named, position 2 is the third alert. A position past the end leaves chosen
    // null and gives -1.
    int32_t seen = 0;
    for (size_t i = 0; i < list.Count() && !chosen; ++i)
      if (!bid || list.At(i)->GetBankId() == bid)
        if (++seen == position) chosen = list.At(i);
    if (!chosen) return -1;
    chosen->Display(0);
    // An alert left unresolved stays in the list and gives 0; 1 means it was removed.
    if (!chosen->IsResolved()) return 0;
    manager->RemoveAlert(chosen);  // its record goes with it
    return 1;
  });
}

extern "C" LX_EXPORT int32_t LXBMigrateBank(const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXBMigrateBank", int32_t{-1}, [&]() -> int32_t {
    OLBAlerts* manager = ModuleAlerts();
    uint32_t bid = bankName ? EBCache::MapBankNameToBID(bankName) : 0;
    if (!manager || bid == 0) return -1;
    manager->LoadStoredAlerts();
    OLBMigrationAlert* alert = FindMigrationAlert(bid);
    // An unprocessed migration alert is shown again rather than doubled. A new one is made only
    // when there is change information for the bank; change serves that test alone and is freed at
    // the end of the block.
    if (!alert || alert->IsProcessed()) {
      std::unique_ptr<SPChangeInfo> change(SPChangeInfo::FindSPChangeInfo(bid));
      if (!change) return -1;
      alert = new OLBMigrationAlert(bid, bankName, "", "", "", "");
      manager->AddAlert(alert, true);  // the alert list owns it from here
    }
    alert->Display(0);
    if (!alert->IsResolved()) return 0;
    manager->RemoveAlert(alert);
    return 1;
  });
}
