// The bank-transaction adapter: how an engine transaction becomes a row of the downloaded-
// transaction table (dates, the debit or credit sense, the amount, texts and ids), the engine's
// two duplicate questions as queries over the table, and transactions rebuilt from the rows.
#include "accounts/bank_trans.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/appbase.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/records.h"

#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/date_adapter.h"
#include "base/money.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

// The host's highest date, where an empty range starts its earliest date.
const DateType32 kHighestDate(12, 31, 9999);

DateType32 HostDate(const OEDateTime& date) {
  DateType32 host;
  return date.IsValid() ? LXBDate::OEDateTimeToDateType32(host, date) : NullDate();
}

// The date a row keeps: the null date for none and for one the table cannot hold.
DateType32 RowDate(const OEDateTime& date) {
  DateType32 host = HostDate(date);
  return host.IsNull() || !DMDateType(host).IsValid() ? NullDate() : host;
}

// A host date from its value (year, month and day bytes).
DateType32 FromValue(uint32_t value) {
  return DateType32(static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF),
                    static_cast<int>(value >> 16));
}

// Whether the account's bank reverses the sense of amounts: a bank that is not an OFX bank,
// for a credit-card or credit-line account.
bool ReversedSense(int accountRef) {
  EBAcctSetupItem item{};
  if (!EBCache::GetAcctSetupItem(accountRef, item)) return false;
  if (item.accountType != kEBCreditCard && item.accountType != kEBCreditLine) return false;
  return !EBCache::IsBankOFX(EBCache::MapBIDToHandle(item.bid));
}

}  // namespace

// ---- the transaction ---------------------------------------------------------------------

LXBBankTrans::LXBBankTrans(int recordNumber)
    : BankTrans(recordNumber), m_rowId(GetOneAvailableRecNum()) {}

LXBBankTrans::~LXBBankTrans() = default;

void LXBBankTrans::NextNewRow() {
  // In multi-user mode the number is drawn in a write of its own, as the class factory makes
  // a transaction, so that two users never draw the same one.
  std::optional<CompanyWriteScope> write;
  if (MultiUserMode()) write.emplace();
  m_rowId = GetOneAvailableRecNum();
  if (write) write->Commit();
}

short LXBBankTrans::Dump(AppIO* io) {
  if (!io) return 0;
  BankTrans::Dump(io);
  char text[80];
  int length = std::snprintf(text, sizeof text, "Statement ID: %d, Transaction ID: %d, ",
                             static_cast<int32_t>(m_statementId), static_cast<int32_t>(m_rowId));
  io->Write(reinterpret_cast<unsigned char*>(text), 1, static_cast<short>(length + 1));
  return 1;
}

short LXBBankTrans::SetTxTypeFromRow(int16_t type) {
  SetTxType(type >= 1 && type <= kMaxStmtTransactionType ? type : 0);
  return 1;
}

short LXBBankTrans::FillOnlineBankingTxn(IDBOnlineBankingTxn* record) {
  if (!record) return 0;
  const OEDateTime& postedDate = GetDateTimePosted();
  const OEDateTime& userDate = GetDateTimeUser();
  DateType32 postDate = RowDate(postedDate);
  // A value the table cannot take leaves the record unfilled: the row is not stored.
  if (record->SetPostDate(postDate) != 0 ||
      record->SetTransDate(userDate.IsValid() ? RowDate(userDate) : postDate) != 0)
    return 0;
  record->SetAccountId(static_cast<uint32_t>(GetAccountRef()));

  const OEPrecisionInteger& txAmount = GetTxAmount();
  bool debit = !txAmount.IsZero() && txAmount.IsNegative();
  if (ReversedSense(GetAccountRef())) debit = !debit;
  SetDebitCredit(debit);
  BalType host;
  OEPrecisionIntegerToBalType(host, txAmount);
  host = BalAbs(host);
  host.SetNegative(IsDebit());
  if (record->SetAmount(host) != 0) return 0;

  int32_t type = GetTxType();
  record->SetTransactionType(
      static_cast<int16_t>(type >= 0 && type <= kMaxStmtTransactionType ? type : 0));
  record->SetNpcSeqNum(GetSeqNumber());
  record->SetCheckNum(GetCheckNum());
  record->SetPayee(GetName());
  record->SetFitid(GetFITId());
  record->SetSicCode(static_cast<int16_t>(std::atoi(GetSIC())));
  record->SetTxnId(m_rowId);
  // The whole statement id: cut to 16 bits, ids of later statements would alias earlier ones.
  record->SetStatementId(m_statementId);
  record->SetMatchedStateType(kMatchStateUnmatched);
  record->SetTransactionSrc(GetTxSource());
  record->SetMemo(GetMemo());
  record->SetTextsAsSent(nameAsSent, memoAsSent);
  record->SetCompanyId(0);
  return 1;
}

short LXBBankTrans::StoreNewRow() {
  static const Util::SourceContext kHere = LX_HERE;  // made once: the engine calls per row
  return Guarded(kHere, "OLB::LXBBankTrans::StoreNewRow", short{0}, [&] {
    // One record for every row: each fill sets every column it stores, and no text of a row
    // costs an allocation once the record has held a longer one.
    static IDBOnlineBankingTxn record;
    if (!FillOnlineBankingTxn(&record)) return short{0};
    return static_cast<short>(record.Add().GetCode() >= 0 ? 1 : 0);
  });
}

// ---- the list -----------------------------------------------------------------------------

LXBBankTransList::LXBBankTransList(int accountRef)
    : BankTransList(accountRef),
      m_recordNumber(GetOneAvailableRecNum()),
      m_created(GetSystemDate()),
      m_earliest(kHighestDate),
      m_latest(NullDate()) {}

LXBBankTransList::~LXBBankTransList() = default;

void LXBBankTransList::NoteTransDate(uint32_t date) {
  DateType32 day = FromValue(date);
  if (day < m_earliest) m_earliest = day;
  if (day > m_latest) m_latest = day;
}

unsigned short LXBBankTransList::IsStored(BankTrans* trans, bool byFitid) {
  static const Util::SourceContext kHere = LX_HERE;  // made once: the engine asks per row
  return Guarded(kHere, "OLB::LXBBankTransList::IsStored", static_cast<unsigned short>(0), [&] {
    if (!trans) return static_cast<unsigned short>(0);
    DateType32 posted = HostDate(trans->GetDateTimePosted());
    if (m_prepared && !posted.IsNull() && m_keysFirst <= posted && posted <= m_keysLast) {
      const std::string& key = Probe(posted, byFitid, trans->GetFITId(), trans->GetSeqNumber());
      return static_cast<unsigned short>(m_keys.count(key) ? 1 : 0);
    }
    DQEWrapper query;
    query.SetSelect(DQE::OLBTxnPostDate);
    query.SetSelect(DQE::OLBTxnAccountId);
    query.SetSelect(byFitid ? DQE::OLBTxnFitid : DQE::OLBTxnNpcSeqNum);
    query.SetSelect(DQE::OLBTxnStatementId);
    query.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, posted);
    query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, static_cast<uint32_t>(GetAccountRef()),
                       DQE::kAnd);
    if (byFitid) {
      query.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, trans->GetFITId(), DQE::kAnd);
    } else {
      query.SetStatement(DQE::OLBTxnNpcSeqNum, DQE::kEqual,
                         static_cast<int32_t>(trans->GetSeqNumber()), DQE::kAnd);
    }
    // The transaction's own statement stored rows of the same day and key: those are not an
    // earlier download's.
    query.SetStatement(DQE::OLBTxnStatementId, DQE::kNotEqual, trans->GetStatementId(), DQE::kAnd);
    query.SetExists();
    if (query.DoQuery().Failed()) return static_cast<unsigned short>(0);
    return static_cast<unsigned short>(query.ResultExists() ? 1 : 0);
  });
}

const std::string& LXBBankTransList::Probe(DateType32 posted, bool byFitid, const char* fitid,
                                           int64_t seq) {
  // The kind, the day's four bytes, then the FITID or the number: no key is another's prefix.
  uint32_t day = posted.GetValue();
  m_probe.assign(1, byFitid ? 'F' : 'S');
  m_probe.append(reinterpret_cast<const char*>(&day), sizeof day);
  if (byFitid) {
    m_probe.append(fitid);
  } else {
    m_probe.append(std::to_string(seq));
  }
  return m_probe;
}

void LXBBankTransList::PrepareDuplicateQuestions(uint32_t first, uint32_t last) {
  static const Util::SourceContext kHere = LX_HERE;
  GuardedVoid(kHere, "OLB::LXBBankTransList::PrepareDuplicateQuestions", [&] {
    m_prepared = false;
    m_keys.clear();
    DateType32 from = FromValue(first);
    DateType32 to = FromValue(last);
    if (from.IsNull() || to < from) return;
    Util::Status read = DMOnlineBanking::ReadOnlineBankingTxnKeys(
        static_cast<uint32_t>(GetAccountRef()), from, to,
        [this](DateType32 posted, const char* fitid, int32_t seq) {
          m_keys.insert(Probe(posted, true, fitid, 0));
          m_keys.insert(Probe(posted, false, "", seq));
        });
    if (read.Failed()) {
      m_keys.clear();  // the table answers each question then
      return;
    }
    m_keysFirst = from;
    m_keysLast = to;
    m_prepared = true;
  });
}

unsigned short LXBBankTransList::IsFITIDStored(BankTrans* trans) { return IsStored(trans, true); }

unsigned short LXBBankTransList::IsSeqNumStored(BankTrans* trans) { return IsStored(trans, false); }

unsigned char LXBBankTransList::ReadTransactionsFromStorage(void* /*reserved1*/,
                                                            void* /*reserved2*/,
                                                            uint16_t* startDate) {
  return Guarded(LX_HERE, "OLB::LXBBankTransList::ReadTransactionsFromStorage",
                 static_cast<unsigned char>(0), [&] {
                   CAccnt account(GetAccountRef());
                   if (!account.IsValid()) return static_cast<unsigned char>(0);
                   DateType32 start;
                   LXBDate::PackedDateToDateType32(start, startDate ? *startDate : 0);
                   OLStmtIterator rows(account, nullptr, false, kMatchStateUnmatched);
                   OnlineStmtTxTag row{};
                   for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
                     if (row.MatchedStateType != kMatchStateUnmatched || !(start < row.TransDate))
                       continue;
                     if (std::atol(row.CheckNum) == 0) row.CheckNum[0] = '\0';
                     BankTrans* trans = NewTransaction();
                     if (!trans) break;
                     trans->SetAccountRef(GetAccountRef());
                     OEDateTime date;
                     trans->SetDateTimePosted(LXBDate::DateType32ToOEDateTime(date, row.PostDate));
                     trans->SetDateTimeUser(LXBDate::DateType32ToOEDateTime(date, row.TransDate));
                     trans->SetTxAmount(OEPrecisionInteger(BalTypeToCents(row.Amount), 2));
                     trans->SetTxTypeFromRow(row.TransactionType);
                     trans->SetFITId(row.Fitid);
                     trans->SetTxSource(static_cast<int16_t>(row.TransactionSrc));
                     trans->SetCheckNum(row.CheckNum);
                     trans->SetMemo(row.Memo);
                     char sic[16];
                     std::snprintf(sic, sizeof sic, "%d", row.SicCode);
                     trans->SetSIC(sic);
                     AppendTrans(trans);  // the list owns it from here
                   }
                   return static_cast<unsigned char>(1);
                 });
}
