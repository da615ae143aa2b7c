// The flat interface of the hosted setup and bank-feeds front ends: plain C functions the front
// end calls by name, declared once for the module and the console. Texts in are 8-bit host
// text (null counts as ""). Texts out are a new BSTR the caller frees with SysFreeString, a
// block of local memory the caller frees with LocalFree, or the caller's buffer with its size.
// Results are the statuses of what they forward to (0 success, negative failure), one-byte
// booleans or values. A bitmap handle from GetFILogo is the caller's, freed with
// DestroyBankBitmap.
#pragma once

#include <cstdint>

#include "host/oleauto.h"
#include "host/win.h"

extern "C" {

// ---- setup ---------------------------------------------------------------------------------
void LXOLBSetup_LaunchWPFSetup();
// The four Direct Connect steps, in this order. ReachDCAccounts: -40 when the institution's
// accounts are linked under another user id (out: that id), -38 when the institution locked
// the PIN; on success out lists the institution's accounts not linked yet, each as
// "name:number:type:routing:;" (":" and ";" inside a field become ","), counted from 0 by the
// index of the two later steps.
int32_t RunDCSetupStepToReachLogin(const char* fiName);
int32_t RunDCSetupStepToReachDCAccounts(const char* userId, const char* pin, BSTR* out);
int32_t RunDCSetupStepToAddFIAccount(int32_t recordNumber, int16_t fiAccountIndex);
int32_t RunDCSetupStepToDownloadTransactions(int32_t recordNumber, int16_t fiAccountIndex,
                                             BSTR* out);
int32_t UpdateBrandingInfo(const char* fiName);
void ResetNativeSetupController();
bool DoesFIRequiresSpecialPIN();
bool GetBluePrintIsBankDataFeeRequired();
int32_t GetBluePrintPINDeliveryDays();
bool GetBluePrintLXSeperateSignOn();
void GetBankFeeDisplayText(BSTR* out);
void GetCustomerIDLabelForDCLogin(BSTR* out);
void GetPINLabelForDCLogin(BSTR* out);
void GetFIDirFilePath(BSTR* out);
HBITMAP GetFILogo(uint32_t bid);
void DestroyBankBitmap(HBITMAP bitmap);
uint32_t GetOnlineBankId(int32_t recordNumber);
// 0, or -34 when the account could not be locked or written.
int32_t EWCAddFIAccount(int32_t recordNumber, int32_t bid, const char* customerId,
                        const char* bankName, const char* providerAccountId,
                        const char* accountType, const char* accountNumber,
                        const char* routingNumber);
int32_t EWCGetUsedFIAccountsFromLXAccounts(uint32_t bid, BSTR* out);
int32_t EWCGetUsedFIAccountsTpAccountID(uint32_t bid, BSTR* out);
bool DoesTpAccountidExistForTheSelectedRecNum(int32_t recordNumber);
void GetFdpDataForProviderId(const char* providerId, BSTR* first, BSTR* second, BSTR* third,
                             BSTR* fourth, BSTR* fifth);
void GetListOfLXAccounts(BSTR* out);
void QuickAddLXAccount(int16_t mode);
bool GetAllDirectConnectAccounts(char** out);
bool GetLastTransactionDateForAccount(int32_t recordNumber, BSTR* out);
void RefreshAccountFromManageConnection(int32_t recordNumber);
void OpenTransactionFromRegister(const char* recordNumber, const char* type, bool flag);
bool IsUSDCurrency(int32_t recordNumber);
void GetCompanyFileGuid(BSTR* out);
void LXOLBCenter_LaunchWPFVersion();
int32_t LXOLBCenter_RefreshDirectConnect(const char* fiSelection, const char* onlineAccounts);
void LXOLBCenter_Reset();

// ---- bank feeds ------------------------------------------------------------------------------
int32_t AddOrModifyAdvancedRules(const char* rulesJson, int32_t* id);
int32_t BatchDeleteAdvancedRules(const char* idListJson);
int32_t DeleteAdvancedRule(uint32_t id);
int32_t GetAdvancedRules(char** out);
int32_t LoadAdvancedRuleById(char** out, uint32_t id);
char* getTransactions(int32_t recordNumber, bool open);
bool isIdxTxn();
int32_t updateBulkIdxTransaction();
bool SetOlbLxdtMatchedPairOnceConfirmMatch(const char* downloadedId, const char* registerId);
// The import's status; kFrontEndStatementNotWritten when the statement file could not be
// written whole (nothing is imported then).
constexpr int32_t kFrontEndStatementNotWritten = -2;
int32_t SaveCCTransactionsDetailsToDB(int32_t first, const char* ofx, int32_t second,
                                      const char* firstText, const char* secondText);

// ---- preferences, configuration and logs -----------------------------------------------------
// The value goes into the buffer (size bytes) with its NUL only when it fits; each answers the
// value's length plus one, so that a caller can ask with size 0 first. GetUserDBPreferences
// takes the buffer's text (within size) as the default. ReadPreferencesFromDB answers 0 and
// leaves the buffer alone when the company file holds no such value.
int32_t GetUserDBPreferences(const char* key, char* buffer, uint32_t size);
void SetUserDBPreferences(const char* key, const char* value);
int32_t ReadPreferencesFromDB(const char* key, char* buffer, uint32_t size, bool decrypt);
// With encrypt set a value that cannot be enciphered stores nothing: the old value stays.
void WritePreferencesToDB(const char* key, const char* value, bool encrypt);
void SetHidePromotionMessagePref(int32_t hide);
char* GetAolbCustomizedCol();
void SetAolbCustomizedCol(const char* value);
int32_t GetVellumarkConfigForBankFeeds(char* buffer, uint32_t size);
int32_t GetCharacterLimitRestrictionForKERNs();
int32_t GetCountOfTopBankURLsRequired();
bool IsWQMinstrumentationEnabled();
bool IsLXRegisterTxnWithResolveEnabled();
// False, sending nothing, unless the address is https on the host of the configured service.
bool PostBankFeedsLogsToCloud(const char* address, const char* xmlLog);
void InsightsLogsToKPD(const char* logText);

}  // extern "C"
