// The data manager's view of the open company file: the data version of its contents and
// where its online data came from, kept in the file's meta table, and its data-manager
// transactions.
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/olbstore.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"

#include "company/company_file.h"
#include "company/schema.h"

namespace {

class ActiveFileManager final : public DBMgr::IDBFileMgr {
 public:
  uint32_t GetDataVersion() override {
    Company::Stmt q("SELECT value FROM meta WHERE key = 'data_version'");
    if (q.Step() != SQLITE_ROW) return 0;
    std::string text = q.Text(0);
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return text.empty() || *end || value > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(value);
  }

  bool SetDataVersion(uint32_t version) override {
    Company::Stmt w("INSERT OR REPLACE INTO meta(key, value) VALUES('data_version', ?)");
    bool ok = w.Bind(1, std::to_string(version)).Run();
    // Converted, the online data is this product's.
    if (ok && version >= GetCurrentDataVersion()) {
      Company::Stmt done("DELETE FROM meta WHERE key = 'online_origin'");
      ok = done.Run();
    }
    return ok;
  }

  uint32_t GetCurrentDataVersion() override { return static_cast<uint32_t>(Company::kDataVersion); }

  DBMgr::DMTransaction* BeginTransaction(int kind, int /*wait*/) override {
    if (kind != 0) return nullptr;  // only write transactions are offered
    auto transaction = std::make_unique<DBMgr::DMTransaction>();
    if (transaction->Begin().Failed()) return nullptr;
    return transaction.release();  // from here the caller owns it
  }

  bool OnlineDataFromOtherProduct() override {
    Company::Stmt q("SELECT value FROM meta WHERE key = 'online_origin'");
    return q.Step() == SQLITE_ROW && q.Text(0) == "other";
  }
};

}  // namespace

DBMgr::IDBFileMgr* DBMgr::DBManager::GetActiveFileMgr() {
  static ActiveFileManager manager;
  return Host::CompanyIsOpen() ? &manager : nullptr;
}
