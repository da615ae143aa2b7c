// One register transaction to record from a confirmation of the bank-feeds front end: its
// source fields, its split lines and the downloaded transaction it comes from, filled key by
// key from the front end's document, each value checked as it is set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/txnlib.h"
#include "host/utilcore/tstring.h"

// Workflow codes of the record's setters.
constexpr long kNewTxnLineOutOfRange = -104;
constexpr long kNewTxnSourceKeyUnknown = -136;
constexpr long kNewTxnTargetKeyUnknown = -138;
constexpr long kNewTxnDateUnreadable = -141;
constexpr long kNewTxnAmountRefused = -154;
constexpr long kNewTxnDownloadedKeyUnknown = -155;
// A "TargetRecNum" that is no record number.
constexpr long kNewTxnRecNumRefused = -217;

// Kinds of a split line (the front end's "TargetType").
constexpr int32_t kTargetKindUser = 1;
constexpr int32_t kTargetKindUndepositedFunds = 2;
constexpr int32_t kTargetKindOpenInvoice = 3;
constexpr int32_t kTargetKindBill = 4;

struct stNewTransactionLine {
  int32_t recNum = 0;
  Util::TString account;
  Util::TString className;
  Util::TString name;
  std::unique_ptr<CAccnt> accountElement;
  std::unique_ptr<CClass> classElement;
  std::unique_ptr<CName> nameElement;
  std::unique_ptr<CAbstractEdListElement> otherElement;
  Util::TString number;
  Util::TString memo;
  BalType amount;
  uint8_t billable = 0;
  BalType payment;
  int32_t kind = -1;
};

class CNewLXTransaction {
 public:
  CNewLXTransaction() = default;
  ~CNewLXTransaction();
  CNewLXTransaction(const CNewLXTransaction&) = delete;
  CNewLXTransaction& operator=(const CNewLXTransaction&) = delete;

  // Each answers 0, or the code of the first problem of the pair (the key, then the line
  // index, then the value); a refused pair stores nothing.
  long SetSourceField(const Util::TString& accountName, const Util::TString& key,
                      const Util::TString& value);
  long ResetLines(size_t count);
  long SetTargetField(size_t line, const Util::TString& key, const Util::TString& value);
  long SetDownloadedTxnInfo(const Util::TString& key, const Util::TString& value);
  DateType32* GetDate() { return &m_date; }
  void DeleteLines() { m_lines.clear(); }

  Util::TString m_sourceAccount;
  Util::TString m_sourceName;
  std::unique_ptr<CAccnt> m_sourceAccountElement;
  std::unique_ptr<CName> m_sourceNameElement;
  BalType m_amount;
  DateType32 m_date;
  Util::TString m_memo;
  Util::TString m_number;
  int32_t m_type = -1;
  uint8_t m_useUncategorizedIncome = 0;
  uint8_t m_useUncategorizedExpense = 0;
  std::vector<std::unique_ptr<stNewTransactionLine>> m_lines;
  Util::TString m_downloadedId;
  Util::TString m_downloadedPayee;
  Util::TString m_downloadedRenamedPayee;
  Util::TString m_downloadedMemo;
};
