// One change of a data-manager store, run in the caller's data-manager transaction, in the
// host transaction already open, or in one of its own: the stores of downloaded transactions
// and of advanced rules write this way.
#pragma once

#include <string>

#include "host/olbstore.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "company/company_file.h"

namespace DMChange {

inline Util::Status Refused(const char* what) {
  const char* why = Company::LastError();
  return Util::Status::Failure(DBMgr::kDMFileRefused, std::string(what) + ": " + (why ? why : ""));
}

// A single statement is atomic, so inside an open transaction it needs no level of its own.
template <class Change>
Util::Status InTransaction(DBMgr::DMTransaction* transaction, Change change) {
  if (!Company::Db()) return Util::Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  if (transaction && !transaction->IsActive())
    return Util::Status::Failure(DBMgr::kDMTransactionEnded, "The transaction is not open.");
  if (transaction || Company::Depth() > 0) return change();
  CompanyWriteScope write;
  if (!write.Began()) return Refused("The change cannot begin");
  Util::Status status = change();
  bool kept = write.End(status.Succeeded());
  if (status.Succeeded() && !kept) return Refused("The change cannot be kept");
  return status;
}

}  // namespace DMChange
