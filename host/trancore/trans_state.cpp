// The register's tables of transaction states: reg_trans_state, one row per transaction that
// has a delivery date, a status or a memo to transmit; reg_trans_print, the checks still to be
// printed; reg_target_class, the lines that have a class.
#include "trancore/trans_state.h"

#include <sqlite3.h>

#include "company/company_file.h"

namespace {

// Gathers what three tables hold about a transaction into one TransState and spreads it out again.
// Missing rows carry meaning: no print row means nothing to print, no class row means class 0.
// Writing replaces what was stored rather than merging with it. The functions open no write
// transaction themselves and stop at the first failed statement, so a false result can leave
// earlier statements done for the caller to undo.
void ReadExtras(int32_t number, TransState& state) {
  Company::Stmt print("SELECT 1 FROM reg_trans_print WHERE number = ?");
  print.Bind(1, number);
  state.toBePrinted = print.Step() == SQLITE_ROW;
  Company::Stmt classes("SELECT idx, class FROM reg_target_class WHERE trans = ? ORDER BY idx");
  classes.Bind(1, number);
  while (classes.Step() == SQLITE_ROW) {
    auto idx = static_cast<size_t>(classes.Int(0));
    if (idx >= 64) continue;  // no transaction has more lines
    // Gaps are filled with 0: rows for idx 0 and 3 alone give four entries, with 0 at 1 and 2.
    if (state.classes.size() <= idx) state.classes.resize(idx + 1, 0);
    state.classes[idx] = static_cast<int32_t>(classes.Int(1));
  }
}

bool DeleteExtras(int32_t number) {
  Company::Stmt print("DELETE FROM reg_trans_print WHERE number = ?");
  print.Bind(1, number);
  Company::Stmt classes("DELETE FROM reg_target_class WHERE trans = ?");
  classes.Bind(1, number);
  return print.Run() && classes.Run();
}

bool WriteExtras(int32_t number, const TransState& state) {
  // Old rows go first, so a cleared print flag or a removed class leaves nothing behind.
  if (!DeleteExtras(number)) return false;
  if (state.toBePrinted) {
    Company::Stmt print("INSERT INTO reg_trans_print(number) VALUES(?)");
    print.Bind(1, number);
    if (!print.Run()) return false;
  }
  for (size_t i = 0; i < state.classes.size(); ++i) {
    // Zeros are not stored, but i still counts them: {0, 7} writes one row with idx 1. Trailing
    // zeros are lost, so {7, 0} reads back as {7}.
    if (state.classes[i] == 0) continue;
    Company::Stmt w("INSERT INTO reg_target_class(trans, idx, class) VALUES(?, ?, ?)");
    w.Bind(1, number).Bind(2, static_cast<int64_t>(i)).Bind(3, state.classes[i]);
    if (!w.Run()) return false;
  }
  return true;
}

}  // namespace

TransState ReadTransState(int32_t number) {
  TransState state;
  if (number <= 0 || !Company::Db()) return state;
  Company::Stmt q(
      "SELECT delivery_date, status, transmit_memo FROM reg_trans_state WHERE number = ?");
  q.Bind(1, number);
  // Read before the early return below, since a transaction can have a print flag or classes
  // without a row in reg_trans_state.
  ReadExtras(number, state);
  if (q.Step() != SQLITE_ROW) return state;
  state.deliveryDate = DateType32::FromValue(static_cast<uint32_t>(q.Int(0)));
  state.status = static_cast<int32_t>(q.Int(1));
  state.transmitMemo = q.Int(2) ? 1 : 0;
  return state;
}

bool WriteTransState(int32_t number, const TransState& state) {
  if (!WriteExtras(number, state)) return false;
  // The print flag and classes are left out of this test because their own tables already hold
  // them.
  if (state.deliveryDate.IsNull() && state.status == 0 && state.transmitMemo == 0) {
    Company::Stmt d("DELETE FROM reg_trans_state WHERE number = ?");
    d.Bind(1, number);
    return d.Run();
  }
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
  return d.Run() && DeleteExtras(number);
}
