// Record numbers that no record uses and that are never given twice, kept as a counter of the
// company file. A statement reserves a block of them inside its own transaction, so storing
// many rows costs one counter write, and a statement undone gives its block back with it.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/olengine/statements.h"
#include "host/toollib/records.h"

#include "company/company_file.h"
#include "olengine/statements/statement_store.h"

namespace {

constexpr const char* kCounterKey = "available_record_number";

// The block in use, valid only inside the transaction level that reserved it.
struct Block {
  sqlite3* db = nullptr;
  int depth = 0;
  uint32_t next = 0;
  uint32_t end = 0;
};
Block g_block;

bool BlockUsable() {
  return g_block.db && g_block.db == Company::Db() && Company::Depth() >= g_block.depth &&
         g_block.next < g_block.end;
}

// The first number not taken: after the counter and after every downloaded row's id.
uint32_t FirstFree() {
  int64_t next = 1;
  Company::Stmt counter("SELECT value FROM meta WHERE key = ?");
  counter.BindText(1, kCounterKey);
  if (counter.Step() == SQLITE_ROW) next = std::max<int64_t>(next, std::stoll(counter.Text(0)));
  Company::Stmt rows("SELECT max(TxnId) FROM olb_txn");
  if (rows.Step() == SQLITE_ROW && !rows.IsNull(0)) next = std::max(next, rows.Int(0) + 1);
  return next > UINT32_MAX - 1 ? 0 : static_cast<uint32_t>(next);
}

// Takes count numbers from the counter in the open transaction; the first, or 0.
uint32_t Take(uint32_t count) {
  uint32_t first = FirstFree();
  if (first == 0 || UINT32_MAX - first < count) return 0;
  Company::Stmt write("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  write.BindText(1, kCounterKey);
  write.Bind(2, std::to_string(static_cast<uint64_t>(first) + count));
  return write.Run() ? first : 0;
}

}  // namespace

uint32_t GetOneAvailableRecNum() {
  if (!Company::Db()) return 0;
  if (BlockUsable()) return g_block.next++;
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  uint32_t number = Take(1);
  if (!write.End(number != 0)) return 0;
  return number;
}

namespace OlStatements {

RecordNumberBlock::RecordNumberBlock(uint32_t count) {
  if (!Company::Db() || Company::Depth() == 0 || count == 0) return;
  uint32_t first = Take(count);
  if (first == 0) return;
  g_block = Block{Company::Db(), Company::Depth(), first, first + count};
  m_reserved = true;
}

RecordNumberBlock::~RecordNumberBlock() {
  if (m_reserved) g_block = Block{};
}

void RecordNumberBlock::EnsureLeft(uint32_t count) {
  if (!m_reserved || g_block.db != Company::Db() || g_block.next < g_block.end) return;
  // The counter stands at the block's end, so the numbers taken follow on from it.
  uint32_t first = Take(count);
  if (first == 0) return;
  g_block.next = first;
  g_block.end = first + count;
}

void RecordNumberBlock::GiveBackUnused() {
  if (!m_reserved || g_block.db != Company::Db() || g_block.next + 1 >= g_block.end) return;
  Company::Stmt write("UPDATE meta SET value = ? WHERE key = ?");
  write.Bind(1, std::to_string(static_cast<uint64_t>(g_block.next) + 1));
  write.BindText(2, kCounterKey);
  if (write.Run()) g_block.end = g_block.next + 1;
}

}  // namespace OlStatements
