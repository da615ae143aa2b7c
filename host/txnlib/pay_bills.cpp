// The Pay Bills window of the headless host: the open bills as a pick list, and the chosen one
// paid by a bill-payment check recorded through the transaction library.
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/txnlib.h"

namespace {

constexpr int32_t kPayBillsForm = 2110;
constexpr int32_t kPayBillsText = 2111;
constexpr int32_t kPayBillsList = 2112;

struct OpenBill {
  uint32_t target = 0;
  int32_t transaction = 0;
  int32_t vendor = 0;
  BalType open;
};

// An invalid vendor means no filter by vendor. FindTargs gives targets, and those at index 0 are
// taken, so that a bill of several lines is listed once, under its first target, the one
// OpenTargetBalance answers for.
std::vector<OpenBill> OpenBills(const CName& vendor) {
  std::vector<OpenBill> bills;
  TargCriteria criteria;
  criteria.views = {kTxnViewBill};
  for (uint32_t id : FindTargs(criteria)) {
    TargType bill;
    if (!bill.ReadThis(id) || bill.GetIndex() != 0) continue;
    if (vendor.IsValid() && bill.GetName() != vendor.GetRecNum()) continue;
    BalType open = OpenTargetBalance(id, 1);
    // Paid in full: a bill of 100.00 with 100.00 applied to it has an empty balance and is left
    // out.
    if (open.IsEmpty()) continue;
    bills.push_back({id, bill.GetTransNum(), bill.GetName(), open});
  }
  return bills;
}

struct FreePickList {
  void operator()(PickList* list) const { PickListDelete(list); }
};

// The window's line above the bills (its reference value) is set when it opens.
long PayBillsProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event == kFormEventInit)
    FormMgrSetObjTitle(form, kPayBillsText, static_cast<const char*>(FormWinGetRefCon(form)));
  return 0;
}

// The check for the bill: false when the library refuses any part of it.
bool PayBill(const OpenBill& bill, DateType32 date, const CAccnt& account, const char* number) {
  // The steps depend on their order: SetName loads the vendor's open bills as lines, and
  // FindBillLine can find the bill among them after that. An early return releases the half-made
  // check.
  CTransaction* made = nullptr;
  TXNConfirm confirm;
  if (CBillPmtCheck::Create(&confirm, &made, kTxnFeatureRegister) < 0 || !made) return false;
  std::unique_ptr<CTransaction, void (*)(CTransaction*)> check(
      made, [](CTransaction* t) { t->Release(); });
  auto* payment = static_cast<CBillPmtCheck*>(check.get());
  const CBFunctor0 none;
  CName vendor(bill.vendor);
  if (payment->SetName(vendor, none) < 0 || payment->SetAccount(account, none) < 0 ||
      payment->SetDate(date, none) < 0)
    return false;
  if (number && *number && payment->SetNumber(number) < 0) return false;
  CTxnLine* line = payment->FindBillLine(bill.transaction);
  // The balance is read again when SetName loads the bills, so an amount above what is open by now
  // is refused here: 100.00 was listed, 60.00 is left, no check is recorded. SetPayBillPayment
  // drops the sign.
  if (!line || payment->SetPayBillPayment(line, BalNegate(bill.open), false) < 0) return false;
  // A check dated in the closed period is asked about, as the register asks.
  DateType32 closing = PrefGetPrefHandle()->GetCurrentClosingDate();
  // Below 1 takes in the closing date itself.
  bool closed = !closing.IsNull() && DateCompare(date, closing) < 1;
  // The question about the closed period is put here; save validates again without it, so the user
  // is asked once.
  return payment->ValidateForRecord(1, closed) >= 0 && payment->save(1) >= 0;
}

}  // namespace

// Gives 1 once the check is recorded and 0 otherwise. Leaving the form without OK is silent; no
// open bills and a refused payment each show a message.
short DoPayBill(DateType32 date, const CAccnt& account, const char* number, const CName& vendor) {
  if (!account.IsValid()) return 0;
  std::vector<OpenBill> bills = OpenBills(vendor);
  if (bills.empty()) {
    std::string text = "There are no open bills";
    if (vendor.IsValid()) text += std::string(" from ") + vendor.GetName().c_str();
    MessageContextContainer::InfoMsgTextO("Pay Bills", (text + " to pay.").c_str());
    return 0;
  }
  std::unique_ptr<PickList, FreePickList> list(PickListNew());
  if (!list) return 0;
  for (size_t i = 0; i < bills.size(); ++i) {
    char due[kDateTextSize] = {};
    char amount[kMoneyTextSize] = {};
    TargType bill;
    bill.ReadThis(bills[i].target);
    DateToString(due, bill.GetDate(), 2);
    Money2Str(amount, bills[i].open, 0);
    std::string text = std::string(due) + "  " + CName(bills[i].vendor).GetName().c_str() + "  " +
                       amount + " open";
    // Items are numbered from 1, so the choice 3 is bills[2]; the range test after the form keeps
    // that subtraction inside the vector.
    PickListAddItem(list.get(), static_cast<int32_t>(i + 1), text.c_str());
  }
  std::string text = std::string("Paid from ") + account.GetName().c_str();
  if (number && *number) text += std::string(" by check ") + number;
  int32_t chosen = 1;
  short result = 0;
  // text goes in as the form's reference value for PayBillsProc, so it has to outlive this call.
  FormWinCreate(GetLXWinInstance(), kPayBillsForm, PayBillsProc, text.data(), nullptr, nullptr,
                true, &result, {{kBindPickList, kPayBillsList, &chosen, 4, list.get()}});
  if (result != kFormObjOK || chosen < 1 || static_cast<size_t>(chosen) > bills.size()) return 0;
  if (PayBill(bills[static_cast<size_t>(chosen - 1)], date, account, number)) return 1;
  MessageContextContainer::InfoMsgTextO("Pay Bills", "The bill could not be paid.");
  return 0;
}
