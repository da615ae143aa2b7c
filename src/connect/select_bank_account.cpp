// The Select Bank Account dialog (form 328) and the binding of a download to a host account
// chosen elsewhere. Both name the download after the host account and remember its bank as
// the last online bank.
#include "connect/select_bank_account.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/kill_switch.h"

#include "accounts/account_pick_lists.h"
#include "accounts/number_validation.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/usage_event.h"
#include "connect/web_connect_controller.h"
#include "connect/web_connect_site.h"

namespace {

// Binds a downloaded statement to a host account, either through a dialog or directly by record
// number. ShowNewAccountDialog fills a NewAccntRecord from the download, opens the form on it and
// reads the outcome back from the same record, while OLBNewAccntProc works on that record as the
// form's events arrive. Once a choice is accepted, the download gets the account's name and its
// bank is remembered; the direct path does the same without a form.
constexpr int32_t kFormSelectAccount = 328;
constexpr int32_t kObjPickList = 102;
constexpr int32_t kObjName = 103;
constexpr int32_t kObjCreate = 104;
constexpr int32_t kObjExisting = 105;
constexpr int32_t kObjBank = 106;
constexpr int32_t kObjType = 107;
constexpr int32_t kObjNumber = 108;
constexpr int32_t kObjContinue = 51;
constexpr int32_t kObjSwitchCompany = 54;
// Has the same number as the Continue control. Both ways of continuing come back from the form as
// 51 and are told apart by the record's create flag.
constexpr short kChoseExisting = 51;
constexpr short kCreateNew = 54;
constexpr int32_t kAddNewBase = -32003;

constexpr short kWarnNameUsed = 15;
constexpr short kWarnAlreadyOnline = 53;
constexpr short kWarnInvalid = 54;
constexpr short kWarnNotDollars = 68;

constexpr int32_t kTrackWebConnectImport = 197;

// The form's bindings point straight into selection, name and create, so the record has to outlive
// the form.
struct NewAccntRecord {
  CAccnt account;
  unsigned char create = 0;
  char name[80] = {};
  char typeText[21] = {};
  std::string bankName;
  char accountNum[31] = {};
  // 0 means nothing is chosen, a positive value is an account's record number, and a negative one
  // can stand for an account type (see the value-changed event).
  int32_t selection = 0;
  // Stays 0 unless the user switches company, which lets ShowNewAccountDialog tell that exit from
  // the others.
  short resultCode = 0;
};

// Whether the pick list holds a chosen account, so that Continue may be enabled.
bool g_accountChosen = false;

// Cuts a text that is too long and ends it with a zero: accountNum holds 31 bytes, so at most 30
// characters of a number are kept.
void Copy(char* to, size_t size, const std::string& from) {
  std::snprintf(to, size, "%s", from.c_str());
}

void Fill(NewAccntRecord& record, const AccountData& data) {
  Copy(record.name, sizeof record.name, data.FormatName());
  Copy(record.typeText, sizeof record.typeText, data.FormatType());
  Copy(record.accountNum, sizeof record.accountNum, data.AccountNum());
  // The name carried by the download is the fallback for a bank the cache cannot name.
  const char* bank = EBCache::MapBIDToBankName(data.BID());
  record.bankName = bank ? bank : data.FIName();
}

void Warn(short entry) {
  std::string text = ParamText(StringList::kInterviewWarnings, entry, nullptr);
  LXWarnMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
}

// The bank becomes the last online bank and the last Web Connect bank; false when the
// application parameter could not be stored.
bool RememberBank(uint32_t bid) {
  // The preference is set first and stays set when the parameter write fails; the result speaks
  // for the second store only.
  GetPDynPrefs()->SetLastOnlineBank(bid);
  return Verify(CAppParameters::WriteValueData(4, 0, "WebConnectLastBID", bid) == 0, LX_HERE,
                "result == S_OK");
}

}  // namespace

// Help is answered before the record is tested because it needs none; it hands back the topic's
// string pointer as a long. In the OK event 1 follows a warning and 0 accepts the choice.
long OLBNewAccntProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::OLBNewAccntProc", 0L, [&]() -> long {
    auto* record = static_cast<NewAccntRecord*>(FormProcGetDataHandle(form));
    if (event == kFormEventHelp) {
      const PrefsTag* prefs = PrefGetPrefHandle();
      return reinterpret_cast<long>(prefs && prefs->GetBankFeedsMode() == 1
                                        ? "HAP_OLBC_MATCH_ACCOUNT_TO_LX_WEB"
                                        : "HAP_OLB_MATCH_ACCOUNT_TO_LX_WEB");
    }
    if (!record) return 0;
    switch (event) {
      case kFormEventInit:
        FormMgrInsertStrings(form, kObjBank, record->bankName.c_str());
        FormMgrInsertStrings(form, kObjType, record->typeText);
        FormMgrInsertStrings(form, kObjNumber, record->accountNum);
        FormMgrDisableObj(form, kObjContinue);
        FormMgrDisableObj(form, kObjName);
        // The dialog opens in the mode its radios show chosen (using an existing account), so
        // the pick list is open for a choice at once.
        FormMgrEnableObj(form, kObjPickList);
        // The flag is shared by all openings of the form. Left over from an earlier one, it would
        // let the Existing radio enable Continue with nothing picked.
        g_accountChosen = false;
        return 0;
      case kFormEventOK: {
        if (object != kObjContinue) return 0;
        // The pick list writes only the bare number, so the account object is brought into line
        // here, before the checks below use it.
        if (record->account.GetRecNum() != record->selection)
          record->account = CAccnt(record->selection);
        if (record->create) {
          if (EdListFindDuplicate(kListTypeAccounts, record->name, 0) > 0) {
            Warn(kWarnNameUsed);
            return 1;
          }
          const PrefsTag* prefs = PrefGetPrefHandle();
          // A new account has no currency of its own to test yet, so the home currency is tested
          // in its place.
          if (prefs && !CCurrency::IsUSDCurrency(prefs->GetHomeCurrency().c_str())) {
            Warn(kWarnNotDollars);
            return 1;
          }
          return 0;
        }
        CAccnt& account = record->account;
        // GetOnlineBanking is asked only after ReadOnlineInfo has succeeded; when that read fails,
        // the account goes on to the checks below.
        if (account.IsValid() && account.ReadOnlineInfo() && account.GetOnlineBanking()) {
          Warn(kWarnAlreadyOnline);
          return 1;
        }
        if (!account.IsValid() || account.GetDeleted()) {
          Warn(kWarnInvalid);
          return 1;
        }
        if (!account.IsUSDCurrency()) {
          Warn(kWarnNotDollars);
          return 1;
        }
        return 0;
      }
      case kFormEventButton:
        switch (object) {
          case kObjSwitchCompany:
            record->resultCode = kCreateNew;
            FormWinSetResult(form, kCreateNew);
            FormWinClose(form);
            return 0;
          case kObjCreate:
            FormMgrEnableObj(form, kObjName);
            // A new account needs no pick, so Continue opens whatever g_accountChosen says.
            FormMgrEnableObj(form, kObjContinue);
            FormMgrDisableObj(form, kObjPickList);
            record->create = 1;
            return 0;
          case kObjExisting:
            FormMgrDisableObj(form, kObjName);
            // The last pick survives a detour through the Create radio, so Continue returns to the
            // state that pick calls for.
            if (g_accountChosen)
              FormMgrEnableObj(form, kObjContinue);
            else
              FormMgrDisableObj(form, kObjContinue);
            FormMgrEnableObj(form, kObjPickList);
            record->create = 0;
            return 0;
          default:
            return 0;
        }
      case kFormEventValueChanged:
        if (object == kObjPickList) {
          g_accountChosen = record->selection != 0;
          if (g_accountChosen)
            FormMgrEnableObj(form, kObjContinue);
          else
            FormMgrDisableObj(form, kObjContinue);
          // Undoes the encoding base + type: a selection of -32002 gives -32002 + 32003 = 1. The
          // sign test below keeps ordinary record numbers out of this path.
          int32_t hostType = record->selection - kAddNewBase;
          if (record->selection < 0 &&
              (hostType == kAccntTypeBank || hostType == kAccntTypeCreditCard ||
               hostType == kAccntTypeOtherCurrentLiability))
            FOPickSelChange(form, kObjPickList, static_cast<short>(hostType));
        }
        return 0;
      default:
        (void)param;
        return 0;
    }
  });
}

// The outcome is settled in three steps: a company switch returns 0, a result other than 51 goes
// back unchanged with data untouched, and then create decides between 54 and 51.
short ShowNewAccountDialog(int* recNum, AccountData* data) {
  return Guarded(LX_HERE, "OLB::ShowNewAccountDialog", short{0}, [&]() -> short {
    if (!recNum || !data) return 0;
    NewAccntRecord record;
    Fill(record, *data);
    PickListHandle accounts = BuildAccountPickList(&record.selection, data->AccountType());
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kFormSelectAccount, OLBNewAccntProc, nullptr, &record,
                  WMFrontWindow(), true, &result,
                  {{kBindPickList, kObjPickList, &record.selection, 4, accounts},
                   {kBindText, kObjName, record.name, sizeof record.name},
                   {kBindRadio, kObjCreate, &record.create, 1},
                   {kBindRadio, kObjExisting, &record.create, 1}});
    // The form is bound to this list, so it can go only once the form is done; freeing it here
    // covers every return below.
    PickListDelete(accounts);
    if (record.resultCode == kCreateNew) {
      // The statement belongs to another company file: the user opens that one. The running
      // import holds this file, so the host switches files once it has ended and then imports
      // the statement file again into the file opened.
      if (!CloseSystem(1, 1, 0, 1) || OpenSystem(0) != 0) {
        // Reached when the close was refused or the open did not answer 0; the open is tried only
        // after a close that succeeded.
        MessageContextContainer::LXMSG_MessageO(
            GetOnlineInstance(), WMFrontWindow(), 4, 3, 0, "Warning",
            "You have not opened any company file. The statement download will not be "
            "processed.");
      }
      // The statement was not for this file: nothing of it is bound here (54 would make the
      // engine create an account in this file).
      return short{0};
    }
    if (result != kChoseExisting) return result;
    if (record.create) {
      data->SetName(record.name);
      *recNum = 0;
      result = kCreateNew;
    } else {
      data->SetName(record.account.GetName().c_str());
      *recNum = record.account.GetRecNum();
    }
    // Name and record number are already handed over, so a failed store skips the usage reporting
    // but not the user's choice.
    if (!RememberBank(data->BID())) return result;
    char text[256];
    std::snprintf(
        text, sizeof text, "OLB::Web Connect Import done for Bank Name=%s,BID=%lu,AccountType=%s",
        record.bankName.c_str(), static_cast<unsigned long>(data->BID()), record.typeText);
    TrackUsageText(kTrackWebConnectImport, text);
    KillSwitchHelper* switches = KillSwitchHelper::getInstance();
    if (switches && switches->IsFeatureEnabled("WQM_Instrumentation", "Enabled")) {
      StretchyString url;
      WebConnectController::GetBrowserCentricURL(record.bankName.c_str(), url,
                                                 WebConnectController::kTagBankingSite);
      // The card site is looked up only when the banking site gave no address or an empty one.
      if (!url.GetString() || !*url.GetString())
        WebConnectController::GetBrowserCentricURL(record.bankName.c_str(), url,
                                                   WebConnectController::kTagCardSite);
      StoreTopUsedBankHostURLsWC(url.GetString() ? url.GetString() : "");
    }
    return result;
  });
}

// Runs none of the dialog's checks on currency, deletion or existing online banking, so these are
// up to the caller. The answer is 51 even when the bank could not be remembered.
short AddLXSelectedAccntToCCTrans(int* recNum, AccountData* data, int accountRecNum) {
  return Guarded(LX_HERE, "OLB::AddLXSelectedAccntToCCTrans", short{0}, [&]() -> short {
    if (!recNum || !data) return 0;
    NewAccntRecord record;
    Fill(record, *data);
    record.account = CAccnt(accountRecNum);
    data->SetName(record.account.GetName().c_str());
    *recNum = record.account.GetRecNum();
    RememberBank(data->BID());
    return kChoseExisting;
  });
}
