// The workflow's notification sinks and the notices they build.
#include "bankfeeds/workflow/notify_sinks.h"

#include <iterator>

#include "bankfeeds/model/schema_registry.h"
#include "bankfeeds/workflow/workflow_controller.h"

namespace {

// Turns changes reported by the host into data-change notices and passes them to the workflow
// controller's HandleDataChange. Each sink filters first: list changes by element and list kind,
// preferences by comparing the values before and after, downloads by the current account. List and
// preference notices also give their content as rows of key and value. A preference change can
// additionally call the centre's listener, held here for the whole module with both pointers null
// until it is set.
AdvancedCentreListener g_centre;

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr short kVendorNameType = 1;

// Matched by index with the flags array and with the values filled in by
// CNotifyChangePreferences::OnNotify, so a new key needs the same position in all three, and flags
// has to grow with it.
constexpr const char* kPreferenceKeys[] = {
    "RequiredAccounts",         "UseClassTracking",
    "WarnUsingRetainEarnings",  "UseAutofillAccountNumberInCheckMemo",
    "UseAutoNumberGJE",         "ShowAccountNumber",
    "ShowLowestSubAccountName", "AutoPlaceDecimal"};

// A null result tells SendListNotice to drop the change.
const char* KindOfList(int32_t listKind) {
  switch (listKind) {
    case kEdListKindAccounts:
      return "AccountsList";
    case kEdListKindNames:
      return "LXNamesList";
    case kEdListKindClasses:
      return "Classes";
    default:
      return nullptr;
  }
}

// The pointer form of dynamic_cast yields null for an element that is not a name, so accounts and
// classes answer false.
bool IsVendorName(const CAbstractEdListElement& element) {
  const auto* name = dynamic_cast<const CName*>(&element);
  return name && name->GetType() == kVendorNameType;
}

Util::TString QualifiedName(const CAbstractEdListElement& element) {
  if (const auto* name = dynamic_cast<const CName*>(&element)) return name->GetQualifiedName();
  if (const auto* account = dynamic_cast<const CAccnt*>(&element))
    return account->GetQualifiedName();
  return Util::TString();
}

// handler: 0 saved, 1 deleted, 2 added.
void SendListNotice(const CNotifyDataEdListElementForUI& data, int handler) {
  if (!data.element || !data.listKind) return;
  const char* kind = KindOfList(*data.listKind);
  if (!kind) return;
  COLBWorkflowDataChangeInfoEdList notice;
  notice.SetKind(kind);
  // A save of a new element also counts as an addition: handler 0 gives "Added" when newElement is
  // set and "Changed" otherwise.
  notice.SetChangeType(handler == 1      ? "Deleted"
                       : handler == 2    ? "Added"
                       : data.newElement ? "Added"
                                         : "Changed");
  auto* controller = COLBWorkflowMasterController::GetInstance();
  const CAbstractEdListElement& element = *data.element;
  int32_t listKind = *data.listKind;
  // Saved accounts, and classes in every case, travel with only the kind and change type.
  if (listKind == kEdListKindAccounts && handler != 0) {
    notice.SetNewLongName(QualifiedName(element));
    // Deleting the account the workflow is on raises the flag; deleting another one sends the
    // notice without it.
    if (handler == 1 && controller->GetCurrentAccountRecNum() == element.GetRecNum())
      notice.SetCurrentAccountFlag(1);
  } else if (listKind == kEdListKindNames) {
    // For a deletion the "new" long name carries the name of the element being deleted.
    if (handler != 0) notice.SetNewLongName(QualifiedName(element));
    if (handler != 2 && IsVendorName(element)) notice.SetNameTypeFlag(1);
  }
  controller->HandleDataChange(notice);
}

}  // namespace

void COLBWorkflowDataChangeInfoEdList::LoadSchema() { LoadSchemaOf(kSchemaNotificationInfo); }

// The kind and the two flags are not among the rows; a reader gets them from the notice's getters.
int32_t COLBWorkflowDataChangeInfoEdList::GetRows(OLBRows& rows) {
  rows.push_back({"LXLongNameOld", GetOldLongName()});
  rows.push_back({"LXLongNameNew", GetNewLongName()});
  rows.push_back({"ChangeType", GetChangeType()});
  return 0;
}

void COLBWorkflowDataChangeInfoPreferences::LoadSchema() { LoadSchemaOf(kSchemaConstraints); }

int32_t COLBWorkflowDataChangeInfoPreferences::GetRows(OLBRows& rows) {
  for (size_t i = 0; i < std::size(kPreferenceKeys); ++i)
    rows.push_back({kPreferenceKeys[i], flags[i] ? "TRUE" : "FALSE"});
  return 0;
}

// Null data and unknown notice kinds are ignored.
void CNotifyChangeEdList::OnNotify(const CNotifyDataEdListElementForUI* data) {
  if (!data) return;
  switch (data->kind) {
    case kEdListNoticeSaved:
      OnElementSaved(*data);
      break;
    case kEdListNoticeDeleted:
      OnElementDeleted(*data);
      break;
    case kEdListNoticeAdded:
      OnElementAdded(*data);
      break;
    default:
      break;
  }
}

void CNotifyChangeEdList::OnElementSaved(const CNotifyDataEdListElementForUI& data) {
  SendListNotice(data, 0);
}

void CNotifyChangeEdList::OnElementDeleted(const CNotifyDataEdListElementForUI& data) {
  SendListNotice(data, 1);
}

void CNotifyChangeEdList::OnElementAdded(const CNotifyDataEdListElementForUI& data) {
  SendListNotice(data, 2);
}

void CNotifyChangePreferences::OnNotify(const CNotifyDataPrefsChanged* data) {
  if (!data) return;
  const PrefsEntryOptions& a = data->before;
  const PrefsEntryOptions& b = data->after;
  // Ten options are compared but only eight are sent: a change in GetCrIsTab or
  // GetAutoOpenDropdowns alone still produces a notice, with the same eight flags as before.
  bool same =
      a.GetRequireAccnts() == b.GetRequireAccnts() && a.GetUseClasses() == b.GetUseClasses() &&
      a.GetRetEarnWarning() == b.GetRetEarnWarning() &&
      a.GetAutoFillAccNumInCheckMemo() == b.GetAutoFillAccNumInCheckMemo() &&
      a.GetAutoNumberGJE() == b.GetAutoNumberGJE() && a.GetUseANumbers() == b.GetUseANumbers() &&
      a.GetShowLowestSub() == b.GetShowLowestSub() && a.GetAutoDecimal() == b.GetAutoDecimal() &&
      a.GetCrIsTab() == b.GetCrIsTab() && a.GetAutoOpenDropdowns() == b.GetAutoOpenDropdowns();
  if (same) return;
  COLBWorkflowDataChangeInfoPreferences notice;
  notice.SetKind("Preferences");
  // Taken from the state after the change, in the order of kPreferenceKeys.
  const bool values[] = {b.GetRequireAccnts(),  b.GetUseClasses(),
                         b.GetRetEarnWarning(), b.GetAutoFillAccNumInCheckMemo(),
                         b.GetAutoNumberGJE(),  b.GetUseANumbers(),
                         b.GetShowLowestSub(),  b.GetAutoDecimal()};
  for (size_t i = 0; i < std::size(values); ++i) notice.flags[i] = values[i] ? 1 : 0;
  auto* controller = COLBWorkflowMasterController::GetInstance();
  controller->HandleDataChange(notice);
  PrefsTag* prefs = PrefGetPrefHandle();
  // Both listener pointers are tested before use, since they are null while no centre is
  // registered.
  if (prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds && g_centre.running &&
      g_centre.running() && g_centre.transactionListChanged) {
    // Raised only around the callback, so code it runs can tell a preference change from another
    // cause of a list change.
    controller->SetPreferencesChanged(1);
    g_centre.transactionListChanged();
    controller->SetPreferencesChanged(0);
  }
}

void CNotifyChangeDownloadedTransactions::OnNotify(const CNotifyDataTranxDownloaded* data) {
  auto* controller = COLBWorkflowMasterController::GetInstance();
  // With account 7 current, a download for account 12 is dropped here.
  if (!data || data->GetAccountRecNum() != controller->GetCurrentAccountRecNum()) return;
  // The base notice has no rows, so the kind is all it tells.
  COLBWorkflowDataChangeInfo notice;
  notice.SetKind("DownloadedTransactions");
  controller->HandleDataChange(notice);
}

COLBWorkflowNotifySinks::COLBWorkflowNotifySinks()
    : m_edList(std::make_unique<CNotifyChangeEdList>()),
      m_preferences(std::make_unique<CNotifyChangePreferences>()),
      m_downloaded(std::make_unique<CNotifyChangeDownloadedTransactions>()) {}

// Resetting leaves the pointers null, so the destructor can call this again after an explicit
// call.
void COLBWorkflowNotifySinks::DeleteAll() {
  m_edList.reset();
  m_preferences.reset();
  m_downloaded.reset();
}

// Stores a copy, so the caller's struct need not outlive the call; passing a default-constructed
// listener clears both pointers.
void SetAdvancedCentreListener(const AdvancedCentreListener& listener) { g_centre = listener; }

// Refers to the stored listener itself, so a reference kept by the caller shows later changes.
const AdvancedCentreListener& GetAdvancedCentreListener() { return g_centre; }
