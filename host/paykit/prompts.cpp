// Payroll prompts: paychecks waiting to be sent are kept in the company file, and the service
// record says whose payroll it is.
#include <sqlite3.h>

#include "host/paykit.h"
#include "host/preflib.h"
#include "host/utilcore/strings.h"

#include "company/company_file.h"
#include "formlib/messages.h"
#include "paysvc/payroll_record.h"

bool PromptUserToSendPaychecks(bool /*fromSendCenter*/) {
  Company::Stmt q("SELECT COUNT(*) FROM paychecks WHERE sent = 0");
  if (q.Step() != SQLITE_ROW || q.Int(0) == 0) return true;
  int answer = Forms::AskMessage(
      "Send Paychecks",
      "You have paychecks that have not been sent to the payroll service. Do you want to send "
      "them now?",
      {{1, "Yes", true}, {0, "No", false}}, 0);
  return answer != 1;
}

// A new company file that holds an assisted payroll company's service record is a copy of
// that company's file: the service takes the company's payroll data from one file, so the user
// is told before the copy sends any.
unsigned char MessageUserOnAssistedFileCreate() {
  if (Util::CompareStrings(PaySvc::Value(PaySvc::kKeyServiceKind).c_str(), "Assisted", 0) !=
          Util::kEqual ||
      !HasPayrollData())
    return 1;
  Forms::AskMessage(
      "Assisted Payroll",
      "This company file holds the payroll service record of a company whose payroll the "
      "payroll service runs. The service takes that company's payroll data from one company "
      "file alone: send payroll data from this file only when it takes the other one's place. "
      "To use it as another company, sign it up with a payroll service ID of its own first.",
      {{1, "OK", true}}, 1);
  return 1;
}
