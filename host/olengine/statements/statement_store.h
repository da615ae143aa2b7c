// The engine's storing of received statements: each complete statement's transactions go
// through the class factory's downloaded-transaction objects into the company file, all of
// one statement in one data-manager transaction, duplicates of earlier downloads left out.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"

namespace OlStatements {

// Where a statement comes from and what the session knows of its account.
struct StoreRequest {
  SessionDataSrc source = kDataSrcNone;
  uint32_t bid = 0;     // the session's bank; 0 for a statement file of any bank
  int32_t account = 0;  // the host account the customer centre named; 0: by the statement's
};

// What storing one statement came to.
struct StatementOutcome {
  int32_t account = 0;        // the host account (record number); 0 when none is linked
  uint32_t statementId = 0;   // the id its rows carry
  int32_t added = 0;          // transactions stored now
  int32_t alreadyStored = 0;  // left out: an earlier download stored them
  EBStatus status = kEBStatusOk;
  std::string problem;  // why nothing of the statement was stored (host text)
};

// Stores the transactions of a complete statement for its host account, all or none. A
// transaction with a FITID is already stored when a row of the account has its posted date and
// FITID; one without a FITID when a row has its posted date and sequence number. Only rows of
// earlier statements count, so nothing within one statement is taken for a duplicate. False,
// with the status and problem set, when nothing was stored: no host account is linked to the
// statement's account, or the company file refused the rows.
bool StoreStatement(const OEMessageSetRs& set, const StoreRequest& request,
                    StatementOutcome& outcome);

// The host account (record number) whose online account the statement is for: same account
// number, kind (card or bank) and, where both are known, routing number and bank; of several,
// the one of the statement's account type. 0 when none is linked.
int32_t FindStatementAccount(const OEMessageSetRs& set, uint32_t bid);

// The sequence number of a transaction without a FITID: a digest of what the bank said of it
// and of how many identical ones came before it in the statement.
uint16_t SequenceNumberOf(const OEBankStatementTx& tx, uint32_t occurrence);

// Record numbers for one statement, reserved in the open data-manager transaction (and so kept
// or undone with it): GetOneAvailableRecNum hands them out while the block lives.
class RecordNumberBlock {
 public:
  explicit RecordNumberBlock(uint32_t count);
  ~RecordNumberBlock();
  RecordNumberBlock(const RecordNumberBlock&) = delete;
  RecordNumberBlock& operator=(const RecordNumberBlock&) = delete;
  bool IsReserved() const { return m_reserved; }

 private:
  bool m_reserved = false;
};

}  // namespace OlStatements
