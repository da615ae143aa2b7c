// One change of a data-manager store: run in the caller's data-manager transaction, in the
// host write transaction already open, or in one of its own. A single statement is atomic, so
// inside an open transaction it needs no level of its own.
#pragma once

#include <string>

#include "host/olbstore.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "company/company_file.h"

namespace DBMgr {

// The company file's refusal of what was asked, with its reason.
inline Util::Status RefusedChange(const char* what) {
  const char* why = Company::LastError();
  return Util::Status::Failure(kDMFileRefused, std::string(what) + ": " + (why ? why : ""));
}

template <class Change>
Util::Status RunChange(DMTransaction* transaction, Change change) {
  if (!Company::Db()) return Util::Status::Failure(kDMNoFile, "No company file is open.");
  if (transaction && !transaction->IsActive())
    return Util::Status::Failure(kDMTransactionEnded, "The transaction is not open.");
  if (transaction || Company::Depth() > 0) return change();
  CompanyWriteScope write;
  if (!write.Began()) return RefusedChange("The change cannot begin");
  Util::Status status = change();
  bool kept = write.End(status.Succeeded());
  if (status.Succeeded() && !kept) return RefusedChange("The change cannot be kept");
  return status;
}

}  // namespace DBMgr
