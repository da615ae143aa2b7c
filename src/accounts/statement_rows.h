// Downloaded statement rows: one row of the company file's downloaded-transaction table in
// memory, the iterator that reads an account's rows (optionally of one match state), the
// writer that stores a changed row back, and the housekeeping over the table: purging old
// matched rows, the file check, the test for unmatched rows and small register predicates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/toollib/records.h"
#include "host/win.h"

class TEditTag;
struct TCritType;

// A row's match state.
enum MatchStateType : uint16_t {
  kMatchStateUnmatched = 0,
  kMatchStateAdded = 1,        // added to the register
  kMatchStateMatched = 2,      // matched to a register transaction
  kMatchStateNotRecorded = 3,  // not to be recorded
  kMatchStateDeleted = 5,
};

// The register views' text of a state: "Unmatched", "Added", "Matched", "Not Recorded",
// "Deleted"; "?????" for a state that is not valid.
LX_EXPORT const char* MatchStateText(uint16_t state);

// The largest valid transaction type and match state.
constexpr int16_t kMaxStmtTransactionType = 16;
constexpr uint16_t kMaxMatchState = kMatchStateDeleted;

// One downloaded transaction. Texts are host text, cut to their fields and terminated.
struct OnlineStmtTxTag {
  DateType32 PostDate;
  DateType32 TransDate;
  BalType Amount;
  char Memo[301];
  uint16_t NpcSeqNum;
  int16_t TransactionType;  // 0..16
  char CheckNum[21];
  char Payee[33];
  int16_t SicCode;
  char Fitid[256];
  int32_t TransactionSrc;
  uint32_t TxnId;
  uint32_t StatementId;
  uint16_t MatchedStateType;  // a MatchStateType
  // The matcher's working data: never read from or written to the table here.
  BalType MatchAmount;
  void* MatchedTargets;  // borrowed: the matcher's register transactions linked to the row
  uint8_t Changed;       // set by the matcher when it alters the row
  uint8_t MatchReserved1;
  uint32_t MatchTime;  // the host's system time at matching
  uint32_t MatchReserved2;
  uint8_t MatchFlag;       // tested with the Unmatched state
  uint32_t UserAccountId;  // the host account chosen for the row (read only here)
};

// Reads the rows of one account (all accounts for an account that is not valid), optionally
// of one match state, in the order of their ids unless the caller orders them itself.
class LX_EXPORT OLStmtIterator {
 public:
  // transaction: the caller's data-manager transaction (may be null); kept, not used.
  OLStmtIterator(const CAccnt& account, DBMgr::DMTransaction* transaction, bool filterByState,
                 MatchStateType state);
  ~OLStmtIterator();
  OLStmtIterator(const OLStmtIterator&) = delete;
  OLStmtIterator& operator=(const OLStmtIterator&) = delete;

  // The rows from First on in the order the file finds them, for a caller that orders them
  // itself (the file then does not sort them first).
  void SetAnyOrder();
  // Runs the query and reads the first row; false when it fails or finds none.
  unsigned char First(OnlineStmtTxTag* row);
  // The next row; false at the end.
  unsigned char Next(OnlineStmtTxTag* row);
  // Whether the query finds any row; true also when it fails, as rows may then exist.
  unsigned char Exists();
  // The current row's host account (record number, cut to 16 bits); 0 without a current row.
  unsigned short GetAccountId();
  // The legacy key of the current row: its account's account-map index in the upper 16 bits,
  // its post date as a 16-bit packed date in the lower; 0 without a current row.
  LONG GetKey();

 private:
  void DoInit(const CAccnt& account, DBMgr::DMTransaction* transaction, bool filterByState,
              MatchStateType state);
  DQEWrapper* CreateDQEWrapper();
  unsigned char CopyTransactionFromResults(const DQEResult* result, OnlineStmtTxTag* row);

  CAccnt m_account;
  DBMgr::DMTransaction* m_transaction = nullptr;  // borrowed
  bool m_filterByState = false;
  MatchStateType m_state = kMatchStateUnmatched;
  std::unique_ptr<DQEWrapper> m_iterator;
};

// Stores a row back: a Deleted row is deleted, any other is updated (added when it is not in
// the table). An Added or Matched row later than *latestDate raises it. The row's changed
// flag is cleared. False when the update (add) failed; a failed delete is not reported.
bool UpdateOnlineStmtTx(OnlineStmtTxTag* row, const CAccnt& account, DateType32* latestDate);
// Fills an empty table record from the row, for the account.
void CopyTransactionToRecord(const OnlineStmtTxTag* row, const CAccnt& account,
                             DMOnlineBanking::IDBOnlineBankingTxn* record);
// The same for the account of a record number, in the order of the row's fields (texts of
// fixed fields read up to their room); the first setter that refuses its value ends it with
// that setter's answer. 0 when every column was taken; a null date leaves its column's null.
int32_t FillRecordFromRow(const OnlineStmtTxTag& row, uint32_t accountRecNum,
                          DMOnlineBanking::IDBOnlineBankingTxn* record);

// Deletes every Matched row posted on or before the cutoff; answers true.
LX_EXPORT unsigned char PurgeOnlineTransactions(DateType32 cutoff);
// Whether the account has unmatched rows: asked of the front-end bridge for an account whose
// data come from the Web Connect provider, else of the table (true when the query fails).
LX_EXPORT unsigned char UnmatchedTxExist(const CAccnt& account);

// A row's payee and memo as the bank sent them (UTF-8): the row holds them narrowed to the
// host's code page, which loses letters outside it.
struct RowTextsAsSent {
  std::string payee;
  std::string memo;
};
RowTextsAsSent TextsAsSent(const OnlineStmtTxTag& row);
// The same for the row of that id, whose narrowed texts (host text) stand in where it keeps none.
RowTextsAsSent TextsAsSent(uint32_t txnId, const char* payee, const char* memo);
struct LXBAccntStmtTag;
// Whether the centres list the account's downloaded statement in the inbox: the account has a
// statement record (read into statement, which may be null) and either unmatched rows or a
// statement not marked deleted. Unmatched rows bring a deleted statement back: its mark is
// cleared.
bool InboxShowsStatement(const CAccnt& account, LXBAccntStmtTag* statement);
// The host's file check of the rows: reports rows with an amount that is not valid, a type
// above 16 or a state above 5 (Matched and Deleted rows are not examined) and, with fix set,
// repairs them; then checks the payee alerts. True when a problem was found.
LX_EXPORT unsigned char VerifyOnlineTransactions(unsigned char fix);
// The payee alerts' step of the file check (VerifyPayeeAlert in payments/alerts.h), set by the
// shell at module start and cleared at stop; while unset the check leaves it out.
using FileCheckStep = void (*)(unsigned char fix);
void SetPayeeAlertCheck(FileCheckStep check);
// The row to the host's diagnostic log.
void DumpOnlineTransaction(const OnlineStmtTxTag* row);

// Prepares a register query for transactions that can be matched to downloads: what a list of
// transactions fetches, and the online state and flags, the counter account and the cleared
// state that matching reads.
LX_EXPORT void SetTargetFetchNeedsForMatchableItemType(TCritType* criteria);

// Whether the text asks to send: a non-empty prefix of "SEND", or a text beginning with it, in
// any mix of letter case.
LX_EXPORT unsigned char IsToSend(const char* text);

// Register predicates over an edit buffer (the transaction being edited).
LX_EXPORT unsigned char LXOLIsOnlineBankingTx(TEditTag* edit);
LX_EXPORT unsigned char LXOLIsOnlinePayment(TEditTag* edit);
LX_EXPORT unsigned char LXOLIsOnlineTransfer(TEditTag* edit);
LX_EXPORT unsigned char LXOLIsOrWasOnline(TEditTag* edit);

// ---- what the checks ask elsewhere --------------------------------------------------------
// The front-end bridge's answer whether the account has unmatched rows: its library is loaded
// by absolute path from its folder (the module's own by default) for the one call; false when
// it or its entry "CheckForUnmatchedTxns" is missing.
unsigned char NetBridgeCheckForUnmatchedTxns(int32_t recordNumber);
void SetNetBridgeFolder(const std::string& folder);
// The bridge library of that folder, loaded by its absolute path after the host's checks;
// null when it is not installed there. FreeCheckedLibrary lets it go.
void* LoadNetBridge();

// The console host's listing of an account's rows, LXBListDownloadedRows, is declared in
// lxonline/entry_points.h.
