// The classic centre's lists. Its parts, in order:
//   the bank pick list      OLBMakeBankPickList, OLBInitBankPickList, OLBRefreshBankPickList
//   the inbox               statements, received messages and the bank's alerts
//   the outbox              statement requests, the live payment and transfer lists, saved
//                           messages, stop payments and inquiries
//   the list procedures     what the live lists do when the register changes
//   entries of the lists    finding, removing and freeing items
#include "centre/center_lists.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/locks.h"
#include "host/toollib/memory_failures.h"
#include "host/toollib/progress.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "centre/center_state.h"
#include "centre/inbox_items.h"
#include "connect/online_manager.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/bank_internals.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_list.h"
#include "setup/interview/usage_metrics.h"

namespace {

constexpr size_t kBankNameSize = 64;
constexpr LONG kNoteItemsLocked = 20;
constexpr int kKindInUse = 0;
constexpr int32_t kSelectorStopPayments = 2;
constexpr uint32_t kOptionStopPayments = 0x1;
constexpr int64_t kStopPaymentListKind = 9;
constexpr int32_t kFirstListCode = 257;
constexpr int32_t kLastListCode = 270;

// The item lists hold plain void pointers, so each item is added together with a deleter that
// restores its base type; deleting through void* would not run the destructor.
void DeleteOutboxItem(void* item) { delete static_cast<OutboxListItem*>(item); }
void DeleteInboxItem(void* item) { delete static_cast<InboxListItem*>(item); }

OutboxListItem* OutboxAt(const OnlineBankingType* data, size_t row) {
  return static_cast<OutboxListItem*>(data->m_outbox->At(row));
}

// The window data of the payment and transfer lists, through the window's form.
OnlineBankingType* DataOfList(TxListTag* list) {
  // Valid only for lists created with the form as their reference value, as the payment and
  // transfer lists are. The stop-payment list is given the window data itself and must not come
  // through here.
  auto form = static_cast<HWND>(TxListGetRefCon(list));
  return form ? static_cast<OnlineBankingType*>(FormWinGetDataHandle(form)) : nullptr;
}

// Ticks an item whose lock is free; a locked one stays unticked and is told of once.
void AppendLocked(OnlineBankingType* data, OutboxListItem* item) {
  LockReturnInfoType result;
  if (item->AcquireLock(&result)) {
    item->ToggleSelected();
  } else {
    // Only a flag is set, so three locked items still lead to one note, which OLBBuildOutboxList
    // shows once everything is listed. The locked item itself is added below like the others.
    data->m_lockedItems = 1;
  }
  data->m_outbox->Add(item, DeleteOutboxItem);
}

// The online-banking accounts of the bank that the centre lists (valid, not deleted, online).
template <class Visit>
void ForEachBankingAccount(char* bank, Visit&& visit) {
  // The count is read once, before the first visit, so a visitor must not add or remove accounts
  // of the bank. Accounts that fail the test are skipped without ending the walk.
  short count = GetNumAccntsForBank(kServiceBanking, bank);
  for (short n = 0; n < count; ++n) {
    CAccnt account;
    GetNthBOLAccntForBank(account, static_cast<unsigned short>(n), bank);
    if (account.IsValid() && !account.GetDeleted() && account.GetOnlineEnabled(false))
      visit(account);
  }
}

// The criteria fields the centre's lists read (the host's list engine fetches them).
int64_t SetUpCriteria(int32_t code, void* message) {
  auto* criteria = static_cast<TCritType*>(message);
  if (!criteria) return 0;
  if (code == kTxListSetUp) {
    SetTargetFetchNeedsForItemInTxListType(criteria);
    criteria->SetFetch(kFetchOnlineState | kFetchOnlineFlags | kFetchOtherAccount);
  } else {
    criteria->SetFetch(kFetchClearedState);
  }
  return 0;
}

// Steps 2 to 4 of a refresh: the wanted bank, the list made for it, the selected bank's BID.
PickListHandle MakeListForChosenBank(OnlineBankingType* data) {
  char wanted[kBankNameSize + 1] = {};
  // The shared BID goes first. When it is 0 or no longer maps to a name, SelectCurrentOnlineBank
  // supplies the bank instead.
  uint32_t bid = LXOnlineBanking::GetBID();
  const char* named = bid ? EBCache::MapBIDToBankName(bid) : nullptr;
  if (named) {
    Util::CopyToField(wanted, named);
  } else {
    SelectCurrentOnlineBank(wanted, static_cast<short>(sizeof wanted));
  }
  data->m_bankContext->SetBankName(wanted);
  PickListHandle list = OLBMakeBankPickList(data, wanted);
  // The list may have settled on another bank than the wanted one, because an unknown name leaves
  // the selection at 0. If bank B was wanted but only A and C are enumerated, A becomes selected,
  // and both the bank context and the shared BID are moved to A so that all three agree.
  char selected[kBankNameSize] = {};
  if (OLBSelectedBankName(data, selected)) {
    uint32_t selectedBid = GetPersistantID(selected);
    if (selectedBid != LXOnlineBanking::GetBID()) {
      data->m_bankContext->SetBankName(selected);
      LXOnlineBanking::SetBID(selectedBid);
    }
  }
  return list;
}

}  // namespace

// ---- the bank pick list ----------------------------------------------------------------------

bool OLBSelectedBankName(const OnlineBankingType* data, char* name) {
  // Emptied first, so callers that ignore the result go on with an empty name and not with
  // leftover bytes. The buffer must hold at least 64 characters.
  name[0] = '\0';
  return data &&
         GetNthBankWithOnlineAccntsName(kServiceEither, static_cast<short>(data->m_selectedBank),
                                        name, static_cast<short>(kBankNameSize));
}

// Fills a new pick list and sets m_selectedBank as a side effect. The selection is the bank's
// index in the enumeration, not its position among the listed entries: with banks 0, 1 and 2 and
// bank 1 hidden, bank 2 is still selected as 2. The caller owns the returned list.
PickListHandle OLBMakeBankPickList(OnlineBankingType* data, const char* name) {
  PickListHandle list = PickListNew();
  if (!list) MemFailAbort();
  data->m_selectedBank = 0;
  short banks = GetNumBanksWithOnlineAccnts(kServiceEither);
  for (short n = 0; n < banks; ++n) {
    char bank[kBankNameSize] = {};
    if (!GetNthBankWithOnlineAccntsName(kServiceEither, n, bank, static_cast<short>(sizeof bank)))
      continue;
    uint32_t bid = GetPersistantID(bank);
    // A bank without a profile or with a hidden id fails an earlier part of the test and is just
    // left out. Only a failed add reaches the body, where the half-made list is deleted and null
    // tells the caller to keep what it had.
    if (LXBBankHasProfile(bid) && !LXKnownBidInfo::IsHiddenBID(bid) &&
        !PickListAddItem(list, n, bank)) {
      PickListDelete(list);
      return nullptr;
    }
    if (name && std::strcmp(bank, name) == 0) data->m_selectedBank = static_cast<uint16_t>(n);
  }
  return list;
}

// Builds the outbox of one bank on a form that has no event procedure; the inbox is not filled.
// The name does not choose the bank, it is only compared with the one the pick list settled on, so
// the shared BID has to point at that bank beforehand. The caller owns the returned data, to which
// the form holds a plain pointer.
std::unique_ptr<OnlineBankingType> OLBOpenBankOutbox(const char* bankName) {
  auto data = std::make_unique<OnlineBankingType>(false);
  HWND form = FormWinCreate(GetOnlineInstance(), kCentreForm, nullptr, nullptr, data.get(), nullptr,
                            false, nullptr);
  data->m_form = form;
  char shown[BankInternals::kBankNameSize] = {};
  // The order counts: the pick list's set-up determines the selection that OLBSelectedBankName
  // then reads.
  if (!form || !bankName || !OLBInitBankPickList(form, data.get()) ||
      !OLBSelectedBankName(data.get(), shown) || std::strcmp(shown, bankName) != 0) {
    // The form is closed while the data still exists, since the data is destroyed on return and
    // the form refers to it.
    if (form) FormWinClose(form);
    return nullptr;
  }
  OLBBuildOutboxList(form, data.get());
  return data;
}

unsigned char OLBInitBankPickList(HWND form, OnlineBankingType* data) {
  return Guarded(LX_HERE, "OLB::OLBInitBankPickList", static_cast<unsigned char>(0), [&] {
    if (!data || GetNumBanksWithOnlineAccnts(kServiceEither) == 0)
      return static_cast<unsigned char>(0);
    // An existing bank context means that the set-up was done, so a second call changes nothing
    // and reports success.
    if (data->m_bankContext) return static_cast<unsigned char>(1);
    // Must exist before the list is made, because MakeListForChosenBank writes the bank's name
    // into it.
    data->m_bankContext = std::make_unique<BankInternals>();
    PickListHandle list = MakeListForChosenBank(data);
    if (!list) {
      // Dropped again on failure; otherwise the next call would take the context for a finished
      // set-up and never attach a list.
      data->m_bankContext.reset();
      return static_cast<unsigned char>(0);
    }
    FormMgrSetObjPickListHandle(form, kCentreObjBankPickList, list);  // the object owns it
    return static_cast<unsigned char>(1);
  });
}

// The counterpart of OLBInitBankPickList for a centre already set up: without a bank context it
// refuses. If no new list can be made, the form keeps the pick list it has.
unsigned char OLBRefreshBankPickList(HWND form, OnlineBankingType* data) {
  return Guarded(LX_HERE, "OLB::OLBRefreshBankPickList", static_cast<unsigned char>(0), [&] {
    if (!data || GetNumBanksWithOnlineAccnts(kServiceEither) == 0 || !data->m_bankContext)
      return static_cast<unsigned char>(0);
    PickListHandle list = MakeListForChosenBank(data);
    if (!list) return static_cast<unsigned char>(0);
    FormMgrSetObjPickListHandle(form, kCentreObjBankPickList, list);
    return static_cast<unsigned char>(1);
  });
}

// ---- the inbox
// -----------------------------------------------------------------------------------

void OLBBuildInboxList(HWND form, OnlineBankingType* data) {
  GuardedVoid(LX_HERE, "OLB::OLBBuildInboxList", [&] {
    if (!data) return;
    // The inbox is rebuilt from nothing each time, so entries from an earlier build or another
    // bank cannot be doubled. Statements come first, then mail, then alerts.
    OLBFreeInboxList(data);
    char bank[kBankNameSize] = {};
    OLBSelectedBankName(data, bank);
    bool cardStatement = false;
    ForEachBankingAccount(bank, [&](const CAccnt& account) {
      if (!InboxShowsStatement(account, nullptr)) return;
      if (EBCache::IsAcctCreditCard(account.GetRecNum())) {
        data->m_inbox->Add(
            new CreditCardStmtInboxListItem(account, data->m_paymentDialogData.get()),
            DeleteInboxItem);
        cardStatement = true;
      } else {
        data->m_inbox->Add(new StmtInboxListItem(account), DeleteInboxItem);
      }
    });
    OLBAddInboxMail(data);
    uint32_t bid = GetPersistantID(bank);
    bool anyAlert = false;
    // The alerts live with the online manager; without one the inbox still shows its statements
    // and mail.
    if (LXBOnlineManager* manager = ModuleOnlineManager().get()) {
      OLBAlertList& alerts = manager->GetAlertList();
      anyAlert = alerts.Count() > 0;
      for (size_t i = 0; i < alerts.Count(); ++i) {
        OLBAlert* alert = alerts.At(i);
        if (!alert || alert->GetBankId() != bid) continue;
        // A migration alert may mean that the banks have changed, so the pick list is made anew,
        // even for a resolved alert. The refresh can move the selection, but bank and bid were
        // copied earlier, so the rest of this build keeps to the bank it began with.
        if (alert->GetKind() == OLBAlert::kAlertMigration)
          OLBRefreshBankPickList(data->m_form, data);
        if (!alert->IsResolved())
          data->m_inbox->Add(new OLBAlertInboxListItem(alert), DeleteInboxItem);
      }
    }
    // The count is narrowed to a signed type because the selected row may be -1, which would turn
    // into a huge number beside an unsigned count. With 3 rows, a selection of -1 or 4 becomes 0,
    // while 2 stays. In an empty inbox -1 stays -1.
    auto rows = static_cast<int16_t>(data->m_inbox->Count());
    if ((data->m_selectedInboxRow == -1 && rows > 0) || data->m_selectedInboxRow >= rows)
      data->m_selectedInboxRow = 0;
    if (EBCache::IsBankOFX(bank) && anyAlert) {
      FormMgrShowObj(form, kCentreObjDeleteChecked);
    } else {
      FormMgrHideObj(form, kCentreObjDeleteChecked);
    }
    data->m_inboxChanged = 0;
    FormMgrRefreshObj(form, kCentreObjInbox);
    if (!cardStatement) FormMgrDisableObj(form, kCentreObjPaymentInfo);
  });
}

void OLBAddInboxMail(OnlineBankingType* data) {
  char bank[kBankNameSize] = {};
  OLBSelectedBankName(data, bank);
  // One cursor serves the three reads in turn and is closed between them. In each read an id of 0
  // marks the end.
  StoreCursor cursor;
  for (uint32_t id = ReadFirstPIMailForBank(cursor, bank, kMailReceived, nullptr); id != 0;
       id = ReadNextPIMailForBank(cursor, bank, kMailReceived, nullptr))
    data->m_inbox->Add(new PIMailInboxListItem(id), DeleteInboxItem);
  cursor.Close();
  for (uint32_t id = ReadFirstHBMailForBank(cursor, bank, kMailReceived, nullptr); id != 0;
       id = ReadNextHBMailForBank(cursor, bank, kMailReceived, nullptr))
    data->m_inbox->Add(new HBMailInboxListItem(id), DeleteInboxItem);
  cursor.Close();
  // Broadcasts are read without a bank name, so the same ones appear whichever bank is selected.
  for (uint32_t id = ReadFirstBroadcastMail(cursor, nullptr); id != 0;
       id = ReadNextBroadcastMail(cursor, nullptr))
    data->m_inbox->Add(new BroadcastMailInboxListItem(id), DeleteInboxItem);
  cursor.Close();
}

// ---- the outbox
// ----------------------------------------------------------------------------------

void OLBBuildOutboxList(HWND form, OnlineBankingType* data) {
  GuardedVoid(LX_HERE, "OLB::OLBBuildOutboxList", [&] {
    if (!data) return;
    WaitCursor busy;
    // Empties the outbox and, before that, the bank context's references to its items. The lists
    // rebuilt below rely on this.
    OLBFreeOutboxList(data);
    data->m_lockedItems = 0;
    char bank[kBankNameSize] = {};
    OLBSelectedBankName(data, bank);
    uint32_t bid = GetPersistantID(bank);
    ForEachBankingAccount(bank, [&](const CAccnt& account) {
      // The service code for the usage metric adds up: 1 for banking plus 2 for bill payment. An
      // account with both gives 3, one with bill payment only gives 2, and one with neither gives
      // 0.
      uint32_t service = account.GetOnlineBanking() && account.GetOnlineBillPmt() ? 3
                         : account.GetOnlineBanking()                             ? 1
                         : account.GetOnlineBillPmt()                             ? 2
                                                                                  : 0;
      RecordOnlineAccountMetric(bid, account.GetOnlineAccntNum().c_str(),
                                account.GetOnlineRoutingNum().c_str(),
                                static_cast<uint32_t>(account.GetOnlineAccntType()), service);
      AppendLocked(data, new StmtOutboxListItem(account));
    });
    // The live lists of the bank's payments and transfers to send.
    auto remake = [&](TxListTag*& list, const TCritType* criteria, TxListProcPtr proc) {
      // The old list's items are removed before it is closed, since their ids are read from the
      // list itself. The list is then made again from its criteria; without criteria it stays
      // null. No item is added here: that is the work of the list procedure handed to
      // CreateTxList.
      if (list) {
        OLBRemoveItemsOfTxList(data, list);
        CloseTxList(list);
        list = nullptr;
      }
      TransactionManager::DisableLockAssertions();
      if (criteria) list = CreateTxList(criteria, proc, form, 0);
      TransactionManager::EnableLockAssertions();
    };
    remake(data->m_paymentList, data->m_paymentCriteria.get(), OLBPaymentListProc);
    remake(data->m_transferList, data->m_transferCriteria.get(), OLBTransferListProc);
    OLBAddOutboxMail(data);
    // Stop payments and inquiries of the bank's bill-pay accounts.
    CAccnt account;
    // Runs after the payment list is remade, so that OLBStopPaymentListProc can recognise payments
    // already in the outbox. Each bill-pay account gets a query of its own.
    for (short n = 0; GetNthOnlineAccnt(&account, bid, n, kServiceBillPay); ++n) {
      TCritType* criteria = GetTCrit();
      if (!criteria) {
        LogError(LX_HERE, "OLB::OLBBuildOutboxList: no memory for the stop payments of account %d",
                 static_cast<int>(account.GetRecNum()));
        // Running out of memory ends only this part: the accounts not yet queried are left out,
        // and the outbox gathered so far is still shown.
        break;
      }
      criteria->selector = kSelectorStopPayments;
      criteria->flags |= kTCritOnlineAny;
      criteria->search.account = account.GetRecNum();
      criteria->options |= kOptionStopPayments;
      // Used as a one-time query: the list procedure adds what it finds and the list is closed at
      // once, so it does not follow later register changes as the two live lists do. Its reference
      // value is the window data, not the form.
      TxListTag* list = CreateTxList(criteria, OLBStopPaymentListProc, data, kStopPaymentListKind);
      CloseTxList(list);
      FreeTCrit(criteria);
    }
    auto rows = static_cast<int16_t>(data->m_outbox->Count());
    // Unlike the inbox, an empty outbox always ends with no selection: row 5 becomes 0 when 3 rows
    // remain and -1 when none do.
    if (data->m_selectedOutboxRow == -1 || data->m_selectedOutboxRow >= rows)
      data->m_selectedOutboxRow = rows > 0 ? 0 : -1;
    FormMgrRefreshObj(form, kCentreObjOutbox);
    if (data->m_lockedItems) ShowOnlineMessage(kNoteItemsLocked, kKindInUse);
  });
}

void OLBAddOutboxMail(OnlineBankingType* data) {
  char bank[kBankNameSize] = {};
  OLBSelectedBankName(data, bank);
  // Messages take no lock: each is ticked as it is listed.
  ForEachSavedMailItem(bank, [&](std::unique_ptr<OutboxListItem> item) {
    data->m_outbox->Add(item.release(), DeleteOutboxItem);  // the list owns it from here
  });
}

// ---- the list procedures
// -------------------------------------------------------------------------

namespace {

// What an outbox list does with a register change reported to it: add, remove or update its
// item, then redraw the outbox. Each list answers the codes with its own values.
struct OutboxListActions {
  const char* where;
  void (*add)(OnlineBankingType*, const TargType&);
  void (*remove)(OnlineBankingType*, const TargType&);
  void (*update)(OnlineBankingType*, const TargType&);
  int64_t removed;  // the answer to 258 and 265
  int64_t updated;  // to 259
  int64_t changed;  // to 266
};

// The shared body of the two live lists' procedures. A reported change is turned into one call of
// the table's add, remove or update, after which the outbox is redrawn and the table's answer
// returned. Adding answers 0 for both lists. Codes it does not handle return before the redraw.
int64_t OutboxListProc(const OutboxListActions& actions, TxListTag* list, int32_t code,
                       void* message) {
  return Guarded(LX_HERE, actions.where, int64_t{0}, [&]() -> int64_t {
    if (code < kFirstListCode || code > kLastListCode) return 0;
    // Must come before the target is looked at: for these two codes the message is the criteria to
    // fill in, not a transaction.
    if (code == kTxListSetUp || code == kTxListSetUpMore) return SetUpCriteria(code, message);
    OnlineBankingType* data = DataOfList(list);
    const auto* target = static_cast<const TargType*>(message);
    if (!data || !target) return 0;
    HWND form = static_cast<HWND>(TxListGetRefCon(list));
    int64_t answer = 0;
    switch (code) {
      case 257:
      case 261:
      case 262:
        actions.add(data, *target);
        break;
      case 258:
      case 265:
        actions.remove(data, *target);
        answer = actions.removed;
        break;
      case 259:
      case 266:
        actions.update(data, *target);
        // The two codes share the update but not the answer. For payments 266 gives 1 and 259
        // gives 0; for transfers both give 1.
        answer = code == 266 ? actions.changed : actions.updated;
        break;
      default:
        return 0;
    }
    FormMgrRefreshObj(form, kCentreObjOutbox);
    return answer;
  });
}

}  // namespace

int64_t OLBPaymentListProc(TxListTag* list, int32_t code, void* message, int64_t /*extra*/) {
  // The table is static and constant, so it is built once and shared by all calls. Its update
  // entry can also add or drop a payment, as OLBUpdatePaymentItem decides.
  static const OutboxListActions kPayments{"OLB::OLBPaymentListProc",
                                           OLBAddBillPaymentItem,
                                           OLBRemoveItemOfTxn,
                                           OLBUpdatePaymentItem,
                                           0,
                                           0,
                                           1};
  return OutboxListProc(kPayments, list, code, message);
}

int64_t OLBTransferListProc(TxListTag* list, int32_t code, void* message, int64_t /*extra*/) {
  static const OutboxListActions kTransfers{"OLB::OLBTransferListProc",
                                            OLBAddTransferItems,
                                            [](OnlineBankingType* data, const TargType& target) {
                                              OLBRemoveItemByID(data, target.GetThisTarg());
                                            },
                                            OLBUpdateTransferItem,
                                            1,
                                            1,
                                            1};
  return OutboxListProc(kTransfers, list, code, message);
}

// Serves the one-time query of OLBBuildOutboxList. The transaction's id comes in the extra
// argument, and the message is read only while the criteria are set up. A payment is listed if a
// stop is pending for it or it is an inquiry, and it gets its lock like the other items.
int64_t OLBStopPaymentListProc(TxListTag* list, int32_t code, void* message, int64_t extra) {
  return Guarded(LX_HERE, "OLB::OLBStopPaymentListProc", int64_t{0}, [&]() -> int64_t {
    if (code == kTxListSetUp || code == kTxListSetUpMore) return SetUpCriteria(code, message);
    if (code != 260 && code != 261) return 0;
    auto* data = static_cast<OnlineBankingType*>(TxListGetRefCon(list));
    auto id = static_cast<uint32_t>(extra);
    if (!data || (!OnlinePayment::IsStopPaymentPending(id) && !OnlinePayment::IsPaymentInquiry(id)))
      return 0;
    // A payment the live payment list put in the outbox already is not listed twice.
    if (OLBFindOutboxItem(data, id, nullptr)) return 0;
    TargType target;
    // The full transaction is read only after the cheaper tests have passed; one that cannot be
    // read is left out.
    if (!ReadOutboxTarget(id, target)) return 0;
    AppendLocked(data, new BillPaymentOutboxListItem(target));
    return 0;
  });
}

// A payment is listed if its account belongs to the selected bank and it is still to be sent, has
// a stop pending or is an inquiry. The last two count whatever the online state is. Nothing here
// checks for an entry already present, so callers that may meet one must look first, as
// OLBUpdatePaymentItem does.
void OLBAddBillPaymentItem(OnlineBankingType* data, const TargType& target) {
  char bank[kBankNameSize] = {};
  OLBSelectedBankName(data, bank);
  uint32_t id = target.GetThisTarg();
  if (!IsAccntAtBank(bank, CAccnt(target.GetAccnt()))) return;
  if (!OnlinePayment::IsStopPaymentPending(id) && !OnlinePayment::IsPaymentInquiry(id) &&
      target.GetOnlineState() != kOnlineStateToSend)
    return;
  AppendLocked(data, new BillPaymentOutboxListItem(target));
}

// The transfer's account must be among the bank's listed online accounts; a transfer on any other
// account adds nothing.
void OLBAddTransferItems(OnlineBankingType* data, const TargType& target) {
  char bank[kBankNameSize] = {};
  OLBSelectedBankName(data, bank);
  ForEachBankingAccount(bank, [&](const CAccnt& account) {
    if (account.GetRecNum() == target.GetAccnt())
      AppendLocked(data, new XferOutboxListItem(target));
  });
}

// There are three outcomes: a payment not yet listed goes through the tests for adding, one still
// at the selected bank is read again in its row, and one whose account now belongs to another bank
// is taken out.
void OLBUpdatePaymentItem(OnlineBankingType* data, const TargType& target) {
  short row = -1;
  OutboxListItem* item = OLBFindOutboxItem(data, target.GetThisTarg(), &row);
  if (!item) {
    OLBAddBillPaymentItem(data, target);
    return;
  }
  char bank[kBankNameSize] = {};
  OLBSelectedBankName(data, bank);
  if (IsAccntAtBank(bank, CAccnt(target.GetAccnt()))) {
    item->ReadTransaction(target);
    return;
  }
  // The bank context holds pointers to outbox items, so it has to let go of this one before the
  // entry is deleted, or it would keep a dangling pointer.
  if (data->m_bankContext) data->m_bankContext->RemoveItem(item);
  OLBDeleteListEntry(data->m_outbox.get(), row);
}

// A transfer that is not in the outbox is ignored, where an unlisted payment would be tried as a
// new entry.
void OLBUpdateTransferItem(OnlineBankingType* data, const TargType& target) {
  if (OutboxListItem* item = OLBFindOutboxItem(data, target.GetThisTarg(), nullptr))
    item->ReadTransaction(target);
}

void OLBRemoveItemOfTxn(OnlineBankingType* data, const TargType& target) {
  OLBRemoveItemByID(data, target.GetThisTarg());
}

// An id that is not listed is quietly passed over, so a removal reported twice does no harm.
void OLBRemoveItemByID(OnlineBankingType* data, uint32_t id) {
  short row = -1;
  OutboxListItem* item = OLBFindOutboxItem(data, id, &row);
  if (!item) return;
  if (data->m_bankContext) data->m_bankContext->RemoveItem(item);
  OLBDeleteListEntry(data->m_outbox.get(), row);
}

void OLBRemoveItemsOfTxList(OnlineBankingType* data, TxListTag* list) {
  // The loop walks the transaction list and not the outbox, so deleting rows does not upset its
  // index. The bank context is not told of the deletions: OLBBuildOutboxList has cleared it
  // beforehand, and any other caller would have to do the same.
  for (int32_t i = 0; i < TxListGetCount(list); ++i) {
    short row = -1;
    if (OLBFindOutboxItem(data, TxListGetTarg(list, i), &row))
      OLBDeleteListEntry(data->m_outbox.get(), row);
  }
}

// ---- entries of the lists
// --------------------------------------------------------------------------

OutboxListItem* OLBFindOutboxItem(OnlineBankingType* data, uint32_t id, short* row) {
  // Set before the first return, so the caller's row is -1 on every kind of miss. A row that was
  // found holds only until the outbox next changes, because deleting an entry moves those after
  // it.
  if (row) *row = -1;
  if (!data || !data->m_outbox) return nullptr;
  for (size_t i = 0; i < data->m_outbox->Count(); ++i) {
    OutboxListItem* item = OutboxAt(data, i);
    if (item && item->GetID() == id) {
      if (row) *row = static_cast<short>(i);
      return item;
    }
  }
  return nullptr;
}

void OLBDeleteListEntry(OLBItemList* list, short row) {
  // A row of -1, as a failed search leaves it, is accepted and does nothing.
  if (list && row >= 0) list->RemoveAt(static_cast<size_t>(row));
}

void OLBFreeInboxList(OnlineBankingType* data) {
  if (data && data->m_inbox) data->m_inbox->Clear();
}

void OLBFreeOutboxList(OnlineBankingType* data) {
  if (!data || !data->m_outbox) return;
  // The bank context points at the outbox's items: they go first from there.
  if (data->m_bankContext) data->m_bankContext->ClearItems();
  data->m_outbox->Clear();
}

void RebuildOpenCentreInbox() {
  // Concerns the classic centre's window only. When it is not open there is nothing to do, since
  // its inbox is built from the stored data and not kept elsewhere.
  if (HWND centre = FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance()))
    if (auto* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(centre)))
      OLBBuildInboxList(centre, data);
}
