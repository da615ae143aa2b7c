// The register's table of transaction states (reg_trans_state), one row per transaction that
// has a delivery date, a status or a memo to transmit.
#include "trancore/trans_state.h"

#include <sqlite3.h>

#include "company/company_file.h"

TransState ReadTransState(int32_t number) {
  TransState state;
  if (number <= 0 || !Company::Db()) return state;
  Company::Stmt q(
      "SELECT delivery_date, status, transmit_memo FROM reg_trans_state WHERE number = ?");
  q.Bind(1, number);
  if (q.Step() != SQLITE_ROW) return state;
  state.deliveryDate = DateType32::FromValue(static_cast<uint32_t>(q.Int(0)));
  state.status = static_cast<int32_t>(q.Int(1));
  state.transmitMemo = q.Int(2) ? 1 : 0;
  return state;
}

bool WriteTransState(int32_t number, const TransState& state) {
  if (state.deliveryDate.IsNull() && state.status == 0 && state.transmitMemo == 0)
    return DeleteTransState(number);
  Company::Stmt w(
      "INSERT INTO reg_trans_state(number, delivery_date, status, transmit_memo) "
      "VALUES(?, ?, ?, ?) ON CONFLICT(number) DO UPDATE SET delivery_date = "
      "excluded.delivery_date, status = excluded.status, transmit_memo = excluded.transmit_memo");
  w.Bind(1, number).Bind(2, state.deliveryDate.GetValue()).Bind(3, state.status);
  w.Bind(4, state.transmitMemo);
  return w.Run();
}

bool DeleteTransState(int32_t number) {
  Company::Stmt d("DELETE FROM reg_trans_state WHERE number = ?");
  d.Bind(1, number);
  return d.Run();
}
