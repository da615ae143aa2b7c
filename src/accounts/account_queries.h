// The module's questions about online banks and about the online part of host accounts. The
// host, the centres, payments and setup ask these instead of the engine's bank cache.
#pragma once

#include <cstdint>
#include <string>

#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/win.h"

#include "lxonline/entry_points.h"

// An account's type at its bank; the display names are entries 0 to 5 of string list 12851.
enum LXBAccountType : uint32_t {
  kLXBChecking = 0,
  kLXBSavings = 1,
  kLXBCreditCard = 2,
  kLXBMoneyMarket = 3,
  kLXBLineOfCredit = 4,
  kLXBUnknownAccount = 5,
};

enum EnrollNumAccts : int32_t { kEnrollAllAccounts = 0, kEnrollChosenAccounts = 1 };

// The online part of one account as a flat record, copied to and from the engine's account
// setup. Callers clear it before LXBReadAccount.
struct LXBAccntTag {
  char accountName[32];
  char bankName[65];
  char routingNumber[10];
  char accountNumber[49];  // kMaxAccountNumberLength
  char customerId[36];     // the bank's customer id, 32 characters
  LXBAccountType accountType;
  uint8_t engineFlag;  // carried through unchanged
  int16_t engineValue1;
  int16_t engineValue2;
  uint8_t onlineBanking;
  uint8_t onlineBillPay;
  int16_t webConnectPreferred;
  char providerAccountId[21];  // the account's id at the Web Connect provider
};
static_assert(sizeof LXBAccntTag::accountNumber == kMaxAccountNumberLength + 1);

// An account's downloaded statement summary. Dates start null and balances empty.
struct LXBAccntStmtTag {
  uint16_t status = 0;
  BalType onlineBalance;  // the latest downloaded statement balance
  BalType secondBalance;
  DateType32 date1;
  DateType32 date2;
  DateType32 onlineBalanceDate;  // shown as "as of" and sent as the last download date
  CAccnt account;
  uint32_t engineValue = 0;
};

// What the pending-online filter looks at in a register target.
struct PendingOnlineTarg {
  int16_t kind;         // the transaction kind
  int16_t onlineState;  // 0 none, 1 to be sent, 2 sent, 3 and on: later states
  bool paymentInquiry;  // its online instruction is a payment inquiry
  bool stopPending;     // a stop payment is pending for it
};
// True ("take") when the target still has online work to send, false ("skip").
bool FilterPendingOnlineTarg(const PendingOnlineTarg& target);

// Whether the user asks for a support override, which a user takes under a support person's
// direction: Ctrl held, by a user with the online-banking right. Each override is logged,
// taken or refused.
bool SupportOverrideRequested(const char* what);

// The customer id into the account's engine record and its host online part, inside the
// caller's write: the engine signs on with the one, the setup checks a sign-in against the
// other. False when either was refused.
bool StoreCustomerId(CAccnt& account, LXBAccntTag& record, const char* id);
// The customer id the bank's accounts have (the engine's, else the host accounts'); "" when
// none has one.
std::string BankCustomerId(const char* bank, uint32_t bid);

// The bank questions the console asks (BankDoesService, GetPersistantID, the bank list and its
// accounts, LXBChangeSSNForAccntsAtBank) and the console's account link are declared with the
// console's other entry points, in lxonline/entry_points.h.
extern "C" {

// What LXOLSetBankNewUserID answers when it changed nothing.
constexpr LONG kCustomerIdNotChanged = -1;

// ---- bank questions (banks by name) ---------------------------------------------------------
LX_EXPORT unsigned char BankHandlesAccountType(const char* bank, LXBAccountType type,
                                               LXBServiceType service);
LX_EXPORT unsigned char BankEmailNeedsDisclaimer(const char* bank);
LX_EXPORT unsigned char EnrollRoutingNumRequired(const char* bank);
LX_EXPORT EnrollNumAccts GetEnrollNumAccts(const char* bank);
// The bank's name into a buffer of 65 bytes; 0 when the BID is unknown.
LX_EXPORT unsigned char PersistantIDToBankName(ULONG bid, char* buffer);
// The engine's handle of the bank.
LX_EXPORT ULONG LXBGetBankID(const char* bank);
LX_EXPORT bool LXBIsBankOFX(const char* bank);
// The customer id the engine holds for the bank, into a buffer of 33 bytes.
LX_EXPORT unsigned char LXBGetCurrentSSN(const char* bank, char* buffer);
// The bank's routing number, into a buffer of 10 bytes.
LX_EXPORT unsigned char LXBGetRoutingNum(const char* bank, char* buffer);
// The engine's last used bank, into a buffer of 65 bytes.
LX_EXPORT unsigned char LXBGetLastBankName(char* buffer);
LX_EXPORT unsigned char LXBBankHasProfile(ULONG bid);
LX_EXPORT void UpdateBankList();

// ---- account questions ----------------------------------------------------------------------
LX_EXPORT unsigned char IsAccntAtBank(const char* bank, const CAccnt& account);
LX_EXPORT unsigned char IsAccntBOL(const CAccnt& account);
LX_EXPORT unsigned char IsAccntPOL(const CAccnt& account);
// The bank name of the account's map entry, into a buffer of 65 bytes.
LX_EXPORT void LXBCAccntToBankName(const CAccnt& account, char* buffer);
// The host account whose account reference is the one given (disabled ones not matched);
// out is that account or an empty one.
LX_EXPORT CAccnt* LXBIsAccountSignatureUsed(CAccnt* out, const char* bank, const char* routing,
                                            LXBAccountType type, const char* number);

// ---- account record, customer id and bill pay -----------------------------------------------
LX_EXPORT unsigned char LXBReadAccount(const CAccnt& account, LXBAccntTag* record);
// Writes the record into the engine's account setup; 0 (nothing written) for a number, id or
// name longer than the engine keeps (account name 30, provider id 19 characters).
LX_EXPORT unsigned char LXBWriteAccount(const CAccnt& account, LXBAccntTag* record,
                                        unsigned char enable);
// The label of the host account's name that the engine's account record keeps: as much of
// the name as its field holds.
std::string EngineAccountLabel(const CAccnt& account);
// Host account types that can go online: bank accounts, credit cards, other current
// liabilities (lines of credit).
bool IsAccountTypeOnlineCapable(const CAccnt& account);
// The customer id of the bank's first mapped account of that BID that has one, at most length
// characters; the buffer holds length + 1.
LX_EXPORT unsigned char LXBGetSSNForBank(ULONG bid, const char* bank, char* buffer, ULONG length);
// Gives every mapped account of the bank the new customer id (at most 32 characters): 0 when
// done; kCustomerIdNotChanged, with a message naming the account and its holder, when another
// user holds an account of the bank, and then no account changes.
LX_EXPORT LONG LXOLSetBankNewUserID(const char* bank, const char* newId);
LX_EXPORT unsigned char LXBCanChangeSSNForAccntsAtBank(const char* bank);
// The hidden form that sets the account's next download sequence number.
LX_EXPORT bool ManualOverrideSeqNum(const CAccnt& account);

// ---- the front-end bridge's entry points (BSTRs the caller owns and frees) ------------------
LX_EXPORT bool GetListofTpAccountIdAssociatedWithTheBank(ULONG bid, const char* bank, BSTR* out);
LX_EXPORT LONG LXBGetSSNForBankEXB(ULONG bid, const char* bank, BSTR* customerId);

}  // extern "C"

// Whether online work still waits on the account: a register payment or transfer not sent, or
// a message about it not sent (payments/account_pending.h knows; the shell sets the question at
// module start and clears it at stop). While it is unset, nothing waits.
using PendingOnlineWorkQuestion = bool (*)(const CAccnt& account);
void SetPendingOnlineWorkQuestion(PendingOnlineWorkQuestion question);
bool PendingOnlineWork(const CAccnt& account);

// Bill payments of an account (of a register target's account): the version of the bill-pay
// message set of its bank's FI profile (-1 without one), extended payments, whether the
// bank's bill-pay processor is "KSV", and the longest memo.
LX_EXPORT short LXBGetBillPayMessageSetVer(const TargType& target);
LX_EXPORT short LXBGetBillPayMessageSetVer(const CAccnt& account);
LX_EXPORT bool LXBHasExtendedPayment(const TargType& target);
LX_EXPORT bool LXBHasExtendedPayment(const CAccnt& account);
LX_EXPORT bool LXBIsOFXServerKSV(const TargType& target);
LX_EXPORT bool LXBIsOFXServerKSV(const CAccnt& account);
LX_EXPORT short LXBGetExtendedPaymentMemoLength(const TargType& target);
LX_EXPORT short LXBGetExtendedPaymentMemoLength(const CAccnt& account);
