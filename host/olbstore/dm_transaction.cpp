// Data-manager transactions: one level of the company file's nesting write transactions,
// which remembers its depth so it can tell whether it is still open and ends only itself.
#include "host/olbstore.h"

#include "company/company_file.h"

namespace DBMgr {

DMTransaction::~DMTransaction() {
  if (IsActive()) Rollback();
}

bool DMTransaction::IsActive() const {
  return m_level > 0 && Company::Db() && Company::Depth() >= m_level;
}

Util::Status DMTransaction::Begin() {
  if (IsActive())
    return Util::Status::Failure(kDMTransactionOrder, "The transaction is already open.");
  if (!Company::Db()) return Util::Status::Failure(kDMNoFile, "No company file is open.");
  if (!Company::Begin()) return Util::Status::Failure(kDMFileRefused, Company::LastError());
  m_level = Company::Depth();
  return Util::Status::GetSucceeded();
}

Util::Status DMTransaction::Commit() {
  if (!IsActive())
    return Util::Status::Failure(kDMTransactionEnded, "The transaction is not open.");
  if (Company::Depth() != m_level)
    return Util::Status::Failure(kDMTransactionOrder,
                                 "A transaction begun inside this one is still open.");
  m_level = 0;
  if (!Company::End(true)) return Util::Status::Failure(kDMFileRefused, Company::LastError());
  return Util::Status::GetSucceeded();
}

Util::Status DMTransaction::Rollback() {
  if (!IsActive())
    return Util::Status::Failure(kDMTransactionEnded, "The transaction is not open.");
  // Levels begun inside this one and left open go with it.
  while (Company::Depth() > m_level) Company::End(false);
  m_level = 0;
  Company::End(false);
  return Util::Status::GetSucceeded();
}

}  // namespace DBMgr
