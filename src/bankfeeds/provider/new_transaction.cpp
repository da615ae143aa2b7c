// The new-transaction record's setters: keys are checked against the front end's schemas of
// source, target and downloaded fields; amounts and dates are read as the host reads them.
#include "bankfeeds/provider/new_transaction.h"

#include <cstdint>

#include "host/utilcore/strings.h"

#include "bankfeeds/model/schema_registry.h"
#include "bankfeeds/provider/register_writer.h"

namespace {

bool Is(const Util::TString& key, const char* name) {
  return Util::CompareStrings(key.c_str(), name, 0) == Util::kEqual;
}

bool InSchema(int schema, const Util::TString& key) {
  return COLBDataCollectionSchema::GetInstance()->GetColumns(schema).Find(key.c_str()) != nullptr;
}

// A record number as the front end sends it: decimal digits, blanks around them allowed, at
// most the largest record number. Empty (no record, a new line) reads as 0; anything else
// ("abc", "-3", "4294967297") is refused, not taken for another record.
bool ReadRecNum(const char* text, int32_t& out) {
  while (*text == ' ' || *text == '\t') ++text;
  // The running value is at most INT32_MAX before each step, so 64 bits hold it times ten plus a
  // digit. "4294967297" passes nine digits as 429496729 and is refused at the tenth; in 32 bits it
  // would wrap round to 1.
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT32_MAX) return false;
  }
  while (*text == ' ' || *text == '\t') ++text;
  // Whatever follows the digits and blanks refuses the text, so "12 3" fails at the 3. The output
  // is written only past this point, and a refused text leaves the caller's number as it was.
  if (*text != '\0') return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

CNewLXTransaction::~CNewLXTransaction() {
  // Elements that hold a record give back what they hold before they go.
  if (m_sourceAccountElement && m_sourceAccountElement->IsValid())
    m_sourceAccountElement->ReleaseWriteLock();
  if (m_sourceNameElement && m_sourceNameElement->IsValid())
    m_sourceNameElement->ReleaseWriteLock();
  DeleteLines();
}

// Sets one field per call and answers 0 or the code of the refusal; a refused key, date or amount
// leaves the record unchanged. A key that is in the schema but has no branch below is accepted and
// ignored.
long CNewLXTransaction::SetSourceField(const Util::TString& accountName, const Util::TString& key,
                                       const Util::TString& value) {
  if (!InSchema(kSchemaSrcTransaction, key)) return kNewTxnSourceKeyUnknown;
  if (Is(key, "SrcDate")) {
    // Parsed into a local first, so an unreadable date can't disturb the one already held.
    DateType32 date;
    if (!StringToDateFormat(value.c_str(), &date, 0)) return kNewTxnDateUnreadable;
    m_date = date;
  } else if (Is(key, "SrcAmount")) {
    if (!COLBWorkFlowValidationRuleEngine::IsLegalAmount(value)) return kNewTxnAmountRefused;
    // String2Bal has no failure answer that is looked at here, so the text must pass IsLegalAmount
    // before it is converted.
    m_amount = String2Bal(COLBWorkFlowValidationRuleEngine::UngroupedAmount(value).c_str());
  } else if (Is(key, "SrcName")) {
    m_sourceName = value;
  } else if (Is(key, "SrcMemo")) {
    m_memo = value;
  } else if (Is(key, "SrcNumber")) {
    m_number = value;
  } else if (Is(key, "SrcAccount")) {
    // The account is the workflow's own, whatever the document says.
    m_sourceAccount = accountName;
  } else if (Is(key, "LXTransactionType")) {
    // No type text is refused here: the setter answers 0 whatever the look-up makes of it.
    COLBWorkFlowValidationRuleEngine::GetTransactionTypeCode(value.c_str(), m_type);
  } else if (Is(key, "SpecialInstructions/UseUncategorizedIncomeAccount")) {
    // The flag is only ever raised: any text other than TRUE leaves it as it stands, so a later
    // "FALSE" doesn't take back an earlier "TRUE". The expense flag works the same way.
    if (Util::CompareStrings(value.c_str(), "TRUE", 1) == Util::kEqual)
      m_useUncategorizedIncome = 1;
  } else if (Is(key, "SpecialInstructions/UseUncategorizedExpenseAccount")) {
    if (Util::CompareStrings(value.c_str(), "TRUE", 1) == Util::kEqual)
      m_useUncategorizedExpense = 1;
  }
  return 0;
}

// Has to run before SetTargetField, which never adds a line itself: after a count of 3, indexes 0
// to 2 are accepted and 3 is out of range. A second call discards the earlier lines with all their
// values, and relies on DeleteLines to empty the list before new ones are appended.
long CNewLXTransaction::ResetLines(size_t count) {
  DeleteLines();
  for (size_t i = 0; i < count; ++i) m_lines.push_back(std::make_unique<stNewTransactionLine>());
  return 0;
}

// The key is checked before the index, so an unknown key on a line that doesn't exist is reported
// as the key's error. As with the source fields, a refused value leaves the line unchanged.
long CNewLXTransaction::SetTargetField(size_t index, const Util::TString& key,
                                       const Util::TString& value) {
  if (!InSchema(kSchemaTargetTransaction, key)) return kNewTxnTargetKeyUnknown;
  if (index >= m_lines.size()) return kNewTxnLineOutOfRange;
  stNewTransactionLine& line = *m_lines[index];
  if (Is(key, "TargetAccount")) {
    line.account = value;
  } else if (Is(key, "TargetClass")) {
    line.className = value;
  } else if (Is(key, "TargetName")) {
    line.name = value;
  } else if (Is(key, "TargetNumber")) {
    line.number = value;
  } else if (Is(key, "TargetMemo")) {
    line.memo = value;
  } else if (Is(key, "TargetAmount") || Is(key, "TargetPayment")) {
    // Both keys share one check and one conversion; only the field that receives the balance
    // differs.
    if (!COLBWorkFlowValidationRuleEngine::IsLegalAmount(value)) return kNewTxnAmountRefused;
    (Is(key, "TargetAmount") ? line.amount : line.payment) =
        String2Bal(COLBWorkFlowValidationRuleEngine::UngroupedAmount(value).c_str());
  } else if (Is(key, "TargetBillable")) {
    // Three spellings mark the line billable. Any other text, "0" and "FALSE" among them, changes
    // nothing and is not an error.
    const char* v = value.c_str();
    if (Util::CompareStrings(v, "TRUE", 1) == Util::kEqual ||
        Util::CompareStrings(v, "one", 1) == Util::kEqual ||
        Util::CompareStrings(v, "1", 1) == Util::kEqual)
      line.billable = 1;
  } else if (Is(key, "TargetType")) {
    COLBWorkFlowValidationRuleEngine::GetTargetKindCode(value.c_str(), line.kind);
  } else if (Is(key, "TargetRecNum")) {
    // An empty value succeeds and sets the number to 0, the mark of a new line, so it also clears
    // a number set before.
    if (!ReadRecNum(value.c_str(), line.recNum)) return kNewTxnRecNumRefused;
  }
  return 0;
}

// Values are stored as they come; the only refusal is a key outside the downloaded schema. A
// schema key that none of the four tests matches is accepted and stored nowhere.
long CNewLXTransaction::SetDownloadedTxnInfo(const Util::TString& key, const Util::TString& value) {
  if (!InSchema(kSchemaDownloadedTransaction, key)) return kNewTxnDownloadedKeyUnknown;
  if (Is(key, "DownloadedTransactionID"))
    m_downloadedId = value;
  else if (Is(key, "DownloadedTransactionPayee"))
    m_downloadedPayee = value;
  else if (Is(key, "DownloadedTransactionRenamedPayee"))
    m_downloadedRenamedPayee = value;
  else if (Is(key, "DownloadedTransactionMemo"))
    m_downloadedMemo = value;
  return 0;
}
