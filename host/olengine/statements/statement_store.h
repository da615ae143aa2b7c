// The engine's storing of received statements: each complete statement's transactions go
// through the class factory's downloaded-transaction objects into the company file, all of
// one statement in one data-manager transaction, duplicates of earlier downloads left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"

namespace DBMgr {
class DMTransaction;
}
namespace Company {
class CacheBound;
}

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
  // For a statement whose length is not known ahead: count more numbers once those reserved
  // are used up, following on from them.
  void EnsureLeft(uint32_t count);
  // Gives back what is left but one, as a block reserved for the count used would have.
  void GiveBackUnused();

 private:
  bool m_reserved = false;
};

class StatementRows;

// Stores the statements of one statement file while the file is read: each transaction goes to
// the company file as it is read, so that a file of any length costs the memory of one row. The
// whole file is one write of the company file, kept only when the file turned out whole (End);
// each statement is a part of it that lands whole or not at all, the statements of one wrapper
// kept or undone together by its status, which may come last. A statement of an account that
// is not linked (which the user is asked about once the file is read) is not taken, and nor is
// any statement after it, so the file's statements are stored in their order.
class StatementStream {
 public:
  StatementStream(SessionDataSrc source, uint32_t bid, std::string sourceText);
  ~StatementStream();  // what End did not keep is undone
  StatementStream(const StatementStream&) = delete;
  StatementStream& operator=(const StatementStream&) = delete;

  // Takes transactions from here on; the file's write begins with the first statement taken.
  void Begin();
  // A transaction of statement `number` (1-based in the file) as read; `head` is the statement
  // as far as it is read, without transactions. True when it was taken (stored, found stored
  // before, or dropped with a statement that could not be stored).
  bool Take(int number, OEMessageSetRs& head, const OEBankStatementTx& tx);
  // The statement was read whole and delivered with its wrapper; keep false (the bank refused
  // it) lets its rows go.
  void Close(int number, bool keep);
  // The file is read: a statement still open was refused by the reader and goes.
  void Read();
  // Whether the statement's transactions were taken as read.
  bool Took(int number) const;
  // Once the file is read whole: the account's download information of a statement taken
  // (with a card's closing, which comes beside it in the file).
  void WriteAccountInfo(int number, const OEMessageSetRs& set);
  // Keeps (or, keep false, undoes) the file's write; false when what was taken was not kept,
  // each statement taken then refused with the company file's reason.
  bool End(bool keep);
  // What StoreStatement answers, for a statement that was taken, once End has kept or undone
  // its rows.
  bool Finish(int number, OEMessageSetRs& set, StatementOutcome& outcome);

 private:
  struct Taken;
  void Abandon();
  void EndBody();
  bool GroupDelivered() const;
  // Keeps or undoes the statements of the wrapper read last, as its status says.
  void ResolveGroup();
  Taken* Find(int number);

  SessionDataSrc m_source;
  uint32_t m_bid;
  std::string m_sourceText;
  std::unique_ptr<Company::CacheBound> m_cache;  // while the file's write is open
  std::unique_ptr<DBMgr::DMTransaction> m_file;
  std::unique_ptr<DBMgr::DMTransaction> m_group;  // the statements of one wrapper
  std::unique_ptr<DBMgr::DMTransaction> m_statement;
  std::unique_ptr<StatementRows> m_rows;
  std::vector<Taken> m_taken;
  size_t m_groupFirst = 0;  // the group's first statement in m_taken
  int m_open = 0;           // the number of the statement being taken, 0 for none
  bool m_taking = false;
  bool m_stopped = false;  // a statement was not taken: nor are those after it
  bool m_damaged = false;  // a write after its rows failed: the file is kept not at all
};

}  // namespace OlStatements
