// The engine's downloaded-transaction objects, its exact decimals and its OFX data-object
// factory, with the class factory's defaults for them: the engine's own objects keep what a
// statement said and store nothing, so without a host nothing is written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/olengine/values.h"

namespace {

// Leading zeros count toward this cap too. A number of 36 digits is below 10^36, so Mul10InPlace
// can still scale it once before it reports too large.
constexpr int kMaxDigits = 36;

// 10^37: a value this large no longer takes another digit within 128 bits' reach.
constexpr __int128 Limit() {
  __int128 limit = 1;
  for (int i = 0; i < kMaxDigits + 1; ++i) limit *= 10;
  return limit;
}

__int128 Magnitude(__int128 value) { return value < 0 ? -value : value; }

std::string DateText(const OEDateTime& date) {
  if (!date.IsValid()) return "none";
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(),
                date.GetDay());
  return text;
}

// The number as text with its decimals ("-12.30"); "too large" when it is.
std::string NumberText(const OEPrecisionInteger& number) {
  // Div10 changes the number in place, so the caller's number is spared by working on a copy.
  OEPrecisionInteger copy = number;
  int16_t decimals = copy.GetDecimals();
  int64_t value = 0;
  // 12345678901234567890 with 2 decimals is past int64; one Div10 leaves 1234567890123456789 with
  // 1 decimal, printed as 123456789012345678.9. A number marked too large never fits, so it runs
  // out of decimals and ends as "too large".
  while (!copy.FitInASInt64(&value) && decimals > 0) {
    copy.Div10();  // a value this long loses its last digits, never its size
    --decimals;
  }
  if (!copy.FitInASInt64(&value)) return "too large";
  // Negating as unsigned also covers INT64_MIN, whose magnitude no int64_t can hold.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    // Zeros are put in front until one digit stands before the point: -5 with 2 decimals becomes
    // "005", then "0.05", then "-0.05".
    if (digits.size() <= static_cast<size_t>(decimals))
      digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
  }
  return (value < 0 ? "-" : "") + digits;
}

}  // namespace

// ---- exact decimals ----------------------------------------------------------------------

OEPrecisionInteger::OEPrecisionInteger(int64_t value, int16_t decimals)
    : m_value(value), m_decimals(decimals < 0 ? int16_t{0} : decimals) {}

// Reads an optional sign, digits and at most one separator, point or comma; anything else is
// refused, so "1,234.56" fails at its second separator. The number is reset first, so a refused
// text leaves the default value, not the old one.
bool OEPrecisionInteger::SetFromString(const char* text) {
  *this = OEPrecisionInteger();
  if (!text) return false;
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  __int128 value = 0;
  int digits = 0;
  int16_t decimals = 0;
  bool separated = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++digits > kMaxDigits) return false;
      value = value * 10 + (*p - '0');
      if (separated) ++decimals;
    } else if ((*p == '.' || *p == ',') && !separated) {
      separated = true;
    } else {
      return false;
    }
  }
  // A lone sign or separator is no number, while "12." and ".5" both pass.
  if (digits == 0) return false;
  m_value = negative ? -value : value;
  m_decimals = decimals;
  return true;
}

void OEPrecisionInteger::Div10() {
  m_value /= 10;  // toward zero
  if (m_decimals > 0) --m_decimals;
}

// Rounds halves away from zero, or scales up when there are too few decimals. 12.345 to 2
// decimals: (12345 + 5) / 10 = 1235, so 12.35; -12.345 gives -12.35.
void OEPrecisionInteger::RoundToDecimals(int16_t decimals) {
  if (decimals < 0) decimals = 0;
  while (m_decimals < decimals) Mul10InPlace();
  // A number that grew too large while scaling keeps its mark, and its digits are not used
  // further.
  if (m_decimals == decimals || m_tooLarge) {
    m_decimals = decimals;
    return;
  }
  __int128 divisor = 1;
  for (int16_t i = decimals; i < m_decimals; ++i) {
    divisor *= 10;
    // The loop stops at 10^38, which still fits in 128 bits; one more factor of ten would
    // overflow.
    if (divisor > Limit()) break;  // every digit left goes: the value rounds to 0
  }
  // Half the divisor is added to the magnitude, since adding it to a negative value would pull
  // -12345 to -1234.
  __int128 magnitude = (Magnitude(m_value) + divisor / 2) / divisor;
  m_value = m_value < 0 ? -magnitude : magnitude;
  m_decimals = decimals;
}

bool OEPrecisionInteger::ToCents(int64_t* cents) const {
  OEPrecisionInteger rounded = *this;
  rounded.RoundToDecimals(2);
  return rounded.FitInASInt64(cents);
}

// The decimals go up even when the value cannot, because the loop in RoundToDecimals ends only
// when they reach its target.
void OEPrecisionInteger::Mul10InPlace() {
  if (Magnitude(m_value) >= Limit() / 10) {
    m_tooLarge = true;
  } else {
    m_value *= 10;
  }
  ++m_decimals;
}

// Gives the scaled integer without regard to the decimals: 12.30 gives 1230. A null pointer just
// asks whether it fits.
bool OEPrecisionInteger::FitInASLong(int32_t* value) const {
  if (m_tooLarge || m_value < INT32_MIN || m_value > INT32_MAX) return false;
  if (value) *value = static_cast<int32_t>(m_value);
  return true;
}

bool OEPrecisionInteger::FitInASInt64(int64_t* value) const {
  if (m_tooLarge || m_value < INT64_MIN || m_value > INT64_MAX) return false;
  if (value) *value = static_cast<int64_t>(m_value);
  return true;
}

// ---- transactions and lists ----------------------------------------------------------------

void BankTrans::Assign(const OEBankStatementTx& delivered) {
  // Only the delivered part is overwritten; account, statement id, sequence number and debit flag
  // stay, so whoever reuses the object must set them again.
  static_cast<OEBankStatementTx&>(*this) = delivered;
  // The bank's text keeps all its decimals; if it cannot be read, the cents stand in, 1230
  // becoming 12.30.
  if (!m_amount.SetFromString(delivered.amount.c_str()))
    m_amount = OEPrecisionInteger(delivered.amountCents, 2);
}

// Keeps the exact amount, the cents and the text in step. The cents are rounded and become 0 when
// they do not fit.
void BankTrans::SetTxAmount(const OEPrecisionInteger& txAmount) {
  m_amount = txAmount;
  int64_t value = 0;
  amountCents = txAmount.ToCents(&value) ? value : 0;
  amount = NumberText(txAmount);
}

// Returns 1 when something was written, 0 for a null io or a failed write. The length is capped at
// 32767 so that it stays positive as a short.
short BankTrans::Dump(AppIO* io) {
  if (!io) return 0;
  std::string text = "Posted: " + DateText(posted) + ", User: " + DateText(user) +
                     ", Amount: " + NumberText(m_amount) + ", Type: " + std::to_string(trnType) +
                     ", Check: " + checkNum + ", Name: " + name + ", FITID: " + fitId +
                     ", SIC: " + sic + ", Memo: " + memo +
                     ", Sequence: " + std::to_string(m_seqNumber) + ", " +
                     (m_debit ? "debit" : "credit") + ", ";
  // The text goes out with its terminator, as the engine's dumps write each piece.
  return io->Write(reinterpret_cast<unsigned char*>(text.data()), 1,
                   static_cast<short>(std::min<size_t>(text.size() + 1, 32767))) > 0
             ? 1
             : 0;
}

BankTrans* BankTransList::NewTransaction() { return EngineClasses().NewBankTrans(-1); }

void BankTransList::AppendTrans(BankTrans* trans) {
  if (trans) m_transactions.emplace_back(trans);
}

// Version 0 means the factory's own version. The object is a BankTrans behind its base type, which
// StatementRows relies on when it casts it back.
OEBankStatementTx* OEDataObjFactory::NewBankStatementTx(uint16_t version) {
  auto trans = std::make_unique<BankTrans>(-1);
  trans->SetMsgSetVersion(version ? version : m_version);
  return trans.release();  // from here the caller owns it
}

// Gives null when memory runs out, where NewBankStatementTx throws instead.
OEExtendedPayment* OEDataObjFactory::NewExtendedPayment() {
  return new (std::nothrow) OEExtendedPayment();
}

OEExtendedPaymentInvoice* OEDataObjFactory::NewExtendedPaymentInvoice() {
  return new (std::nothrow) OEExtendedPaymentInvoice();
}

OEInvoice* OEDataObjFactory::NewInvoice() { return new (std::nothrow) OEInvoice(); }

OEDiscount* OEDataObjFactory::NewDiscount() { return new (std::nothrow) OEDiscount(); }

OEDataObjFactory* OEDataObj::GetFactory() { return EngineClasses().GetOEDataObjFactory(1); }

// ---- the class factory's defaults -------------------------------------------------------------

BankTrans* AppClass::NewBankTrans(int recordNumber) { return new BankTrans(recordNumber); }

BankTransList* AppClass::NewBankTransList(int accountRef) { return new BankTransList(accountRef); }

OEDataObjFactory* AppClass::NewOEDataObjFactory(unsigned short version) {
  return new OlDataObjFactory(version ? version : 1);
}

// The version is ignored and every call returns the same object, so callers must not delete it.
OEDataObjFactory* AppClass::GetOEDataObjFactory(unsigned short /*version*/) {
  static OlDataObjFactory engineFactory(1);  // the engine's own, lent for the process
  return &engineFactory;
}
