// What the payments' sends and the engine's answers ask of the sessions that carry them: the
// online manager (connect) runs them and implements this; the shell hands in the module's at
// module start and takes it back at stop.
#pragma once

#include <cstdint>

#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"

class BankInternals;

class OLBSendSessions {
 public:
  virtual ~OLBSendSessions() = default;
  // The bank being worked on: the old queues go and a new send and receive queue are made.
  // Answers the new send queue, null when it cannot be made.
  virtual SendQ* SetBank(const char* bankName) = 0;
  // The PINs of the queued items, asked of the user where needed. Non-zero: ready to send.
  virtual short CollectPins(unsigned char handlePinChange, unsigned char askForPins,
                            const char* pin) = 0;
  // Wipes and deletes the PIN list.
  virtual void FreePinList() = 0;
  // The bank context being sent, for the length of the send session; null after it.
  virtual void SetSendingBankContext(BankInternals* bank) = 0;
  // Runs the send session of the prepared send queue; 1 when it succeeded.
  virtual short StartSendSession() = 0;
  // The summary of the session that runs now; null when none does.
  virtual OnlineSummary* RunningSummary() = 0;
  // The bank's interrupted connection completed (a RecoverStatus of accounts/recovery_state.h).
  virtual int32_t RecoverBank(const char* bankName) = 0;
};

// The module's sessions; null while the module is stopped.
OLBSendSessions* ModuleSendSessions();
void SetModuleSendSessions(OLBSendSessions* sessions);
// The summary of the module's running session; null when the module runs none.
OnlineSummary* RunningSessionSummary();
