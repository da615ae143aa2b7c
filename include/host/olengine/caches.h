// olengine: the caches of banks and online accounts that the engine fills from the record
// store and releases when the company file closes, and the engine's account setup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/acct_info.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// One bank of the engine's bank list.
struct EBBankInfoItem {
  char name[65];
  bool hasBanking;
  bool hasBillPay;
};

// One account of the engine's account information list.
struct EBAcctInfo {
  int32_t recordNumber;
  bool bankingEnabled;
  bool billPayEnabled;
  uint32_t bid;
};

// Services of a bank (bits of EBBankProfile::services; IsServiceSupported takes the same).
constexpr int32_t kEBServiceBanking = 1;  // online account access
constexpr int32_t kEBServiceBillPay = 2;  // online bill payment

// A bank of the engine's bank list as its profile gives it. The engine keeps one profile
// record per bank: engine type 971 under the bank's BID and name.
struct EBBankProfile {
  uint32_t bid = 0;
  std::string name;  // at most 64 characters
  bool ofx = false;  // served over OFX, else through the processing centre
  bool fdr = false;  // served by the FDR processor
  bool creditCardOnly = false;
  int32_t services = 0;
  uint32_t bankingAccountTypes = 0;  // bit (1 << EBAccountType) for each type served
  uint32_t billPayAccountTypes = 0;
  std::vector<int32_t> bankingFunctions;  // engine functions offered with each service
  std::vector<int32_t> billPayFunctions;
  std::string fiOrg;
  std::string fiId;
  std::string url;                   // the OFX server
  std::string routing;               // the bank's routing number, when it has one for all accounts
  bool webConnectPreferred = false;  // the bank's branding prefers Web Connect
  // The bank's Web Connect sites by feature: banking, credit cards, investments (https
  // addresses).
  std::string webConnectBankingSite;
  std::string webConnectCardSite;
  std::string webConnectInvestmentSite;
  bool homeBankingEmail = false;
  bool billPayEmail = false;
  bool emailDisclaimer = false;
  bool enrollRoutingRequired = false;
  bool enrollAllAccounts = false;
  bool enrollBOLForPOL = false;
  // The bank's FI profile, once one was received: its bill-pay message set's version (-1 for
  // none) and extended-payment value (engine tag 376); the branding's bill-pay processor.
  bool hasFIProfile = false;
  int16_t billPayMsgSetVersion = -1;
  int32_t extendedPayment = 0;
  std::string billPayProcessor;
  // The bill-pay profile of a bank that offers bill payment: its payment-date model (0 when
  // the bank names none, else 1 to 5), lead days (DAYSWITH, DFLTDAYSTOPAY), processing cut-off
  // in minutes after local midnight (-1 none) and processing days off (OEDayOfWeek values).
  int16_t pmtDateModel = 0;
  int16_t daysWith = 0;
  int16_t defaultDaysToPay = 0;
  int16_t procEndMinutes = -1;
  std::vector<int16_t> processingDaysOff;
  // A change of the bank's online service provider that its branding announced, the
  // change's migration type (1 the accounts stay, 2 a new user id may be needed) and its
  // migration status (0 none yet, 3 done; the values between are the migration's steps).
  bool spChange = false;
  int32_t spMigrationType = 0;
  int32_t spMigrationStatus = 0;
  // The branding's contacts: customer-service and technical-service phones, the bank's site.
  std::string customerServicePhone;
  std::string technicalServicePhone;
  std::string brandUrl;
  // The token of the bank's payee list as last taken (empty: the whole list is asked for).
  std::string payeeSyncToken;
  // What the bank's last downloaded branding named besides: the brand's name (empty: the
  // bank's name serves), whether its requests go through a processing centre, and the texts
  // of an announced provider change (both empty when none was announced).
  std::string brandName;
  int16_t brandNpcFlag = 0;
  std::string spChangeIntro;
  std::string spChangeFinish;
  // The profile address of the provider an announced change moves the bank to (https; empty
  // when the change names none).
  std::string spProfileUrl;
};

// A bank's PIN rules, as the engine hands them out by bank handle ('B' kind): from its FI
// profile's sign-on rules. changePinFirst (byte 20) is 1 when the bank demands a new PIN at
// the first connection.
struct BANK_PIN_PARAMS {
  int32_t minLength;
  int32_t maxLength;
  int32_t characterType;
  int32_t changeAllowed;
  int32_t spacesAllowed;
  int32_t changePinFirst;
  int32_t specialAllowed;
  int32_t reserved;
};
static_assert(offsetof(BANK_PIN_PARAMS, changePinFirst) == 20, "the engine's PIN parameters");

// The engine's cache of banks and online accounts. It fills itself on first use after a
// company file opens, from the bank profiles (engine type 971) and account records (953) of
// the record store the class factory makes, and keeps them in memory until a reset. Without
// a store (the module not started) it holds only what the host side adds.
// The banks of the bank list of an older engine, which company files of this system never
// had: it is always empty here.
struct EBOldBankInfoList {
  std::vector<EBBankInfoItem> banks;
};

class EBCache {
 public:
  static const EBOldBankInfoList* GetOldBankInfoList();
  static int32_t GetNumBanks();
  static bool GetBankInfoItem(int32_t index, EBBankInfoItem& item);
  static int32_t GetAcctInfoList(std::vector<EBAcctInfo>& list, int flags);
  static int32_t GetNumAcctsBOL();
  static int32_t GetNumAcctsPOL();
  static int32_t GetNumAcctsEB();
  // The name of the bank of a host account (by record number); false when it has none.
  static bool AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size);

  // The bank list. A bank's handle is its position in the list.
  static int32_t GetNumBanksEB();
  static uint32_t MapBankNameToBID(const char* name);  // 0 when unknown; ignores case
  // The name into a buffer of 65 bytes; emptied and false when the BID is unknown.
  static bool MapBIDToBankName(char* name, uint32_t bid);
  static const char* MapBIDToBankName(uint32_t bid);  // null when unknown
  static uint32_t MapHandleToBID(uint16_t handle);    // 0 when unknown
  static uint16_t MapBIDToHandle(uint32_t bid);       // kUnknownBankHandle when unknown
  static uint16_t MapBankNameToHandle(const char* name);
  // Host side: adds a bank offering banking and bill payment as said (or refreshes the one
  // of that BID), preferring Web Connect when asked, and answers its handle.
  static uint16_t AddBank(const char* name, uint32_t bid, bool hasBanking, bool hasBillPay,
                          bool webConnectPreferred = false);
  // Host side: records a bank's profile (or refreshes the one of its BID) in the list and in
  // the record store; answers its handle, kUnknownBankHandle when it cannot be recorded.
  static uint16_t AddBankProfile(const EBBankProfile& profile);
  static bool GetBankProfile(uint32_t bid, EBBankProfile& profile);
  // Host side: removes the bank of that BID from the list and its profile from the record
  // store; false when there is no such bank or the store refused.
  static bool RemoveBankProfile(uint32_t bid);
  // The lowest BID from first to last that no bank has; 0 when all are taken.
  static uint32_t GetFreeBID(uint32_t first, uint32_t last);
  // The name of the bank of that handle; false (name emptied) when there is none.
  static bool GetNthBankName(int32_t index, char* name, size_t size);
  // The institution id account references take: the bank's handle.
  static uint16_t MapBankNameToFID(const char* name);

  // Questions about a bank; a bank the cache does not know answers false (0).
  static bool IsBankOFX(uint16_t handle);
  static bool IsBankOFX(const char* name);
  static bool IsBankFDR(const char* name);
  static bool IsBankCreditCardOnly(const char* name);
  // Service 1 online account access, 2 online bill payment.
  static bool IsServiceSupported(const char* name, short service);
  static bool IsAcctTypeSupportedForService(uint16_t handle, int32_t type, short service);
  static bool IsFunctionSupported(const char* name, short service, int32_t function);
  static bool IsBankEnabledForAnyEmail(uint32_t bid);
  static bool IsBankEnabledForHBEmail(uint32_t bid);
  static bool IsBankEnabledForBPEmail(uint32_t bid);
  static bool GetEmailDisclaimer(const char* name);
  static bool EnrollRoutingNumRequired(const char* name);
  // 0 when the bank asks for all accounts at enrolment, else 1.
  static short GetEnrollNumAccts(const char* name);
  static bool EnrollRequireBOLForPOL(const char* name);
  static int32_t GetMaxEmailLength();
  // A bank's service provider changed during the current session run.
  static bool MigrationInSession();
  // Set by the migration wizard around the sessions it runs: they are sessions of the
  // provider change.
  static void MigrationInSession(bool inSession);
  // The bank's routing number: its profile's, else that of its first account with one.
  static bool GetRoutingNumForBank(const char* name, char* out, size_t size);
  // The customer id of the bank's first account that has one.
  static bool GetSSNForBank(const char* name, char* out, size_t size);
  // The bank of the latest account setup; false (emptied) when there was none.
  static bool GetLastBankName(char* out, size_t size);
  // Reads the bank list from the record store again.
  static void InitBankFileList();
  // The bank's Web Connect site for the feature named by its OFX tag ("BANKWEBURL" banking,
  // "CCWEBURL" credit cards, "INVWEBURL" investments); empty when the bank has none.
  static std::string GetWebConnectInfoForFeature(uint32_t bid, const char* feature);

  // Questions about an online account, by the host account's record number.
  static bool GetAcctSetupItem(int32_t recordNumber, EBAcctSetupItem& item);
  static bool IsAcctBankOnline(int32_t recordNumber);
  // The same question as the processing centre's code asks it.
  static bool IsAcctNPCBankOnline(int32_t recordNumber) { return IsAcctBankOnline(recordNumber); }
  static bool IsAcctNPCBillPay(int32_t recordNumber, short flags);
  static bool IsAcctCreditCard(int32_t recordNumber);
  static bool IsWebConnectPreferred(int32_t recordNumber);
  // The account takes its data from the Web Connect provider (it has a provider account id).
  static bool IsExpWebConnectPreferred(int32_t recordNumber);
  static bool IsAnyAcctWebConnectPreferred(uint32_t bid);
  static bool IsAnyAcctExpWebConnectPreferred(uint32_t bid);
  static bool IsBrandingWebConnectPreferredB(uint32_t bid);
  static bool IsBrandingWebConnectPreferredS(const char* name);
  // The provider account id into a 20-byte buffer; false when the account has none.
  static bool GetTPAccountIdForExpWebConnect(int32_t recordNumber, char* id);
  // Record numbers of accounts; 0 when there is none.
  static int32_t GetFirstAcctRef(uint32_t bid, const char* routing, const char* number);
  static int32_t GetFirstPOLAcctWithAcctNum(const char* number);
  // The n-th (from 0) banking (bill-pay) account of the bank.
  static int32_t GetNthAcctNumForBank(uint16_t n, const char* name);
  static int32_t GetNthPOLAcctNumForBank(uint16_t n, const char* name);
  static int32_t GetNumAcctsBOL(const char* name);
  static int32_t GetNumAcctsPOL(const char* name);
  static int32_t GetNumAcctsEB(const char* name, short flags);

  // Account references. The text is "<handle>:<routing>:<type>:<number>": the bank handle in
  // decimal, the routing number (at most 9 characters), the account type as one digit and the
  // account number (at most kMaxAccountNumberLength characters); at most kMaxAcctRefLength
  // characters in all, which every comparison of the account map keeps whole. Routing and
  // account number hold no ':'.
  static bool MakeAcctRefString(StretchyString& out, uint16_t handle, const char* routing,
                                EBAccountType type, const char* number);
  // The reference of an investment account: the broker id in place of the routing number (at
  // most 9 characters, so that the text stays within kMaxAcctRefLength); false when it does
  // not fit.
  static bool MakeInvAcctRefString(StretchyString& out, uint16_t handle, const char* brokerId,
                                   EBAccountType type, const char* number);
  // The account reference of a host account of the engine's account information (by record
  // number) as text; false (out emptied) when the engine holds no such account.
  static bool AcctRefToString(int32_t accountRef, StretchyString& out);
  // False (outputs emptied) when the text is not an account reference.
  static bool DecodeAcctRefString(const char* text, uint16_t* handle, char routing[10],
                                  EBAccountType* type, char number[kMaxAccountNumberLength + 1]);
  // The host account's record number of an account reference; 0 when no account of the
  // engine's account information has it.
  static int32_t StringToAcctRef(const char* text);
  // Host side: adds an account to the account information (or replaces the one of its record
  // number).
  static void AddAcctInfo(const EBAcctSetupItem& item);

  // The host accounts (record numbers) whose downloaded transactions the engine changed since
  // the last reset, in the order it changed them; the engine adds each account once.
  static void ResetAcctsToBeRefreshed();
  static int32_t GetNumberOfAccountsToBeRefreshed();
  static void GetAcctsToBeRefreshed(std::vector<int32_t>& accounts);
  static void AddAcctToBeRefreshed(int32_t recordNumber);

  static void ResetAcctNameList();
  // Drops the online accounts read from the record store and the account-information answers
  // kept from sessions, so that both are read again.
  static void ResetAcctInfoList();
  // The accounts the bank's last account-information answer listed for the user; null when no
  // session of this run brought one.
  static const OlAccountInfo* GetOlAccountInfo(uint32_t bid, const OEString& userId);
  // Host side: keeps an account-information answer (replacing the user's earlier one).
  static void KeepOlAccountInfo(uint32_t bid, const char* userId,
                                std::unique_ptr<OlAccountInfo> list);
  // The PIN rules of the bank of the handle; false when its FI profile names no sign-on.
  static bool GetPinParamsByHandle(uint16_t handle, BANK_PIN_PARAMS* params, char kind);
  // True (flag 1) when the bank is an OFX bank the engine knows, which answers account-
  // information requests; false (flag 0) otherwise.
  static bool IsBankEnabledForAccountInfoRequest(uint32_t bid, int16_t* flag);
  static void ResetBankFileList();
  static void ResetBankInfoList();
  static void FreeOlFIInfoCache();
  // Drop every cached list so that the next use reads the company file again (another user
  // may have changed it), then refill the account and bank information.
  static void FreeCache();
  static void InitAcctInfoList();
  static void InitBankInfoList();
  // The bill-pay BID of an account reference, and that bank's bill-pay profile (null when the
  // engine holds none).
  static uint32_t AcctRefToBPBID(int32_t accountRef);
  static OEBillPayMessageSetV1* GetBillPayProfileForBID(uint32_t bid);
  // The payment-date model of a bill-pay bank's profile; 0 when the engine holds none.
  static short GetPmtDateModel(uint32_t bid) {
    const OEBillPayMessageSetV1* profile = GetBillPayProfileForBID(bid);
    return profile ? profile->GetPmtDateModel() : 0;
  }
  // Whether some bill-pay account's bank takes good funds: it withdraws the funds on a
  // processing date of its own (payment-date models 4 and 5).
  static bool AnyAcctsUsingGoodFunds();
};

// An online account as the engine's account setup takes it (340 bytes, zero-filled first).
struct OLACCT_INFO {
  int32_t recordNumber;         // 0: the host account's record number
  int16_t value4;               // 4
  int16_t billPayEnabled;       // 6
  int16_t bankingEnabled;       // 8
  int16_t investmentEnabled;    // 10
  int16_t engineFlag;           // 12
  int16_t engineWord;           // 14
  char accountName[31];         // 16
  char customerId[33];          // 47: the user id at the bank
  char text80[9];               // 80
  char text89[9];               // 89
  char routingNumber[10];       // 98
  char bankName[65];            // 108
  char accountNumber[27];       // 173: a number of at most 26 characters, else empty
  int32_t accountType;          // 200: an EBAccountType
  int32_t engineValue1;         // 204
  int32_t engineValue2;         // 208
  unsigned char unused212[4];   // 212
  char brokerId[23];            // 216
  unsigned char unused239;      // 239
  int16_t value240;             // 240
  unsigned char unused242[2];   // 242
  int32_t webConnectPreferred;  // 244: non-zero when the account takes Web Connect
  char providerAccountId[20];   // 248
  char longAccountNumber[49];   // 268: a number past 26 characters, else empty
  unsigned char unused317[23];  // 317
};
static_assert(sizeof(OLACCT_INFO) == 340, "the engine's account setup record");
static_assert(sizeof OLACCT_INFO::longAccountNumber == kMaxAccountNumberLength + 1);

// The account number of an account setup, from whichever field holds it.
inline const char* AccountNumberOf(const OLACCT_INFO& info) {
  return info.longAccountNumber[0] ? info.longAccountNumber : info.accountNumber;
}
// Puts the number in the older field when it fits there, else in the longer one; false (both
// emptied) when it is longer than kMaxAccountNumberLength.
inline bool SetAccountNumber(OLACCT_INFO& info, const char* number) {
  std::memset(info.accountNumber, 0, sizeof info.accountNumber);
  std::memset(info.longAccountNumber, 0, sizeof info.longAccountNumber);
  size_t length = number ? strnlen(number, sizeof info.longAccountNumber) : 0;
  if (length > kMaxAccountNumberLength) return false;
  char* field = length < sizeof info.accountNumber ? info.accountNumber : info.longAccountNumber;
  if (length) std::memcpy(field, number, length);
  return true;
}

class EtSetup {
 public:
  static void EtCacheAcctFreeInfo();
  // The account setup of a host account from its engine account record; false (the record
  // left cleared) when there is none.
  static bool EbRetrieveAccount(int32_t recordNumber, OLACCT_INFO* info);
  // Writes the account's engine account record, keyed by its enciphered account reference.
  // isNew: the account was not online before; changed: its account reference is another
  // now. False when the bank is unknown, a value does not fit or the store refused.
  static bool EbSetupAccount(int32_t recordNumber, short isNew, short changed,
                             const OLACCT_INFO* info);
};

// Reads the engine's online accounts from the record store again.
void OlEtCacheAcctSetupInfo();
// Deletes the engine's account record of the host account (the account map entry goes with
// it); false when the engine held none.
bool OlEbDeleteAccount(int32_t recordNumber);
// Forgets the sign-in token the engine keeps for the host account's online access.
bool OlEbClearTokenOnAccountDeactivate(int32_t recordNumber);

#pragma GCC visibility pop
