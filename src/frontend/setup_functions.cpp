// The flat interface's setup functions: the hosted setup opened, the four Direct Connect steps
// on the setup controller, the selected institution's profile values, the Web Connect
// provider's account helpers, queries on host accounts and the centre's entries.
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/appbase.h"
#include "host/dbmgr.h"
#include "host/featbridge.h"
#include "host/formlib.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_exports.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"
#include "connect/online_manager.h"
#include "connect/rest_client.h"
#include "connect/session_adapter.h"
#include "directory/fi_directory_update.h"
#include "frontend/flat_texts.h"
#include "lxonline/frontend.h"
#include "setup/engine/account_notices.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_launch.h"

namespace {

constexpr int32_t kSetupFeature = 69;
constexpr short kSampleFileWarning = 123;
constexpr int32_t kMultiCurrencyMessage = 2343;
constexpr short kCloseWindowsTitle = 21;
constexpr short kCloseWindowsText = 22;
constexpr int32_t kLogoFeature = 13;
constexpr int32_t kLogoFeatureFallback = 14;
constexpr int32_t kEwcWriteFailed = kOLBSetupErrorWritingAccount;
// The institution's accounts are linked under another user id.
constexpr int32_t kLoginLinkedToOther = -40;
constexpr size_t kRoutingLength = 9;
constexpr size_t kProviderIdRoom = 20;
constexpr size_t kBankNameLength = 64;  // what the engine keeps of a bank's name

COLBSetupMasterController& Controller() { return COLBSetupMasterController::GetInstance(); }

std::string Text(const char* text) { return text ? text : ""; }

// The host account to set up when the front end names none: the first that can go online and
// is not linked yet, else the first that cannot go online, else none.
uint32_t AccountToSetUp() {
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (account.IsValid() && IsAccountTypeOnlineCapable(account) &&
        account.GetOnlineBankID() == 0 && rec != 0)
      return static_cast<uint32_t>(rec);
  }
  EdListViewIter again(kListTypeAccounts);
  for (int32_t rec = again.First(); rec != -1; rec = again.Next()) {
    CAccnt account(rec);
    if (account.IsValid() && !IsAccountTypeOnlineCapable(account))
      return static_cast<uint32_t>(rec);
  }
  return 0;
}

// The host account of the link, chosen with every check each time (one the run linked itself
// stays among those it may set up).
enumOLBSetup_Error SelectHostAccount(int32_t recordNumber) {
  if (recordNumber < 1) return kOLBSetupErrorInvalidAccount;
  return Controller().SetSelectedLXAccount(static_cast<uint32_t>(recordNumber));
}

// The status of the engine's last session, 0 when none ran.
EBStatus LastSessionStatus(std::string& errorText) {
  LXBOnlineManager* manager = ModuleOnlineManager().get();
  LXBSession* session = manager ? manager->GetSession() : nullptr;
  if (!session) return 0;
  errorText = session->GetLastRun().errorText;
  return session->GetLastRun().status;
}

int32_t AccountTypeCode(const std::string& type) {
  static const char* const kTypes[] = {"CHECKING", "SAVINGS", "CREDITCARD", "MONEYMRKT",
                                       "CREDITLINE"};
  for (int32_t code = 0; code < 5; ++code)
    if (Util::CompareStrings(type.c_str(), kTypes[code], Util::kCaseInsensitive) == Util::kEqual)
      return code;
  return 0;
}

std::string NormalisedRouting(const std::string& routing) {
  if (routing.empty()) return "123456789";
  if (routing.size() >= kRoutingLength) return routing.substr(0, kRoutingLength);
  return std::string(kRoutingLength - routing.size(), '0') + routing;
}

// The host accounts linked at the BID: (account number, the provider's id of the account as
// the engine keeps it) each.
std::vector<std::pair<std::string, std::string>> ProviderAccountPairs(uint32_t bid) {
  std::vector<std::pair<std::string, std::string>> pairs;
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (!account.IsValid() || account.GetOnlineBankID() != bid) continue;
    if (!IsAccountTypeOnlineCapable(account) || !account.GetOnlineEnabled(false)) continue;
    char id[kProviderIdRoom] = {};
    EBCache::GetTPAccountIdForExpWebConnect(rec, id);
    pairs.emplace_back(account.GetOnlineAccntNum().c_str(),
                       std::string(id, strnlen(id, sizeof id)));
  }
  return pairs;
}

// The list id the features bridge gives the account; "" without the bridge or its entry.
std::string ListIdOf(int32_t recordNumber) {
  FeatBridgeForCall bridge;
  std::string listId;
  if (bridge.Loaded()) {
    LogProgress(LX_HERE, "featbridge dll is loaded");
    if (auto listIdOf = bridge.Entry<FeatGetListIdForCOAFn>(kFeatBridgeGetListIdForCOA)) {
      const char* text = listIdOf(recordNumber);
      listId = text ? text : "";
    }
  }
  bridge.Release();
  return listId;
}

// One Direct Connect account as the centre lists it.
struct DirectConnectAccount {
  int32_t recordNumber = 0;
  std::string bankName;
  std::string accountNumber;
  BalType balance;
  DateType32 date;
  uint32_t bid = 0;
};

// The online banking accounts of every bank, as the centre lists them; a bank where any
// account prefers Web Connect or takes its data from the Web Connect provider is left out
// whole, so that only Direct Connect accounts remain.
std::vector<DirectConnectAccount> DirectConnectAccounts() {
  std::vector<uint32_t> providerBanks;
  std::vector<DirectConnectAccount> accounts;
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (!account.IsValid() || !account.GetOnlineEnabled(false) || account.GetOnlineBankID() == 0)
      continue;
    const uint32_t bid = account.GetOnlineBankID();
    if (!account.GetTPAccountId().empty() || EBCache::IsAnyAcctWebConnectPreferred(bid) ||
        EBCache::IsAnyAcctExpWebConnectPreferred(bid))
      providerBanks.push_back(bid);
    if (!account.GetOnlineBanking()) continue;
    DirectConnectAccount item;
    item.recordNumber = rec;
    item.bid = bid;
    const char* bank = EBCache::MapBIDToBankName(bid);
    item.bankName = bank ? bank : "";
    item.accountNumber = account.GetOnlineAccntNum().c_str();
    LXBAccntStmtTag statement;
    if (LXBGetAcctStmtByAcctRef(account, &statement)) {
      item.balance = statement.onlineBalance;
      if (account.GetATypeSign() < 0) item.balance = BalNegate(item.balance);
      item.date = statement.onlineBalanceDate;
    }
    accounts.push_back(item);
  }
  std::vector<DirectConnectAccount> kept;
  for (const DirectConnectAccount& item : accounts) {
    bool provider = false;
    for (uint32_t bid : providerBanks) provider = provider || bid == item.bid;
    if (!provider) kept.push_back(item);
  }
  return kept;
}

}  // namespace

// ---- the hosted setup and its Direct Connect steps ----------------------------------------

extern "C" LX_EXPORT void LXOLBSetup_LaunchWPFSetup() {
  GuardedVoid(LX_HERE, "OLB::LXOLBSetup_LaunchWPFSetup", [] {
    if (!FeaturePermissionAvailable(kSetupFeature, 0, 1)) return;
    PrefsTag* prefs = PrefGetPrefHandle();
    if (prefs && prefs->GetCurrentFileIsSample()) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kSampleFileWarning);
      return;
    }
    if (prefs && prefs->GetUseMultiCurrency()) OneTimeMessage(nullptr, kMultiCurrencyMessage);
    if (WMFrontChildWindow() &&
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions,
                                           kCloseWindowsTitle, kCloseWindowsText, 1, false) != 1)
      return;
    RunOLBSetupEx(1, 1);
  });
}

extern "C" LX_EXPORT int32_t RunDCSetupStepToReachLogin(const char* fiName) {
  return Guarded(LX_HERE, "OLB::RunDCSetupStepToReachLogin", int32_t{kOLBSetupErrorUnexpected},
                 [&] {
                   enumOLBSetup_Error status = Controller().Init(AccountToSetUp());
                   Controller().SetSelectedFIName(Text(fiName).c_str());
                   if (status == kOLBSetupSuccess)
                     status = Controller().RunSetupStep(COLBSetupData::kActionNext);
                   return static_cast<int32_t>(status);
                 });
}

extern "C" LX_EXPORT int32_t RunDCSetupStepToReachDCAccounts(const char* userId, const char* pin,
                                                             BSTR* out) {
  return Guarded(LX_HERE, "OLB::RunDCSetupStepToReachDCAccounts", int32_t{kOLBSetupErrorUnexpected},
                 [&] {
                   Controller().SetUserID(Text(userId).c_str());
                   Controller().SetPin(Text(pin).c_str());
                   Util::TString storedId;
                   if (!Controller().CheckLoginAgainstLinkedAccounts(storedId)) {
                     StoreBstr(out, storedId.c_str());
                     return kLoginLinkedToOther;
                   }
                   enumOLBSetup_Error status = Controller().ReadFIAccountsInfoForSelectedFI();
                   if (status < 0) {
                     std::string errorText;
                     EBStatus session = LastSessionStatus(errorText);
                     // The engine keeps a bank's refusal as its status and text: a locked
                     // PIN is the bank's 15502, a refused request (2000 and its kin) and a
                     // refused sign-on (a wrong user id or PIN) come with the bank's words.
                     if (session == kEBStatusPinLocked) return int32_t{kOLBSetupErrorOnline15502};
                     if (session == kEBStatusFIRefused || session == kEBStatusSignOnRefused)
                       StoreBstr(out, errorText);
                     return static_cast<int32_t>(status);
                   }
                   std::vector<std::vector<Util::TString>> rows;
                   status = Controller().GetFIAccountsInfoForSelectedFI(rows);
                   if (status < 0) return static_cast<int32_t>(status);
                   std::string packed;
                   for (const auto& row : rows) {
                     for (const Util::TString& field : row)
                       packed += PackedField(field.c_str()) + ":";
                     packed += ";";
                   }
                   StoreBstr(out, packed);
                   return static_cast<int32_t>(status);
                 });
}

extern "C" LX_EXPORT int32_t RunDCSetupStepToAddFIAccount(int32_t recordNumber,
                                                          int16_t fiAccountIndex) {
  return Guarded(LX_HERE, "OLB::RunDCSetupStepToAddFIAccount", int32_t{kOLBSetupErrorUnexpected},
                 [&] {
                   enumOLBSetup_Error status = SelectHostAccount(recordNumber);
                   if (status >= 0) status = Controller().SelectFIAccount(fiAccountIndex);
                   if (status >= 0) status = Controller().WriteLXAccntInfo();
                   return static_cast<int32_t>(status);
                 });
}

extern "C" LX_EXPORT int32_t RunDCSetupStepToDownloadTransactions(int32_t recordNumber,
                                                                  int16_t fiAccountIndex,
                                                                  BSTR* out) {
  return Guarded(LX_HERE, "OLB::RunDCSetupStepToDownloadTransactions",
                 int32_t{kOLBSetupErrorUnexpected}, [&] {
                   enumOLBSetup_Error status = SelectHostAccount(recordNumber);
                   if (status >= 0) status = Controller().SelectFIAccount(fiAccountIndex);
                   if (status < 0) return static_cast<int32_t>(status);
                   // The engine stands on the download step, as the wizard would: the step
                   // that follows it is the end, not a second sign-in.
                   Controller().SetCurrentStep(kStepDownload);
                   status = Controller().DownloadAcctTransactions();
                   if (status >= 0)
                     StoreBstr(out, Controller().GetNumDownloadedTxnsString().c_str());
                   return static_cast<int32_t>(status);
                 });
}

extern "C" LX_EXPORT int32_t UpdateBrandingInfo(const char* fiName) {
  return Guarded(LX_HERE, "OLB::UpdateBrandingInfo", int32_t{kOLBSetupErrorUnexpected}, [&] {
    enumOLBSetup_Error status = Controller().Init(1);
    Controller().SetSelectedFIName(Text(fiName).c_str());
    if (status == kOLBSetupSuccess) status = Controller().RunSetupStep(COLBSetupData::kActionNext);
    if (status >= 0) Controller().Reset();
    return static_cast<int32_t>(status);
  });
}

extern "C" LX_EXPORT void ResetNativeSetupController() {
  GuardedVoid(LX_HERE, "OLB::ResetNativeSetupController", [] { Controller().Reset(); });
}

extern "C" LX_EXPORT bool DoesFIRequiresSpecialPIN() {
  return Guarded(LX_HERE, "OLB::DoesFIRequiresSpecialPIN", false,
                 [] { return Controller().DoesFIRequireSpecialPIN(); });
}

// ---- the selected institution's profile values ------------------------------------------

extern "C" LX_EXPORT bool GetBluePrintIsBankDataFeeRequired() {
  return Guarded(LX_HERE, "OLB::GetBluePrintIsBankDataFeeRequired", false,
                 [] { return Controller().GetMutableData().IsBankDataFeeRequired(); });
}

extern "C" LX_EXPORT int32_t GetBluePrintPINDeliveryDays() {
  return Guarded(LX_HERE, "OLB::GetBluePrintPINDeliveryDays", int32_t{-1},
                 [] { return Controller().GetMutableData().GetPINDeliveryDays(); });
}

extern "C" LX_EXPORT bool GetBluePrintLXSeperateSignOn() {
  return Guarded(LX_HERE, "OLB::GetBluePrintLXSeperateSignOn", false,
                 [] { return Controller().GetMutableData().GetLXSeperateSignOn(); });
}

extern "C" LX_EXPORT void GetBankFeeDisplayText(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetBankFeeDisplayText", [out] {
    StoreBstr(out, Controller().GetMutableData().GetConnectionTypePageBankFeeDisplayText().c_str());
  });
}

extern "C" LX_EXPORT void GetCustomerIDLabelForDCLogin(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetCustomerIDLabelForDCLogin", [out] {
    StoreBstr(out, Controller().GetMutableData().GetCustomerIDLabel().c_str());
  });
}

extern "C" LX_EXPORT void GetPINLabelForDCLogin(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetPINLabelForDCLogin",
              [out] { StoreBstr(out, Controller().GetMutableData().GetPINLabel().c_str()); });
}

// ---- directory and branding ----------------------------------------------------------------

extern "C" LX_EXPORT void GetFIDirFilePath(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetFIDirFilePath", [out] {
    StoreBstr(out, GetFIListDirectory());  // where the directory is read from and updated
  });
}

extern "C" LX_EXPORT HBITMAP GetFILogo(uint32_t bid) {
  return Guarded(LX_HERE, "OLB::GetFILogo", HBITMAP{nullptr}, [bid] {
    HBITMAP logo = nullptr;
    GetBankBitmap(&logo, bid, kLogoFeature);
    if (!logo) GetBankBitmap(&logo, bid, kLogoFeatureFallback);
    return logo;  // the caller's, freed with DestroyBankBitmap
  });
}

extern "C" LX_EXPORT uint32_t GetOnlineBankId(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::GetOnlineBankId", uint32_t{0}, [recordNumber] {
    CAccnt account(recordNumber);
    return account.IsValid() ? account.GetOnlineBankID() : 0u;
  });
}

// ---- the Web Connect provider's accounts -------------------------------------------------

extern "C" LX_EXPORT int32_t EWCAddFIAccount(int32_t recordNumber, int32_t bid,
                                             const char* customerId, const char* bankName,
                                             const char* providerAccountId, const char* accountType,
                                             const char* accountNumber, const char* routingNumber) {
  return Guarded(LX_HERE, "OLB::EWCAddFIAccount", kEwcWriteFailed, [&] {
    const int32_t type = AccountTypeCode(Text(accountType));
    const std::string routing = NormalisedRouting(Text(routingNumber));
    CAccnt account(recordNumber);
    LockReturnInfoType lock{};
    if (!account.IsValid() || !account.AcquireWriteLock(&lock)) {
      LogProgress(LX_HERE,
                  "EWC : Error writing to disk (db) inside EWCAddFIAccount(): Unable to acquire "
                  "lock,Error Code [%d]",
                  kEwcWriteFailed);
      return kEwcWriteFailed;
    }
    const uint32_t bank = static_cast<uint32_t>(bid);
    // The provider id as the engine keeps it; its readers ask the engine's account record.
    const std::string providerId = Text(providerAccountId).substr(0, kProviderIdRoom - 1);
    int32_t result = 0;
    {
      CompanyWriteScope write;
      // The bank of the BID as the engine names it; one the engine does not know yet is
      // recorded under the name the provider gives, so that the account is shown at its bank,
      // with the banking the link takes (else the next check of the banks' services switches
      // the link off), preferring Web Connect as a bank recorded from a statement file does.
      std::string name = EBCache::MapBIDToBankName(bank) ? EBCache::MapBIDToBankName(bank) : "";
      if (name.empty() && !Text(bankName).empty() && write.Began()) {
        const std::string given = Text(bankName).substr(0, kBankNameLength);
        if (EBCache::AddBank(given.c_str(), bank, true, false, true) != kUnknownBankHandle)
          name = given;
      }
      LXBAccntTag record{};
      Util::CopyToField(record.accountName, EngineAccountLabel(account).c_str());
      Util::CopyToField(record.bankName, name.c_str());
      Util::CopyToField(record.routingNumber, routing.c_str());
      Util::CopyToField(record.accountNumber, Text(accountNumber).c_str());
      Util::CopyToField(record.customerId, Text(customerId).c_str());
      Util::CopyToField(record.providerAccountId, providerId.c_str());
      record.accountType = static_cast<LXBAccountType>(type);
      record.onlineBanking = 1;
      record.onlineBillPay = 0;
      account.SetOnlineBankID(bank);
      account.SetOnlineAccntType(static_cast<short>(type));
      account.SetOnlineBanking(true);
      account.SetOnlineBillPmt(false);
      account.UpdateTPAccountId(providerId.c_str());
      bool accepted = !name.empty() && write.Began() && LXBWriteAccount(account, &record, 1) &&
                      account.SetOnlineRoutingNum(routing.c_str()) == 0 &&
                      account.SetOnlineAccntNum(Text(accountNumber).c_str()) == 0 &&
                      account.SetOnlineSSN(Text(customerId).c_str()) == 0;
      WipeSensitiveBuffer(&record, sizeof record);
      if (accepted) {
        account.SetOnlineEnabled(true);
        account.SetShowOnlineTab(true);
        accepted = account.WriteOnlineInfo();
      }
      bool written = accepted && account.WriteToDisk(2);
      if (!write.End(written) || !written) {
        if (name.empty())
          LogProgress(LX_HERE, "EWC : EWCAddFIAccount(): no bank is named for BID [%u]", bank);
        LogProgress(LX_HERE, "Error writing to disk (db) inside EWCAddFIAccount(): Error Code [%d]",
                    kEwcWriteFailed);
        result = kEwcWriteFailed;
      }
    }
    if (result != 0) {
      account.Reload();
      EBCache::FreeCache();  // the engine's lists may hold what was undone
    }
    account.ReleaseAllLocks();
    return result;
  });
}

extern "C" LX_EXPORT int32_t EWCGetUsedFIAccountsFromLXAccounts(uint32_t bid, BSTR* out) {
  return Guarded(
      LX_HERE, "OLB::EWCGetUsedFIAccountsFromLXAccounts", int32_t{kOLBSetupErrorUnexpected}, [&] {
        std::vector<std::pair<Util::TString, Util::TString>> used;
        enumOLBSetup_Error status = Controller().GetUsedFIAccountsFromLXAccounts(bid, used);
        if (status != kOLBSetupSuccess) return static_cast<int32_t>(status);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [routing, number] : used)
          pairs.emplace_back(routing.c_str(), number.c_str());
        StoreBstr(out, PackPairs(pairs));
        return int32_t{0};
      });
}

extern "C" LX_EXPORT int32_t EWCGetUsedFIAccountsTpAccountID(uint32_t bid, BSTR* out) {
  return Guarded(LX_HERE, "OLB::EWCGetUsedFIAccountsTpAccountID", int32_t{kOLBSetupErrorUnexpected},
                 [&] {
                   StoreBstr(out, PackPairs(ProviderAccountPairs(bid)));
                   return int32_t{0};
                 });
}

extern "C" LX_EXPORT bool DoesTpAccountidExistForTheSelectedRecNum(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::DoesTpAccountidExistForTheSelectedRecNum", false, [recordNumber] {
    char id[kProviderIdRoom] = {};
    return EBCache::GetTPAccountIdForExpWebConnect(recordNumber, id) && strnlen(id, sizeof id) > 0;
  });
}

extern "C" LX_EXPORT void GetFdpDataForProviderId(const char* providerId, BSTR* first, BSTR* second,
                                                  BSTR* third, BSTR* fourth, BSTR* fifth) {
  GuardedVoid(LX_HERE, "OLB::GetFdpDataForProviderId", [&] {
    // The open centre's bank-feeds accounts answer; without an open centre no account has the
    // id and the five texts are empty.
    Util::TString texts[5];
    COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
    if (centre->GetCenterData() && centre->GetDataProvider())
      centre->GetDataProvider()->GetFdpDataForProviderId(
          Util::TString(providerId ? providerId : ""), texts[0], texts[1], texts[2], texts[3],
          texts[4], *centre->GetCenterData());
    BSTR* outs[] = {first, second, third, fourth, fifth};
    for (size_t i = 0; i < 5; ++i) StoreBstr(outs[i], texts[i].c_str(), CP_THREAD_ACP);
  });
}

// ---- host accounts -----------------------------------------------------------------------

extern "C" LX_EXPORT void GetListOfLXAccounts(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetListOfLXAccounts", [out] {
    XMLBuilder builder;
    builder.StartElement("AccountList", nullptr, nullptr, 0);
    EdListViewIter walk(kListTypeAccounts);
    for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
      CAccnt account(rec);
      if (!account.IsValid() || account.GetIsHidden()) continue;
      if (!IsAccountTypeOnlineCapable(account) || account.GetOnlineEnabled(false)) continue;
      const short type = account.GetType();
      const char* typeText = type == kAccntTypeCreditCard              ? "CREDITCARD"
                             : type == kAccntTypeOtherCurrentLiability ? "CREDITLINE"
                                                                       : "CHECKING";
      builder.StartElement("Account", nullptr, nullptr, 0);
      builder.AddElement("Operation", "Add");
      builder.AddElement("RecNum", std::to_string(rec).c_str());
      builder.AddElement("Name", account.GetName().c_str());
      builder.AddElement("Type", typeText);
      builder.AddElement("AccountNumber", account.GetNumber().c_str());
      builder.EndElement("Account");
    }
    builder.EndElement("AccountList");
    StoreBstr(out, builder.Text(), CP_THREAD_ACP);
  });
}

extern "C" LX_EXPORT void QuickAddLXAccount(int16_t mode) {
  GuardedVoid(LX_HERE, "OLB::QuickAddLXAccount", [mode] {
    CAccnt account;
    char name[kAddNewNameSize] = {};
    EdListMaybeAddNewItem(account, kListTypeAccounts, 0, mode, nullptr, name, nullptr, nullptr);
  });
}

extern "C" LX_EXPORT bool GetAllDirectConnectAccounts(char** out) {
  return Guarded(LX_HERE, "OLB::GetAllDirectConnectAccounts", false, [out] {
    std::vector<DirectConnectAccount> accounts = DirectConnectAccounts();
    if (accounts.empty()) return false;
    // Members in this order, every value a text, accounts last first.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto item = accounts.rbegin(); item != accounts.rend(); ++item) {
      char money[kMoneyTextSize] = {};
      char date[32] = {};
      Money2Str(money, item->balance, kMoneyNoGrouping);
      DateToString(date, item->date, 2);
      // JSON speaks UTF-8; host texts are Windows-1252.
      nlohmann::ordered_json account;
      account["dcBankName"] = Util::Cp1252ToUtf8(item->bankName);
      account["dcAccountNum"] = Util::Cp1252ToUtf8(item->accountNumber);
      account["bankAcctBalance"] = Util::Cp1252ToUtf8(money);
      account["lastUpdated"] = Util::Cp1252ToUtf8(date);
      account["recId"] = std::to_string(item->recordNumber);
      account["listId"] = Util::Cp1252ToUtf8(ListIdOf(item->recordNumber));
      account["dcBankId"] = std::to_string(item->bid);
      list.push_back(std::move(account));
    }
    nlohmann::ordered_json root;
    root["dcAccnts"] = std::move(list);
    char* copy = LocalCopy(root.dump() + "\n");
    if (!copy || !out) {
      LocalFree(copy);
      return false;
    }
    *out = copy;  // the caller's, freed with LocalFree
    return true;
  });
}

extern "C" LX_EXPORT bool GetLastTransactionDateForAccount(int32_t recordNumber, BSTR* out) {
  try {
    Util::TString stored;
    if (DBPreferences::GetCompanyDBPreference("AcctStatmentPref", stored).Failed()) return false;
    std::string date;
    if (!FindStatementDate(stored.c_str(), recordNumber, date)) return false;
    StoreBstr(out, date);
    return true;
  } catch (...) {
    LogError(LX_HERE, "IDX::GetLastTransactionDateForAccount throws exception");
    return false;
  }
}

extern "C" LX_EXPORT void RefreshAccountFromManageConnection(int32_t recordNumber) {
  GuardedVoid(LX_HERE, "OLB::RefreshAccountFromManageConnection", [recordNumber] {
    // The workflow controller hands the account's number, as text, to the centre's refresh;
    // that room lies below the centre, so the hand-over is made here.
    COLBCenterMasterController::GetInstance()->RefreshAccountFromManageConnection(
        std::to_string(recordNumber).c_str());
  });
}

extern "C" LX_EXPORT void OpenTransactionFromRegister(const char* recordNumber, const char* type,
                                                      bool flag) {
  GuardedVoid(LX_HERE, "OLB::OpenTransactionFromRegister", [&] {
    if (!recordNumber || !type) return;
    const long id = std::atol(recordNumber);
    COLBWorkflowMasterController::GetInstance()->OpenLXTransaction(id, Util::TString(type), flag);
  });
}

extern "C" LX_EXPORT bool IsUSDCurrency(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::IsUSDCurrency", false, [recordNumber] {
    CAccnt account(recordNumber);
    return account.IsValid() && account.IsUSDCurrency();
  });
}

extern "C" LX_EXPORT void GetCompanyFileGuid(BSTR* out) {
  GuardedVoid(LX_HERE, "OLB::GetCompanyFileGuid", [out] {
    DBMgr::FileMetaData meta;
    DBMgr::GetFileMetaData(GetLXCurDataFSSpec(), meta);
    StoreBstr(out, meta.guid);
  });
}

// ---- the centre's entries -----------------------------------------------------------------

extern "C" LX_EXPORT void LXOLBCenter_LaunchWPFVersion() {
  GuardedVoid(LX_HERE, "OLB::LXOLBCenter_LaunchWPFVersion", [] { LXOnlineBanking(true); });
}

extern "C" LX_EXPORT int32_t LXOLBCenter_RefreshDirectConnect(const char* fiSelection,
                                                              const char* onlineAccounts) {
  return Guarded(LX_HERE, "OLB::LXOLBCenter_RefreshDirectConnect", int32_t{-1}, [&] {
    std::string selection = Text(fiSelection);
    std::string accounts = Text(onlineAccounts);
    return static_cast<int32_t>(LXRefreshDirectConnect(selection.data(), accounts.data()));
  });
}

extern "C" LX_EXPORT void LXOLBCenter_Reset() {
  GuardedVoid(LX_HERE, "OLB::LXOLBCenter_Reset", [] { LXReset(); });
}
