// The bills of a bill payment (reg_bill_details): what the pay-bills window linked to the
// payment, read back for the payment's voucher, and the credits it used marked as applied.
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/tranform.h"

#include "company/company_file.h"

namespace {

// A longer text is cut to size - 1 bytes so that the terminator fits: a 16-byte field takes 15.
// size must be at least 1, as size - 1 would wrap around at 0.
void CopyText(char* out, size_t size, const std::string& text) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The reverse of CopyText: strnlen stops at N, so a field filled to its last byte without a
// terminator is still read inside its bounds.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

BalType Amount(int64_t cents) { return cents == 0 ? BalType() : BalType::FromCents(cents); }

bool Stored(int32_t number) {
  Company::Stmt q("SELECT 1 FROM reg_trans WHERE number = ?");
  q.Bind(1, number);
  return q.Step() == SQLITE_ROW;
}

}  // namespace

// Returns 1 for a stored payment even when it has no detail rows; count is then 0. A null details
// also gives 1 and 0. count is the rows copied, at most max, so a count equal to max may leave
// rows unread.
short BuildBillPaymentDetail(int32_t number, BillDetailTag* details, short max, short* count,
                             int32_t /*view*/) {
  if (count) *count = 0;
  if (!Company::Db() || !Stored(number)) return 0;
  Company::Stmt q(
      "SELECT date, description, reference, bill_cents, discount_cents, paid_cents, other_cents, "
      "kind, invoice FROM reg_bill_details WHERE trans = ? ORDER BY idx");
  q.Bind(1, number);
  short n = 0;
  while (details && n < max && q.Step() == SQLITE_ROW) {
    BillDetailTag& d = details[n++];
    d = BillDetailTag();
    d.date = DateType32::FromValue(static_cast<uint32_t>(q.Int(0)));
    CopyText(d.description, sizeof d.description, q.Text(1));
    CopyText(d.reference, sizeof d.reference, q.Text(2));
    d.billAmount = Amount(q.Int(3));
    d.discount = Amount(q.Int(4));
    d.paidAmount = Amount(q.Int(5));
    d.otherAmount = Amount(q.Int(6));
    d.kind = static_cast<int32_t>(q.Int(7));
    CopyText(d.invoiceNumber, sizeof d.invoiceNumber, q.Text(8));
  }
  if (count) *count = n;
  return 1;
}

// targetId may be a line of the payment at another index too, since the rows are found by its
// transaction number.
void MarkBillCreditLinks(uint32_t targetId, void* /*reserved*/, int32_t /*view*/) {
  TargType target;
  if (!Company::Db() || !target.ReadThis(targetId)) return;
  CompanyWriteScope write;
  if (!write.Began()) return;
  Company::Stmt w("UPDATE reg_bill_details SET credit_linked = 1 WHERE trans = ? AND kind = ?");
  w.Bind(1, target.GetTransNum()).Bind(2, kBillDetailCredit);
  write.End(w.Run());
}

// Replaces the payment's rows as a whole, so count 0 clears them, and a credit_linked mark goes
// with the old rows: MarkBillCreditLinks has to come after this.
bool RecordBillPaymentDetail(int32_t number, const BillDetailTag* details, short count) {
  if (!Company::Db() || !Stored(number) || count < 0 || (count > 0 && !details)) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  Company::Stmt drop("DELETE FROM reg_bill_details WHERE trans = ?");
  drop.Bind(1, number);
  bool ok = drop.Run();
  for (short i = 0; ok && i < count; ++i) {
    const BillDetailTag& d = details[i];
    Company::Stmt w(
        "INSERT INTO reg_bill_details(trans, idx, date, description, reference, bill_cents, "
        "discount_cents, paid_cents, other_cents, kind, invoice) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)");
    // idx is the place in the array, which BuildBillPaymentDetail sorts by to give the same order
    // back.
    w.Bind(1, number).Bind(2, i).Bind(3, d.date.GetValue()).Bind(4, Field(d.description));
    w.Bind(5, Field(d.reference)).Bind(6, d.billAmount.ToCents()).Bind(7, d.discount.ToCents());
    w.Bind(8, d.paidAmount.ToCents()).Bind(9, d.otherAmount.ToCents()).Bind(10, d.kind);
    w.Bind(11, Field(d.invoiceNumber));
    ok = w.Run();
  }
  return write.End(ok) && ok;
}
