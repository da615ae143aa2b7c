// The engine's bank-transaction adapter: the downloaded transaction that stores itself as a new
// row of the downloaded-transaction table, and the account's list that answers the engine's
// duplicate questions from that table and rebuilds transactions from the stored rows.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "host/olbstore.h"
#include "host/olengine/adapters.h"
#include "host/olengine/statements.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"

class LXBBankTrans : public BankTrans {
 public:
  // The factory's record number (-1 for a new transaction); the row id is a fresh one.
  explicit LXBBankTrans(int recordNumber);
  ~LXBBankTrans() override;

  // The base's fields, then "Statement ID: %d, Transaction ID: %d, ".
  short Dump(AppIO* io) override;
  // Adds the transaction as a new unmatched row; non-zero when stored.
  short StoreNewRow() override;
  // A fresh row id, drawn as a new transaction draws its own.
  void NextNewRow() override;
  void SetStatementId(uint32_t id) override { m_statementId = id; }
  uint32_t GetStatementId() const override { return m_statementId; }
  // A stored type 1..16 is kept, any other taken as 0; answers 1.
  short SetTxTypeFromRow(int16_t type) override;
  // The table row of the transaction; answers 1.
  short FillOnlineBankingTxn(DMOnlineBanking::IDBOnlineBankingTxn* record) override;

  // The row's id (its TxnId).
  uint32_t GetRowId() const { return m_rowId; }

 private:
  uint32_t m_rowId;
  uint32_t m_statementId = 0;
};

class LXBBankTransList : public BankTransList {
 public:
  // The host account's record number.
  explicit LXBBankTransList(int accountRef);
  ~LXBBankTransList() override;

  // Rebuilds the account's unmatched rows whose transaction date is after the start date (a
  // 16-bit packed date; the reserved arguments are not read). 0 for an account reference that
  // names no host account.
  unsigned char ReadTransactionsFromStorage(void* reserved1, void* reserved2,
                                            uint16_t* startDate) override;
  // Whether a row of the account stored by another statement than the transaction's has its
  // posted date and FITID (sequence number); 0 also when the question cannot be asked.
  unsigned short IsFITIDStored(BankTrans* trans) override;
  unsigned short IsSeqNumStored(BankTrans* trans) override;
  // Reads the keys of the account's rows posted from first to last (host dates) in one query;
  // questions of those days are answered from them from here on, others from the table. Asked
  // before the statement stores its rows, so the keys read are of other statements only.
  void PrepareDuplicateQuestions(uint32_t first, uint32_t last) override;
  // Widens the list's date range to the (host) date.
  void NoteTransDate(uint32_t date) override;

  uint32_t GetRecordNumber() const { return m_recordNumber; }
  DateType32 GetCreationDate() const { return m_created; }
  DateType32 GetEarliestDate() const { return m_earliest; }
  DateType32 GetLatestDate() const { return m_latest; }

 private:
  unsigned short IsStored(BankTrans* trans, bool byFitid);
  // The key of a row as the prepared keys hold it, in m_probe.
  const std::string& Probe(DateType32 posted, bool byFitid, const char* fitid, int64_t seq);

  uint32_t m_recordNumber;
  DateType32 m_created;
  DateType32 m_earliest;
  DateType32 m_latest;
  BalType m_firstAmount;
  BalType m_secondAmount;
  // The prepared keys: while m_prepared, rows posted from m_keysFirst to m_keysLast.
  bool m_prepared = false;
  DateType32 m_keysFirst;
  DateType32 m_keysLast;
  std::unordered_set<std::string> m_keys;
  std::string m_probe;
};
