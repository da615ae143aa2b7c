// The classic centre's window. Its parts, in order:
//   the list views     how the headless engine shows and clicks the inbox and the outbox
//   the sinks          e-mail and account-list changes rebuild the lists
//   set-up             OLBInit, following the chosen bank
//   the buttons        send and receive, edit, delete, view, contact info, certificate repair
//   closing            the migration alert and the release of exclusive use
//   the procedure      OLBFormProc
#include "centre/center_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_messages.h"
#include "accounts/online_profile.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_lists.h"
#include "centre/center_messages.h"
#include "centre/download_command.h"
#include "centre/inbox_items.h"
#include "connect/direct_connect_controller.h"
#include "connect/online_manager.h"
#include "connect/recovery.h"
#include "connect/root_certificates.h"
#include "payments/alerts.h"
#include "payments/bank_internals.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_messages.h"

namespace {

// Size of the bank-name buffers in this file, terminator included, so a name holds at most 63
// characters. OLBSelectedBankName is given such a buffer without a size argument, so look at what
// it writes before making this smaller.
constexpr size_t kBankNameSize = 64;
// Each contact field is cut to one character less than this, 254, before it goes into the message.
constexpr size_t kContactSize = 255;
constexpr int32_t kLogoFeature = 13;
constexpr int32_t kInboxColumns = 226;
constexpr int32_t kOutboxColumns = 227;
constexpr short kTextSendReceive = 135;
constexpr short kWarnNoOnlineAccounts = 38;
constexpr short kWarnUnknownBank = 55;
constexpr short kWarnAlreadySent = 92;
constexpr short kTitleRelease = 46;
constexpr short kTextRelease = 47;
constexpr short kContactFormat = 10;
constexpr short kListAccounts = 1;
constexpr int32_t kEdListAdded = 0;
constexpr int32_t kEdListChanged = 1;
constexpr const char* kExpWebConnectRefusal =
    "This FI is setup using Zizazar Ezo Rovorud.\n\rYou can't download transactions for this FI "
    "using 'Register mode'.\n\rPlease switch to 'Side-by-Side' mode to download transactions.";

// The host keeps the window data as an untyped handle. The cast holds only for forms whose handle
// is an OnlineBankingType, and the result may be null, which the callers test.
OnlineBankingType* DataOf(HWND form) {
  return static_cast<OnlineBankingType*>(FormProcGetDataHandle(form));
}

// Turns a stored row number into an item. No data, a negative row or a row at or past the count
// gives null: with 3 items, rows 0 to 2 pass and 3 does not. Selected rows are kept as plain
// numbers while the list under them is rebuilt, so callers must expect null.
InboxListItem* InboxAt(const OnlineBankingType* data, int32_t row) {
  if (!data || row < 0 || static_cast<size_t>(row) >= data->m_inbox->Count()) return nullptr;
  return static_cast<InboxListItem*>(data->m_inbox->At(static_cast<size_t>(row)));
}

OutboxListItem* OutboxAt(const OnlineBankingType* data, int32_t row) {
  if (!data || row < 0 || static_cast<size_t>(row) >= data->m_outbox->Count()) return nullptr;
  return static_cast<OutboxListItem*>(data->m_outbox->At(static_cast<size_t>(row)));
}

void ShowLogo(HWND form, uint32_t bid) {
  // Starts as null because the message below is sent whatever GetBankBitmap finds; the logo object
  // must never receive an unset pointer.
  void* logo = nullptr;
  GetBankBitmap(&logo, bid, kLogoFeature);
  FormObjSendMessage(FormWinGetObjHandle(form, kCentreObjLogo), kObjMsgSetBitmap,
                     reinterpret_cast<intptr_t>(logo));
}

void SetSendText(HWND form) {
  // Held in a local so that the pointer in the message stays valid for the whole call. It is gone
  // once this function returns.
  Util::TString text =
      GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kTextSendReceive);
  FormObjSendMessage(FormWinGetObjHandle(form, kCentreObjSend), kObjMsgSetText,
                     reinterpret_cast<intptr_t>(text.c_str()));
}

// Copies a text into the host's memory, because GetColText returns a bare pointer that has to
// outlive the local buffer it was built in. The terminator is copied too, so "[x]" takes 4 bytes.
// A failed allocation returns null, the same answer as for a row without an item.
char* HostText(const std::string& text) {
  auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// ---- the list views --------------------------------------------------------------------------
// The headless engine shows a list through a CTabList: the inbox's check column (ticked
// alerts) and text, the outbox's send selection and text. A click selects the row and acts
// as the centre's row click.

class InboxView : public CTabList {
 public:
  explicit InboxView(OnlineBankingType* data) : m_data(data) {}
  // Column 0 is the tick; any other column number gets the item's list text. The engine may ask
  // for a row the list no longer has, which is answered with null.
  char* GetColText(int32_t row, int32_t column) override {
    InboxListItem* item = InboxAt(m_data, row);
    if (!item) return nullptr;
    if (column == 0) return HostText(item->m_ticked ? "[x]" : "");
    char text[kInboxListTextSize] = {};
    item->GetListText(text);
    return HostText(text);
  }
  void Click(int32_t row, bool select) override {
    // The base class handles the click first, for selecting and deselecting alike. Only a
    // selecting click goes on to move the stored row and toggle a tick.
    CTabList::Click(row, select);
    if (!select) return;
    m_data->m_selectedInboxRow = static_cast<int16_t>(row);
    InboxListItem* item = InboxAt(m_data, row);
    if (item && item->GetItemKind() == InboxListItem::kInboxAlert) {
      OLBAlert* alert = static_cast<OLBAlertInboxListItem*>(item)->GetAlert();
      // Only an alert that allows deletion can be ticked here. DeleteChecked relies on this, since
      // it deletes the ticked alerts without asking CanDelete again.
      if (alert && alert->CanDelete()) item->m_ticked = item->m_ticked ? 0 : 1;
    }
    // Must follow the assignment of m_selectedInboxRow, because the button's state is worked out
    // from that row.
    OLBUpdatePaymentInfoButton(GetForm(), m_data);
  }

 private:
  // Borrowed, not owned: the view itself lives in this data's m_views, and the destroy event drops
  // the views before it deletes the data.
  OnlineBankingType* m_data;
};

class OutboxView : public CTabList {
 public:
  explicit OutboxView(OnlineBankingType* data) : m_data(data) {}
  char* GetColText(int32_t row, int32_t column) override {
    OutboxListItem* item = OutboxAt(m_data, row);
    if (!item) return nullptr;
    // Any outbox row can be toggled, so an unselected one shows an empty box, where the inbox
    // leaves the column blank.
    if (column == 0) return HostText(item->IsSelected() ? "[x]" : "[ ]");
    char text[kOutboxListTextSize] = {};
    item->GetListText(text);
    return HostText(text);
  }
  void Click(int32_t row, bool select) override {
    CTabList::Click(row, select);
    if (!select) return;
    m_data->m_selectedOutboxRow = static_cast<int16_t>(row);
    OutboxListItem* item = OutboxAt(m_data, row);
    if (!item) return;
    short kind = item->GetItemKind();
    // The test for kNoID comes before the pending check, so the engine is not asked about an item
    // that has no record yet. The warning does not hold the click back: the selection is toggled
    // below either way.
    if ((kind == OutboxListItem::kItemPayment || kind == OutboxListItem::kItemTransfer) &&
        item->GetID() != OutboxListItem::kNoID && OnlinePayment::LXBIsOLTransPending(item->GetID()))
      new DelayedOLWarnMsg(kWarnAlreadySent);  // posted by its construction; the host frees it
    item->ToggleSelected();
  }

 private:
  OnlineBankingType* m_data;
};

// Keeps both views in one object, so that m_views alone decides how long they live. SyncViews
// casts the stored pointer back to this type, so m_views must not hold anything else.
struct CentreViews {
  explicit CentreViews(OnlineBankingType* data) : inbox(data), outbox(data) {}
  InboxView inbox;
  OutboxView outbox;
};

// The views follow the lists' counts whenever the lists were built.
void SyncViews(OnlineBankingType* data) {
  auto* views = static_cast<CentreViews*>(data->m_views.get());
  // Null until OLBInit has made the views. The lists themselves can be built without them.
  if (!views) return;
  views->inbox.SetRowCount(static_cast<int32_t>(data->m_inbox->Count()));
  views->outbox.SetRowCount(static_cast<int32_t>(data->m_outbox->Count()));
}

// Rebuilds go through this function and BuildInbox rather than straight to the list builders. If
// the list shrank from 5 items to 3 without SyncViews, the view would keep its count of 5 and show
// rows 3 and 4 without text.
void BuildOutbox(HWND form, OnlineBankingType* data) {
  OLBBuildOutboxList(form, data);
  SyncViews(data);
}

void BuildInbox(HWND form, OnlineBankingType* data) {
  OLBBuildInboxList(form, data);
  SyncViews(data);
}

// ---- the sinks ---------------------------------------------------------------------------------

// While a send works through the outbox its items must stay: a notice heard then marks the
// outbox for the rebuild after the send.
void RebuildOutbox(HWND form, OnlineBankingType* data) {
  // The flag is picked up by OLBSendAndReceive, which clears it before the send and looks at it
  // afterwards.
  if (data->m_sending)
    data->m_outboxStale = 1;
  else
    BuildOutbox(form, data);
}

class COLEMailHandler : public CNotify<CNotifyDataOLEMail> {
 public:
  explicit COLEMailHandler(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataOLEMail* notice) override {
    // The sink keeps only the form and asks for the data at each notice, so a notice that finds
    // the window without data is ignored instead of reaching a stale pointer.
    OnlineBankingType* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(m_form));
    if (data && notice && notice->GetKind() >= 0 && notice->GetKind() <= 2)
      RebuildOutbox(m_form, data);
  }

 private:
  HWND m_form;
};

class CEPmtHandler : public CNotify<CNotifyDataEPmt> {
 public:
  explicit CEPmtHandler(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataEPmt* notice) override {
    OnlineBankingType* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(m_form));
    // Other kinds of payment notice leave the outbox as it is.
    if (data && notice && notice->GetKind() == kEPmtChanged) RebuildOutbox(m_form, data);
  }

 private:
  HWND m_form;
};

// Follows changes of the account list. An added or changed account can alter which banks have
// online accounts, so the pick list is set up again from nothing, the bank shown before is looked
// up among the banks now there, and the resulting name is passed on for the update of the outbox.
// Notices about other lists, or of other kinds, are ignored.
class OLBEdListChanged : public CNotify<CNotifyDataEdListElement> {
 public:
  explicit OLBEdListChanged(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataEdListElement* notice) override {
    OnlineBankingType* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(m_form));
    if (!data || !notice || notice->GetListType() != kListAccounts ||
        (notice->GetKind() != kEdListAdded && notice->GetKind() != kEdListChanged))
      return;
    std::string remembered;
    if (data->m_bankContext) {
      // Copied into a string of its own, because the context that supplies the name is released on
      // the next line.
      remembered = data->m_bankContext->GetBankName();
      data->m_bankContext.reset();
    }
    // With no bank left to show, the window is aborted. The return matters: the steps below would
    // work on a window that is going away.
    if (!OLBInitBankPickList(m_form, data) || GetNumBanksWithOnlineAccnts(kServiceEither) == 0) {
      FormWinAbort(m_form);
      return;
    }
    char chosen[kBankNameSize] = {};
    // The first bank is the fallback. With banks A, B and C and B remembered, chosen starts as A
    // and the loop stops at n = 1 with B; if B has lost its online accounts, A stays.
    GetNthBankWithOnlineAccntsName(kServiceEither, 0, chosen, sizeof chosen);
    short banks = GetNumBanksWithOnlineAccnts(kServiceEither);
    for (short n = 0; !remembered.empty() && n < banks; ++n) {
      char name[kBankNameSize] = {};
      if (GetNthBankWithOnlineAccntsName(kServiceEither, n, name, sizeof name) &&
          remembered == name) {
        Util::CopyToField(chosen, name);
        break;
      }
    }
    PostOutboxUpdate(chosen, data, m_form);
  }

 private:
  HWND m_form;
};

// ---- set-up --------------------------------------------------------------------------------

bool LocalFileAllowed() {
  // Room for one character and the terminator, as only the first character counts. A missing entry
  // reads as "N", and a lower-case "y" does not allow the local file either.
  char value[2] = {};
  _UtilGetPrivateProfileString("Online", "AllowLocalFile", "N", value, sizeof value,
                               GetLXDataIniFileName());
  return value[0] == 'Y';
}

// ---- closing -------------------------------------------------------------------------------

void OnClose(OnlineBankingType* data, const char* bank) {
  // Without a bank context the caller has no bank name to give, only an empty one, so the
  // migration alert is looked for only when there is a context.
  if (data && data->m_bankContext) {
    OLBMigrationAlert* alert = FindMigrationAlert(GetPersistantID(bank));
    if (alert && !alert->IsProcessed()) {
      alert->Display(reinterpret_cast<int64_t>(data));
      // An alert that Display leaves unresolved stays stored and can be shown again at a later
      // close.
      if (alert->IsResolved()) alert->DeleteFromDB();
    }
  }
  // The question is asked in multi-user mode only. The answer 1 posts the release, which runs
  // later as a message of its own and not inside the closing handler.
  if (MultiUserMode() &&
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions, kTitleRelease,
                                         kTextRelease, 1, false) == 1)
    new LXOLDelayedExclusiveLockReleaseHandler();  // posted by its construction
}

void PickBank(HWND form, OnlineBankingType* data, const char* bank) {
  uint32_t bid = GetPersistantID(bank);
  // A bank without an id is warned about and is not stored as the last bank used, so the
  // preference keeps its earlier value.
  if (bid == 0) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnUnknownBank);
  } else if (CDynamicPrefs* prefs = GetPDynPrefs()) {
    prefs->SetLastOnlineBank(bid);
  }
  // The context and the current bank id are both set before the rebuilds, because the list
  // builders are given only the form and the data, not the bank's name. The context must exist;
  // the form procedure checks that before it calls here.
  data->m_bankContext->SetBankName(bank);
  LXOnlineBanking::SetBID(bid);
  BuildOutbox(form, data);
  BuildInbox(form, data);
  ShowLogo(form, bid);
  SetSendText(form);
}

void DeleteChecked(HWND form, OnlineBankingType* data) {
  bool deleted = false;
  for (size_t i = 0; i < data->m_inbox->Count(); ++i) {
    auto* item = static_cast<InboxListItem*>(data->m_inbox->At(i));
    if (item && item->GetItemKind() == InboxListItem::kInboxAlert && item->m_ticked) {
      item->Delete();
      deleted = true;
    }
  }
  // The rebuild waits for the end of the loop, since it would renumber m_inbox under the running
  // index. It also happens once, however many alerts were ticked, and not at all when none was.
  if (deleted) BuildInbox(form, data);
}

// Carries out one button. The bank is the name shown when the event arrived, and ctrl matters to
// the contact button alone. Edits and deletions are followed by a rebuild of their list, so the
// item pointer must not be used after it.
void OnButton(HWND form, OnlineBankingType* data, int32_t object, char* bank, bool ctrl) {
  switch (object) {
    case kFormObjOK:
      RecoverIfNeeded(bank);
      break;
    case kCentreObjSend:
      OLBSendAndReceive(form, data, bank);
      break;
    case kCentreObjEdit:
      if (OutboxListItem* item = OutboxAt(data, data->m_selectedOutboxRow)) {
        if (RecoverIfNeeded(bank) != 2) {
          item->Edit(bank);
          BuildOutbox(form, data);
        }
      }
      break;
    case kCentreObjDeleteOutbox:
      if (OutboxListItem* item = OutboxAt(data, data->m_selectedOutboxRow)) {
        // Stricter than the edit above: deleting needs a recovery result of exactly 0, while
        // editing is refused only for 2. A result of 1 therefore lets an edit through but stops a
        // deletion.
        if (RecoverIfNeeded(bank) == 0) {
          item->Delete();
          BuildOutbox(form, data);
        }
      }
      break;
    case kCentreObjView:
      OLBViewInboxItem(form, data, bank);
      if (data->m_inboxChanged) BuildInbox(form, data);
      break;
    case kCentreObjDeleteInbox:
      if (InboxListItem* item = InboxAt(data, data->m_selectedInboxRow)) {
        item->Delete();
        BuildInbox(form, data);
      }
      break;
    case kCentreObjDeleteChecked:
      DeleteChecked(form, data);
      break;
    case kCentreObjLocalFile:
      // The request has to be set before the send starts, or the session would begin as an
      // ordinary one. OLBInit hides this button unless the ini file allows local files.
      if (LXBOnlineManager* manager = ModuleOnlineManager().get())
        manager->SetLocalSessionRequest(1);
      OLBSendAndReceive(form, data, bank);
      break;
    case kCentreObjContactInfo:
      // With Ctrl held the same button rebuilds a missing root certificate file instead of showing
      // the contacts.
      if (!ctrl)
        OLBShowContactInfo(bank);
      else
        RebuildMissingRootCertFile();
      break;
    case kCentreObjPaymentInfo:
      // The kind is tested before the cast, because the selected row may hold any kind of item.
      // Whether the statement has closing information is not asked here;
      // OLBUpdatePaymentInfoButton enables the button only when it has.
      if (InboxListItem* item = InboxAt(data, data->m_selectedInboxRow);
          item && item->GetItemKind() == InboxListItem::kInboxCreditCardStatement)
        static_cast<CreditCardStmtInboxListItem*>(item)->MakePayment();
      break;
    default:
      break;
  }
}

}  // namespace

DelayedOLWarnMsg::DelayedOLWarnMsg(short entry) : AppMsg(nullptr), m_entry(entry) {}

// Runs when the host processes the message. Only the entry number was stored, so the text is
// looked up at this point.
void DelayedOLWarnMsg::ProcessMsg() {
  WarnMsgO(GetOnlineInstance(), StringList::kWarnings, m_entry);
}

// ---- set-up and the chosen bank ----------------------------------------------------------------

void OLBInit(HWND form) {
  OnlineBankingType* data = DataOf(form);
  if (!data) return;
  FormObjSendMessage(FormWinGetObjHandle(form, kCentreObjInboxHeading), kObjMsgSetFont,
                     reinterpret_cast<intptr_t>(GetTollaFontBold()));
  FormObjSendMessage(FormWinGetObjHandle(form, kCentreObjOutboxHeading), kObjMsgSetFont,
                     reinterpret_cast<intptr_t>(GetTollaFontBold()));
  auto views = std::make_shared<CentreViews>(data);
  views->inbox.SetFormObj(form, kCentreObjInbox, GetOnlineInstance(), kInboxColumns);
  views->outbox.SetFormObj(form, kCentreObjOutbox, GetOnlineInstance(), kOutboxColumns);
  // Stored before the lists are built below, so that the first SyncViews already finds the views
  // and can set their row counts.
  data->m_views = views;
  if (OLBInitBankPickList(form, data)) {
    if (!LocalFileAllowed()) FormMgrHideObj(form, kCentreObjLocalFile);
    // Comes before BuildInbox, so that alerts kept from earlier sessions are loaded by the time
    // the inbox is put together.
    if (LXBOnlineManager* manager = ModuleOnlineManager().get()) manager->LoadStoredAlerts();
    char bank[kBankNameSize] = {};
    OLBSelectedBankName(data, bank);
    ShowLogo(form, GetPersistantID(bank));
    BuildOutbox(form, data);
    BuildInbox(form, data);
    // The button for ticked alerts is kept only for banks the cache knows as OFX.
    if (!EBCache::IsBankOFX(bank)) FormMgrHideObj(form, kCentreObjDeleteChecked);
  } else {
    FormMgrHideObj(form, kCentreObjLocalFile);
    // Without a bank the pick list shows a single "(none)" entry. The new list is handed to the
    // form once it has its entry; if the entry cannot be added, it is deleted here, as nobody else
    // holds it.
    if (PickListHandle none = PickListNew()) {
      if (PickListAddItem(none, 0, "(none)")) {
        FormMgrSetObjPickListHandle(form, kCentreObjBankPickList, none);
      } else {
        PickListDelete(none);
      }
    }
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnNoOnlineAccounts);
  }
  // From here on the steps run with or without a bank: the profile is updated if banking is not
  // yet on in it, and the cached figures and the text of the send button are refreshed.
  COnlineProfile* profile = COnlineProfile::GetOnlineProfile();
  if (profile && !profile->GetOnlineServiceStatus("_BANKING")) profile->UpdateOnlineProfile();
  COnlineGVCache::UpdateOnlineStatementProfile();
  COnlineGVCache::UpdateTransactionsToSend(false, false);
  SetSendText(form);
}

void OLBFollowCurrentBank(HWND form, OnlineBankingType* data, bool force) {
  if (!data || !data->m_bankContext) return;
  uint32_t bid = LXOnlineBanking::GetBID();
  // An id the cache cannot name leaves the window on the bank it shows.
  const char* name = EBCache::MapBIDToBankName(bid);
  if (!name) return;
  // The window asks for this at every activation with force false. The comparison spares it a
  // rebuild of both lists when the bank has not changed.
  if (!force && std::strcmp(name, data->m_bankContext->GetBankName()) == 0) return;
  data->m_bankContext->SetBankName(name);
  OLBRefreshBankPickList(form, data);
  BuildInbox(form, data);
  BuildOutbox(form, data);
  ShowLogo(form, bid);
}

void OLBUpdatePaymentInfoButton(HWND form, OnlineBankingType* data) {
  // Missing data is turned into row -1, for which InboxAt returns null, so the button ends up
  // disabled without a separate branch.
  InboxListItem* item = InboxAt(data, data ? data->m_selectedInboxRow : -1);
  if (item && item->GetItemKind() == InboxListItem::kInboxCreditCardStatement &&
      static_cast<CreditCardStmtInboxListItem*>(item)->HasClosingInfo()) {
    FormMgrEnableObj(form, kCentreObjPaymentInfo);
  } else {
    FormMgrDisableObj(form, kCentreObjPaymentInfo);
  }
}

void OLBViewInboxItem(HWND /*form*/, OnlineBankingType* data, char* bank) {
  if (!data) return;
  // A row left over from a longer list falls back to the first: row 4 with 3 items becomes 0. With
  // an empty inbox the row is 0 as well, and InboxAt then returns null.
  if (data->m_selectedInboxRow >= static_cast<int16_t>(data->m_inbox->Count()))
    data->m_selectedInboxRow = 0;
  InboxListItem* item = InboxAt(data, data->m_selectedInboxRow);
  if (!item) return;
  // View takes a plain integer whose meaning depends on the kind: statements and alerts get the
  // window data, mails get the bank's name. A new kind must join the group its View expects, as
  // the number itself does not tell them apart. Kinds not listed do nothing.
  switch (item->GetItemKind()) {
    case InboxListItem::kInboxStatement:
    case InboxListItem::kInboxAlert:
    case InboxListItem::kInboxCreditCardStatement:
      item->View(reinterpret_cast<int64_t>(data));
      break;
    case InboxListItem::kInboxHomeBankingMail:
    case InboxListItem::kInboxBroadcastMail:
    case InboxListItem::kInboxPaymentInquiryMail:
      item->View(reinterpret_cast<int64_t>(bank));
      break;
    default:
      break;
  }
}

// ---- sending and the bank's contacts ------------------------------------------------------

unsigned char OLBCheckAccountChangedToEWC(uint32_t bid) {
  void* library = LoadNetBridge();
  if (!library) return 0;
  using CheckFn = unsigned char (*)(uint32_t bid);
  auto check = reinterpret_cast<CheckFn>(
      Util::GetLibraryEntry(library, "CheckAndMsgIfAccountIsChangedtoEWC"));
  // The entry has to be called before the library is released below, since its address is good
  // only while the library is loaded. A result of 0 lets the send go on.
  unsigned char changed = check ? check(bid) : 0;
  Util::FreeCheckedLibrary(library);
  return changed;
}

void OLBSendAndReceive(HWND form, OnlineBankingType* data, const char* bank) {
  if (!data || !data->m_bankContext) return;
  uint32_t bid = EBCache::MapBankNameToBID(bank);
  // Both refusals stand before m_sending is set, so neither return can leave the window marked as
  // sending, which would hold back later outbox rebuilds.
  if (EBCache::IsAnyAcctExpWebConnectPreferred(bid)) {
    LXErrorMsgO(nullptr, LX_HERE, kExpWebConnectRefusal, false);
    return;
  }
  if (OLBCheckAccountChangedToEWC(bid)) return;
  data->m_bankContext->SetBankName(bank);
  // From here until the flag is cleared, the sinks only mark the outbox as stale. The send below
  // works on references to the list's own items, and a rebuild in the middle would take them away.
  data->m_sending = 1;
  data->m_outboxStale = 0;
  // Direct Connect needs both conditions: no account of the bank prefers Web Connect, and the
  // program is not in Web Connect mode. If either fails, the send goes through the bank's web
  // page.
  bool sent = !EBCache::IsAnyAcctWebConnectPreferred(bid) && !IsWebConnectMode()
                  ? DirectConnectController::GoOnline(*data->m_outbox, *data->m_bankContext)
                  : SendByWebConnect(*data->m_outbox, *data->m_bankContext);
  // A send in multi-user mode may have closed every window, this one too.
  if (!FormWinIsOpen(form)) return;
  // Touches data only now that the form is known to be open: the destroy event deletes the data,
  // so after a close the pointer would be dangling.
  data->m_sending = 0;
  if (sent) {
    BuildOutbox(form, data);
    BuildInbox(form, data);
    COnlineGVCache::UpdateTransactionsToSend(false, false);
  } else {
    // After a failed send the outbox is rebuilt only if a notice asked for it meanwhile. The inbox
    // is rebuilt in both cases.
    if (data->m_outboxStale) BuildOutbox(form, data);
    BuildInbox(form, data);
  }
}

void OLBShowContactInfo(const char* bank) {
  std::string fields[3];
  uint32_t bid = bank ? GetPersistantID(bank) : 0;
  if (bid != 0) {
    if (OEBrenBrandDetails* brand = OlBrandList::TheOlBrandList()->GetBrandDetails(bid)) {
      fields[0] = brand->GetCSPhone().substr(0, kContactSize - 1);
      fields[1] = brand->GetTSPhone().substr(0, kContactSize - 1);
      fields[2] = brand->GetURL().substr(0, kContactSize - 1);
    }
    for (std::string& field : fields)
      if (field.empty()) field = "<none>";
  }
  std::string format =
      GetIndString(GetOnlineInstance(), StringList::kAliases, kContactFormat).c_str();
  std::string text;
  const std::string* next[4] = {nullptr, &fields[0], &fields[1], &fields[2]};
  std::string name = bank ? bank : "";
  next[0] = &name;
  size_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Fills the placeholders by hand, in the order name, first phone, second phone, web address.
    // The format "%s: %s" would give the name and the first phone. The limit of 4 guards the
    // array, so a fifth "%s" stays as text, and inserted text is not scanned again, so a "%s"
    // inside a bank's name does no harm.
    if (format.compare(i, 2, "%s") == 0 && used < 4) {
      text += *next[used++];
      ++i;
    } else {
      text += format[i];
    }
  }
  LXInfoMsgO(nullptr, LX_HERE, text.c_str(), false);
}

// ---- the procedure -------------------------------------------------------------------------

long OLBFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::OLBFormProc", 0L, [&]() -> long {
    OnlineBankingType* data = DataOf(form);
    char bank[kBankNameSize] = {};
    // Without a context the name stays empty, and the handlers below receive an empty string
    // rather than null.
    if (data && data->m_bankContext) OLBSelectedBankName(data, bank);
    switch (event) {
      case kFormEventInit:
        if (data) data->m_form = form;
        OLBInit(form);
        // The sinks come after OLBInit, so no notice can start a rebuild while the window is still
        // being set up. The three are made and dropped together, which is why testing m_listSink
        // answers for all of them.
        if (data && !data->m_listSink) {
          data->m_listSink = std::make_unique<OLBEdListChanged>(form);
          data->m_emailSink = std::make_unique<COLEMailHandler>(form);
          data->m_paymentSink = std::make_unique<CEPmtHandler>(form);
        }
        return 0;
      case kCentreEventClose:
        OnClose(data, bank);
        return 0;
      case kFormEventButton:
        if (!data) return 0;
        if (object == kFormObjCancel) {
          // The close control takes the same path as the close event, so the migration alert and
          // the release question are not skipped.
          OnClose(data, bank);  // the close control
          return 0;
        }
        if (object >= kFormObjOK && object <= kCentreObjPaymentInfo)
          OnButton(form, data, object, bank, param != 0);
        return 0;
      case kFormEventValueChanged:
        if (!data) return 0;
        if (object == kCentreObjBankPickList && data->m_bankContext) PickBank(form, data, bank);
        if (object == kCentreObjInbox) OLBUpdatePaymentInfoButton(form, data);
        return 0;
      case kCentreEventRowCount:
        if (!data) return 0;
        if (object == kCentreObjInbox) return static_cast<long>(data->m_inbox->Count());
        if (object == kCentreObjOutbox) return static_cast<long>(data->m_outbox->Count());
        return 0;
      case kFormEventDestroy:
        if (data) {
          // The views go first because they point into the data. The sinks are owned by the data
          // and end with it.
          data->m_views.reset();
          delete data;
        }
        return 0;
      case kCentreEventDoubleClick:
        if (data && object == kCentreObjInbox) OnButton(form, data, kCentreObjView, bank, false);
        return 0;
      case kCentreEventActivate:
        // No test for null is needed here, as the function makes its own.
        OLBFollowCurrentBank(form, data, false);
        return 0;
      case kCentreEventReopenCommand:
        // The host's command that reopens the window; the host owns it.
        return g_olbcToolbarHandler ? reinterpret_cast<long>(g_olbcToolbarHandler->MakeCommand())
                                    : 0;
      case kCentreEventMakeSinks:
        // The test makes a repeated event harmless: a second set of sinks would replace the first
        // for no gain.
        if (data && !data->m_listSink) {
          data->m_listSink = std::make_unique<OLBEdListChanged>(form);
          data->m_emailSink = std::make_unique<COLEMailHandler>(form);
          data->m_paymentSink = std::make_unique<CEPmtHandler>(form);
        }
        return 0;
      case kCentreEventDeleteSinks:
        if (data) {
          // The window stays open without its sinks, so its lists no longer follow changes until
          // the event above makes them again.
          data->m_listSink.reset();
          data->m_emailSink.reset();
          data->m_paymentSink.reset();
        }
        return 0;
      default:
        return 0;
    }
  });
}
