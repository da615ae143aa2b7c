// paykit: the payroll library's prompts that the online module calls.
#pragma once

#pragma GCC visibility push(default)

// Asks about paychecks waiting to be sent; false when the user chose to stay and send them.
bool PromptUserToSendPaychecks(bool fromSendCenter);
// Told as a company file is made: when it holds an assisted payroll company's service record
// (a copy of that company's file), the user hears that the service takes the company's payroll
// data from one file alone. Answers whether the host may go on: always 1.
unsigned char MessageUserOnAssistedFileCreate();

// The employees of the company's payroll, as a payroll object keeps them for its life (feature
// type 1: those paid through the payroll service).
class CPayrollEmployee {
 public:
  explicit CPayrollEmployee(int featureType);
  ~CPayrollEmployee();
  int GetFeatureType() const { return m_featureType; }
  // The number of employees with paychecks in the company file.
  int GetCount() const;

 private:
  int m_featureType;
};

#pragma GCC visibility pop
