// Sign-up for online banking: the question, the sign-up counter and the deferred launch of
// the setup interview.
#pragma once

#include <cstdint>

#include "host/appbase.h"
#include "host/win.h"

using OLInterviewFIUseCase = int32_t;

extern "C" {
void OLSignUpOnlineBanking(unsigned char ask, unsigned char flag, OLInterviewFIUseCase useCase,
                           int accountRef, unsigned char prompt);
void OLSignUpOnlineBankingConfirmLXCC();
// Opens the getting-started window (form 900), or brings the open one to the front.
void LXOLSignupIntro();
// Shows the online banking help topic.
void OLAboutOnlineBanking();
}

// Shows the directory of financial institutions once the handler that asked has returned.
class LX_EXPORT DelayedFISelectLaunch : public AppMsg {
 public:
  explicit DelayedFISelectLaunch(HWND window);
  void ProcessMsg() override;

 private:
  HWND m_window;
};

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
