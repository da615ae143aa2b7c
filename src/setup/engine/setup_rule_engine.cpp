// The step engine's decisions. Each user action on a step gives the next step and the page
// shown after it; the decision's usage event is sent when it is taken, before the step runs.
// A step that advances by itself (3) never gets back the same decision: an institution the
// list does not hold ends in the error step instead of a loop.
#include "setup/engine/setup_rule_engine.h"

#include <cstring>
#include <string>

#include "accounts/account_queries.h"
#include "directory/setup_logs.h"
#include "lxonline/entry_points.h"
#include "setup/engine/setup_controller.h"

namespace {

using Data = COLBSetupData;

constexpr int32_t kTrackSetupEvent = 197;
// Bits that pick the parts BuildTrackingEvent appends to an event's name. They combine with a
// bitwise or, so a new part needs the next free power of two.
constexpr uint32_t kFieldsBid = 1;
constexpr uint32_t kFieldsConnection = 2;
constexpr uint32_t kFieldsName = 4;
constexpr uint32_t kFieldsDefault = kFieldsBid | kFieldsConnection;
constexpr size_t kMaxValidatedLength = 22;
constexpr size_t kMaxNameForPersistentId = 64;

// The one length rule for user IDs, PINs, account numbers and card numbers: 1 and 22 characters
// pass, while an empty text and 23 characters fail. It looks at no character, so letters and
// spaces pass too.
bool LengthFits(const Util::TString& text) {
  return text.GetLength() >= 1 && text.GetLength() <= kMaxValidatedLength;
}

bool Same(const Util::TString& a, const Util::TString& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 1) == Util::kEqual;
}

// The lookup's status is dropped, so a validator cannot tell a failed lookup from a blank account.
// It judges the record as it stands after the call.
COLBFIAccountInfo SelectedFIAccount(const Data& data) {
  COLBFIAccountInfo account;
  data.GetSelectedFIAccount(account);
  return account;
}

}  // namespace

// Fills three tables: step number to controller method, key to a check of the session data, and
// key to a check of a text passed in. The validators capture this engine's address, so a copied or
// moved engine would carry checks that still read through the old object.
COLBSetupRuleEngine::COLBSetupRuleEngine(COLBSetupMasterController& controller)
    : m_controller(controller) {
  using C = COLBSetupMasterController;
  // A step chosen by a decision needs an entry here, otherwise GetNextAction answers
  // kOLBSetupErrorNoNextStep. The six access steps share ShowAccessInfoPage and differ only in the
  // page that Go stored in the session data.
  m_mapStepMethods = {
      {kStepError, &C::OnError},
      {kStepInitializeSetup, &C::InitializeSetup},
      {kStepSelectLXAcct, &C::SelectLXAcct},
      {kStepGoOnline, &C::GoOnlineToGetFinancialInstitutionInfo},
      {kStepSelectFI, &C::SelectFinancialInstitution},
      {kStepSelectBranch, &C::SelectFinancialInstitutionBranch},
      {kStepSelectConnectionType, &C::SelectConnectionType},
      {kStepReadBrandAndProfile, &C::ReadBrandAndProfileInfoForSelectedFI},
      {kStepReadFIAccounts, &C::ReadFIAccountsInfoForSelectedFI},
      {kStepSelectAccount, &C::SelectAccount},
      {kStepAccountInfoFromUser, &C::GetAccountInfoFromUser},
      {kStepAskFIAccess, &C::ShowAccessInfoPage},
      {kStepAskPIN, &C::ShowAccessInfoPage},
      {kStepAskPINAndFIAccess, &C::ShowAccessInfoPage},
      {kStepContactFIAccess, &C::ShowAccessInfoPage},
      {kStepContactPIN, &C::ShowAccessInfoPage},
      {kStepContactPINAndFIAccess, &C::ShowAccessInfoPage},
      {kStepUserID, &C::GetUserIDInformation},
      {kStepChangePswd, &C::ChangePswd},
      {kStepDownload, &C::DownloadAcctTransactions},
      {kStepWebConnect, &C::DoWebConnectSetup},
      {kStepFinalize, &C::FinalizeSetup},
      {kStepClose, &C::CloseSetup},
      {kStepCancel, &C::CancelSetup},
  };
  // Asks the controller for the session data at each check instead of binding a reference now, so
  // the validators judge the entries as they are when the check runs.
  auto data = [this]() -> const COLBSetupData& { return SessionData(); };
  m_mapEntryValidators[kOLBSetupValidateUserID] = [data] { return LengthFits(data().m_strUserID); };
  m_mapEntryValidators[kOLBSetupValidatePIN] = [data] { return LengthFits(data().m_strPIN); };
  // Exactly nine ASCII digits, with no checksum: 123456789 passes, while 12345678 (eight) and
  // 12345678A (a letter) fail.
  m_mapEntryValidators[kOLBSetupValidateRoutingNumber] = [data] {
    const Util::TString routing = SelectedFIAccount(data()).m_strRoutingNumber;
    if (routing.GetLength() != 9) return false;
    for (const char* c = routing.c_str(); *c; ++c)
      if (*c < '0' || *c > '9') return false;
    return true;
  };
  m_mapEntryValidators[kOLBSetupValidateAccountNumber] = [data] {
    return LengthFits(SelectedFIAccount(data()).m_strAccountNumber);
  };
  m_mapEntryValidators[kOLBSetupValidateCreditCardNumber] = [data] {
    return LengthFits(SelectedFIAccount(data()).m_strAccountNumber);
  };
  m_mapTextValidators[kOLBSetupValidatePINText] = [](const Util::TString& text) {
    return LengthFits(text);
  };
  // True refuses: a new PIN the same as the one the user signs in with now (exact).
  m_mapTextValidators[kOLBSetupValidateNewPINReused] = [data](const Util::TString& text) {
    const Util::TString& pin = data().m_strPIN;
    // With no current PIN in the session nothing counts as reused, so this check does not refuse
    // an empty text. The length rule is a separate key, kOLBSetupValidatePINText.
    return !pin.IsEmpty() && std::strcmp(text.c_str(), pin.c_str()) == 0;
  };
  m_mapEntryValidators[kOLBSetupValidateAccountType] = [data] {
    return SelectedFIAccount(data()).GetType() != COLBFIAccountInfo::kUnknown;
  };
  // Having no selected account fails the check, just as an account with online banking already on
  // does.
  m_mapEntryValidators[kOLBSetupValidateLXAccountNotOnline] = [this] {
    const CAccnt* account = m_controller.GetMutableData().GetSelectedLXAccount();
    return account && !account->GetOnlineBanking();
  };
}

const COLBSetupData& COLBSetupRuleEngine::SessionData() const { return m_controller.GetData(); }

// A key without a text validator gives false; keys registered only for session entries are unknown
// here. Callers must mind the sense of the answer: false rejects a text under
// kOLBSetupValidatePINText, but true rejects it under kOLBSetupValidateNewPINReused.
bool COLBSetupRuleEngine::IsUserEntryValid(enumOLBSetup_ValidationKey key,
                                           const Util::TString& text) {
  auto found = m_mapTextValidators.find(key);
  return found != m_mapTextValidators.end() && found->second(text);
}

bool COLBSetupRuleEngine::IsUserEntryValid(enumOLBSetup_ValidationKey key) {
  auto found = m_mapEntryValidators.find(key);
  return found != m_mapEntryValidators.end() && found->second();
}

// Appends the chosen parts in a fixed order: bank number, name, connection. For example,
// OLB_Set_Usr_Can with the default fields, bank 1234 and a direct connection becomes
// OLB_Set_Usr_Can||BID=1234||DC.
Util::TString COLBSetupRuleEngine::BuildTrackingEvent(const Util::TString& name,
                                                      uint32_t fields) const {
  std::string text = name.c_str();
  const COLBSetupData& data = SessionData();
  if (fields & kFieldsBid) {
    // Without a bank number the event carries an id derived from the institution's name, but only
    // for names of up to 63 characters. A longer name is reported as BID=0.
    uint32_t bid = data.GetOLBTargetBID();
    if (bid == 0 && data.m_strFIName.GetLength() < kMaxNameForPersistentId)
      bid = GetPersistantID(data.m_strFIName.c_str());
    text += Util::FormatString("||BID=%u", bid);
  }
  if (fields & kFieldsName) text += std::string("||BNm=\"") + data.m_strFIName.c_str() + "\"";
  if (fields & kFieldsConnection) {
    text += data.m_eConnectionType == Data::kConnectionTypeDirectConnect ? "||DC"
            : data.m_eConnectionType == Data::kConnectionTypeWebConnect  ? "||WC"
                                                                         : "||OTH";
  }
  return Util::TString(text.c_str());
}

// The fields are read from the session at the moment of the call, so a decision that changes the
// name or the connection type has to do it before reporting.
void COLBSetupRuleEngine::Event(const char* name, uint32_t fields) const {
  TrackSetupEvent(kTrackSetupEvent, BuildTrackingEvent(name, fields).c_str());
}

void COLBSetupRuleEngine::Counter(int32_t number) const { TrackSetupCounter(number); }

// Sets the step and its page together. Decisions that assign m_nNextStep directly keep the page
// already shown. m_nCurrentStep is not touched here; ComputeNextStep moves it once the decision
// has succeeded.
void COLBSetupRuleEngine::Go(COLBSetupData& data, int32_t step, int32_t page) {
  m_nNextStep = step;
  data.m_ePage = page;
}

// The method is written only on success, so the caller must not run it after an error code. An
// error step can come about in two ways: a decision that chooses kStepError and reports success
// yields OnError from the table, while one that returns an error code leaves the handling to the
// caller.
enumOLBSetup_Error COLBSetupRuleEngine::GetNextAction(COLBSetupData::enumDesiredUserAction action,
                                                      COLBSetupData& data,
                                                      OLBSetupStepMethod& method) {
  data.m_eDesiredUserAction = action;
  enumOLBSetup_Error r = ComputeNextStep(data);
  if (r != kOLBSetupSuccess) return r;
  auto found = m_mapStepMethods.find(m_nNextStep);
  if (found == m_mapStepMethods.end()) return kOLBSetupErrorNoNextStep;
  method = found->second;
  return kOLBSetupSuccess;
}

enumOLBSetup_Error COLBSetupRuleEngine::ComputeNextStep(COLBSetupData& data) {
  enumOLBSetup_Error r = kOLBSetupSuccess;
  switch (data.m_eDesiredUserAction) {
    case Data::kActionNext:
      r = NextDecision(data);
      break;
    case Data::kActionBack:
      BackDecision(data);
      break;
    case Data::kActionCancel:
      Go(data, kStepCancel, Data::kSetupPageCancel);
      Event("OLB_Set_Usr_Can", kFieldsDefault);
      break;
    default:
      Go(data, kStepError, Data::kSetupPageError);
      Event("OLB_Set_Err", kFieldsDefault);
      break;
  }
  // The current step does not move onto the error step, so the next action is decided from the
  // step that failed. If reading the accounts fails, the step stays kStepReadFIAccounts, and a
  // later Back can still choose its target from there.
  if (r == kOLBSetupSuccess && m_nNextStep != kStepError) m_nCurrentStep = m_nNextStep;
  return r;
}

// Finds what the chosen name stands for. Parents are searched first, so a branch that shares a
// parent's name is reported with the parent's kind; then the first branch with a matching bank
// name wins. NextDecision tests the result as bits.
int32_t COLBSetupRuleEngine::GetSelectedFIListItemKind(const COLBSetupData& data) const {
  const auto& parents = data.m_FIListItems.GetParents();
  auto parent = parents.find(data.m_strFIName);
  if (parent != parents.end()) return parent->second.m_pParent->m_eType;
  for (const auto& [name, entry] : parents)
    for (const FIListItem* branch : entry.m_vecBranches)
      if (branch->m_pRecord && Same(branch->m_pRecord->GetBankName(), data.m_strFIName))
        return branch->m_eType;
  return kFIListItemType_Unknown;
}

void COLBSetupRuleEngine::SetConnectionTypeFromListItem(COLBSetupData& data) {
  // Cleared first, so a failed lookup cannot leave the type of an institution chosen earlier.
  data.m_eConnectionType = Data::kConnectionTypeNone;
  IFIRecord* record = nullptr;
  if (data.GetSelectedFIRecord(&record) != kOLBSetupSuccess || !record) return;
  uint32_t flags = record->GetConnectionFlags();
  // The flags are compared as a whole, not bit by bit: a record that offers anything besides
  // exactly one of the two ways keeps kConnectionTypeNone. If it is still unset when
  // kStepReadBrandAndProfile is decided, the setup goes to the error step.
  if (flags == kFIConnectionType_Direct)
    data.m_eConnectionType = Data::kConnectionTypeDirectConnect;
  if (flags == kFIConnectionType_WebConnect)
    data.m_eConnectionType = Data::kConnectionTypeWebConnect;
}

// Sets only the page; the caller has already chosen kStepAccountInfoFromUser. Any type other than
// credit card and other current liability gets the account and routing number page.
void COLBSetupRuleEngine::SetAccountInfoPageForLXAccountType(COLBSetupData& data) {
  short type = data.GetSelectedLXAccountType();
  data.m_ePage = type == kAccntTypeCreditCard              ? Data::kSetupPageCreditCardAccountNum
                 : type == kAccntTypeOtherCurrentLiability ? Data::kSetupPageOtrLiabAccntRoutingNum
                                                           : Data::kSetupPageAccountRoutingNum;
}

// Puts the parent's name back when the chosen name came from the last branch list. This matters on
// the way back to the institution page, because NextDecision accepts the single-branch kinds from
// kStepGoOnline but not from kStepSelectFI. When no parent fits, the name stays as it is.
void COLBSetupRuleEngine::RevertBranchToParentFI(COLBSetupData& data) {
  if (!data.m_FIListItems.LastBranchNames().count(data.m_strFIName)) return;
  const FIListItem* branch = data.m_FIListItems.FindItem(data.m_strFIName);
  if (!branch || !branch->m_pRecord) return;
  const Util::TString mid = branch->m_pRecord->GetMID();
  for (const auto& [name, entry] : data.m_FIListItems.GetParents()) {
    // A branch's MID equals its parent's BID: a branch with MID 500 returns to the parent whose
    // BID is 500.
    if (entry.m_pParent->m_pRecord && Same(entry.m_pParent->m_pRecord->GetBID(), mid)) {
      data.m_strFIName = name;
      return;
    }
  }
}

// Answers true when the linked accounts cannot be read or no account is selected, so doubt stops
// the setup instead of linking an account twice.
bool COLBSetupRuleEngine::IsSelectedFIAccountLinked(const COLBSetupData& data) {
  std::vector<std::pair<Util::TString, Util::TString>> pairs;
  if (m_controller.GetUsedFIAccountsFromLXAccounts(data.GetOLBTargetBID(), pairs) !=
      kOLBSetupSuccess)
    return true;
  COLBFIAccountInfo selected;
  if (data.GetSelectedFIAccount(selected) != kOLBSetupSuccess) return true;
  bool card = data.GetSelectedLXAccountType() == kAccntTypeCreditCard;
  for (const auto& [routing, number] : pairs) {
    if (!Same(number, selected.m_strAccountNumber)) continue;
    // A card is matched by its number alone, other accounts by number and routing number. Number
    // 1234 linked under routing 111111111 does not block a checking account 1234 under 222222222,
    // but it does block a card numbered 1234.
    if (card || Same(routing, selected.m_strRoutingNumber)) return true;
  }
  return false;
}

// Not a pure lookup: some cases commit the new PIN, read the bank's accounts, add the user's
// account or handle the PIN change before they choose a step. Calling it just to see what comes
// next would do that work. The cases that return an error code choose kStepError first.
enumOLBSetup_Error COLBSetupRuleEngine::NextDecision(COLBSetupData& data) {
  const int32_t kind = GetSelectedFIListItemKind(data);
  switch (m_nCurrentStep) {
    case kStepError:
      Go(data, kStepError, Data::kSetupPageError);
      return kOLBSetupSuccess;
    case kStepNone:
      m_nNextStep = kStepInitializeSetup;
      Counter(1);
      return kOLBSetupSuccess;
    case kStepInitializeSetup:
      Go(data, kStepGoOnline, Data::kSetupPageSelectFI);
      Counter(3);
      return kOLBSetupSuccess;
    case kStepSelectLXAcct: {
      const CAccnt* account = data.GetSelectedLXAccount();
      // The account must exist, be of a type that can go online, and have no bank linked yet,
      // which a bank id of 0 shows.
      if (account && IsAccountTypeOnlineCapable(*account) && account->GetOnlineBankID() == 0) {
        Go(data, kStepGoOnline, Data::kSetupPageSelectFI);
        Counter(5);
      } else {
        Go(data, kStepError, Data::kSetupPageError);
        Counter(6);
      }
      return kOLBSetupSuccess;
    }
    case kStepGoOnline:
    case kStepSelectFI: {
      // The two steps share these rules, but only kStepGoOnline accepts a name that is itself a
      // branch and turns an unmatched name into an error.
      bool online = m_nCurrentStep == kStepGoOnline;
      if (data.m_strFIName.IsEmpty()) {
        // No institution chosen yet (the wizard opens so): the institution page waits for one.
        Go(data, kStepSelectFI, Data::kSetupPageSelectFI);
        return kOLBSetupSuccess;
      }
      if (kind & kFIListItemType_ParentWithBranches) {
        m_nNextStep = kStepSelectBranch;
        Event("OLB_Set_SelFI_HasBr", kFieldsName);
      } else if ((kind & kFIListItemType_ParentSingleton) ||
                 (online && (kind & kFIListItemType_BranchSingleton))) {
        SetConnectionTypeFromListItem(data);
        m_nNextStep = kStepReadBrandAndProfile;
        Event("OLB_Set_SelFI_HasNoBr", kFieldsName);
      } else if ((kind & kFIListItemType_ParentMultipleConnections) ||
                 (online && (kind & kFIListItemType_BranchMultipleConnections))) {
        Go(data, kStepSelectConnectionType, Data::kSetupPageConnectionType);
        Event("OLB_Set_SelFI_HasMultCh", kFieldsName);
      } else if (online) {
        // Step 3 asks for Next by itself: the same decision again would never end.
        Go(data, kStepError, Data::kSetupPageError);
        return kOLBSetupErrorFINotFound;
      }
      return kOLBSetupSuccess;
    }
    case kStepSelectBranch:
      if (kind & kFIListItemType_BranchSingleton) {
        SetConnectionTypeFromListItem(data);
        m_nNextStep = kStepReadBrandAndProfile;
        Event("OLB_Set_SelBr_HasSnglCh", kFieldsName);
      } else if (kind & kFIListItemType_BranchMultipleConnections) {
        Go(data, kStepSelectConnectionType, Data::kSetupPageConnectionType);
        Event("OLB_Set_SelBr_HasMultCh", kFieldsName);
      } else if (kind & kFIListItemType_ParentWithBranches) {
        // The name is still the parent's, so no branch has been chosen and the choice starts again
        // at the institution page.
        Go(data, kStepSelectFI, Data::kSetupPageSelectFI);
        Counter(7);
      } else {
        // Step 5 goes on by itself as well: an unknown name would choose it again forever.
        Go(data, kStepError, Data::kSetupPageError);
        return kOLBSetupErrorFINotFound;
      }
      return kOLBSetupSuccess;
    case kStepSelectConnectionType:
      m_nNextStep = kStepReadBrandAndProfile;
      return kOLBSetupSuccess;
    case kStepReadBrandAndProfile:
      if (data.m_eConnectionType == Data::kConnectionTypeDirectConnect)
        Go(data, kStepUserID, Data::kSetupPageUserNamePIN);
      else if (data.m_eConnectionType == Data::kConnectionTypeWebConnect)
        Go(data, kStepWebConnect, Data::kSetupPageWebConnectInfo);
      else
        Go(data, kStepError, Data::kSetupPageError);
      // Sent for all three outcomes. A connection type that is neither direct nor web is reported
      // as OTH and ends in the error step, though with a success code, so OnError is run.
      Event("OLB_Set_ChSet", kFieldsDefault);
      return kOLBSetupSuccess;
    case kStepReadFIAccounts: {
      data.CommitNewPIN();
      std::vector<std::vector<Util::TString>> rows;
      // Only the status counts here; the rows are dropped.
      enumOLBSetup_Error r = m_controller.GetFIAccountsInfoForSelectedFI(rows);
      if (r == kOLBSetupSuccess) {
        Go(data, kStepSelectAccount, Data::kSetupPageAccountInfo);
        Event("OLB_Set_IstPinChgnd_GotFiAccInfo", kFieldsDefault);
      } else {
        Go(data, kStepError, Data::kSetupPageError);
        Event("OLB_Set_IstPinChgnd_FiAccInfo_ReadErr", kFieldsDefault);
      }
      return r;
    }
    case kStepSelectAccount:
      if (data.IsSelectedFIBillPayService()) {
        Go(data, kStepFinalize, Data::kSetupPageSuccess);
        Event("OLB_Set_FiHasBillToPy", kFieldsDefault);
      } else {
        m_nNextStep = kStepDownload;
        Event("OLB_Set_FiHasTxnToDwnld", kFieldsDefault);
      }
      return kOLBSetupSuccess;
    case kStepAccountInfoFromUser: {
      // Checked before the account is added, so a refused one never reaches
      // AddUserEnteredFIAccount. The same error is returned when the linked accounts could not be
      // read.
      if (IsSelectedFIAccountLinked(data)) {
        Go(data, kStepError, Data::kSetupPageError);
        Event("OLB_Set_Err_FiAccInfoAlrdySet", kFieldsDefault);
        return kOLBSetupErrorFIAccountInUse;
      }
      enumOLBSetup_Error r = m_controller.AddUserEnteredFIAccount(true);
      if (r == kOLBSetupSuccess) {
        m_nNextStep = kStepDownload;
        Event("OLB_Set_GotTxnsToDwnld", kFieldsDefault);
      } else {
        Go(data, kStepError, Data::kSetupPageError);
        Event("OLB_Set_Err_WrngFiAccInfoGvn", kFieldsDefault);
      }
      return r;
    }
    case kStepAskFIAccess:
    case kStepAskPIN:
    case kStepAskPINAndFIAccess: {
      static const char* const kHave[] = {"OLB_Set_Have_AccActiPin", "OLB_Set_Have_SomePin",
                                          "OLB_Set_Have_SplPin"};
      static const char* const kNeed[] = {"OLB_Set_Need_AccActiPin", "OLB_Set_Need_SomePin",
                                          "OLB_Set_Need_SplPin"};
      // The offset serves four sequences at once: the contact steps, the contact pages and both
      // name tables, which must keep the order of the ask steps without gaps. kStepAskPIN gives 1,
      // so a user without access goes to kStepContactFIAccess + 1 and OLB_Set_Need_SomePin is
      // reported.
      int index = m_nCurrentStep - kStepAskFIAccess;
      if (data.m_bHasSpecialAccess) {
        Go(data, kStepUserID, Data::kSetupPageUserNamePIN);
        Event(kHave[index], kFieldsDefault);
      } else {
        Go(data, kStepContactFIAccess + index, Data::kSetupPageContactAccessFIAccess + index);
        Event(kNeed[index], kFieldsDefault);
      }
      return kOLBSetupSuccess;
    }
    case kStepContactFIAccess:
    case kStepContactPIN:
    case kStepContactPINAndFIAccess:
      Go(data, kStepCancel, Data::kSetupPageCancel);
      Event("OLB_Set_Can_UsrNeedPin", kFieldsDefault);
      return kOLBSetupSuccess;
    case kStepUserID: {
      // Runs before the PIN flags are read, so the choice below sees them as this call leaves
      // them.
      enumOLBSetup_Error r = m_controller.HandleFirstTimeChangePin();
      if (r != kOLBSetupSuccess) {
        Go(data, kStepError, Data::kSetupPageError);
        Event("OLB_Set_Err_IstPinChngFai", kFieldsDefault);
        return r;
      }
      // The password step is needed only while a change is pending and no new PIN has been given.
      // A PIN already entered needs no further question: the provider prepares the change with the
      // request that follows.
      if (data.m_bPinChangePending && !data.m_bNewPinEntered && !data.m_bPinChangeConfirmed) {
        m_nNextStep = kStepChangePswd;
        Event("OLB_Set_IstPinChngReq", kFieldsDefault);
      } else if (data.m_bAccountInfoSupported) {
        m_nNextStep = kStepReadFIAccounts;
        Event("OLB_Set_ChngPwd_ReadFiAccInfo", kFieldsDefault);
      } else {
        m_nNextStep = kStepAccountInfoFromUser;
        SetAccountInfoPageForLXAccountType(data);
        Event("OLB_Set_ChngPwd_GotFiAccInfo_FrmUsr", kFieldsDefault);
      }
      return kOLBSetupSuccess;
    }
    case kStepChangePswd:
      // The route decides which request carries a pending new PIN: the account-information request
      // when the institution supports it, otherwise the first statement download in
      // DoDownloadAcctTransactions.
      if (data.m_bAccountInfoSupported) {
        m_nNextStep = kStepReadFIAccounts;
        Event("OLB_Set_PwdChngd_ReadFiAccInfo", kFieldsDefault);
      } else {
        m_nNextStep = kStepAccountInfoFromUser;
        SetAccountInfoPageForLXAccountType(data);
        Event("OLB_Set_PwdChngd_GotFiAccInfo_FrmUsr", kFieldsDefault);
      }
      return kOLBSetupSuccess;
    case kStepDownload:
      Go(data, kStepFinalize, Data::kSetupPageSuccess);
      Event("OLB_Set_TxnDwnldd", kFieldsDefault);
      return kOLBSetupSuccess;
    case kStepWebConnect:
      Go(data, kStepFinalize, Data::kSetupPageNone);
      Event("OLB_Set_WcStrd", kFieldsDefault);
      return kOLBSetupSuccess;
    case kStepFinalize:
      Go(data, kStepClose, Data::kSetupPageSuccess);
      Event("OLB_Set_Suc", kFieldsDefault);
      return kOLBSetupSuccess;
    // kStepClose and kStepCancel have no case of their own, so Next after either of them ends
    // here.
    default:
      Go(data, kStepError, Data::kSetupPageError);
      Event("OLB_Set_Fai", kFieldsDefault);
      return kOLBSetupSuccess;
  }
}

void COLBSetupRuleEngine::BackDecision(COLBSetupData& data) {
  const int32_t step = m_nCurrentStep;
  // A range test on the step numbers: it relies on the access steps, the user ID step and the
  // password step lying between these two. A step inserted there would inherit this way back.
  if (step >= kStepAskFIAccess && step <= kStepChangePswd) {
    Go(data, kStepSelectFI, Data::kSetupPageSelectFI);
    RevertBranchToParentFI(data);
    Counter(8);
  } else if (step == kStepReadFIAccounts || step == kStepSelectAccount ||
             step == kStepAccountInfoFromUser) {
    enumOLBSetup_Error error = m_controller.GetError();
    // With these four errors the chosen institution has no account to offer, so Back returns to
    // the choice of institution. With another error, or none, the institution is kept and the user
    // returns to the sign-in page.
    if (error == kOLBSetupErrorFIInfo || error == kOLBSetupErrorNoFIAccounts ||
        error == kOLBSetupErrorAllAccountsSetUp || error == kOLBSetupErrorNoFIResponse) {
      Go(data, kStepSelectFI, Data::kSetupPageSelectFI);
      RevertBranchToParentFI(data);
      Event("OLB_Set_GetFiInfoFai", kFieldsDefault);
    } else {
      Go(data, kStepUserID, Data::kSetupPageUserNamePIN);
      Event("OLB_Set_GotFiInfo", kFieldsDefault);
    }
  } else if (step == kStepSelectFI) {
    // No page comes before the institution page, so Back from it is an error. The current step
    // stays kStepSelectFI.
    Go(data, kStepError, Data::kSetupPageError);
    Counter(10);
  } else {
    Go(data, kStepSelectFI, Data::kSetupPageSelectFI);
    RevertBranchToParentFI(data);
    Counter(11);
  }
  // Cleared last, because the choice above reads the controller's error. Clearing it earlier would
  // send each failed account read back to the sign-in page.
  m_controller.ClearError();
}

// Builds the rows of the account page from the downloaded accounts, leaving out those already
// linked, and narrows the session's list to match.
enumOLBSetup_Error COLBSetupRuleEngine::GetFIAccounts(
    COLBSetupData& data, std::vector<std::vector<Util::TString>>& rows) {
  rows.clear();
  std::vector<COLBFIAccountInfo> kept;
  std::vector<std::pair<Util::TString, Util::TString>> pairs;
  enumOLBSetup_Error status =
      m_controller.GetUsedFIAccountsFromLXAccounts(data.GetOLBTargetBID(), pairs);
  if (status == kOLBSetupSuccess) {
    for (const COLBFIAccountInfo& record : data.m_vecFIAccounts) {
      bool linked = false;
      for (const auto& pair : pairs)
        if (Same(pair.second, record.m_strAccountNumber)) linked = true;
      if (linked) continue;
      rows.push_back({record.m_strDisplayName, record.m_strAccountNumber, record.m_strTypeName,
                      record.m_strRoutingNumber});
      kept.push_back(record);
    }
    // Tells two empty results apart: nothing downloaded gives kOLBSetupErrorNoFIAccounts, while
    // three downloaded accounts that are all linked give kOLBSetupErrorAllAccountsSetUp.
    if (rows.empty())
      status = data.m_vecFIAccounts.empty() ? kOLBSetupErrorNoFIAccounts
                                            : kOLBSetupErrorAllAccountsSetUp;
  }
  // The stored list gets the same accounts in the same order as the rows, so a row's position also
  // fits the list. When the linked accounts could not be read, an empty list is stored.
  data.SetFIAccounts(kept);
  return status;
}
