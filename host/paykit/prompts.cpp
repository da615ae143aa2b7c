// Payroll prompts: paychecks waiting to be sent are kept in the company file.
#include <sqlite3.h>

#include "host/paykit.h"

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
