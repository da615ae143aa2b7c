// What the register's readers share: a target filled from a query row of reg_targets joined
// with reg_trans, and the stored forms of dates and amounts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"

#include "company/company_file.h"

// The columns a target row is selected with, in this order, from reg_targets t joined with
// reg_trans r.
#define LX_TARGET_COLUMNS                                                                     \
  "t.id, t.trans, t.idx, r.view, t.account, t.name, t.amount_cents, t.date, t.online_state, " \
  "t.online_flags, t.document, t.memo, t.cleared, r.date"

// The columns a register list reads a target with, in this order: LX_TARGET_COLUMNS less the
// account (the search's own when it names one, else selected after these) and the
// transaction's date (read apart for a line without a date of its own), with the transaction's
// write count. Every column a row carries costs the read of each row.
#define LX_LISTED_COLUMNS                                                          \
  "t.id, t.trans, t.idx, r.view, t.name, t.amount_cents, t.date, t.online_state, " \
  "t.online_flags, t.document, t.memo, t.cleared, r.write_count"

struct TargAccess {
  // Tells the open lists that follow the register that it was written.
  static void NoteRegisterWrite();
  // Tells the sinks of electronic payments that the target, when it is one, was written.
  static void NoteEPmtWritten(const TargType& t);
  static DateType32 DateOf(int64_t value) {
    auto v = static_cast<uint32_t>(value);
    return DateType32(static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                      static_cast<int>(v >> 16));
  }
  static BalType AmountOf(int64_t cents) {
    return cents == 0 ? BalType() : BalType::FromCents(cents);
  }
  // The target of the row's columns from column first on (LX_TARGET_COLUMNS). Its place in its
  // transaction's chain is left for the caller, who knows the transaction's lines.
  static void Fill(TargType& t, const Company::Stmt& row, int first = 0) {
    t = TargType();
    t.m_id = static_cast<uint32_t>(row.Int(first));
    t.m_transNum = static_cast<int32_t>(row.Int(first + 1));
    t.m_index = static_cast<int32_t>(row.Int(first + 2));
    t.m_view = static_cast<int32_t>(row.Int(first + 3));
    t.m_account = static_cast<int32_t>(row.Int(first + 4));
    t.m_name = static_cast<int32_t>(row.Int(first + 5));
    t.m_amount = AmountOf(row.Int(first + 6));
    int64_t date = row.Int(first + 7);
    t.m_date = DateOf(date ? date : row.Int(first + 13));
    t.m_onlineState = static_cast<uint8_t>(row.Int(first + 8));
    t.m_onlineFlags = static_cast<uint8_t>(row.Int(first + 9));
    ReadText(row, first + 10, t.m_document);
    ReadText(row, first + 11, t.m_memo);
    t.m_cleared = static_cast<uint8_t>(row.Int(first + 12));
  }
  // A blank target filled from a row of LX_LISTED_COLUMNS, its account the given one, or the
  // column after them for 0; answers the transaction's write count. Texts are read only when
  // they hold something, as most are empty.
  static int32_t FillListed(TargType& t, const Company::Stmt& row, int32_t account) {
    t.m_id = static_cast<uint32_t>(row.Int(0));
    t.m_transNum = static_cast<int32_t>(row.Int(1));
    t.m_index = static_cast<int32_t>(row.Int(2));
    t.m_view = static_cast<int32_t>(row.Int(3));
    t.m_account = account ? account : static_cast<int32_t>(row.Int(13));
    t.m_name = static_cast<int32_t>(row.Int(4));
    t.m_amount = AmountOf(row.Int(5));
    int64_t date = row.Int(6);
    t.m_date = DateOf(date ? date : TransDate(t.m_transNum));
    t.m_onlineState = static_cast<uint8_t>(row.Int(7));
    t.m_onlineFlags = static_cast<uint8_t>(row.Int(8));
    ReadText(row, 9, t.m_document);
    ReadText(row, 10, t.m_memo);
    t.m_cleared = static_cast<uint8_t>(row.Int(11));
    return static_cast<int32_t>(row.Int(12));
  }
  // A text column into an empty string: its size first, the text only when it has one.
  static void ReadText(const Company::Stmt& row, int column, std::string& text) {
    if (int size = row.BlobSize(column); size > 0)
      text.assign(row.TextAt(column), static_cast<size_t>(size));
  }
  // The stored date of a transaction (0 when there is none), for a line that has none of its
  // own; read inside the caller's statement, it sees what that statement sees.
  static int64_t TransDate(int32_t number) {
    Company::Stmt q("SELECT date FROM reg_trans WHERE number = ?");
    q.Bind(1, number);
    return q.Step() == SQLITE_ROW ? q.Int(0) : 0;
  }
  // Links the lines of one transaction (in index order) into their chain.
  static void Chain(TargType* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      lines[i].m_linkedLines = count > 1 && i == 0;
      lines[i].m_nextTarg = count > 1 ? lines[(i + 1) % count].m_id : 0;
    }
  }
  // The line's place in its transaction, for a line read alone.
  static void Place(TargType& t, bool linkedLines, uint32_t nextTarg, int32_t otherAccount) {
    t.m_linkedLines = linkedLines;
    t.m_nextTarg = nextTarg;
    t.m_otherAccount = otherAccount;
  }
  static void SetOtherAccounts(TargType* lines, size_t count) {
    if (count != 2) return;
    lines[0].m_otherAccount = lines[1].m_account;
    lines[1].m_otherAccount = lines[0].m_account;
  }
  static bool LockApplied(const TargType& t) { return t.m_lockApplied; }
  // The line's own fields alone (not its place in the transaction's chain); false when gone.
  static bool ReadLine(uint32_t id, TargType& t) {
    Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                    " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE t.id = ?");
    q.Bind(1, static_cast<int64_t>(id));
    if (q.Step() != SQLITE_ROW) return false;
    Fill(t, q);
    return true;
  }
  // Writes the target's fields, its write lock known to be held; 1 when written.
  static short WriteHeld(const TargType& t);
  // The UPDATE of the target's own row alone (not its transaction's write count), inside the
  // caller's transaction; true when it changed the row.
  static bool UpdateLine(const TargType& t);
  // The same for a target read as before: only the columns that differ are set.
  static bool UpdateChanged(const TargType& before, const TargType& after);
  // Whether the cleared state is the one column in which the two differ.
  static bool OnlyClearedDiffers(const TargType& before, const TargType& after) {
    return before.m_cleared != after.m_cleared && before.m_account == after.m_account &&
           before.m_name == after.m_name && before.m_amount.ToCents() == after.m_amount.ToCents() &&
           before.m_date.GetValue() == after.m_date.GetValue() &&
           before.m_onlineState == after.m_onlineState &&
           before.m_onlineFlags == after.m_onlineFlags && before.m_document == after.m_document &&
           before.m_memo == after.m_memo;
  }
  static void SetLockApplied(TargType& t) { t.m_lockApplied = true; }
};
