// The interview's "Enable Accounts " subsection: the user picks the bank, enters the routing
// number and customer ID for the whole bank, then account by account picks or creates a host
// account and gives its online type, number and services, reviews the accounts in a table
// and finishes. Every committed account is written into the host account at once. The
// maker's bill-pay service (BID 11001) takes its own pages: customer ID only, each account
// with its own routing number and payment only, and a review table of four columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/intvlib.h"

#include "accounts/known_banks.h"
#include "accounts/online_bank_accnts.h"
#include "setup/interview/interview_subsect.h"

// Page data of Enable Accounts (974 bytes).
constexpr int kActChoice = 8;        // page 1025: 1100 an existing host account, 1057 a new one
constexpr int kActAnother = 10;      // review pages: 1100 enable another account
constexpr int kActHostType = 12;     // 32-bit: 0 bank, 6 credit card, 7 other current liability
constexpr int kActNewName = 16;      // char[32]
constexpr int kActSubaccount = 48;   // byte
constexpr int kActBalance = 49;      // flag byte, 8-byte magnitude
constexpr int kActBalanceDate = 58;  // DateType32 value
constexpr int kActInfo = 62;         // OnlineAccntInfoTag
constexpr int kActInfoName = kActInfo + 0;
constexpr int kActInfoRouting = kActInfo + 32;
constexpr int kActInfoType = kActInfo + 42;
constexpr int kActInfoNumber = kActInfo + 44;
constexpr int kActInfoAccess = kActInfo + 77;
constexpr int kActInfoPayment = kActInfo + 78;
constexpr int kActPicked = 168;        // the existing host account picked (its record number)
constexpr int kActParent = 536;        // the parent of a new subaccount (its record number)
constexpr int kActBankChoice = 904;    // page 1036: 1100 a bank of the list, 1052 not on it
constexpr int kActLetter = 906;        // page 1037: 1132 letter received, 1101 not yet
constexpr int kActAnotherBank = 910;   // page 1048: 1100 another bank
constexpr int kActBid = 916;           // 32-bit
constexpr int kActBankRouting = 920;   // char[10]
constexpr int kActCustomerId = 930;    // char[33]
constexpr int kActAfterLoop = 964;     // listed accounts after the loop position
constexpr int kActCardReceived = 968;  // page 1083
constexpr int kActCardApplied = 970;
constexpr int kActCardNotApplied = 972;
constexpr uint32_t kActivateDataSize = 974;

// The dictionaries of the three layouts of the page data, newest last.
extern const IvDictEntry kActivateDictOldest[];
extern const IvDictEntry kActivateDictMiddle[];
extern const IvDictEntry kActivateDict[];
extern const size_t kActivateDictCount;

// ---- the account rules ---------------------------------------------------------------------
// The checks of the pages, as functions of what the user gave: the page procedures show what
// they find, and the rules themselves need no form.

// Warnings of string list 104.
namespace ActivateWarning {
constexpr short kWarnNoName = 1;
constexpr short kWarnNoAccount = 2;
constexpr short kWarnDesignated = 3;
constexpr short kWarnNoCustomerId = 4;
constexpr short kWarnNoNumber = 12;
constexpr short kWarnNoRouting = 13;
constexpr short kWarnEnrolledElsewhere = 14;
constexpr short kWarnNameUsed = 15;
constexpr short kWarnNumberUsed = 17;
constexpr short kWarnSalesTax = 21;
constexpr short kWarnTypeNotServed = 22;
constexpr short kWarnNoOnlineType = 23;
constexpr short kWarnNoAccess = 24;
constexpr short kWarnNoPayment = 25;
constexpr short kWarnNoService = 35;
constexpr short kWarnNoParent = 38;
constexpr short kWarnFifty = 39;
constexpr short kWarnParentType = 44;
constexpr short kWarnNoBank = 46;
constexpr short kWarnMissingRouting = 48;
constexpr short kWarnOwnParent = 49;
constexpr short kWarnNumber14 = 51;
constexpr short kWarnNumber22 = 52;
constexpr short kWarnNotSaved = 80;
}  // namespace ActivateWarning

// What a check found: nothing, a warning of list 104 with the texts of its %1, %2, %3, or a
// refusal that a check of its own has told the user already (held); the object takes the focus.
struct EnableAccountsVerdict {
  short warning = 0;
  int32_t object = 0;
  std::vector<std::string> texts;
  bool held = false;
  bool Refused() const { return warning != 0 || held; }
};

// The online type an account of the host type gets at first (6: none yet).
short OnlineTypeFor(short hostType);
// A customer id the bank can take: printable, without blanks inside, at most 32 characters;
// a bank that is not OFX takes a tax id (nine digits, dashes allowed).
bool CustomerIdValid(const std::string& id, bool ofx);
// The customer id without blanks around it.
std::string NormalizedCustomerId(const std::string& id);
// The type a new account of that type must take: a subaccount takes its parent's.
short SubaccountTypeOf(short type, bool subaccount, int32_t parent);

// Page 1025: the existing account picked for the bank of the list. An account already listed
// (unless it is the one being edited) or online at another bank is refused, as is one of a
// type the bank serves neither for banking nor for bill payment.
EnableAccountsVerdict CheckPickedAccount(const CAccnt& picked, const COnlineBankAccnts& list,
                                         bool editingListed);
// Page 1026: a new host account's name, and its parent when it is a subaccount.
EnableAccountsVerdict CheckNewAccount(const std::string& name, bool subaccount, int32_t parent,
                                      bool editingListed);
// Page 1027: a bank account's online type, number and services at the list's bank; the
// account at index `at` of the list is the one edited (-1: a new one). numberAccepted runs the
// number check that tells the user itself why it refuses.
EnableAccountsVerdict CheckBankAccountInfo(const OnlineAccntInfoTag& info,
                                           const std::string& number, const COnlineBankAccnts& list,
                                           short at, const std::function<bool()>& numberAccepted);
// Pages 1028 and 1029 (the bill-pay service's): an account number, and on the bill-pay page its
// online type and routing number.
EnableAccountsVerdict CheckOtherAccountInfo(const OnlineAccntInfoTag& info,
                                            const std::string& number, const std::string& routing,
                                            const COnlineBankAccnts& list, short at, bool billPay);
// The bill-pay service's review page: every listed account has a routing number and a number
// the service takes.
EnableAccountsVerdict CheckBillPayReview(const COnlineBankAccnts& list);
// Pages 1041 and 1042: the bank's routing number (when the page asks for it) and customer id.
EnableAccountsVerdict CheckBankInfo(const std::string& routing, const std::string& customerId,
                                    bool routingAsked);

class LXOLAccntLoopSubsect : public COnlineSetupSubsect {
 public:
  struct AccntLoopState {
    short index = 0;
    short second = 0;
    short first = 1025;
    short last = 1044;
    short back = 1041;
    short finish = 1047;
  };

  LXOLAccntLoopSubsect(IvSection* section, HINSTANCE instance, short id);
  ~LXOLAccntLoopSubsect() override;

  int64_t PageProc(short page, unsigned message, void* data) override;
  int64_t UserFormProc(HWND form, short event, int32_t object, intptr_t param) override;
  int64_t UserSubFormProc(HWND form, short event, int32_t object, intptr_t param) override;
  void ResetPageData() override { InitAccountPageData(); }
  short GetResumePage() override;

  virtual void InitAccountPageData();
  // Puts the account of the page data into the bank's list at the loop index; answers the
  // account's online BID.
  virtual uint32_t CommitAccount();
  virtual bool IsEditingListedAccount() const;
  // Makes and saves the new host account of the page data; write-locked, or null.
  std::unique_ptr<CAccnt> CreateNewAccount();

  COnlineBankAccnts* GetList() const;
  AccntLoopState& Loop() { return m_loop; }
  // The account picked on page 1025 (kept in step with its record number in the page data).
  CAccnt& Picked();

 protected:
  void ReleasePicked();
  bool IsBillPayService() const { return m_bank && m_bank->GetBID() == kBillPayServiceBID; }
  // The resume rule for a page of the account loop: the back page when the picked account was
  // deleted since (step 5 of the resume); answers the page.
  short ResumeLoopPage(short page);
  // A check's refusal shown: its warning, the focus on its object; answers the page's hold.
  int64_t ShowRefusal(const EnableAccountsVerdict& verdict);

  AccntLoopState m_loop;
  std::unique_ptr<CAccnt> m_picked;
};

class LXOLActivateSubsect : public LXOLAccntLoopSubsect {
 public:
  LXOLActivateSubsect(IvSection* section, HINSTANCE instance);
  int64_t PageProc(short page, unsigned message, void* data) override;
  int64_t UserFormProc(HWND form, short event, int32_t object, intptr_t param) override;
  int64_t UserSubFormProc(HWND form, short event, int32_t object, intptr_t param) override;
  void ResetPageData() override;
  uint32_t ReturnDataSize() override { return kActivateDataSize; }
  void* AllocHData() override;
  void FreeHData() override;
  short SavePageData() override;
  short RestorePageData() override;
  short GetResumePage() override;

  uint8_t m_bankChanged = 0;

 private:
  // Loads the bank (when it is another) and locks its accounts; false (the in-use message
  // shown) when another user holds one.
  bool TakeBank(uint32_t bid);
  // The loop starts after the listed accounts, with the bank's back and review pages.
  void PrepareLoop();
  // A click on an answer of page 1083 clears the other two; only "received" opens the banks.
  void ChooseCardAnswer(HWND form, int32_t chosen);
};
