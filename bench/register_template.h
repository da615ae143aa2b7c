// The register both matching benches run on. It is a business checking account over the last
// 85 days: a sixth of the transactions are checks, half have a memo, 300 payees. Each
// downloaded row is one of the register's transactions as the bank reports it: dated up to
// three days later, the payee in the bank's capitals with a store number (a tenth in a form
// no name rule recognizes), checks with their number.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"

#include "bench_support.h"
#include "module_support.h"

namespace RegisterBench {

constexpr int kRows = 10000;  // downloaded rows
constexpr int kRegisterSizes[] = {10000, 100000};
constexpr int kPayees = 300;
constexpr int kDays = 85;
constexpr int32_t kViewDeposit = 2;
constexpr int32_t kViewCheck = 3;
constexpr int16_t kTypeCredit = 0;
constexpr int16_t kTypeDebit = 1;
constexpr int16_t kTypeCheck = 10;
inline const DateType32 kToday(12, 31, 2026);

inline std::string DataDate(DateType32 date) { return DMDateType(date).GetString().c_str(); }

inline std::string PayeeName(int n) { return "Payee Company " + std::to_string(n); }

// The template company file of a register size in the folder, made once; onPayee hears of
// each payee made (its number and record). Answers the file's path ("" when it cannot be
// made) and sets the checking account's record number.
inline std::string Template(const std::string& folder, int registerSize, int32_t& checking,
                            const std::function<void(int, int32_t)>& onPayee = {}) {
  std::string path = folder + "/register-" + std::to_string(registerSize) + ".lxc";
  if (std::filesystem::exists(path)) return path;
  Host::CloseCompany();
  if (!Host::OpenCompany(path, true).Succeeded()) return "";
  std::mt19937 random(static_cast<uint32_t>(registerSize));
  CompanyWriteScope write;
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  if (!account.Save()) return "";
  checking = account.GetRecNum();
  std::vector<int32_t> payees;
  for (int p = 0; p < kPayees; ++p) {
    CName name;
    name.SetName(PayeeName(p).c_str());
    name.SetType(kNameKindVendor);
    if (!name.Save()) return "";
    payees.push_back(name.GetRecNum());
    if (onPayee) onPayee(p, name.GetRecNum());
  }
  std::uniform_int_distribution<int64_t> cents(100, 500000);
  int every = registerSize / kRows;
  int row = 0;
  for (int i = 0; i < registerSize; ++i) {
    DateType32 date = DateSub(kToday, kDays - i * kDays / registerSize);
    bool deposit = i % 5 == 4;
    bool check = !deposit && i % 6 == 1;
    int64_t amount = deposit ? cents(random) : -cents(random);
    int payee = static_cast<int>(random() % kPayees);
    std::string number = check ? std::to_string(1000 + i) : "";
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(deposit ? kViewDeposit : kViewCheck);
    edit->SetDate(date);
    edit->SetTotTargets(1);
    TargType* line = edit->GetTarget(0);
    line->SetAccnt(checking);
    line->SetName(payees[static_cast<size_t>(payee)]);
    line->SetAllAmounts(BalType::FromCents(amount));
    line->SetDate(date);
    line->SetDocument(number.c_str());
    line->SetStrMemo(random() % 2 ? "" : ("Register memo " + std::to_string(i)).c_str());
    if (TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) != 1) return "";
    if (i % every != 0 || row >= kRows) continue;
    // The bank's view of the same transaction.
    DateType32 when = std::min(DateAdd(date, i % 4), kToday);
    std::string bankPayee = i % 10 == 3 ? "PCO " + std::to_string(payee) + " ONLINE"
                                        : "PAYEE COMPANY " + std::to_string(payee) + " #" +
                                              std::to_string(4000 + i % 900);
    DMOnlineBanking::IDBOnlineBankingTxn txn;
    txn.SetAccountId(static_cast<uint32_t>(checking));
    txn.SetTxnId(static_cast<uint32_t>(++row));
    txn.SetPostDate(DataDate(std::min(DateAdd(when, 1), kToday)).c_str());
    txn.SetTransDate(DataDate(when).c_str());
    txn.SetAmountAmt(DMBalType(BalType::FromCents(amount)).GetString().c_str());
    txn.SetTransactionType(check ? kTypeCheck : deposit ? kTypeCredit : kTypeDebit);
    txn.SetCheckNum(number.c_str());
    txn.SetPayee(bankPayee.c_str());
    txn.SetMemo(("Bank memo " + std::to_string(i)).c_str());
    txn.SetFitid(("FIT" + std::to_string(i)).c_str());
    if (txn.Add().GetCode() < 0) return "";
  }
  if (!write.Commit()) return "";
  Host::CloseCompany();
  return path;
}

// A fresh copy of the template opened, its clock at noon of kToday; false (the run skipped)
// when it cannot be made.
inline bool OpenCopy(benchmark::State& state, Bench::ScratchDir& dir, const std::string& from) {
  Host::CloseCompany();
  std::string to = dir.FreshFile("company.lxc");
  std::error_code error;
  if (!from.empty())
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (from.empty() || error || !Host::OpenCompany(to, false).Succeeded()) {
    state.SkipWithError("the company file cannot be made");
    return false;
  }
  Host::SetClock((Date2JDate(kToday) - Date2JDate(DateType32(1, 1, 1970))) * 86400LL + 43200);
  return true;
}

// One pass over the register's lines with a bare connection: every column of every line read; the
// template's file.
inline void ScanRegister(benchmark::State& state, const std::string& file, int registerSize) {
  sqlite3* db = nullptr;
  if (file.empty() || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != 0) {
    sqlite3_close(db);
    state.SkipWithError("the company file cannot be read");
    return;
  }
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, trans, idx, account, name, amount_cents, date, online_state, "
                     "online_flags, document, memo, cleared FROM reg_targets",
                     -1, &scan, nullptr);
  int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    int64_t sum = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      for (int c = 0; c < 9; ++c) sum += sqlite3_column_int64(scan, c);
      sum += sqlite3_column_bytes(scan, 9) + sqlite3_column_bytes(scan, 10);
      sum += sqlite3_column_int64(scan, 11);
      ++lines;
    }
    sqlite3_reset(scan);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(scan);
  sqlite3_close(db);
  if (lines != registerSize) state.SkipWithError("the scan did not read every line");
}

}  // namespace RegisterBench
