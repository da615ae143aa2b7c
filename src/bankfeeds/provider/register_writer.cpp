// The register writer's frame and creation steps: the two code maps, the amount test, the
// filling of the new-transaction record, and one creation per kind (check, card charge and
// credit, deposit, journal entry, transfer, bill-payment check) with its form twin.
#include "bankfeeds/provider/register_writer.h"

#include <map>
#include <string>

#include "host/utilcore/strings.h"

#include "bankfeeds/provider/workflow_provider.h"

namespace {

using CodeMap = std::map<Util::TString, int32_t, OLBNoCaseLess>;

// The maps are filled at their first use, so a lookup made before any engine exists (a
// record filled on its own) answers as one made after.
const CodeMap& TypeMap() {
  // The map is a function-local static: it is built on the first call and shared afterwards, so
  // callers get a reference to one unchanging table. OLBNoCaseLess decides which spellings count
  // as the same key.
  static const CodeMap map = {
      {"Check", 1},           {"Deposit", 2},        {"Transfer", 3},  {"BillPayment", 4},
      {"CC Payment", 5},      {"CC Charge", 6},      {"CC Credit", 7}, {"Journal MoneyOut", 8},
      {"Journal MoneyIn", 9}, {"BillPayment CC", 10}};
  return map;
}
const CodeMap& KindMap() {
  static const CodeMap map = {{"USER", 1}, {"UF", 2}, {"OI", 3}, {"BILL", 4}};
  return map;
}

// The code is set to -1 before either test, so a failed lookup never leaves an earlier value in
// the caller's variable. "CC Charge" gives 6 and status 0; a null or unlisted text gives -1 and
// kWriterUnknownType. Null has to be caught before the string is built from it.
int32_t Lookup(const CodeMap& map, const char* text, int32_t& code) {
  code = -1;
  if (!text) return kWriterUnknownType;
  auto found = map.find(Util::TString(text));
  if (found == map.end()) return kWriterUnknownType;
  code = found->second;
  return 0;
}

// One shared default functor is handed to the setters that take a functor argument, so no call
// here supplies an action of its own.
const CBFunctor0 kNone;

// The sign is set outright, not flipped, so doing it twice gives the same amount. The argument is
// a copy: callers must assign the result back, as the transfer and bill-payment steps do.
BalType WithSign(BalType amount, bool minus) {
  amount.SetNegative(minus);
  return amount;
}

}  // namespace

// Touching both maps here builds them along with the first engine. The static lookups do not
// depend on this, since they go through the same two functions.
COLBWorkFlowValidationRuleEngine::COLBWorkFlowValidationRuleEngine() {
  TypeMap();
  KindMap();
}

int32_t COLBWorkFlowValidationRuleEngine::GetTransactionTypeCode(const char* text, int32_t& code) {
  return Lookup(TypeMap(), text, code);
}

int32_t COLBWorkFlowValidationRuleEngine::GetTargetKindCode(const char* text, int32_t& code) {
  return Lookup(KindMap(), text, code);
}

// The documents show amounts as the host's money text, grouped by thousands ("2,450.00"), and
// a front end sends back what it showed: the commas of a well-formed grouping are dropped;
// any other comma ("1,2,3", "1000,00") leaves the text as it is, which the host refuses.
Util::TString COLBWorkFlowValidationRuleEngine::UngroupedAmount(const Util::TString& text) {
  std::string amount = text.c_str();
  // In "2,450.00" the first digit is at 0 and the first comma at 1. Anything ahead of the first
  // digit, such as a minus sign, is not part of the grouping test and is kept in the result.
  size_t first = amount.find_first_of("0123456789");
  size_t comma = amount.find(',');
  // With no comma there is nothing to drop. A text without digits, or with a comma ahead of the
  // first digit as in ",450", also goes back unchanged.
  if (comma == std::string::npos || first == std::string::npos || comma < first) return text;
  // The integer part ends at the first character that is neither digit nor comma: at 5 in
  // "2,450.00", or at the text's end when there is no decimal part.
  size_t end = amount.find_first_not_of("0123456789,", first);
  if (end == std::string::npos) end = amount.size();
  // A comma after the integer part, as in "2,450.00,0", is not grouping. Catching it here lets the
  // later step drop commas without asking where they stood.
  if (amount.find(',', end) != std::string::npos) return text;
  // From the integer part's end back: groups of three digits, the first of one to three.
  size_t digits = 0;
  // The test reads i before the decrement, so the loop covers end - 1 down to first without the
  // unsigned index wrapping below zero. For "2,450.00" it counts 0, 5 and 4, meets the comma with
  // exactly three digits, resets, and ends with one digit for the 2.
  for (size_t i = end; i-- > first;) {
    if (amount[i] == ',') {
      // A comma must have exactly three digits between it and the next comma or the end of the
      // integer part. "1000,00" stops here with two digits counted, "1,2,3" with one.
      if (digits != 3 || i == first) return text;
      digits = 0;
    } else {
      ++digits;
    }
  }
  // The leftmost group has no comma before it to trigger the check in the loop, so it is tested
  // here: "1234,567" ends with four digits and stays as it is.
  if (digits > 3) return text;
  // Only commas of a proper grouping can be left at this point, so they can all go: "2,450.00"
  // becomes "2450.00", with any sign and the decimals kept.
  std::string plain;
  for (char c : amount)
    if (c != ',') plain += c;
  return Util::TString(plain.c_str());
}

bool COLBWorkFlowValidationRuleEngine::IsLegalAmount(const Util::TString& text) {
  Util::TString plain = UngroupedAmount(text);
  // UngroupedAmount gives no status of its own; a comma still in its result is the sign that the
  // grouping was malformed. This test must therefore come after the ungrouping, or "2,450.00"
  // would be refused as well.
  if (std::string(plain.c_str()).find(',') != std::string::npos) return false;
  if (plain.IsEmpty()) return false;
  return LegalAmount(plain.c_str(), 0, 0) >= 0;
}

namespace {

// Why the document's value was not taken, naming its element (and line) as the document does.
std::string ValueRefusal(long status, const std::string& where, const Util::TString& value) {
  const std::string text = value.c_str();
  const std::string shown = where + " \"" + text + "\"";
  // The amount status has two wordings. "12.345" has its point at 2 and 6 - 2 - 1 = 3 digits after
  // it, so it is told about decimals. "12.34x" or a text without a point gets the general wording,
  // because what follows the point is not all digits or there is no point.
  if (status == kNewTxnAmountRefused) {
    size_t point = text.find('.');
    bool digits = point != std::string::npos &&
                  text.find_first_not_of("0123456789", point + 1) == std::string::npos;
    return shown + (digits && text.size() - point - 1 > 2
                        ? " has more than two decimals; an amount is dollars and cents"
                        : " is not an amount such as 1,234.56");
  }
  if (status == kNewTxnDateUnreadable) return shown + " is not a date such as 12/31/2026";
  if (status == kNewTxnRecNumRefused) return shown + " is not a record number";
  return "";
}

}  // namespace

// Fields go in by group: source, split lines, then downloaded data, stopping at the first one
// refused. A refusal leaves the record partly filled, so it must not be used for a creation; the
// console's Record skips CreateTransaction whenever this returns non-zero.
int32_t COLBWorkFlowValidationRuleEngine::BuildNewLXTransaction(const Util::TString& accountName,
                                                                const stNewTransaction& parsed,
                                                                CNewLXTransaction& record) {
  // This comes before any field is set, so a document without split lines leaves the record
  // untouched.
  if (parsed.targets.empty()) return kWriterNoLines;
  for (const auto& [key, value] : parsed.source)
    if (long status = record.SetSourceField(accountName, key, value))
      return Refuse(static_cast<int32_t>(status), ValueRefusal(status, key.c_str(), value));
  record.ResetLines(parsed.targets.size());
  for (size_t i = 0; i < parsed.targets.size(); ++i)
    for (const auto& [key, value] : parsed.targets[i])
      if (long status = record.SetTargetField(i, key, value))
        return Refuse(
            static_cast<int32_t>(status),
            ValueRefusal(status,
                         std::string(key.c_str()) + " of split line " + std::to_string(i + 1),
                         value));
  // A refusal here returns its status directly, without going through Refuse, so no text naming
  // the element is composed for downloaded fields.
  for (const auto& [key, value] : parsed.downloaded)
    if (long status = record.SetDownloadedTxnInfo(key, value)) return status;
  return 0;
}

// Ids are appended in line order and the vectors are not cleared first, so the caller should pass
// empty ones unless it wants to accumulate. Repeated ids stay repeated, a line of any other kind
// adds nothing, and the status is 0 in every case.
int32_t COLBWorkFlowValidationRuleEngine::CollectTargetIdsByKind(const CNewLXTransaction& record,
                                                                 std::vector<uint32_t>& undeposited,
                                                                 std::vector<uint32_t>& invoices,
                                                                 std::vector<uint32_t>& bills) {
  for (const auto& line : record.m_lines) {
    auto id = static_cast<uint32_t>(line->recNum);
    if (line->kind == kTargetKindUndepositedFunds) undeposited.push_back(id);
    if (line->kind == kTargetKindOpenInvoice) invoices.push_back(id);
    if (line->kind == kTargetKindBill) bills.push_back(id);
  }
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::GetAccountTypeName(const CAccnt& account,
                                                             Util::TString& out) {
  switch (account.GetType()) {
    case kAccntTypeBank:
      out = "Bank";
      break;
    case kAccntTypeCreditCard:
      out = "Credit Card";
      break;
    case kAccntTypeOtherCurrentLiability:
      out = "Other Current Liabilities";
      break;
    // For any other account type the out text keeps what the caller had in it, while the status is
    // still 0. A caller that needs to tell the cases apart must preset it.
    default:
      break;
  }
  return 0;
}

// ---- checks and card transactions ------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::CreateCheck(CNewLXTransaction& r, CTransaction*& txn,
                                                      int32_t& host) {
  // The last argument separates the twins: false goes on to FinishRecording, true returns the
  // filled transaction without that step.
  return CreateCheckKind(r, txn, host, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateCheckForForm(CNewLXTransaction& r,
                                                             CTransaction*& txn, int32_t& host) {
  return CreateCheckKind(r, txn, host, true);
}

int32_t COLBWorkFlowValidationRuleEngine::CreateCheckKind(CNewLXTransaction& r, CTransaction*& txn,
                                                          int32_t& host, bool form) {
  // The caller must pass a null pointer, since Create writes the new transaction into it. Once
  // that has succeeded, a later refusal returns with txn still set, so a non-zero status does not
  // mean there is no transaction.
  if (txn) return kWriterCheckNotNull;
  TXNConfirm confirm;
  host = CCheck::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return kWriterCheckCreateFailed;
  if (int32_t status = ValidateCheckAccount(r, *txn, host)) return status;
  // The account is put in before the remaining source checks run, so those checks see a
  // transaction that already has its account. The element may be null, and then the setter is
  // skipped.
  if (r.m_sourceAccountElement) txn->SetAccount(*r.m_sourceAccountElement, kNone);
  if (int32_t status = ValidateCheckSourceData(r, *txn, host)) return status;
  txn->SetDate(r.m_date, kNone);
  if (r.m_sourceNameElement) txn->SetName(*r.m_sourceNameElement, kNone);
  txn->SetCheckOptionA(false, kNone);
  txn->SetMemo(r.m_memo.c_str(), kNone);
  // When recording, the amount is set before the lines exist; for a form it is set only after the
  // line steps are done. The two calls exclude each other, so each path sets the header amount
  // once.
  if (!form) txn->SetAmount(r.m_amount, kNone);
  txn->SetNumber(r.m_number.c_str());
  // The results of the earlier setters are not looked at, but this one is kept in host and a
  // negative value ends the creation.
  host = txn->SetCheckOptionB(false, kNone);
  if (host < 0) return kWriterCheckCreateFailed;
  // The order matters: the validation step adds the host lines, and SetTargetLines then fetches
  // them by index. Without the first step the second would find no line and return
  // kWriterLineRefused.
  if (int32_t status = ValidateTargetLines(r, *txn, host, LineKind::kCheck, form)) return status;
  if (int32_t status = SetTargetLines(r, *txn, form)) return status;
  if (form) {
    txn->SetAmount(r.m_amount, kNone);
    return 0;
  }
  if (int32_t status = FinishRecording(r.m_date, *txn, host)) return status;
  // The name's account associations come from the register itself: the saved transaction
  // is the name's latest.
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::CreateCreditCardCharge(CNewLXTransaction& r,
                                                                 CTransaction*& txn,
                                                                 int32_t& host) {
  return CreateCardKind(r, txn, host, false, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateCreditCardCredit(CNewLXTransaction& r,
                                                                 CTransaction*& txn,
                                                                 int32_t& host) {
  return CreateCardKind(r, txn, host, true, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateCreditCardChargeForForm(CNewLXTransaction& r,
                                                                        CTransaction*& txn,
                                                                        int32_t& host) {
  return CreateCardKind(r, txn, host, false, true);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateCreditCardCreditForForm(CNewLXTransaction& r,
                                                                        CTransaction*& txn,
                                                                        int32_t& host) {
  return CreateCardKind(r, txn, host, true, true);
}

// Charge and credit share this path. The credit flag picks the class to create, the failure code,
// the source checks and the line kind; the field order is the same for both.
int32_t COLBWorkFlowValidationRuleEngine::CreateCardKind(CNewLXTransaction& r, CTransaction*& txn,
                                                         int32_t& host, bool credit, bool form) {
  if (txn) return kWriterTxnNotNull;
  TXNConfirm confirm;
  host = credit ? CAPCreditCardRefund::Create(&confirm, &txn, kTxnFeatureRegister)
                : CCreditCard::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return credit ? kWriterCreditCreateFailed : kWriterChargeCreateFailed;
  // All source checks come before any setter, the account's included, whereas a check has its
  // account set between two validation steps.
  if (int32_t status = ValidateCardSourceData(r, *txn, host, credit)) return status;
  txn->SetDate(r.m_date, kNone);
  if (r.m_sourceNameElement) txn->SetName(*r.m_sourceNameElement, kNone);
  if (r.m_sourceAccountElement) txn->SetAccount(*r.m_sourceAccountElement, kNone);
  txn->SetMemo(r.m_memo.c_str(), kNone);
  if (!form) txn->SetAmount(r.m_amount, kNone);
  txn->SetNumber(r.m_number.c_str());
  LineKind kind = credit ? LineKind::kCardCredit : LineKind::kCardCharge;
  if (int32_t status = ValidateTargetLines(r, *txn, host, kind, form)) return status;
  if (int32_t status = SetTargetLines(r, *txn, form)) return status;
  if (form) {
    txn->SetAmount(r.m_amount, kNone);
    return 0;
  }
  return FinishRecording(r.m_date, *txn, host);
}

// The setting pass over the lines the line steps added, one host line per record line.
int32_t COLBWorkFlowValidationRuleEngine::SetTargetLines(CNewLXTransaction& r, CTransaction& txn,
                                                         bool form) {
  for (size_t i = 0; i < r.m_lines.size(); ++i) {
    stNewTransactionLine& line = *r.m_lines[i];
    // Record line i and host line i are the same split line, so nothing may add, drop or reorder
    // lines between the line steps and this pass.
    CTxnLine* target = txn.GetTarget(static_cast<int>(i));
    if (!target) return kWriterLineRefused;
    target->SetAmount(line.amount, kNone);
    if (line.classElement) target->SetClass(*line.classElement, kNone);
    if (line.nameElement) {
      target->SetName(*line.nameElement, kNone);
      // A form may still have a line without an account, and then the billable question is
      // skipped. When recording, the question is asked regardless, with a null account pointer if
      // none was found. A line without a name does not get here at all.
      bool withAccount = !form || line.accountElement;
      if (withAccount && IsReimbursableTarget(line.accountElement.get(), line.nameElement.get())) {
        int32_t status =
            target->SetBillableStatus(line.billable ? kBillableYes : kBillableNo, kNone);
        // This code is tested ahead of the general negative check so that it keeps its own status
        // and does not end up as a plain line refusal.
        if (status == kTxnLineNotBillable) return kWriterNotBillable;
        if (status < 0) return kWriterLineRefused;
      }
    }
    // An empty memo is not written, so the host line keeps whatever memo it had.
    if (!line.memo.IsEmpty()) target->SetMemo(line.memo.c_str(), kNone);
  }
  return 0;
}

// ---- deposits ----------------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::CreateDeposit(CNewLXTransaction& r, CTransaction*& txn,
                                                        int32_t& host) {
  return CreateDepositKind(r, txn, host, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateDepositForForm(CNewLXTransaction& r,
                                                               CTransaction*& txn, int32_t& host) {
  return CreateDepositKind(r, txn, host, true);
}

// The two paths part after the header fields. The form gets one line and returns; recording goes
// through the record's lines, of which only those of the user kind are filled here.
int32_t COLBWorkFlowValidationRuleEngine::CreateDepositKind(CNewLXTransaction& r,
                                                            CTransaction*& txn, int32_t& host,
                                                            bool form) {
  if (txn) return kWriterTxnNotNull;
  TXNConfirm confirm;
  host = CDeposit::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return kWriterDepositCreateFailed;
  if (int32_t status = ValidateDepositSourceData(r, *txn, host)) return status;
  txn->SetDate(r.m_date, kNone);
  if (r.m_sourceNameElement) txn->SetName(*r.m_sourceNameElement, kNone);
  if (r.m_sourceAccountElement) txn->SetAccount(*r.m_sourceAccountElement, kNone);
  txn->SetMemo(r.m_memo.c_str(), kNone);
  txn->SetAmount(r.m_amount, kNone);
  if (form) {
    // The form shows one line of its own for the whole amount.
    CTxnLine* line = nullptr;
    host = txn->AddTarget(&line);
    if (host < 0 || !line) return kWriterLineRefused;
    // The line takes the opposite sign of the header amount: a deposit of 100.00 gets a line of
    // -100.00.
    line->SetAmount(BalNegate(r.m_amount), kNone);
    return 0;
  }
  // ValidateDepositTargetData reports through this variable how many user lines there are to fill.
  // If it stays 0, the loop below ends at once and the deposit goes straight on to
  // FinishRecording.
  uint32_t userLines = 0;
  if (int32_t status = ValidateDepositTargetData(r, *txn, host, userLines)) return status;
  uint32_t j = 0;
  for (const auto& line : r.m_lines) {
    if (j >= userLines) break;
    if (line->kind != kTargetKindUser) continue;
    CTxnLine* target = txn->GetTarget(static_cast<int>(j++));
    if (!target) return kWriterLineRefused;
    target->SetAmount(line->amount, kNone);
    if (line->classElement) target->SetClass(*line->classElement, kNone);
    if (line->nameElement) target->SetName(*line->nameElement, kNone);
    // An overlong line number is cut to kMaxTxnNumberLength here, as a journal entry's number is;
    // transfers and bill payments refuse one instead.
    if (!line->number.IsEmpty())
      target->SetNumber(line->number.Mid(0, kMaxTxnNumberLength).c_str(), kNone);
    if (!line->memo.IsEmpty()) target->SetMemo(line->memo.c_str(), kNone);
  }
  txn->SetDate(r.m_date, kNone);
  return FinishRecording(r.m_date, *txn, host);
}

// ---- journal entries -------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::CreateJournalMoneyOut(CNewLXTransaction& r,
                                                                CTransaction*& txn, int32_t& host) {
  // Money out asks for the source side to be negated and money in for the target side, so exactly
  // one of the two flags is true in each of the four journal entry points.
  return CreateJournalEntry(r, txn, host, kTypeJournalMoneyOut, true, false, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateJournalMoneyIn(CNewLXTransaction& r,
                                                               CTransaction*& txn, int32_t& host) {
  return CreateJournalEntry(r, txn, host, kTypeJournalMoneyIn, false, true, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateJournalMoneyOutForForm(CNewLXTransaction& r,
                                                                       CTransaction*& txn,
                                                                       int32_t& host) {
  return CreateJournalEntry(r, txn, host, kTypeJournalMoneyOut, true, false, true);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateJournalMoneyInForForm(CNewLXTransaction& r,
                                                                      CTransaction*& txn,
                                                                      int32_t& host) {
  return CreateJournalEntry(r, txn, host, kTypeJournalMoneyIn, false, true, true);
}

int32_t COLBWorkFlowValidationRuleEngine::CreateJournalEntry(CNewLXTransaction& r,
                                                             CTransaction*& txn, int32_t& host,
                                                             int32_t type, bool negateSource,
                                                             bool negateTargets, bool form) {
  if (txn) return kWriterTxnNotNull;
  TXNConfirm confirm;
  host = CGeneralJournal::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return kWriterJournalCreateFailed;
  // The sign flags are used only in this call. The setters below take the amounts just as the
  // record holds them, so any sign change must be in the record by the time this returns.
  if (int32_t status = ValidateJournal(r, *txn, host, type, negateSource, negateTargets, form))
    return status;
  txn->SetDate(r.m_date, kNone);
  CTxnLine* first = txn->GetTarget(0);
  if (!first) return kWriterLineRefused;
  if (r.m_sourceNameElement) first->SetName(*r.m_sourceNameElement, kNone);
  if (r.m_sourceAccountElement) first->SetAccount(*r.m_sourceAccountElement, kNone);
  first->SetMemo(r.m_memo.c_str(), kNone);
  first->SetAmount(r.m_amount, kNone);
  if (!r.m_number.IsEmpty()) {
    // The cut is made in the record itself, so the caller sees the shortened number afterwards. An
    // empty number is not set at all.
    if (r.m_number.GetLength() > kMaxTxnNumberLength)
      r.m_number = r.m_number.Mid(0, kMaxTxnNumberLength);
    txn->SetNumber(r.m_number.c_str());
  }
  for (size_t i = 0; i < r.m_lines.size(); ++i) {
    stNewTransactionLine& line = *r.m_lines[i];
    CTxnLine* target = txn->GetTarget(static_cast<int>(i + 1));
    if (!target) return kWriterLineRefused;
    target->SetAmount(line.amount, kNone);
    if (line.nameElement) {
      target->SetName(*line.nameElement, kNone);
      // The account rule is the same as in SetTargetLines, but here every negative billable result
      // becomes kWriterLineRefused, with no separate status for a line that cannot be billable.
      bool withAccount = !form || line.accountElement;
      if (withAccount && IsReimbursableTarget(line.accountElement.get(), line.nameElement.get()) &&
          target->SetBillableStatus(line.billable ? kBillableYes : kBillableNo, kNone) < 0)
        return kWriterLineRefused;
    }
    if (!line.memo.IsEmpty()) target->SetMemo(line.memo.c_str(), kNone);
    if (line.classElement) target->SetClass(*line.classElement, kNone);
  }
  if (form) return 0;
  return FinishRecording(r.m_date, *txn, host);
}

// ---- transfers -------------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::CreateTransfer(CNewLXTransaction& r, CTransaction*& txn,
                                                         int32_t& host) {
  return CreateTransferKind(r, txn, host, false);
}
int32_t COLBWorkFlowValidationRuleEngine::CreateTransferForForm(CNewLXTransaction& r,
                                                                CTransaction*& txn, int32_t& host) {
  return CreateTransferKind(r, txn, host, true);
}

int32_t COLBWorkFlowValidationRuleEngine::CreateTransferKind(CNewLXTransaction& r,
                                                             CTransaction*& txn, int32_t& host,
                                                             bool form) {
  // Too many lines are refused before anything is created, so txn stays null. The empty case is
  // tested only after Create, so there txn is already set.
  if (r.m_lines.size() > 1) return kWriterTransferManyLines;
  if (txn) return kWriterTxnNotNull;
  TXNConfirm confirm;
  host = CTransfer::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return kWriterTransferCreateFailed;
  if (r.m_lines.empty()) return kWriterTransferNoLine;
  // The cast is unchecked and relies on CTransfer::Create being the call that filled txn.
  auto& transfer = static_cast<CTransfer&>(*txn);
  stNewTransactionLine& line = *r.m_lines[0];
  // Holds an account problem that should not stop the filling. The remaining fields are still set,
  // and the status is returned just before recording would start.
  int32_t remembered = 0;
  // The record's source account becomes the "to" side and the single line's account the "from"
  // side. The posting check runs only after the host has accepted the account.
  auto setSide = [&](const CAccnt& account, bool to) -> int32_t {
    host = to ? transfer.SetToAccount(account, kNone) : transfer.SetFromAccount(account, kNone);
    // These two host codes are tested before the general negative check, so an unsuitable or
    // repeated account gets its own status and not kWriterSourceRefused.
    if (host == kTxnTransferAccountRefused || host == kTxnTransferSameAccount)
      return kWriterTransferAccountRefused;
    if (host < 0) return kWriterSourceRefused;
    return CheckPostingAccount(account);
  };
  // A source account that was named but not found is refused on both paths. An empty one is let
  // through, and it is remembered as a problem only for a form whose line account is empty too.
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0) {
    if (!r.m_sourceAccount.IsEmpty()) return kWriterLineRefused;
    if (form && line.account.IsEmpty()) remembered = kWriterUnknownAccount;
  }
  if (r.m_sourceAccountElement)
    if (int32_t status = setSide(*r.m_sourceAccountElement, true)) return status;
  // A form with an empty line account skips the lookup and leaves that side open. Recording looks
  // it up even when empty, passing m_useUncategorizedIncome along.
  if (!form || !line.account.IsEmpty()) {
    int32_t found = LookupIncomeAccountOrUncategorized(line.account, r.m_useUncategorizedIncome,
                                                       line.accountElement);
    if (found != 0) {
      // Only recording with a named account stops here. A form with an unknown name, or a
      // recording whose empty account could not be resolved, goes on and returns the status at the
      // end.
      if (!line.account.IsEmpty() && !form) return kWriterLineRefused;
      remembered = found;
    }
  }
  if (line.accountElement)
    if (int32_t status = setSide(*line.accountElement, false)) return status;
  if (txn->SetDate(r.m_date, kNone) < 0) return kWriterSourceRefused;
  // A name that is not found does not stop the transfer; it simply goes on without one. Only a
  // name that was found and then rejected by the host is a refusal.
  if (LookupLXName(r.m_sourceName, r.m_sourceNameElement) == 0 &&
      txn->SetName(*r.m_sourceNameElement, kNone) < 0)
    return kWriterSourceRefused;
  if (r.m_number.GetLength() > kMaxTxnNumberLength) return kWriterSourceRefused;
  if (txn->SetNumber(r.m_number.c_str()) < 0) return kWriterSourceRefused;
  if (txn->SetMemo(r.m_memo.c_str(), kNone) < 0) return kWriterSourceRefused;
  // The sign is dropped, in the record too: -250.00 becomes 250.00. The two account sides carry
  // the direction.
  r.m_amount = WithSign(r.m_amount, false);
  if (txn->SetAmount(r.m_amount, kNone) < 0) return kWriterSourceRefused;
  // This has to stay after the setters, so a form keeps every field that could be filled, and
  // before FinishRecording, so a transfer with an unresolved account is not recorded.
  if (remembered) return remembered;
  if (form) return 0;
  return FinishRecording(r.m_date, *txn, host);
}

// ---- bill payments -----------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::CreateBillPaymentCheck(CNewLXTransaction& r,
                                                                 CTransaction*& txn,
                                                                 int32_t& host) {
  if (txn) return kWriterCheckNotNull;
  TXNConfirm confirm;
  host = CBillPmtCheck::Create(&confirm, &txn, kTxnFeatureRegister);
  if (host < 0 || !txn) return kWriterCheckCreateFailed;
  // The lookup must succeed before the next step, which dereferences the name element. Its status
  // is passed on unchanged, while a failed account lookup below becomes kWriterSourceRefused.
  if (int32_t status = LookupLXName(r.m_sourceName, r.m_sourceNameElement)) return status;
  if ((host = txn->ValidateName(*r.m_sourceNameElement)) < 0) return kWriterSourceRefused;
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0)
    return kWriterSourceRefused;
  if ((host = txn->ValidateAccount(*r.m_sourceAccountElement)) < 0) return kWriterSourceRefused;
  if (int32_t status = CheckPostingAccount(*r.m_sourceAccountElement)) return status;
  if ((host = txn->ValidateDate(r.m_date)) < 0) return kWriterSourceRefused;
  if (r.m_number.GetLength() > kMaxTxnNumberLength) return kWriterSourceRefused;
  if ((host = txn->ValidateMemo(r.m_memo.c_str())) < 0) return kWriterSourceRefused;
  // The payment is checked as money leaving the account: 75.00 is validated as -75.00, and the
  // record keeps that sign. The amount is not set on the transaction in this method; the paying
  // call gets one payment per bill instead.
  r.m_amount = WithSign(r.m_amount, true);
  if ((host = txn->ValidateAmount(r.m_amount)) < 0) return kWriterSourceRefused;
  if ((host = txn->ValidateCheckOptionA(false)) < 0) return kWriterSourceRefused;
  // The setters start only after the source checks have passed, so a refused value leaves the
  // created transaction without any of these fields.
  txn->SetDate(r.m_date, kNone);
  txn->SetName(*r.m_sourceNameElement, kNone);
  txn->SetAccount(*r.m_sourceAccountElement, kNone);
  txn->SetCheckOptionA(false, kNone);
  txn->SetNumber(r.m_number.c_str());
  host = txn->SetCheckOptionB(false, kNone);
  if (host < 0) return kWriterCheckCreateFailed;
  // The two lists run in parallel: entry i of amounts pays entry i of bills. Both must be filled
  // in the same pass, and every record line is taken as a bill whatever its kind.
  std::vector<uint32_t> bills;
  std::vector<BalType> amounts;
  for (const auto& line : r.m_lines) {
    bills.push_back(static_cast<uint32_t>(line->recNum));
    amounts.push_back(line->payment);
  }
  // One payables account serves the whole payment, taken from the first line; accounts on later
  // lines are not read. The test for an empty list keeps the first element from being read when
  // there is none.
  Util::TString apAccount = r.m_lines.empty() ? Util::TString() : r.m_lines[0]->account;
  COLBWorkflowDataProvider* provider = CurrentWorkflowProvider();
  if (!provider) return kWriterCheckCreateFailed;
  // The transaction must already have its name, account and date here, because the provider
  // applies the bills to this same object. A non-zero result is returned as it is, and nothing is
  // recorded.
  long paid = provider->PayBillCheckUsingOpenBill(r.m_sourceName, bills, txn, amounts, &r.m_date,
                                                  &apAccount);
  if (paid != 0) return static_cast<int32_t>(paid);
  // The memo was only validated earlier; it is written once the bills are applied, and an empty
  // one leaves the transaction's memo alone.
  if (!r.m_memo.IsEmpty()) txn->SetMemo(r.m_memo.c_str(), kNone);
  return FinishRecording(r.m_date, *txn, host);
}
