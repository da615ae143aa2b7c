// Downloaded statement rows: the iterator over the downloaded-transaction table, the writer of
// a changed row, the purge, the unmatched-rows test and the small predicates on texts and
// register transactions.
#include "accounts/statement_rows.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/date_adapter.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/money.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

// The query's columns, in the order the row readers take them.
constexpr uint32_t kColumns[] = {
    DQE::OLBTxnPostDate,
    DQE::OLBTxnTransDate,
    DQE::OLBTxnAmount,
    DQE::OLBTxnNpcSeqNum,
    DQE::OLBTxnTransactionType,
    DQE::OLBTxnCheckNum,
    DQE::OLBTxnPayee,
    DQE::OLBTxnSicCode,
    DQE::OLBTxnTxnId,
    DQE::OLBTxnStatementId,
    DQE::OLBTxnMatchedStateType,
    DQE::OLBTxnFitid,
    DQE::OLBTxnTransactionSrc,
    DQE::OLBTxnMemo,
    DQE::OLBTxnAccountId,
    DQE::OLBTxnUserAccountId,
};
// Positions in a result row. They must stay in step with kColumns, since the readers fetch by
// number: kPostDate is 0 and reads the first selected column, kFitid is 11 and reads the twelfth.
// A column added to one list alone would shift the values that follow it.
enum Column : int {
  kPostDate,
  kTransDate,
  kAmount,
  kNpcSeqNum,
  kTransactionType,
  kCheckNum,
  kPayee,
  kSicCode,
  kTxnId,
  kStatementId,
  kMatchedStateType,
  kFitid,
  kTransactionSrc,
  kMemo,
  kAccountId,
  kUserAccountId,
};

// Places in the kOnlineTexts list of the two spellings that IsToSend compares with.
constexpr short kSendUpper = 113;
constexpr short kSendLower = 114;

// Its address matters, not its value: it lies in this module and lets GetBinaryFolder find the
// module's folder.
const char kModuleAnchor = 0;
constexpr const char* kNetBridgeLibrary = "liblxnetbridge.so";
using CheckForUnmatchedTxnsFn = unsigned char (*)(int32_t recordNumber);

// Keeps one folder for the process, set to the module's own on first use. The reference lets
// SetNetBridgeFolder replace it for later loads.
std::string& NetBridgeFolder() {
  static std::string folder = Util::GetBinaryFolder(&kModuleAnchor);
  return folder;
}

// Whether the bank is served by the bank-feeds data provider: the host's configuration value
// "isFDPSupported" of the bank under "OLBEWC_V2" is "1".
bool FdpSupported(uint32_t bid) {
  // The bank ID becomes part of the key: 1234 gives "1234.isFDPSupported". An ID of 0 means no
  // bank and is answered without asking the configuration.
  std::string key = std::to_string(bid) + ".isFDPSupported";
  return bid != 0 && KillSwitchHelper::getInstance()->IsFeatureEnabled("OLBEWC_V2", key.c_str());
}

std::string DateText(DateType32 date) {
  if (date.IsNull()) return "";
  return DMDateType(date).GetString().c_str();
}

// The register's online states that count as online: to be sent, or sent.
bool IsOnlineState(uint8_t state) {
  return state == kOnlineStateToSend || state == kOnlineStateSent;
}

bool IsPaymentView(int32_t view) {
  return view == kViewBillPayment || view == kViewOnlineBillPayment;
}

// An edit view in which a transaction may be an online-banking one: payments and transfers.
bool TEditViewCouldBeOnlineBanking(int32_t view) {
  return IsPaymentView(view) || view == kViewTransfer;
}

// Gives null for a null edit. The predicates below test this result first and so need no check of
// their own before they read the view or the online state.
TargType* FirstTarget(TEditTag* edit) { return edit ? edit->GetTarget(0) : nullptr; }

int32_t ViewOf(TEditTag* edit) { return edit ? edit->GetTrans()->GetView() : 0; }

}  // namespace

// Gives a text for every value, so a caller can print a state it does not know without testing for
// null.
const char* MatchStateText(uint16_t state) {
  switch (state) {
    case kMatchStateUnmatched:
      return "Unmatched";
    case kMatchStateAdded:
      return "Added";
    case kMatchStateMatched:
      return "Matched";
    case kMatchStateNotRecorded:
      return "Not Recorded";
    case kMatchStateDeleted:
      return "Deleted";
    default:
      return "?????";
  }
}

// ---- the iterator ---------------------------------------------------------------------------

OLStmtIterator::OLStmtIterator(const CAccnt& account, DBMgr::DMTransaction* transaction,
                               bool filterByState, MatchStateType state) {
  DoInit(account, transaction, filterByState, state);
}

OLStmtIterator::~OLStmtIterator() = default;

void OLStmtIterator::DoInit(const CAccnt& account, DBMgr::DMTransaction* transaction,
                            bool filterByState, MatchStateType state) {
  // The account, the filter and the state must be set before the last line, because
  // CreateDQEWrapper builds the query from these members.
  m_account = account;
  m_transaction = transaction;
  m_filterByState = filterByState;
  m_state = state;
  m_iterator.reset(CreateDQEWrapper());
}

// Selects the columns in the order of the Column enum and adds up to two conditions. An invalid
// account adds none, so the query covers the rows of all accounts; the purge depends on this.
// Nothing is run here.
DQEWrapper* OLStmtIterator::CreateDQEWrapper() {
  auto query = std::make_unique<DQEWrapper>();
  for (uint32_t column : kColumns) query->SetSelect(column);
  if (m_filterByState)
    query->SetStatement(DQE::OLBTxnMatchedStateType, DQE::kEqual, static_cast<int32_t>(m_state));
  if (m_account.IsValid())
    query->SetStatement(DQE::OLBTxnAccountId, DQE::kEqual,
                        static_cast<uint32_t>(m_account.GetRecNum()), DQE::kAnd);
  return query.release();  // the iterator owns it from here
}

unsigned char OLStmtIterator::CopyTransactionFromResults(const DQEResult* result,
                                                         OnlineStmtTxTag* row) {
  // A null result means there is no further row. The 0 ends the loops over First and Next and
  // leaves the caller's row as it was.
  if (!result || !row) return 0;
  row->PostDate = result->GetDate(kPostDate);
  row->TransDate = result->GetDate(kTransDate);
  row->Amount = result->GetAmount(kAmount);
  row->NpcSeqNum = static_cast<uint16_t>(result->GetInt(kNpcSeqNum));
  row->TransactionType = result->GetSmallInt(kTransactionType);
  // The buffer's size goes along with each text, so the row's fixed fields set the limit. This
  // needs them to be arrays, as sizeof on a pointer would give the wrong length.
  result->GetString(kCheckNum, row->CheckNum, sizeof row->CheckNum);
  result->GetString(kPayee, row->Payee, sizeof row->Payee);
  row->SicCode = result->GetSmallInt(kSicCode);
  row->TxnId = result->GetUnsignedLong(kTxnId);
  row->StatementId = result->GetUnsignedLong(kStatementId);
  row->MatchedStateType = static_cast<uint16_t>(result->GetSmallInt(kMatchedStateType));
  result->GetString(kFitid, row->Fitid, sizeof row->Fitid);
  row->TransactionSrc = result->GetSmallInt(kTransactionSrc);
  result->GetString(kMemo, row->Memo, sizeof row->Memo);
  row->UserAccountId = static_cast<uint32_t>(result->GetInt(kUserAccountId));
  return 1;
}

void OLStmtIterator::SetAnyOrder() {
  if (m_iterator) m_iterator->SetAnyOrder();
}

unsigned char OLStmtIterator::First(OnlineStmtTxTag* row) {
  if (!m_iterator) return 0;
  return CopyTransactionFromResults(m_iterator->First(), row);
}

unsigned char OLStmtIterator::Next(OnlineStmtTxTag* row) {
  if (!m_iterator) return 0;
  return CopyTransactionFromResults(m_iterator->Next(), row);
}

// Runs the query but copies no row, so it suits a caller that only needs a yes or no.
unsigned char OLStmtIterator::Exists() {
  if (!m_iterator) return 0;
  if (m_iterator->DoQuery().Failed()) return 1;  // a failed query may hide rows
  return m_iterator->ResultExists() ? 1 : 0;
}

// Reads the account from the current result, as the row structure is not given it by
// CopyTransactionFromResults. Without a current result the answer is 0, and the number is narrowed
// to an unsigned short.
unsigned short OLStmtIterator::GetAccountId() {
  if (!Verify(m_iterator != nullptr, LX_HERE, "0 != m_iterator")) return 0;
  const DQEResult* current = m_iterator->Current();
  return current ? static_cast<unsigned short>(current->GetUnsignedLong(kAccountId)) : 0;
}

LONG OLStmtIterator::GetKey() {
  if (!Verify(m_iterator != nullptr, LX_HERE, "0 != m_iterator")) return 0;
  const DQEResult* current = m_iterator->Current();
  if (!current) return 0;
  CAccnt account(static_cast<int32_t>(current->GetUnsignedLong(kAccountId)));
  uint32_t index = AccountMapAccntToID(account);
  uint32_t packed = LXBDate::DateType32ToPackedDate(current->GetDate(kPostDate));
  // The account's map index goes into the upper half and the packed posting date into the lower:
  // index 3 and date value 500 give 3 * 65536 + 500 = 197108. The halves stay apart as long as the
  // packed date fits in 16 bits.
  return static_cast<LONG>(index << 16 | packed);
}

// ---- writing rows -------------------------------------------------------------------------

int32_t FillRecordFromRow(const OnlineStmtTxTag& row, uint32_t accountRecNum,
                          IDBOnlineBankingTxn* record) {
  if (!record) return Util::kStatusNullParameter;
  record->SetAccountId(accountRecNum);
  int32_t status = 0;
  // Keeps the first status that is not 0 and answers whether filling may go on. Each failed text
  // or date makes the function return at once, so the fields after it are not set.
  auto take = [&status](int32_t result) {
    if (status == 0) status = result;
    return status == 0;
  };
  // A row without a date keeps the column's null date.
  if (!row.PostDate.IsNull() && !take(record->SetPostDate(DateText(row.PostDate).c_str())))
    return status;
  if (!row.TransDate.IsNull() && !take(record->SetTransDate(DateText(row.TransDate).c_str())))
    return status;
  // The amount goes to the record as text, made by DMBalType, like the dates and unlike the plain
  // numbers further down.
  if (!take(record->SetAmountAmt(DMBalType(row.Amount).GetString().c_str()))) return status;
  if (!take(record->SetCheckNum(Util::FieldText(row.CheckNum).c_str()))) return status;
  if (!take(record->SetPayee(Util::FieldText(row.Payee).c_str()))) return status;
  if (!take(record->SetFitid(Util::FieldText(row.Fitid).c_str()))) return status;
  if (!take(record->SetMemo(Util::FieldText(row.Memo).c_str()))) return status;
  // The setters from here on give no status to check, so they come after the steps that can fail.
  record->SetNpcSeqNum(row.NpcSeqNum);
  record->SetTransactionType(row.TransactionType);
  record->SetSicCode(row.SicCode);
  record->SetTxnId(row.TxnId);
  record->SetMatchedStateType(static_cast<int16_t>(row.MatchedStateType));
  record->SetStatementId(row.StatementId);
  record->SetTransactionSrc(static_cast<int16_t>(row.TransactionSrc));
  return 0;
}

void CopyTransactionToRecord(const OnlineStmtTxTag* row, const CAccnt& account,
                             IDBOnlineBankingTxn* record) {
  // A null row leaves the record as it is.
  if (row) FillRecordFromRow(*row, static_cast<uint32_t>(account.GetRecNum()), record);
}

bool UpdateOnlineStmtTx(OnlineStmtTxTag* row, const CAccnt& account, DateType32* latestDate) {
  return Guarded(LX_HERE, "AOLB::error in UpdateOnlineStmtTx", false, [&] {
    if (!row) return false;
    uint16_t state = row->MatchedStateType;
    // The date only moves forward, and only for rows that reached the register. With a latest date
    // of 5 March, a matched row of 9 March moves it to 9 March, while an unmatched row of that day
    // or a matched one of 2 March does not.
    if ((state == kMatchStateAdded || state == kMatchStateMatched) && latestDate &&
        row->PostDate > *latestDate)
      *latestDate = row->PostDate;
    bool stored = true;
    if (state == kMatchStateDeleted) {
      // The row's ID is all that is needed, so no record is filled for a deletion.
      IDBOnlineBankingTxn::Delete(row->TxnId);  // a row already gone is as good as deleted
    } else {
      IDBOnlineBankingTxn record;
      CopyTransactionToRecord(row, account, &record);
      Util::Status status = record.Update();
      // Update is tried first and the row added only when the table does not have it, so the
      // caller need not know whether the row is new. Other failures do not lead to an add, which
      // might store the row twice.
      if (status.GetCode() == DBMgr::kDMRecordNotFound) {
        stored = record.Add().GetCode() >= 0;
      } else {
        stored = status.Succeeded();
      }
    }
    row->Changed = 0;
    return stored;
  });
}

// ---- housekeeping -------------------------------------------------------------------------

unsigned char PurgeOnlineTransactions(DateType32 cutoff) {
  return Guarded(LX_HERE, "AOLB::error in PurgeOnlineTransactions", static_cast<unsigned char>(1),
                 [&] {
                   // The ids first: the table is not changed under the running query.
                   std::vector<uint32_t> purged;
                   // The empty account leaves out the account condition, so the rows of all
                   // accounts are read. The state given here has no effect because the filter is
                   // off.
                   OLStmtIterator rows(CAccnt(), nullptr, false, kMatchStateUnmatched);
                   OnlineStmtTxTag row{};
                   // Only matched rows go, and the cutoff day itself is included: with a cutoff of
                   // 31 March a matched row of that day is deleted, one of 1 April stays, and an
                   // added or unmatched row stays whatever its date.
                   for (bool more = rows.First(&row); more; more = rows.Next(&row))
                     if (row.MatchedStateType == kMatchStateMatched && row.PostDate <= cutoff)
                       purged.push_back(row.TxnId);
                   for (uint32_t txnId : purged) IDBOnlineBankingTxn::Delete(txnId);
                   return static_cast<unsigned char>(1);
                 });
}

void* LoadNetBridge() {
  const std::string& folder = NetBridgeFolder();
  // Only an absolute folder is used. A relative one would be looked up from the process's working
  // directory and could lead to another library.
  if (folder.empty() || folder[0] != '/') return nullptr;
  return Util::LoadCheckedLibrary((folder + "/" + kNetBridgeLibrary).c_str());
}

// Loads the library for this one call and frees it afterwards. A missing library or a missing
// entry gives 0, the same answer as no unmatched rows.
unsigned char NetBridgeCheckForUnmatchedTxns(int32_t recordNumber) {
  void* library = LoadNetBridge();
  if (!library) return 0;
  auto check = reinterpret_cast<CheckForUnmatchedTxnsFn>(
      Util::GetLibraryEntry(library, "CheckForUnmatchedTxns"));
  // The result is taken while the library is still loaded; the function pointer must not be used
  // once it has been freed.
  unsigned char found = check ? check(recordNumber) : 0;
  Util::FreeCheckedLibrary(library);
  return found;
}

void SetNetBridgeFolder(const std::string& folder) { NetBridgeFolder() = folder; }

unsigned char UnmatchedTxExist(const CAccnt& account) {
  // The guard's fallback is 1, in line with Exists: when the test fails, rows are taken to be
  // waiting and not reported as absent.
  return Guarded(LX_HERE, "AOLB::error in UnmatchedTxExist", static_cast<unsigned char>(1), [&] {
    int32_t recNum = account.GetRecNum();
    char bankName[65] = {};
    // An account without a bank gets ID 0, for which FdpSupported answers false, so the test goes
    // on to the local table.
    uint32_t bid =
        EBCache::AcctRefToBank(recNum, bankName, sizeof bankName) ? GetPersistantID(bankName) : 0;
    // Zeroed before the call and ended again after it, so the text is empty if nothing is written
    // and terminated if the buffer is filled.
    char providerId[20] = {};
    EBCache::GetTPAccountIdForExpWebConnect(recNum, providerId);
    providerId[19] = '\0';
    // The bridge is asked only if all three hold: the account prefers the web connection, the bank
    // is supported and no provider account ID is set. Otherwise the downloaded-transaction table
    // is searched.
    if (EBCache::IsExpWebConnectPreferred(recNum) && FdpSupported(bid) && providerId[0] == '\0')
      return NetBridgeCheckForUnmatchedTxns(recNum);
    // The state filter is on here, unlike in the purge and the listing, so the query itself finds
    // only the unmatched rows of this account.
    OLStmtIterator unmatched(account, nullptr, true, kMatchStateUnmatched);
    return unmatched.Exists();
  });
}

void DumpOnlineTransaction(const OnlineStmtTxTag* row) {
  if (!row) return;
  char posted[kDateTextSize] = {};
  char transacted[kDateTextSize] = {};
  char amount[kMoneyTextSize] = {};
  DateToString(posted, row->PostDate, 2);
  DateToString(transacted, row->TransDate, 2);
  Money2Str(amount, row->Amount, 0);
  LogProgress(LX_HERE, "%s", "Corresponding online transaction:\n");
  LogProgress(LX_HERE, "%s",
              "PostDate  TranDate\t Document   Payee\t\t\t\t\t    Memo                 SeqNum "
              "Type   Amount\t\t\t\n");
  // The precisions keep the columns in line: a payee of 30 characters is cut to 20, and a sequence
  // number of 42 is printed as 00042.
  LogProgress(LX_HERE, "%-8.8s  %-8.8s\t %9.9s\t%-20.20s  %-20.20s  %5.5d  %5.5d  %13.13s", posted,
              transacted, row->CheckNum, row->Payee, row->Memo, row->NpcSeqNum,
              row->TransactionType, amount);
  LogProgress(LX_HERE, "%s", "\n");
}

void SetTargetFetchNeedsForMatchableItemType(TCritType* criteria) {
  if (!criteria) return;
  SetTargetFetchNeedsForItemInTxListType(criteria);
  criteria->SetFetch(kFetchOnlineState | kFetchOnlineFlags | kFetchOtherAccount |
                     kFetchClearedState);
}

// ---- predicates ---------------------------------------------------------------------------

unsigned char IsToSend(const char* text) {
  return Guarded(LX_HERE, "AOLB::error in IsToSend", static_cast<unsigned char>(0), [&] {
    // A null or empty text is not a mark to send and is answered before the string lists are read.
    if (!text || !*text) return static_cast<unsigned char>(0);
    Util::TString upper = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kSendUpper);
    Util::TString lower = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kSendLower);
    const char* a = upper.c_str();
    const char* b = lower.c_str();
    size_t i = 0;
    // Each character may fit either spelling, so mixed case passes. The loop stops at the end of
    // the shortest text, so a beginning is enough: if the texts were "SEND" and "send", then "Se"
    // would pass and "Sx" would not.
    for (; text[i] && a[i] && b[i]; ++i)
      if (text[i] != a[i] && text[i] != b[i]) return static_cast<unsigned char>(0);
    // At least one character must have been compared; if a list text is empty the answer is 0.
    return static_cast<unsigned char>(i > 0 ? 1 : 0);
  });
}

// True for payments and transfers alike. The two predicates that follow split the same test by
// view, and all three accept a transaction that is to be sent or already sent.
unsigned char LXOLIsOnlineBankingTx(TEditTag* edit) {
  TargType* target = FirstTarget(edit);
  return target && TEditViewCouldBeOnlineBanking(ViewOf(edit)) &&
                 IsOnlineState(target->GetOnlineState())
             ? 1
             : 0;
}

unsigned char LXOLIsOnlinePayment(TEditTag* edit) {
  TargType* target = FirstTarget(edit);
  return target && IsPaymentView(ViewOf(edit)) && IsOnlineState(target->GetOnlineState()) ? 1 : 0;
}

unsigned char LXOLIsOnlineTransfer(TEditTag* edit) {
  TargType* target = FirstTarget(edit);
  return target && ViewOf(edit) == kViewTransfer && IsOnlineState(target->GetOnlineState()) ? 1 : 0;
}

// Answers for the transaction as it stands in the edit and, failing that, as it is stored. Unlike
// the predicates above it accepts only the state to be sent, so a transaction already sent does
// not count.
unsigned char LXOLIsOrWasOnline(TEditTag* edit) {
  return Guarded(LX_HERE, "AOLB::error in LXOLIsOrWasOnline", static_cast<unsigned char>(0), [&] {
    if (!edit) return static_cast<unsigned char>(0);
    // Takes the view and the target separately, so that the same test serves the edit and the
    // stored transaction.
    auto toBeSent = [](int32_t view, TargType* target) {
      return target && TEditViewCouldBeOnlineBanking(view) &&
             target->GetOnlineState() == kOnlineStateToSend;
    };
    if (toBeSent(ViewOf(edit), FirstTarget(edit))) return static_cast<unsigned char>(1);
    // The transaction as it was before editing: the stored one.
    int32_t number = edit->GetTrans()->GetNumber();
    // A new transaction has no number yet and an unfilled edit has no stored counterpart, so there
    // is no earlier state to read.
    if (!edit->IsFilled() || number <= 0) return static_cast<unsigned char>(0);
    TransTag stored;
    if (stored.ReadTrans(number, 0, 0) != 1) return static_cast<unsigned char>(0);
    return static_cast<unsigned char>(toBeSent(stored.GetView(), stored.GetTargetByIndex(0)) ? 1
                                                                                             : 0);
  });
}

// ---- the console host's listing --------------------------------------------------------------

RowTextsAsSent TextsAsSent(uint32_t txnId, const char* payee, const char* memo) {
  IDBOnlineBankingTxn record;
  // The stored record is asked for the texts as the bank sent them. If it cannot be loaded, both
  // texts come from the arguments.
  bool kept = record.Load(txnId).Succeeded();
  RowTextsAsSent texts;
  // Each text is chosen on its own: a record with a payee as sent but an empty memo gives the
  // stored payee and the converted memo. The conversion from code page 1252 makes the fallback
  // UTF-8, and a null argument becomes an empty text.
  texts.payee = kept && !record.GetPayeeAsSent().empty() ? record.GetPayeeAsSent()
                                                         : Util::Cp1252ToUtf8(payee ? payee : "");
  texts.memo = kept && !record.GetMemoAsSent().empty() ? record.GetMemoAsSent()
                                                       : Util::Cp1252ToUtf8(memo ? memo : "");
  return texts;
}

RowTextsAsSent TextsAsSent(const OnlineStmtTxTag& row) {
  return TextsAsSent(row.TxnId, row.Payee, row.Memo);
}

extern "C" LX_EXPORT int32_t LXBListDownloadedRows(int32_t recordNumber, LXBDownloadedRowFn each,
                                                   void* context) {
  return Guarded(LX_HERE, "AOLB::error in LXBListDownloadedRows", static_cast<int32_t>(-1), [&] {
    CAccnt account(recordNumber);
    if (!account.IsValid()) return static_cast<int32_t>(-1);
    OLStmtIterator rows(account, nullptr, false, kMatchStateUnmatched);
    OnlineStmtTxTag row{};
    // These strings live outside the loop and back the pointers handed to the callback. They are
    // overwritten at the next row, so a callback that wants to keep a text must copy it.
    RowTextsAsSent texts;
    std::string checkNumber;
    int32_t count = 0;
    for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
      ++count;
      // Without a callback the rows are only counted, and the record lookups and conversions are
      // saved.
      if (!each) continue;
      texts = TextsAsSent(row);
      checkNumber = Util::Cp1252ToUtf8(row.CheckNum);
      LXBDownloadedRow listed{};
      // The date is passed as one number, year first: 7 March 2024 becomes 20240307. A row without
      // a date gives 0.
      listed.postDate = row.PostDate.IsNull()
                            ? 0
                            : row.PostDate.GetYear() * 10000 + row.PostDate.GetMonth() * 100 +
                                  row.PostDate.GetDay();
      listed.cents = BalTypeToCents(row.Amount);
      listed.payee = texts.payee.c_str();
      listed.memo = texts.memo.c_str();
      listed.checkNumber = checkNumber.c_str();
      listed.transactionType = row.TransactionType;
      listed.state = row.MatchedStateType;
      listed.statementId = row.StatementId;
      listed.id = row.TxnId;
      each(context, &listed);
    }
    return count;
  });
}

bool InboxShowsStatement(const CAccnt& account, LXBAccntStmtTag* statement) {
  LXBAccntStmtTag read;
  // The caller may pass null when it only wants the answer; the statement is then read into a
  // local one. Without a statement there is nothing to show.
  if (!LXBGetAcctStmtByAcctRef(account, statement ? statement : &read)) return false;
  AcctStmtInfo info;
  VEBBank engine;
  engine.GetAcctInfo(info, account.GetRecNum());
  bool unmatched = UnmatchedTxExist(account) != 0;
  // A deleted statement stays hidden as long as no downloaded row waits to be matched.
  if (!unmatched && info.statementDeleted) return false;
  // Unmatched rows bring a deleted statement back: its mark is cleared in the engine, so it is not
  // merely shown for this call. A statement that was not deleted is shown with or without such
  // rows.
  if (unmatched && info.statementDeleted) engine.SetAcctStmtDeleted(0, account.GetRecNum());
  return true;
}
