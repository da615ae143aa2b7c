// One setup run's state. The host account being set up is held under its write lock from its
// selection to the run's end; PINs are wiped whenever they are replaced or released.
#include "setup/engine/setup_data.h"

#include <cstdlib>
#include <cstring>

#include "accounts/enumeration.h"

namespace {

// One shared empty string that lives as long as the program. It lets Profile return a reference
// even when the key is absent, where a reference to a local string would dangle.
const Util::TString& EmptyText() {
  static const Util::TString empty;
  return empty;
}

bool Same(const Util::TString& a, const Util::TString& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 1) == Util::kEqual;
}

Util::TString Text(const OEString& value) { return Util::TString(value.c_str()); }

}  // namespace

// Must run before a secret's string is replaced or destroyed, as SetPIN, SetNewPIN, CommitNewPIN
// and the destructor do. An empty string returns at once, and afterwards the text is empty on
// every path.
void WipeTString(Util::TString& text) {
  if (text.IsEmpty()) return;
  // Copies of a string share its characters: while another holder keeps them, this one only
  // lets go (a wipe would blank the other's secret); the last holder wipes them.
  if (text.GetRep()->holders > 1) {
    text.Release();
    return;
  }
  if (char* chars = text.GetBuffer()) {
    size_t length = text.GetLength();
    // Writing through a volatile pointer obliges the compiler to carry out the zeroing. Plain
    // writes to characters that are let go right afterwards could be dropped as having no effect.
    volatile char* wipe = chars;
    for (size_t i = 0; i < length; ++i) wipe[i] = '\0';
  }
  text.Clear();
}

// ---- COLBFIAccountInfo -------------------------------------------------------------------------

const char* COLBFIAccountInfo::TypeName(int32_t type) {
  switch (type) {
    case kChecking:
      return "Checking";
    case kSavings:
      return "Savings";
    case kCreditCard:
      return "Credit Card";
    case kMoneyMarket:
      return "Money Market";
    case kCreditLine:
      return "Credit Line";
    default:
      return "Unknown";
  }
}

// The type name has to be in place before BuildDisplayName runs, because that falls back on it
// when there is no description. The service flags are not touched here, so AddFIAccount sets them
// afterwards.
int32_t COLBFIAccountInfo::Set(const Util::TString& name, const Util::TString& accountNumber,
                               const Util::TString& routingNumber, int32_t type) {
  m_strDisplayName = name;
  m_strAccountNumber = accountNumber;
  m_strRoutingNumber = routingNumber;
  m_eType = type;
  m_strTypeName = TypeName(type);
  BuildDisplayName();
  return 0;
}

// Type 1 with number 778 and no description gives "Savings-778"; with the description "Joint" it
// gives "Joint-778". The text is a snapshot, so it has to be built again after a change to any of
// its parts.
void COLBFIAccountInfo::BuildDisplayName() {
  m_strDisplayName =
      (m_strDescription.IsEmpty() ? m_strTypeName : m_strDescription) + "-" + m_strAccountNumber;
}

enumOLBSetup_Error COLBFIAccountInfo::FillFromBankAccount(const OEBankAccount& account) {
  m_strRoutingNumber = Text(account.bankId);
  m_strAccountNumber = Text(account.acctId);
  // The engine's types 1 to 5 become 0 to 4 here: 2 turns into 1, kSavings, while 0 or 6 turns
  // into kUnknown. An unknown type is reported as kOLBSetupErrorFIInfo, but the numbers and the
  // type name have been stored by then.
  m_eType = account.acctType >= 1 && account.acctType <= 5 ? account.acctType - 1 : kUnknown;
  m_strTypeName = TypeName(m_eType);
  return m_eType == kUnknown ? kOLBSetupErrorFIInfo : kOLBSetupSuccess;
}

// Gathers one account from its list of services. Each service adds what it knows to the same
// record, so an account with both a bank and a bill payment service ends with both flags set and
// the numbers of the later one. After a failure the record is only partly filled and should be
// dropped, as BuildFIAccountsFromAccountInfo does.
enumOLBSetup_Error COLBFIAccountInfo::FillFromAccountInfo(const OEAccountInfo& info) {
  m_strDescription = Text(info.description);
  m_strPhone = Text(info.phone);
  for (int32_t i = 0; i < info.GetServiceCount(); ++i) {
    const OEAccountServiceInfo* service = info.GetService(i);
    if (!service) continue;
    switch (service->GetObjectType()) {
      case kOETypeBankAccountInfo: {
        // The type code alone is not relied on: if the object is not of the class its code
        // announces, the cast gives null and the service is passed over without an error.
        auto* bank = dynamic_cast<const OEBankAccountInfo*>(service);
        if (!bank) break;
        m_bDownloadSupported = 1;
        if (!bank->account) return kOLBSetupErrorFIInfo;
        // Success is 0, so the condition holds only for a failure, which ends the whole account.
        if (enumOLBSetup_Error r = FillFromBankAccount(*bank->account)) return r;
        break;
      }
      case kOETypeBillPayAccountInfo: {
        auto* billPay = dynamic_cast<const OEBillPayAccountInfo*>(service);
        if (!billPay) break;
        m_bBillPaySupported = 1;
        if (!billPay->account) return kOLBSetupErrorFIInfo;
        if (enumOLBSetup_Error r = FillFromBankAccount(*billPay->account)) return r;
        break;
      }
      case kOETypeCCAccountInfo: {
        auto* card = dynamic_cast<const OECCAccountInfo*>(service);
        if (!card) break;
        if (!card->account) return kOLBSetupErrorFIInfo;
        m_eType = kCreditCard;
        m_strTypeName = TypeName(kCreditCard);
        m_strAccountNumber = Text(card->account->acctId);
        break;
      }
      default:
        break;
    }
    // Repeated after each service, since any of them may have changed the number or the type name.
    // An account with no services keeps an empty display name.
    BuildDisplayName();
  }
  return kOLBSetupSuccess;
}

// Appends to the given vector without clearing it. Null entries are skipped, so a position in the
// result can differ from the one in the source list. The first account that fails ends the call,
// and the records added before it stay in the vector.
enumOLBSetup_Error COLBFIAccountInfo::BuildFIAccountsFromAccountInfo(
    std::vector<COLBFIAccountInfo>& out, const OlAccountInfo& list) {
  for (int32_t i = 0; i < list.GetNumberOfAccounts(); ++i) {
    const OEAccountInfo* info = list.GetAccountInfo(i);
    if (!info) continue;
    COLBFIAccountInfo record;
    if (enumOLBSetup_Error r = record.FillFromAccountInfo(*info)) return r;
    out.push_back(record);
  }
  return kOLBSetupSuccess;
}

// ---- COLBSetupData ------------------------------------------------------------------------------

COLBSetupData::~COLBSetupData() {
  // Passing null destroys the bitmap still held. The account's lock and the PINs also need
  // explicit handling here, before the members' own destructors run.
  SetFILogo(nullptr);
  ReleaseLXAccount();
  WipeTString(m_strPIN);
  WipeTString(m_strNewPIN);
}

void COLBSetupData::ReleaseLXAccount() {
  if (!m_pLXAccount) return;
  // The lock is given back through the account object, so this has to come before the reset that
  // destroys it.
  m_pLXAccount->ReleaseWriteLock();
  m_pLXAccount.reset();
}

int32_t COLBSetupData::SetSelectedFIName(const Util::TString& name) {
  m_strFIName = name;
  return 0;
}

// The old PIN is wiped before the new one is read, so the argument must not be m_strPIN itself: it
// would already be empty when it is assigned.
void COLBSetupData::SetPIN(const Util::TString& pin) {
  WipeTString(m_strPIN);
  m_strPIN = pin;
}

void COLBSetupData::SetNewPIN(const Util::TString& pin) {
  WipeTString(m_strNewPIN);
  m_strNewPIN = pin;
  // Set for an empty text too: the flag says that an entry was made, not that it holds characters.
  m_bNewPinEntered = 1;
}

// Starting and ending a PIN change both forget the entry and the confirmation, so call this before
// SetNewPIN and SetPinChangeConfirmed, or their flags are lost. The text in m_strNewPIN is left as
// it is.
void COLBSetupData::SetPinChangePending(bool pending) {
  m_bPinChangePending = pending ? 1 : 0;
  m_bNewPinEntered = 0;
  m_bPinChangeConfirmed = 0;
}

int32_t COLBSetupData::SetLXAccounts(const LXAccountList& accounts) {
  m_vecLXAccounts = accounts;
  return 0;
}

void COLBSetupData::SetFILogo(HBITMAP logo) {
  // Setting the handle already held must not destroy it, or the object would keep a dead bitmap.
  if (m_hFILogo && m_hFILogo != logo) DestroyBankBitmap(m_hFILogo);
  m_hFILogo = logo;
}

// The reference points into m_mapFIProfile when the key is found, so copy the text if it is needed
// after SetFIProfile replaces the map.
const Util::TString& COLBSetupData::Profile(const char* key) const {
  auto found = m_mapFIProfile.find(Util::TString(key));
  return found == m_mapFIProfile.end() ? EmptyText() : found->second;
}

uint32_t COLBSetupData::GetOLBTargetBID() const {
  // atoi reads leading digits only: "3000" gives 3000, and a text that does not start with a
  // number gives 0, so 0 also stands for no usable id.
  return static_cast<uint32_t>(std::atoi(Profile("Bank ID").c_str()));
}
const Util::TString& COLBSetupData::GetConnectionTypePageBankFeeDisplayText() const {
  return Profile("Connection Type Page Bank Fee Display Text");
}
const Util::TString& COLBSetupData::GetCustomerIDLabel() const {
  return Profile("Customer ID Label");
}
const Util::TString& COLBSetupData::GetFees() const { return Profile("Fees"); }
const Util::TString& COLBSetupData::GetSignUpPINDeliveryMethod() const {
  return Profile("Sign Up PIN Delivery Method");
}
const Util::TString& COLBSetupData::GetPINLabel() const { return Profile("PIN Label"); }
const Util::TString& COLBSetupData::GetPreferredContactMethod() const {
  return Profile("PreferredContactMethod");
}
const Util::TString& COLBSetupData::GetFISignUpPhone() const { return Profile("FI Sign Up Phone"); }
const Util::TString& COLBSetupData::GetFIEnrollmentWebsite() const {
  return Profile("FI Enrollment Website");
}
const Util::TString& COLBSetupData::GetLXSpecialInstructions() const {
  return Profile("LX Special Instructions");
}
const Util::TString& COLBSetupData::GetFISupportPhone() const {
  return Profile("FI Support Phone");
}

bool COLBSetupData::DoesFIRequireSpecialPIN() const {
  return m_nSpecialPINCode == 1 || m_nSpecialPINCode == 17 || m_nSpecialPINCode == 18;
}

const std::set<Util::TString, FINameLess>& COLBSetupData::GetFIList() const {
  return m_FIListItems.GetFINames();
}

const std::set<Util::TString, FINameLess>& COLBSetupData::GetSelectedFIBranchNames() {
  return m_FIListItems.GetBranchNames(m_strFIName);
}

bool COLBSetupData::IsSelectedFIBillPayService() const {
  return m_FIListItems.IsBillPayService(m_strFIName);
}

// Finds the record for the chosen name and connection type. Without a chosen type the mask is 0,
// and the call then sets the type from the record it found, so it can change the session although
// it reads like a plain getter. Pass null for the record when only the check or that choice is
// wanted.
enumOLBSetup_Error COLBSetupData::GetSelectedFIRecord(IFIRecord** record) {
  uint32_t mask = m_eConnectionType == kConnectionTypeDirectConnect ||
                          m_eConnectionType == kConnectionTypeWebConnect
                      ? static_cast<uint32_t>(m_eConnectionType)
                      : 0;
  IFIRecord* found = m_FIListItems.FindFIRecord(m_strFIName, mask);
  if (!found) return kOLBSetupErrorFINotFound;
  // Web Connect is tested first and wins when a record offers both. The type then becomes 2, and
  // the next call searches with mask 2 instead of 0.
  if (mask == 0) {
    uint32_t flags = found->GetConnectionFlags();
    if (flags & kFIConnectionType_WebConnect)
      m_eConnectionType = kConnectionTypeWebConnect;
    else if (flags & kFIConnectionType_Direct)
      m_eConnectionType = kConnectionTypeDirectConnect;
  }
  if (record) *record = found;
  return kOLBSetupSuccess;
}

// Searches for Direct Connect whatever type the session has chosen, and leaves that choice alone.
enumOLBSetup_Error COLBSetupData::GetSelectedFIDirectConnectRecord(IFIRecord** record) const {
  IFIRecord* found = m_FIListItems.FindFIRecord(m_strFIName, kFIConnectionType_Direct);
  if (!found) return kOLBSetupErrorFINotFound;
  if (record) *record = found;
  return kOLBSetupSuccess;
}

enumOLBSetup_Error COLBSetupData::GetSelectedFIAccount(COLBFIAccountInfo& out) const {
  if (m_nSelectedFIAccount < 0 ||
      static_cast<size_t>(m_nSelectedFIAccount) >= m_vecFIAccounts.size())
    return kOLBSetupErrorFIInfo;
  out = m_vecFIAccounts[m_nSelectedFIAccount];
  return kOLBSetupSuccess;
}

bool COLBSetupData::IsSelectedFIAccountBillPaySupported() const {
  COLBFIAccountInfo selected;
  return GetSelectedFIAccount(selected) == kOLBSetupSuccess && selected.IsBillPaySupported();
}

// With three accounts, 0 to 2 are accepted. A refused index leaves the earlier selection standing.
bool COLBSetupData::SelectFIAccount(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_vecFIAccounts.size()) return false;
  m_nSelectedFIAccount = index;
  return true;
}

void COLBSetupData::SetFIAccounts(const std::vector<COLBFIAccountInfo>& accounts) {
  m_vecFIAccounts = accounts;
  // The old position referred to the replaced list and could now point at a different account.
  m_nSelectedFIAccount = -1;
}

// Makes the typed account the only one on offer and selects it. A wholly blank entry of unknown
// type is accepted without services. Otherwise the type is looked up: with checking mapped to
// {true, false}, type 0 gets download but no bill payment. If the lookup fails, acceptAnyway
// decides between returning the error with the list unchanged and adding the account with both
// flags off.
enumOLBSetup_Error COLBSetupData::AddFIAccount(const Util::TString& name,
                                               const Util::TString& accountNumber,
                                               const Util::TString& routingNumber, int32_t type,
                                               bool acceptAnyway) {
  COLBFIAccountInfo record;
  record.Set(name, accountNumber, routingNumber, type);
  enumOLBSetup_Error status = kOLBSetupSuccess;
  if (routingNumber.IsEmpty() && accountNumber.IsEmpty() && type == COLBFIAccountInfo::kUnknown) {
    record.SetDownloadSupported(false);
    record.SetBillPaySupported(false);
  } else {
    auto found = m_mapAccountTypeServices.find(type);
    if (found == m_mapAccountTypeServices.end()) {
      status = kOLBSetupErrorNoServicesFound;
    } else if (!found->second.first && !found->second.second) {
      status = kOLBSetupErrorNoOnlineServices;
    } else {
      record.SetDownloadSupported(found->second.first);
      // Bill payment needs both the type's own entry and m_bAccountInfoSupported; either one
      // missing turns it off.
      record.SetBillPaySupported(m_bAccountInfoSupported ? found->second.second : false);
    }
  }
  if (status != kOLBSetupSuccess && !acceptAnyway) return status;
  m_vecFIAccounts.assign(1, record);
  m_nSelectedFIAccount = 0;
  return kOLBSetupSuccess;
}

// Lets go of the account held so far, then opens and locks the new one. Record number 0 only
// deselects. The account is accepted by its name, which must be in m_vecLXAccounts, so
// SetLXAccounts has to come first.
enumOLBSetup_Error COLBSetupData::SetSelectedLXAccount(uint32_t recordNumber) {
  m_eStatus = kOLBSetupSuccess;
  ReleaseLXAccount();
  m_nLXAccountRecNum = recordNumber;
  if (recordNumber < 1) return kOLBSetupSuccess;
  // Assume failure until a name matches, so that m_eStatus agrees with the error returned after
  // the loop.
  m_eStatus = kOLBSetupErrorInvalidAccount;
  m_pLXAccount = std::make_unique<CAccnt>(static_cast<int32_t>(recordNumber));
  for (size_t i = 0; i < m_vecLXAccounts.size(); ++i) {
    if (!Same(m_vecLXAccounts[i].second, m_pLXAccount->GetName())) continue;
    m_eStatus = kOLBSetupSuccess;
    m_strTitle = m_pLXAccount->GetName();
    m_nSelectedLXAccountIndex = static_cast<int32_t>(i);
    LockReturnInfoType result;
    // A refusal of reason 1 lets the run go on as the lock's owner would.
    if (!m_pLXAccount->AcquireWriteLock(&result) && result.lockState != 1)
      m_eStatus = kOLBSetupErrorAccountInUse;
    return static_cast<enumOLBSetup_Error>(m_eStatus);
  }
  return kOLBSetupErrorInvalidAccount;
}

short COLBSetupData::GetSelectedLXAccountType() const {
  // Opens the account by its record number for this one question, so the answer does not depend on
  // m_pLXAccount being set.
  return CAccnt(static_cast<int32_t>(m_nLXAccountRecNum)).GetType();
}

// Takes the new PIN over as the current one, and does nothing unless a change is pending. An empty
// new PIN leaves the old one in force but still ends the pending state.
void COLBSetupData::CommitNewPIN() {
  if (!m_bPinChangePending) return;
  if (!m_strNewPIN.IsEmpty()) {
    SetPIN(m_strNewPIN);
    // m_strPIN may now share its characters with m_strNewPIN. WipeTString then only lets go of
    // this copy, so the PIN just stored stays intact.
    WipeTString(m_strNewPIN);
  }
  m_bPinChangePending = 0;
}
