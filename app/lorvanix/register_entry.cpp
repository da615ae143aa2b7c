// Register transactions recorded at the console, and the online accounts of a bank.
#include "register_entry.h"

#include <memory>

#include "host/listlib.h"

#include "console.h"

// The edit buffer is released by FreeTEdit on every return path, so the first target is copied out
// before the buffer goes.
TargType RecordTransaction(int32_t view, DateType32 date, const std::vector<TargType>& lines) {
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  if (!edit) return TargType();
  edit->SetView(view);
  edit->SetDate(date);
  if (!edit->SetTotTargets(static_cast<short>(lines.size()))) return TargType();
  for (size_t i = 0; i < lines.size(); ++i) *edit->GetTarget(static_cast<short>(i)) = lines[i];
  if (!TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr)) return TargType();
  return *edit->GetTrans()->GetTargetByIndex(0);
}

// A name match is not enough: the account must also be valid, enabled for online use and held at
// the bank with this bid.
int32_t OnlineAccountAtBank(const std::string& name, uint32_t bid, bool billPay) {
  int32_t recNum = FindAccountNamed(name);
  if (!recNum) return 0;
  CAccnt account(recNum, 1);
  if (!account.IsValid() || !account.GetOnlineEnabled() || account.GetOnlineBankID() != bid)
    return 0;
  if (billPay && !account.GetOnlineBillPmt()) return 0;
  return recNum;
}

int32_t FirstBillPayAccount(uint32_t bid) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum, 1);
    // These are the conditions OnlineAccountAtBank applies with billPay set, so both agree on
    // which accounts can pay.
    if (account.IsValid() && account.GetOnlineEnabled() && account.GetOnlineBankID() == bid &&
        account.GetOnlineBillPmt())
      return recNum;
  }
  return 0;
}

uint32_t PaymentLineOf(const std::string& transaction) {
  // Digits only and at most nine of them, so std::stoi can't throw: 999999999 still fits a 32-bit
  // int, while "12a", "-5" or ten digits answer 0.
  if (transaction.empty() || transaction.size() > 9 ||
      transaction.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  TransTag trans;
  if (trans.ReadTrans(std::stoi(transaction), 0, 0) != 1) return 0;
  for (short i = 0; i < trans.GetNumTargets(); ++i) {
    TargType* line = trans.GetTargetByIndex(i);
    // Either view counts as a payment, and the first match in target order wins.
    if (line && (line->GetType() == kViewBillPayment || line->GetType() == kViewOnlineBillPayment))
      return line->GetThisTarg();
  }
  return 0;
}
