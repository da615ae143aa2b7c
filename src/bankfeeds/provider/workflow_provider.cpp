// The provider's frame: its captions, the register lists with their callbacks, target locks.
#include "bankfeeds/provider/workflow_provider.h"

#include <algorithm>

#include "host/appbase.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"

#include "base/string_lists.h"

namespace {

// The string list whose entries 0 to 4 become m_nameTypeCaptions; GetNameTypeText relies on that
// order.
constexpr short kNameTypeCaptions = 1300;

// The host's change messages that the callbacks look at.
constexpr unsigned kFirstChangeMessage = 257;
// The two upper limits differ because only the open-item lists handle message 270. The match lists
// stop at 268, the request for fetch needs.
constexpr unsigned kLastChangeMessage = 270;
constexpr unsigned kLastMatchListMessage = 268;
constexpr unsigned kMessageAdded = 257;
constexpr unsigned kMessageDeleted = 258;
constexpr unsigned kMessageChanged = 259;
constexpr unsigned kMessageAddedAlso = 260;
constexpr unsigned kMessageAddedToo = 261;
constexpr unsigned kMessageMatchDeleted = 265;
constexpr unsigned kMessageMatchChanged = 266;
constexpr unsigned kMessageFetchNeeds = 268;
constexpr unsigned kMessageMoreCriteria = 270;

// What the fill and change messages carry: the target after (added, changed) and before
// (deleted, changed).
const TargType* After(unsigned message, void* data) {
  // The message decides which structure data points to, so it must be the one that came with this
  // data. Fill and refill carry TxListFillData, the others read here TxListChangeData; the wrong
  // cast would read an unrelated field.
  if (!data) return nullptr;
  if (message == kTxListEventFill || message == kTxListEventRefill)
    return static_cast<TxListFillData*>(data)->target;
  return static_cast<TxListChangeData*>(data)->after;
}

// Takes no message and always casts to the change structure, so call it only for deletions and
// changes, not for fills.
const TargType* Before(void* data) {
  return data ? static_cast<TxListChangeData*>(data)->before : nullptr;
}

// Selects which pair of listener methods the shared MatchListProc calls.
enum class MatchList { kAutoMatch, kRegister };

// The fields the readers of candidates and register rows use.
void SetMatchFetchNeeds(void* data, bool registerList) {
  auto* criteria = static_cast<TCritType*>(data);
  if (!criteria) return;
  criteria->SetFetch(kFetchAccount | kFetchDate | kFetchAmount | kFetchName | kFetchDocument |
                     kFetchMemo | kFetchView | kFetchClearedState);
  // Only register rows ask for the other account in addition to the shared fields.
  if (registerList) criteria->SetFetch(kFetchOtherAccount);
}

// Serves both match lists: it drops messages outside 257 to 268, finds the listener and passes the
// affected target to it. Each path answers 0, so the host learns nothing from the result; fetch
// needs are answered by writing into the criteria.
long MatchListProc(MatchList which, unsigned message, void* data) {
  if (message < kFirstChangeMessage || message > kLastMatchListMessage) return 0;
  COLBWorkflowListener* controller = WorkflowListener();
  // Fetch needs are met even without a listener, since they only fill in the criteria. The other
  // messages handled below dereference the controller and must not get past this line without one.
  if (!controller && message != kMessageFetchNeeds) return 0;
  bool autoMatch = which == MatchList::kAutoMatch;
  auto added = [&](const TargType* target) {
    if (autoMatch)
      controller->OnAutoMatchTxnAdded(target);
    else
      controller->OnRegisterTxnAdded(target);
  };
  auto deleted = [&](const TargType* target) {
    if (autoMatch)
      controller->OnAutoMatchTxnDeleted(target);
    else
      controller->OnRegisterTxnDeleted(target);
  };
  auto changed = [&](void* change) {
    // A target that was marked as downloaded comes back as a candidate: an addition.
    const TargType* after = After(message, change);
    // The state before the change decides which method is called, but the state after it is what
    // gets passed on. Testing the new state would miss a target that has just lost its downloaded
    // mark.
    if (controller->IsTargetDownloaded(Before(change)))
      added(after);
    else if (autoMatch)
      controller->OnAutoMatchTxnChanged(after);
    else
      controller->OnRegisterTxnChanged(after);
  };
  switch (message) {
    case kMessageAdded:
    case kMessageAddedAlso:
    case kMessageAddedToo:
      added(After(message, data));
      break;
    case kMessageDeleted:
      // A deletion reports the target as it was before, unlike an addition, which reports it as it
      // is after.
      deleted(Before(data));
      break;
    case kMessageChanged:
      changed(data);
      break;
    case kMessageMatchDeleted:
      // The host asks this list without data whether it fills at once.
      if (autoMatch && data) deleted(Before(data));
      break;
    case kMessageMatchChanged:
      // Messages 265 and 266 act only for the auto-match list; the register list ignores them.
      if (autoMatch && data) changed(data);
      break;
    case kMessageFetchNeeds:
      SetMatchFetchNeeds(data, !autoMatch);
      break;
    default:
      break;
  }
  return 0;
}

enum class OpenItems { kUndepositedFunds, kOpenInvoices, kOpenBills };

// One listener serves the process. The list callbacks are plain functions that get no provider, so
// this is how they reach it. The pointer is borrowed and must be cleared or replaced before the
// listener goes away.
COLBWorkflowListener* g_listener = nullptr;

// Unlike MatchListProc, this doesn't pass on single rows: it only marks the whole list of its kind
// as changed, so the data of the change messages is not read. Of the change messages, 257, 258,
// 259 and 261 count here.
long OpenItemsProc(OpenItems which, unsigned message, void* data) {
  if (message < kFirstChangeMessage || message > kLastChangeMessage) return 0;
  COLBWorkflowListener* controller = WorkflowListener();
  if (!controller && message != kMessageFetchNeeds) return 0;
  switch (message) {
    case kMessageAdded:
    case kMessageDeleted:
    case kMessageChanged:
    case kMessageAddedToo:
      if (which == OpenItems::kUndepositedFunds)
        controller->SetUndepositedFundsChanged();
      else if (which == OpenItems::kOpenInvoices)
        controller->SetOpenInvoicesChanged();
      else
        controller->SetOpenBillsChanged();
      break;
    case kMessageFetchNeeds:
      if (auto* criteria = static_cast<TCritType*>(data)) {
        // The cleared state is not requested here as it is for the match lists, and the view is
        // added only for invoices and bills.
        criteria->SetFetch(kFetchAccount | kFetchDate | kFetchAmount | kFetchName | kFetchDocument |
                           kFetchMemo);
        if (which != OpenItems::kUndepositedFunds) criteria->SetFetch(kFetchView);
      }
      break;
    case kMessageMoreCriteria:
      // Added with an or, so flags already in the criteria stay set.
      if (auto* criteria = static_cast<TCritType*>(data)) criteria->flags |= kCritFollowChanges;
      break;
    default:
      break;
  }
  return 0;
}

// Searches the entries from the start and answers the zero-based index, or -1 when the number is
// not listed. An index is good only until the list changes, so look it up again rather than keep
// it.
int32_t FindEntry(TxListTag* list, uint32_t recNum) {
  for (int32_t i = 0; i < TxListGetCount(list); ++i)
    if (TxListGetEntry(list, i)->targNum == recNum) return i;
  return -1;
}

}  // namespace

// LoadUIStrings also sets the list pointers to null. OpenList and the destructor test those
// pointers, so the call has to come before any list is opened.
COLBWorkflowDataProvider::COLBWorkflowDataProvider() { LoadUIStrings(); }

COLBWorkflowDataProvider::~COLBWorkflowDataProvider() {
  ForgetListShapes();
  // Locks are the callers' to give back; the lists close with the provider.
  for (TxListTag* list : {m_autoMatchList, m_registerList, m_undepositedFundsList,
                          m_openInvoicesList, m_openBillsList})
    if (list) CloseTxList(list);
}

// Call it only while no list is open: it overwrites the list pointers without closing what they
// refer to.
long COLBWorkflowDataProvider::LoadUIStrings() {
  m_autoMatchList = nullptr;
  m_registerList = nullptr;
  m_undepositedFundsList = nullptr;
  m_openInvoicesList = nullptr;
  m_openBillsList = nullptr;
  m_hasAliases = false;
  // Without a host instance no caption is loaded here, and the rest of the setup still goes on.
  if (HINSTANCE host = GetLXWinInstance())
    for (short i = 0; i < 5; ++i) m_nameTypeCaptions[i].LoadStringA(host, kNameTypeCaptions, i);
  m_dc3[0] = 0x13;
  m_dc3[1] = 0;
  return 0;
}

// Replaces the list in slot. Missing criteria are refused before anything is closed, so the old
// list then stays open. An answer of 0 means only that creation was attempted: slot may still be
// null, which OpenRegisterTxList checks for itself.
long COLBWorkflowDataProvider::OpenList(TxListTag*& slot, TCritType** criteria,
                                        TxListCallback callback) {
  if (!criteria || !*criteria) return kProviderCannotReadRegister;
  if (slot) CloseTxList(slot);
  // Cleared before the new list is created, so code that runs during the creation, or after it
  // throws, doesn't find the closed list in slot.
  slot = nullptr;
  slot = CreateTxList(*criteria, callback, nullptr, nullptr);
  return 0;
}

long COLBWorkflowDataProvider::OpenAutoMatchTxList(TCritType** criteria, COLBWorkflowData* data) {
  // Switched on for the opening only. The status is kept in a variable so that the switch-off
  // below also runs when the opening fails. The shape count used for the reservation is read after
  // this call and before the list is created.
  SetListReadTexts(true, criteria ? *criteria : nullptr);
  if (data) data->ReserveLXTxns(ListShapeCount());
  long status = OpenList(m_autoMatchList, criteria, AutoMatchTxListProc);
  SetListReadTexts(false);
  return status;
}

long COLBWorkflowDataProvider::OpenRegisterTxList(TCritType** criteria, COLBWorkflowData* data) {
  SetListReadTexts(true, criteria ? *criteria : nullptr);
  if (data) data->ReserveLXRegisterTxns(ListShapeCount());
  long status = OpenList(m_registerList, criteria, RegisterTxListProc);
  SetListReadTexts(false);
  if (status != 0) return status;
  // Here a list that could not be created is an error, although OpenList answered 0.
  return m_registerList ? 0 : kProviderCannotReadRegister;
}

// The pointers are set to null after closing, since the destructor closes every list whose pointer
// is not null. The lists of open items are left alone.
void COLBWorkflowDataProvider::CloseMatchLists() {
  if (m_autoMatchList) CloseTxList(m_autoMatchList);
  if (m_registerList) CloseTxList(m_registerList);
  m_autoMatchList = nullptr;
  m_registerList = nullptr;
}

void COLBWorkflowDataProvider::RefreshMatchLists() {
  if (m_registerList) TxListRefresh(m_registerList);
  if (m_autoMatchList) TxListRefresh(m_autoMatchList);
}

// Finds the row through the auto-match list. When the row can't be read the answer is also 0 and
// this method leaves item untouched, so 0 alone doesn't tell that item was filled.
long COLBWorkflowDataProvider::ReadAutoMatchLXTxnItemByRecNum(int32_t recNum, CLXTxnItem& item) {
  int32_t index = FindEntry(m_autoMatchList, static_cast<uint32_t>(recNum));
  TargType target;
  if (!TxListTargRead(m_autoMatchList, index, &target)) return 0;
  bool valid = false;
  return ReadAutoMatchLXTxnItemByTarg(&target, item, valid);
}

// Reads the record by its number without needing an open list. Unlike the reading by list, a
// failure here is reported as kProviderCannotReadRegister.
long COLBWorkflowDataProvider::ReadLXTxnItemFromMaster(uint32_t recNum, CLXTxnItem& item) {
  TargType target;
  if (!target.ReadThis(recNum)) return kProviderCannotReadRegister;
  bool valid = false;
  return ReadAutoMatchLXTxnItemByTarg(&target, item, valid);
}

// Takes a lock on one listed record and keeps it in m_targetLocks until ReleaseTargetLocks. The
// list supplies the write count, view and master number the host asks for, so the lock refers to
// the record as it was listed.
long COLBWorkflowDataProvider::LockTarget(uint32_t recNum, TxListTag* list) {
  int32_t index = FindEntry(list, recNum);
  // A record number that is not the list's locks nothing.
  if (index < 0) return kProviderChangeFailed;
  const TxListEntry* entry = TxListGetEntry(list, index);
  // The write count from the list matters only in multi-user mode; otherwise -1 is passed in its
  // place.
  int32_t writeCount = MultiUserMode() ? entry->writeCount : -1;
  LockReturnInfoType info;
  // Set beforehand so that a 0 after a refusal means the host gave no reason; the switch below
  // depends on that.
  info.lockState = 0;
  // The count of refused writes is compared after the attempt. If it goes from 3 to 4, the answer
  // for state 0 is kProviderChangeFailed; if it stays at 3, it is kProviderRecordLockError.
  const uint32_t refusedBefore = CompanyWritesRefused();
  TargLock* lock = TargLock::AcquireLock(&info, entry->targNum, writeCount, entry->view,
                                         static_cast<int32_t>(entry->masterNum));
  if (lock) {
    m_targetLocks.emplace_back(lock);
    return 0;
  }
  switch (info.lockState) {
    case 0:
      // A lock the file would not write is a refused write, not a conflict.
      return CompanyWritesRefused() != refusedBefore ? kProviderChangeFailed
                                                     : kProviderRecordLockError;
    case kLockStateChanged:
      return kProviderRecordChanged;
    case kLockStateInUse:
      return kProviderRecordInUse;
    case kLockStateDeleted:
      return kProviderRecordDeleted;
    default:
      return kProviderChangeFailed;
  }
}

// Locks the transaction a row belongs to, where LockTarget locks a single target. The row need not
// be in the list: its own transaction number then stands in for the entry's master number, and the
// write count is -1.
long COLBWorkflowDataProvider::LockListedItem(TxListTag* list, const TargType& row) {
  const TxListEntry* entry = TxListGetEntry(list, FindEntry(list, row.GetThisTarg()));
  // A row this process wrote after its list was read (a payment just received) is as it stands.
  uint32_t trans = entry ? entry->masterNum : static_cast<uint32_t>(row.GetTransNum());
  int32_t writeCount = entry && MultiUserMode() ? entry->writeCount : -1;
  auto recNum = static_cast<int32_t>(row.GetThisTarg());
  LockReturnInfoType info;
  info.lockState = 0;
  info.holderSession = -1;
  // A transaction number of 0 switches the lock to the record itself. Record 57 with transaction
  // 40 passes 0 and 40; with transaction 0 it passes 1 and 57. The unique_ptr takes ownership at
  // once, so a lock returned without being granted is deleted on the early return.
  std::unique_ptr<TransLock> lock(TransLock::AcquireLock(
      &info, trans == 0 ? 1 : 0, trans == 0 ? recNum : static_cast<int32_t>(trans), writeCount,
      recNum, row.GetType()));
  if (!lock || info.lockState != kLockStateGranted) return kProviderRecordLockError;
  // Kept apart from the target locks: ReleaseTargetLocks does not clear this vector.
  m_transLocks.push_back(std::move(lock));
  return 0;
}

// Stops at the first refusal and leaves the locks already taken in place. If the second of three
// is refused, the first stays locked and the third is not tried, so the caller must call
// ReleaseTargetLocks after a failure. With no list open the answer is 0 and nothing is locked.
long COLBWorkflowDataProvider::LockTargets(TxListTag* list, const std::vector<uint32_t>& recNums) {
  if (!list) return 0;
  for (uint32_t recNum : recNums)
    if (long status = LockTarget(recNum, list); status != 0) return status;
  return 0;
}

long COLBWorkflowDataProvider::LockOpenBillTargets(const std::vector<uint32_t>& recNums) {
  return LockTargets(m_openBillsList, recNums);
}

long COLBWorkflowDataProvider::LockOpenInvoiceTargets(const std::vector<uint32_t>& recNums) {
  return LockTargets(m_openInvoicesList, recNums);
}

long COLBWorkflowDataProvider::LockUndepositedFundTargets(const std::vector<uint32_t>& recNums) {
  return LockTargets(m_undepositedFundsList, recNums);
}

long COLBWorkflowDataProvider::LockRegisterTarget(uint32_t recNum) {
  // Without an open register list this answers 0 but takes no lock; LockTarget itself expects a
  // list.
  return m_registerList ? LockTarget(recNum, m_registerList) : 0;
}

long COLBWorkflowDataProvider::LockAutoMatchTarget(uint32_t recNum) {
  return m_autoMatchList ? LockTarget(recNum, m_autoMatchList) : 0;
}

long COLBWorkflowDataProvider::ReleaseTargetLocks() {
  // Deleting a lock gives it back; the host's release cannot fail.
  m_targetLocks.clear();
  return 0;
}

// This and the four callbacks below have the form the host calls. Each ignores the list it is
// given and adds the fixed kind that the shared procedure needs to pick the listener method.
long COLBWorkflowDataProvider::AutoMatchTxListProc(TxListTag*, unsigned message, void* data) {
  return MatchListProc(MatchList::kAutoMatch, message, data);
}

long COLBWorkflowDataProvider::RegisterTxListProc(TxListTag*, unsigned message, void* data) {
  return MatchListProc(MatchList::kRegister, message, data);
}

long COLBWorkflowDataProvider::UndepositedFundsTxListProc(TxListTag*, unsigned message,
                                                          void* data) {
  return OpenItemsProc(OpenItems::kUndepositedFunds, message, data);
}

long COLBWorkflowDataProvider::OpenInvoicesTxListProc(TxListTag*, unsigned message, void* data) {
  return OpenItemsProc(OpenItems::kOpenInvoices, message, data);
}

long COLBWorkflowDataProvider::OpenBillsTxListProc(TxListTag*, unsigned message, void* data) {
  return OpenItemsProc(OpenItems::kOpenBills, message, data);
}

// Types 0 and 8 share caption 0, or caption 4 for a sublevel; types 1 to 4 ignore subLevel and use
// their own number. An unknown type falls back to caption 0. The reference points into this
// provider and ends with it.
const Util::TString& COLBWorkflowDataProvider::GetNameTypeText(int32_t nameType,
                                                               bool subLevel) const {
  switch (nameType) {
    case 0:
    case 8:
      return m_nameTypeCaptions[subLevel ? 4 : 0];
    case 1:
    case 2:
    case 3:
    case 4:
      return m_nameTypeCaptions[nameType];
    default:
      return m_nameTypeCaptions[0];
  }
}

// Stores the pointer without taking ownership. Passing null detaches the listener: the callbacks
// then ignore changes and CurrentWorkflowProvider answers null.
void SetWorkflowListener(COLBWorkflowListener* listener) { g_listener = listener; }

COLBWorkflowListener* WorkflowListener() { return g_listener; }

// The provider belongs to the listener and is only borrowed, so callers must test for null and not
// delete it.
COLBWorkflowDataProvider* CurrentWorkflowProvider() {
  return g_listener ? &g_listener->GetProvider() : nullptr;
}
