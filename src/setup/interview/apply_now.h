// The interview's "Apply Now" subsection: what the user sets up (a bank account or bill-pay
// service, or a credit card: the maker's own or another), whether they applied already, and
// the way to apply through the Internet.
#pragma once

#include <cstdint>

#include "setup/interview/interview_subsect.h"

// Page data of Apply Now (24 bytes).
constexpr int kEnrollApplied = 8;       // 16-bit: 1130 apply through the Internet, 1131 applied
constexpr int kEnrollBid = 12;          // 32-bit: the subsection's bank
constexpr int kEnrollBankAccount = 16;  // page 1082: bank account or bill-pay service
constexpr int kEnrollCreditCard = 18;   // page 1082: a credit card account
constexpr int kEnrollOwnCard = 20;      // page 1082: the maker's own card
constexpr int kEnrollOtherCard = 22;    // page 1082: another card
constexpr uint32_t kEnrollDataSize = 24;

class LXOLEnrollSubsect : public COnlineSetupSubsect {
 public:
  LXOLEnrollSubsect(IvSection* section, HINSTANCE instance);
  int64_t PageProc(short page, unsigned message, void* data) override;
  int64_t UserSubFormProc(HWND form, short event, int32_t object, intptr_t param) override;
  void ResetPageData() override;
  uint32_t ReturnDataSize() override { return kEnrollDataSize; }
  short SavePageData() override;
  short RestorePageData() override;
  short GetResumePage() override;
};
