// The host's file check of the downloaded rows: amounts that are not amounts, transaction
// types and match states out of range, each reported with the row's id and, when asked,
// repaired; then the payee alerts whose payee the engine no longer holds, a step the payments
// own and the shell hands in.
#include <cstdint>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/problems.h"

#include "accounts/statement_rows.h"
#include "base/boundary.h"

namespace {

FileCheckStep g_payeeAlertCheck = nullptr;

// The problems of the file check, as the host's problem checkpoint numbers them.
constexpr int32_t kProblemAmount = 199;
constexpr int32_t kProblemTransactionType = 200;
constexpr int32_t kProblemMatchState = 201;

constexpr const char* kSource = "olstmt";
constexpr const char* kCheck = "VerifyOnlineTransactions";

struct Repair {
  OnlineStmtTxTag found;  // as the walk read it
  OnlineStmtTxTag row;    // repaired
  int32_t account;
  std::vector<int32_t> problems;
};

}  // namespace

unsigned char VerifyOnlineTransactions(unsigned char fix) {
  return Guarded(
      LX_HERE, "AOLB::error in VerifyOnlineTransactions", static_cast<unsigned char>(0), [&] {
        // The walk first: the table is not changed under the running query.
        std::vector<Repair> found;
        OLStmtIterator rows(CAccnt(), nullptr, false, kMatchStateUnmatched);
        OnlineStmtTxTag row{};
        for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
          if (row.MatchedStateType == kMatchStateMatched ||
              row.MatchedStateType == kMatchStateDeleted)
            continue;
          Repair repair{row, row, rows.GetAccountId(), {}};
          if (!ValidateAmount(row.Amount)) {
            repair.problems.push_back(kProblemAmount);
            repair.row.Amount = BalType();  // the empty amount, zero
          }
          if (row.TransactionType > kMaxStmtTransactionType) {
            repair.problems.push_back(kProblemTransactionType);
            repair.row.TransactionType = kMaxStmtTransactionType;
          }
          if (row.MatchedStateType > kMaxMatchState) {
            repair.problems.push_back(kProblemMatchState);
            repair.row.MatchedStateType = kMatchStateDeleted;
          }
          if (!repair.problems.empty()) found.push_back(repair);
        }
        for (Repair& repair : found) {
          for (int32_t problem : repair.problems)
            ProblemCheckpoint::LogProblem(kSource, kCheck, problem, repair.row.TxnId);
          DumpOnlineTransaction(&repair.found);
          if (!fix) continue;
          DMOnlineBanking::IDBOnlineBankingTxn record;
          CopyTransactionToRecord(&repair.row, CAccnt(repair.account), &record);
          // The row's own account, even when the host account is gone.
          record.SetAccountId(static_cast<uint32_t>(repair.account));
          if (record.Update().Succeeded())
            for (int32_t problem : repair.problems)
              ProblemCheckpoint::ProblemFixed(kSource, kCheck, problem, repair.row.TxnId);
        }
        if (g_payeeAlertCheck) g_payeeAlertCheck(fix);
        return static_cast<unsigned char>(found.empty() ? 0 : 1);
      });
}

void SetPayeeAlertCheck(FileCheckStep check) { g_payeeAlertCheck = check; }
