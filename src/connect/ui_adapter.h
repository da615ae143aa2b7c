// The engine's UI adapter: the engine's messages, questions and progress reach the user here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/values.h"

class LXBUI : public AppUI {
 public:
  LXBUI() = default;
  ~LXBUI() override = default;

  using AppUI::ErrorMsg;

  void GetApplicationName(char* buffer) override;
  // Only in test mode and with the online-banking right: the payment's transaction number
  // is a support override.
  short OverrideTransactionNumber(uint32_t* number, uint32_t* second) override;
  short AUIConfirmMsg(unsigned short id) override;
  void AUIWarnMsgHTML(const char* text) override;
  void ErrorMsgHTML(const char* text) override;
  void NoteMsg(char* text) override;
  void NoteMsg(unsigned short id) override;
  short YesNoMsg(const char* text) override;
  short AskDebugLogOption() override;
  // A warning with the help topic of the status; none while the setup wizard runs.
  void ErrorMsg(const char* text, EBStatus status) override;
  void ErrorMsg(unsigned short id, EBStatus status) override;
  short AUIWarnMsg(const char* text) override;
  short AUIWarnMsg(unsigned short id) override;
  unsigned char CheckUserBreak() override;
  short BeginProgress(void* unused, unsigned short textIndex) override;
  void EndProgress() override;
  unsigned char SetProgressValue(void* unused, unsigned short value) override;
  unsigned char StepProgressOne() override;
  void* BusyCursor(void* cursor) override;
  // 0 send, 1 skip this payment, 2 stop the transmission.
  UserSkipItemRetCode ConfirmBillPayment(BpPayment* payment, short unused) override;
  void StepProgress(unsigned short value) override;
  // The summary's window (summary_window.cpp).
  void ShowSummary(OnlineSummary* summary) override;

  // Operations the module adds to the engine's.
  virtual short Reserved46() { return 1; }
  // Kind 1 the sign-on version ([online] "SignOnVersion", "0600" by default), kind 2 the
  // application id "LXW  "; size is the room of the buffer. True when the text is not empty.
  virtual short GetSignOnText(int kind, char* buffer, unsigned short size);
  virtual void Reserved48() {}
  virtual unsigned char SetProgressPercent(unsigned short value);
  virtual void Reserved50() {}

  // Set by the company-file upgrade while it converts online data.
  int32_t progressFlag = 0;
};

// The text ConfirmBillPayment shows for a payment under the bank's payment-date model (2: the
// bank names a processing date); empty when the payment can be sent.
std::string BillPaymentProblemText(const BpPayment& payment, short dateModel);

// A Yes/No question with the application's title; 1 for Yes, else 0.
short CallYesNoMsg(const char* text);

// count UTF-16 characters (up to a null among them) as the host's 8-bit text.
std::string WideToMultiByteString(const char16_t* text, unsigned int count);

// The module's UI adapter, made at module start and reset at stop (null meanwhile); the shell's
// module state refers to it.
std::unique_ptr<LXBUI>& ModuleUIAdapter();
