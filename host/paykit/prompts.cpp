// Payroll prompts: paychecks waiting to be sent are kept in the company file.
#include <sqlite3.h>

#include "host/paykit.h"
#include "hostenv/hostenv.h"

#include "company/company_file.h"
#include "formlib/messages.h"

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

// Not built yet: the message of an assisted payroll company file.
unsigned char MessageUserOnAssistedFileCreate() { return 1; }

namespace Host {

bool AddUnsentPaycheck(const std::string& employee, int64_t amountCents) {
  Company::Stmt w("INSERT INTO paychecks(employee, amount_cents) VALUES(?, ?)");
  return w.Bind(1, employee).Bind(2, amountCents).Run();
}

}  // namespace Host
