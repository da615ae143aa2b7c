// Sign-up for online banking: the question, the sign-up counter and the deferred launch of
// the setup interview.
#pragma once

#include <cstdint>

#include "host/appbase.h"

using OLInterviewFIUseCase = int32_t;

extern "C" {
void OLSignUpOnlineBanking(unsigned char ask, unsigned char flag, OLInterviewFIUseCase useCase,
                           int accountRef, unsigned char prompt);
void OLSignUpOnlineBankingConfirmLXCC();
}

// Launches the setup interview once the handler that asked for it has returned.
class DelayedInterviewLaunch : public AppMsg {
 public:
  DelayedInterviewLaunch(int16_t caller, uint8_t flag, OLInterviewFIUseCase useCase,
                         int32_t accountRef, uint8_t prompt);
  void ProcessMsg() override;

 private:
  int16_t m_caller;
  uint8_t m_flag;
  OLInterviewFIUseCase m_useCase;
  int32_t m_accountRef;
  uint8_t m_prompt;
};
