// Data-manager transactions: one write scope of the company file's nesting transactions, which
// can tell whether it is still open and ends only itself.
#include "host/olbstore.h"
#include "host/toollib/records.h"

#include "company/company_file.h"

namespace DBMgr {

DMTransaction::~DMTransaction() = default;  // an open scope undoes its writes

bool DMTransaction::IsActive() const { return m_scope && m_scope->IsOpen(); }

Util::Status DMTransaction::Begin() {
  if (IsActive())
    return Util::Status::Failure(kDMTransactionOrder, "The transaction is already open.");
  if (!Company::Db()) return Util::Status::Failure(kDMNoFile, "No company file is open.");
  m_scope.emplace();
  if (!m_scope->Began()) {
    m_scope.reset();
    return Util::Status::Failure(kDMFileRefused, Company::LastError());
  }
  return Util::Status::GetSucceeded();
}

Util::Status DMTransaction::Commit() {
  if (!IsActive())
    return Util::Status::Failure(kDMTransactionEnded, "The transaction is not open.");
  if (m_scope->InnerOpen())
    return Util::Status::Failure(kDMTransactionOrder,
                                 "A transaction begun inside this one is still open.");
  bool kept = m_scope->Commit();
  m_scope.reset();
  if (!kept) return Util::Status::Failure(kDMFileRefused, Company::LastError());
  return Util::Status::GetSucceeded();
}

Util::Status DMTransaction::Rollback() {
  if (!IsActive())
    return Util::Status::Failure(kDMTransactionEnded, "The transaction is not open.");
  // Levels begun inside this one and left open go with it.
  m_scope->End(false);
  m_scope.reset();
  return Util::Status::GetSucceeded();
}

}  // namespace DBMgr
