// What one setup run knows: the page to show, the host account being set up (held under its
// write lock), the institution and its connection type, the sign-in the user typed (PINs
// wiped when replaced or released), the institution's profile and blueprint values, the
// directory entries and the institution's accounts offered for linking.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/acct_info.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "directory/fi_list_items.h"

// Setup results: 0 success, -1 to -38 failures (their texts are string list 130's).
enum enumOLBSetup_Error : int32_t {
  // Has to stay 0 and the only zero value: callers here test a result for failure simply by its
  // being nonzero.
  kOLBSetupSuccess = 0,
  kOLBSetupErrorUnexpected = -1,
  kOLBSetupErrorNoNextStep = -2,
  kOLBSetupErrorUnexpectedCancel = -3,
  kOLBSetupErrorFIAccountIndex = -4,
  kOLBSetupErrorFINotFound = -5,
  kOLBSetupErrorUnexpectedBack = -6,
  kOLBSetupErrorAccountAlreadyOnline = -7,
  // Given by SetSelectedLXAccount when the opened account's name is not in the session's list of
  // host accounts.
  kOLBSetupErrorInvalidAccount = -8,
  kOLBSetupErrorNoRoutingNumber = -9,
  kOLBSetupErrorNoCustomerID = -10,
  kOLBSetupErrorBrandingServers = -11,
  kOLBSetupErrorOutOfMemory = -12,
  // Covers several cases in the session data: a service without its account, a bank account type
  // outside 1 to 5, and no valid selection among the institution's accounts.
  kOLBSetupErrorFIInfo = -13,
  kOLBSetupErrorNoFIAccounts = -14,
  kOLBSetupErrorAllAccountsSetUp = -15,
  kOLBSetupErrorDownloadFailed = -16,
  kOLBSetupErrorAccountNumberTooLong = -17,
  kOLBSetupErrorCustomerIDTooLong = -18,
  kOLBSetupErrorBrowserVersion = -19,
  kOLBSetupErrorBrowserVersion2 = -20,
  kOLBSetupErrorWebConnectURL = -21,
  kOLBSetupErrorReadingFIDir = -22,
  kOLBSetupErrorReadingFIData = -23,
  kOLBSetupErrorFIDataFormat = -24,
  kOLBSetupErrorNoStatementDownload = -25,
  kOLBSetupErrorAccountTypeNotSupported = -26,
  kOLBSetupErrorBrandingInfo = -27,
  kOLBSetupErrorFirstTimeChangePin = -28,
  kOLBSetupErrorNoFIResponse = -29,
  kOLBSetupErrorBillPay = -30,
  // The account type is known to the services map, but both its download and its bill payment
  // entry are false. The next code, -32, means the type has no entry at all.
  kOLBSetupErrorNoOnlineServices = -31,
  kOLBSetupErrorNoServicesFound = -32,
  // The write lock was refused with a lock state other than 1.
  kOLBSetupErrorAccountInUse = -33,
  kOLBSetupErrorWritingAccount = -34,
  kOLBSetupErrorFIAccountInUse = -35,
  kOLBSetupErrorReadingBlueprint = -36,
  kOLBSetupErrorUpdatingFIDir = -37,
  kOLBSetupErrorOnline15502 = -38,
};

// One account of the institution offered for linking.
class COLBFIAccountInfo {
 public:
  // Each value from 0 to 4 is one less than the account type it is read from in
  // FillFromBankAccount. The same values are the keys of ServiceMap, so renumbering them would
  // break both lookups.
  enum Type : int32_t {
    kChecking = 0,
    kSavings = 1,
    kCreditCard = 2,
    kMoneyMarket = 3,
    kCreditLine = 4,
    kUnknown = 5
  };
  int32_t Set(const Util::TString& name, const Util::TString& accountNumber,
              const Util::TString& routingNumber, int32_t type);
  void BuildDisplayName();
  int32_t GetType() const { return m_eType; }
  void SetDownloadSupported(bool on) { m_bDownloadSupported = on ? 1 : 0; }
  void SetBillPaySupported(bool on) { m_bBillPaySupported = on ? 1 : 0; }
  bool IsBillPaySupported() const { return m_bBillPaySupported != 0; }
  bool IsDownloadSupported() const { return m_bDownloadSupported != 0; }
  enumOLBSetup_Error FillFromAccountInfo(const OEAccountInfo& info);
  enumOLBSetup_Error FillFromBankAccount(const OEBankAccount& account);
  static enumOLBSetup_Error BuildFIAccountsFromAccountInfo(std::vector<COLBFIAccountInfo>& out,
                                                           const OlAccountInfo& list);
  static const char* TypeName(int32_t type);

  Util::TString m_strDescription;
  Util::TString m_strPhone;
  // Derived text: BuildDisplayName makes it from the description, or else the type name, and the
  // account number. Code that changes one of those directly has to call it again.
  Util::TString m_strDisplayName;
  Util::TString m_strRoutingNumber;
  Util::TString m_strAccountNumber;
  // Goes together with m_strTypeName; whoever changes one must set the other, as TypeName gives
  // it.
  int32_t m_eType = kUnknown;
  Util::TString m_strTypeName;
  // FillFromAccountInfo only ever raises the two service flags, so it expects a fresh record;
  // flags from an earlier fill would remain.
  uint8_t m_bDownloadSupported = 0;
  uint8_t m_bBillPaySupported = 0;
};

// The fields are public, but several have setters that do more than store: they wipe old PINs,
// destroy the old logo or reset a selection. Write those fields through the setters. The order
// matters too: the institution's name comes before record lookups, the services map before
// AddFIAccount, and the host account list before SetSelectedLXAccount.
class COLBSetupData {
 public:
  enum enumSetupPage : int32_t {
    kSetupPageError = -1,
    kSetupPageCancel = 0,
    kSetupPageIntro = 1,
    kSetupPageSelectFI = 2,
    kSetupPageUserNamePIN = 3,
    kSetupPageConnectionType = 4,
    kSetupPageCreditCardAccountNum = 5,
    kSetupPageOtrLiabAccntRoutingNum = 6,
    kSetupPageAccountRoutingNum = 7,
    kSetupPageAccountInfo = 8,
    kSetupPageWebConnectInfo = 9,
    kSetupPageAskNeedSpecialFIAccess = 10,
    kSetupPageAskNeedSpecialPIN = 11,
    kSetupPageAskNeedSpecialPINFIAccess = 12,
    kSetupPageContactAccessFIAccess = 13,
    kSetupPageContactAccessPIN = 14,
    kSetupPageContactAccessPINFIAccess = 15,
    kSetupPageEnableButtons = 16,
    kSetupPageSuccess = 17,
    kSetupPageNone = 18,
  };
  enum enumDesiredUserAction : int32_t {
    kActionNone = 0,
    kActionNext = 1,
    kActionBack = 2,
    kActionCancel = 3,
    kActionError = 4,
  };
  // The values 1 and 2 also serve as the search mask for directory records: GetSelectedFIRecord
  // casts them straight to connection flags. They must keep matching those flags.
  enum enumConnectionType : int32_t {
    kConnectionTypeNone = 0,
    kConnectionTypeDirectConnect = 1,
    kConnectionTypeWebConnect = 2,
  };
  using TextMap = std::map<Util::TString, Util::TString, FINameLess>;
  // Account type to {statement download, bill payment}.
  using ServiceMap = std::map<int32_t, std::pair<bool, bool>>;
  using LXAccountList = std::vector<std::pair<uint32_t, Util::TString>>;

  COLBSetupData() = default;
  ~COLBSetupData();
  // The object owns a bitmap handle and a held write lock. Two copies would each destroy the same
  // bitmap.
  COLBSetupData(const COLBSetupData&) = delete;
  COLBSetupData& operator=(const COLBSetupData&) = delete;

  enumDesiredUserAction GetDesiredUserAction() const { return m_eDesiredUserAction; }
  // Setting kConnectionTypeNone makes the next GetSelectedFIRecord choose the type again from the
  // record it finds.
  void SetConnectionType(enumConnectionType type) { m_eConnectionType = type; }
  int32_t SetSelectedFIName(const Util::TString& name);
  void SetUserID(const Util::TString& id) { m_strUserID = id; }
  void SetPIN(const Util::TString& pin);
  void SetNewPIN(const Util::TString& pin);
  bool IsNewPinEntered() const { return m_bNewPinEntered != 0; }
  void SetPinChangePending(bool pending);
  void SetPinChangeConfirmed(bool on) { m_bPinChangeConfirmed = on ? 1 : 0; }
  bool IsPinChangeConfirmed() const { return m_bPinChangeConfirmed != 0; }
  // AddFIAccount reads this at the moment it adds an account, so set it before; accounts already
  // in the list keep their flags.
  void SetAccountInfoSupported(bool on) { m_bAccountInfoSupported = on ? 1 : 0; }
  bool IsAccountInfoSupported() const { return m_bAccountInfoSupported != 0; }
  void SetBillPaySelected(bool on) { m_bBillPaySelected = on ? 1 : 0; }
  bool IsBillPaySelected() const { return m_bBillPaySelected != 0; }
  void SetSpecialPINCode(int32_t code) { m_nSpecialPINCode = code; }
  void SetHasSpecialAccess(bool on) { m_bHasSpecialAccess = on ? 1 : 0; }
  void SetLXSeperateSignOn(bool on) { m_bLXSeperateSignOn = on ? 1 : 0; }
  bool GetLXSeperateSignOn() const { return m_bLXSeperateSignOn != 0; }
  void SetPINDeliveryDays(int32_t days) { m_nPINDeliveryDays = days; }
  int32_t GetPINDeliveryDays() const { return m_nPINDeliveryDays; }
  void SetBankDataFeeRequired(bool on) { m_bBankDataFeeRequired = on ? 1 : 0; }
  bool IsBankDataFeeRequired() const { return m_bBankDataFeeRequired != 0; }
  void SetFIProfile(const TextMap& profile) { m_mapFIProfile = profile; }
  const TextMap& GetFIProfile() const { return m_mapFIProfile; }
  void SetSetupHTML(const TextMap& html) { m_mapSetupHTML = html; }
  const TextMap& GetSetupHTML() const { return m_mapSetupHTML; }
  // Until this is filled, AddFIAccount finds no entry for any type and answers
  // kOLBSetupErrorNoServicesFound, unless the entry is blank or accepted anyway.
  void SetAccountTypeServices(const ServiceMap& services) { m_mapAccountTypeServices = services; }
  const ServiceMap& GetAccountTypeServices() const { return m_mapAccountTypeServices; }
  int32_t SetLXAccounts(const LXAccountList& accounts);
  // Destroys the logo held so far, then keeps the new one.
  void SetFILogo(HBITMAP logo);
  HBITMAP GetFILogo() const { return m_hFILogo; }
  // The session keeps ownership. The pointer is null when nothing is selected, and it dies with
  // the next SetSelectedLXAccount or with the session, so do not store it.
  CAccnt* GetSelectedLXAccount() const { return m_pLXAccount.get(); }
  Util::TString& GetSelectionTitleRef() { return m_strTitle; }
  // Gives direct access to the list without touching the selection. After removing or reordering
  // entries, clear or renew the selection, because the getters check only that the index is in
  // range.
  std::vector<COLBFIAccountInfo>& GetFIAccountList() { return m_vecFIAccounts; }

  // The profile values by key; an absent key gives an empty text.
  uint32_t GetOLBTargetBID() const;
  const Util::TString& GetConnectionTypePageBankFeeDisplayText() const;
  const Util::TString& GetCustomerIDLabel() const;
  const Util::TString& GetFees() const;
  const Util::TString& GetSignUpPINDeliveryMethod() const;
  const Util::TString& GetPINLabel() const;
  const Util::TString& GetPreferredContactMethod() const;
  const Util::TString& GetFISignUpPhone() const;
  const Util::TString& GetFIEnrollmentWebsite() const;
  const Util::TString& GetLXSpecialInstructions() const;
  const Util::TString& GetFISupportPhone() const;

  bool DoesFIRequireSpecialPIN() const;
  const std::set<Util::TString, FINameLess>& GetFIList() const;
  const std::set<Util::TString, FINameLess>& GetSelectedFIBranchNames();
  bool IsSelectedFIBillPayService() const;
  enumOLBSetup_Error GetSelectedFIRecord(IFIRecord** record);
  enumOLBSetup_Error GetSelectedFIDirectConnectRecord(IFIRecord** record) const;
  enumOLBSetup_Error GetSelectedFIAccount(COLBFIAccountInfo& out) const;
  bool IsSelectedFIAccountBillPaySupported() const;
  bool SelectFIAccount(int32_t index);
  void ClearFIAccountSelection() { m_nSelectedFIAccount = -1; }
  void SetFIAccounts(const std::vector<COLBFIAccountInfo>& accounts);
  enumOLBSetup_Error AddFIAccount(const Util::TString& name, const Util::TString& accountNumber,
                                  const Util::TString& routingNumber, int32_t type,
                                  bool acceptAnyway);
  enumOLBSetup_Error SetSelectedLXAccount(uint32_t recordNumber);
  short GetSelectedLXAccountType() const;
  void CommitNewPIN();

  // Holds a value of enumSetupPage as a plain integer.
  int32_t m_ePage = kSetupPageCancel;
  enumDesiredUserAction m_eDesiredUserAction = kActionNext;
  enumConnectionType m_eConnectionType = kConnectionTypeNone;
  // SetSelectedLXAccount leaves its result here as well as returning it.
  int32_t m_eStatus = kOLBSetupSuccess;
  // CommitNewPIN takes over the new PIN only while this is 1, and clears it afterwards. The two
  // flags after it are reset whenever SetPinChangePending is called, but not by CommitNewPIN.
  uint8_t m_bPinChangePending = 0;
  uint8_t m_bNewPinEntered = 0;
  uint8_t m_bPinChangeConfirmed = 0;
  uint8_t m_bAccountInfoSupported = 0;
  uint8_t m_bBillPaySelected = 0;
  // The key for the record, branch and bill payment lookups in m_FIListItems, so changing it
  // changes what they all return.
  Util::TString m_strFIName;
  Util::TString m_strUserID;
  // Assign this and m_strNewPIN through their setters; a direct assignment would skip the wipe of
  // the old characters.
  Util::TString m_strPIN;
  Util::TString m_strNewPIN;
  LXAccountList m_vecLXAccounts;
  // A position in m_vecLXAccounts, not a record number; -1 until an account has been matched by
  // name.
  int32_t m_nSelectedLXAccountIndex = -1;
  Util::TString m_strTitle;
  uint32_t m_nLXAccountRecNum = 0;
  // Let go of it through ReleaseLXAccount; resetting the pointer alone would skip the explicit
  // release of the write lock.
  std::unique_ptr<CAccnt> m_pLXAccount;
  TextMap m_mapSetupHTML;
  std::vector<COLBFIAccountInfo> m_vecFIAccounts;
  int32_t m_nSelectedFIAccount = -1;  // a position of m_vecFIAccounts; -1 none
  ServiceMap m_mapAccountTypeServices;
  TextMap m_mapFIProfile;
  // Owned by the session. SetFILogo and the destructor destroy it, so nobody else may destroy the
  // handle that GetFILogo returns.
  HBITMAP m_hFILogo = nullptr;
  CFIListItems m_FIListItems;
  int32_t m_nSpecialPINCode = 0;
  // The one flag here that starts at 1: access counts as present until SetHasSpecialAccess says
  // otherwise.
  uint8_t m_bHasSpecialAccess = 1;
  uint8_t m_bLXSeperateSignOn = 0;
  int32_t m_nPINDeliveryDays = 0;
  uint8_t m_bBankDataFeeRequired = 0;
  // The institution's words for the last online request of the run that failed (empty when
  // it gave none): a refused sign-on says why.
  Util::TString m_strFIErrorText;

 private:
  const Util::TString& Profile(const char* key) const;
  void ReleaseLXAccount();
};

// Overwrites a secret's characters before the string lets them go.
void WipeTString(Util::TString& text);
