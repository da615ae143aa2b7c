// What the user sees and does when an alert is opened from an inbox: the explanation of a
// bank's new way of dating payments, the void of a payment whose status the bank changed, and
// the recording of a payee the bank added or changed (with the name picked in form 980).
#include <cstdio>
#include <initializer_list>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/txnlib.h"
#include "host/utilcore/diagnostics.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/alerts.h"
#include "payments/online_payee.h"

namespace {

// Shows an opened alert to the user and carries out what the user agrees to. Each Display builds
// its text and asks or informs; for payments and payees it then calls a Record method, whose
// answer 1 marks the alert resolved. The Record methods take a lock before changing anything and
// answer 0 when the user declines, a lock is refused or a write fails. A new payee first passes
// through the name form, which fills a CName owned by Display.
constexpr short kEntryPayeeTitle = 4;
constexpr short kEntryRecordPayee = 5;
constexpr short kEntryPayeeBusy = 6;
constexpr short kEntryAlreadyOnline = 70;
constexpr short kEntryStatusChangeTitle = 22;
constexpr short kEntryVoidMemo = 8;
constexpr int32_t kRecordFlags = 64233391;
// Either bit is enough: a type of 0x05 gives 0x04 and may be voided, while 0x03 gives 0 and is
// refused.
constexpr uint16_t kVoidableBits = 0x04 | 0x08;
constexpr short kYes = 1;

constexpr int32_t kPickNameForm = 980;
constexpr int32_t kPickNameText = 981;
constexpr int32_t kPickNameField = 982;

std::string Entry(short list, short entry) { return OnlineEntry(list, entry); }

// The entry with "%1" to "%8" replaced by the fields.
std::string WithFields(const std::string& format, const std::string (&fields)[8]) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // "%1" takes fields[0] and "%8" fields[7]; "%9", "%0" or a "%" at the end is copied as it
    // stands. The inserted text is not scanned again, so a payee name containing "%2" stays
    // intact.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '8') {
      out += fields[format[i + 1] - '1'];
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

void PostNameInUse(const LockReturnInfoType& lock) {
  new DelayedNameInUseMsg(lock);  // the host's message queue owns it once posted
}

// Both pointers lead to objects of Display's call, so the form must be finished before Display
// goes on.
struct PickNameData {
  CName* name;
  OLBPayeeAlert* alert;
};

// Form 980: the name the bank's new payee is to be recorded into; one that is an online payee
// already is refused.
long PickNameFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<PickNameData*>(FormProcGetDataHandle(form));
  if (!data) return 0;
  if (event == kFormEventInit) {
    std::string text =
        data->alert->GetText() + "\nYou must select a name to associate with this payee.";
    FormMgrSetObjTitle(form, kPickNameText, text.c_str());
    return 0;
  }
  // The OK object counts whether it arrives as a button event or as the form's OK event.
  bool ok = (event == kFormEventButton || event == kFormEventOK) && object == kFormObjOK;
  if (ok) {
    std::string typed = FormMgrGetObjTitle(form, kPickNameField);
    if (!data->name->StringToItem(typed.c_str())) return -1;
    // The CName is Display's own, so a refused choice is cleared there and does not linger while
    // the user picks again.
    if (IsPayeeOnline(data->name)) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kEntryAlreadyOnline);
      *data->name = CName();
      return -1;
    }
    return 0;
  }
  if (event == kFormEventButton && object == kFormObjCancel) return -2;
  return 0;
}

}  // namespace

void OLBGoodFundAlert::Display(int64_t /*context*/) {
  GuardedVoid(LX_HERE, "OLB::OLBGoodFundAlert::Display", [&] {
    const char* bank = EBCache::MapBIDToBankName(GetBankId());
    uint16_t code = GetChangeCode();
    if (bank && code >= 1 && code <= 6) {
      // The three texts are chosen independently by the code. Code 1 takes entries 94, 97 and 99;
      // code 3 takes 95, 98 and 100, with 102 added at the end; code 5 takes 93, 98 and 101. Entry
      // 96 follows in every case.
      const short first = code == 1 || code == 6 ? 94 : code == 2 || code == 3 ? 95 : 93;
      const short second = code == 1 || code == 6 ? 97 : 98;
      const short third = code <= 2 ? 99 : code <= 4 ? 100 : 101;
      std::string text = ReplaceEachS(Entry(StringList::kWarnings, first), {bank, bank}) + "\n\n" +
                         Entry(StringList::kWarnings, second) + "\n\n" +
                         Entry(StringList::kWarnings, third) + " " +
                         ReplaceEachS(Entry(StringList::kWarnings, 96), {bank});
      if (code == 2 || code == 3) text += Entry(StringList::kWarnings, 102) + "\n";
      MessageContextContainer::InfoMsgTextO(GetTitle().c_str(), text.c_str());
    }
    // The alert counts as shown even when the bank is unknown or the code lies outside 1 to 6 and
    // no message appeared. An alert without a record number has no record to update.
    SetShown(true);
    if (GetRecordNumber() != kNotStored) WriteToDB(GetRecordNumber());
  });
}

void OLBPmtModAlert::Display(int64_t /*context*/) {
  GuardedVoid(LX_HERE, "OLB::OLBPmtModAlert::Display", [&] {
    std::string text = GetText() + "\n\nDo you wish to record the status change?";
    if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                           kEntryStatusChangeTitle, text.c_str(), kYes,
                                           false) != kYes)
      return;
    // Any other answer leaves the alert unresolved, so it can be opened again.
    if (RecordStatusChange() == 1) SetResolved(true);
  });
}

int32_t OLBPmtModAlert::RecordStatusChange() {
  return Guarded(LX_HERE, "OLB::OLBPmtModAlert::RecordStatusChange", int32_t{0}, [&] {
    uint32_t id = GetTargetNumber();
    // Checked before anything is read or locked: a payment of another electronic type is left
    // untouched.
    if (!(VEBBillPay(nullptr).GetTxElectronicType(id) & kVoidableBits)) return int32_t{0};
    TargType target;
    if (!target.ReadThis(id)) return int32_t{0};
    CTransaction* trans =
        CTransaction::Create(target.GetMasterNum(), new TXNConfirm(), 1, 0, kRecordFlags);
    if (!trans) return int32_t{0};
    LockReturnInfoType lock;
    // A negative answer means the transaction could not be opened for editing. The user is told
    // only when someone else holds it; the transaction is released either way, as on every path
    // after Create.
    if (trans->BeginEdit(&lock) < 0) {
      if (lock.lockState == kLockStateInUse) PostNameInUse(lock);
      trans->Release();
      return int32_t{0};
    }
    trans->Clear();
    trans->SetStatus(kTransStatusVoid);
    trans->SetMemo(Entry(StringList::kUnsendablePayments, kEntryVoidMemo).c_str());
    // Resolved only when the voided payment was saved: a failed save keeps the alert.
    int32_t result = trans->Check() >= 0 && trans->Save() >= 0 ? 1 : 0;
    trans->EndEdit();
    trans->Release();
    return result;
  });
}

bool OLBPayeeAlert::GetPayeeRecord(BpPayee* payee) const {
  // An answer other than 1 from the cache means that payee holds nothing usable.
  return payee && VEBEPay::GetCache(GetPayeeId(), payee) == 1;
}

void OLBPayeeAlert::Display(int64_t /*context*/) {
  GuardedVoid(LX_HERE, "OLB::OLBPayeeAlert::Display", [&] {
    CName name;
    bool picked = false;
    if (GetIsModification()) {
      // For a changed payee the payee id is the record number of its name, because
      // RecordPayeeChange registers a new payee under that number.
      name = CName(GetPayeeId());
      MessageContextContainer::InfoMsgTextO(GetTitle().c_str(), GetText().c_str());
    } else {
      PickNameData data{&name, this};
      short button = 0;
      FormWinCreate(GetOnlineInstance(), kPickNameForm, PickNameFormProc, nullptr, &data, nullptr,
                    true, &button);
      picked = button == kFormObjOK;
    }
    // For a new payee the name counts only if the form was left with OK; a changed payee needs no
    // pick, but its name must still be valid.
    if ((picked || GetIsModification()) && name.IsValid() && RecordPayeeChange(name) == 1)
      SetResolved(true);
  });
}

uint16_t OLBPayeeAlert::RecordPayeeChange(CName& name) {
  return Guarded(LX_HERE, "OLB::OLBPayeeAlert::RecordPayeeChange", uint16_t{0}, [&] {
    BpPayee payee;
    if (!GetPayeeRecord(&payee)) {
      Util::GetOps().Verify(false, LX_HERE, "this->GetPayeeRecord(&payee)");
      return uint16_t{0};
    }
    std::string block = payee.GetAddress1().c_str();
    // Empty second and third lines are left out, so "12 Elm St", "" and "Floor 3" become two lines
    // without a gap.
    if (!payee.GetAddress2().IsEmpty()) block += std::string("\n") + payee.GetAddress2().c_str();
    if (!payee.GetAddress3().IsEmpty()) block += std::string("\n") + payee.GetAddress3().c_str();
    const std::string full = name.GetQualifiedName().c_str();
    // The order is fixed by the placeholders of the list entries: "%2" is the bank's payee name,
    // "%7" the account, and both "%1" and "%8" the name in the company file. Moving a field
    // changes the messages.
    const std::string fields[8] = {full,
                                   payee.GetName().c_str(),
                                   block,
                                   payee.GetCity().c_str(),
                                   payee.GetState().c_str(),
                                   payee.GetPostalCode().c_str(),
                                   payee.GetAddress().account.c_str(),
                                   full};
    // A changed payee with payments still queued to send is not touched; the alert stays as it
    // was, so the change can be recorded once they are gone.
    if (GetIsModification() && AnyPaymentsForPayee(name, kOLSendQueued)) {
      std::string text = WithFields(Entry(StringList::kOnlinePayees, kEntryPayeeBusy), fields);
      MessageContextContainer::InfoMsgTextO(
          Entry(StringList::kOnlinePayees, kEntryPayeeTitle).c_str(), text.c_str());
      return uint16_t{0};
    }
    std::string question = WithFields(Entry(StringList::kOnlinePayees, kEntryRecordPayee), fields);
    short answer =
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kOnlinePayees,
                                           kEntryPayeeTitle, question.c_str(), kYes, true);
    // Declining still answers 0, so Display does not mark the alert resolved.
    if (answer != kYes) {
      // The user declined the bank's change: the alert may now be deleted.
      if (GetIsModification()) SetRecorded(true);
      return uint16_t{0};
    }
    LockReturnInfoType lock;
    // Taken after the question, so the name is not locked while the user decides. It is held until
    // the company write has ended.
    if (!name.AcquireWriteLock(&lock)) {
      PostNameInUse(lock);
      return uint16_t{0};
    }
    const OEString user(GetUserId().c_str());
    CopyPayeeToName(GetBankId(), user, &name, &payee);
    PayeeTag record;
    // Runs after the bank's data has been copied into the name, since the record used below is
    // filled from that name.
    ValidateOnlinePayee(static_cast<unsigned short>(name.GetType() == 1 ? 2 : 1), name, &record,
                        nullptr, nullptr);
    // The name and its payee record are written together or not at all; an alert whose
    // payee could not be recorded stays to be recorded again.
    CompanyWriteScope write;
    bool ok = write.Began();
    bool written = ok && name.IsWriteLocked() && name.Save();
    // A new payee is moved from the bank's id to the number of the chosen name. With payee id 900
    // and name 42, the payee is added as 42 and 900 is then deleted if the cache still holds it.
    if (!GetIsModification() && written) {
      int32_t oldId = GetPayeeId();
      BpPayee registered = payee;
      registered.SetPayeeId(name.GetRecNum());
      registered.PrepareToModifyAll();
      registered.ClearSendStatus(GetBankId(), user);
      VEBEPay store;
      BpPayee old;
      ok = store.Add(registered) == 1;
      // When both numbers are equal the delete must be skipped, or it would remove the payee just
      // added.
      if (ok && oldId != name.GetRecNum() && VEBEPay::GetCache(oldId, &old) == 1)
        ok = store.Delete(oldId) == 1;
      PayeeFileScope payees;
      // With the payee file not open the extended address is skipped and ok stays as it was; an
      // open file that refuses the address fails the whole write. Each snprintf cuts a long value
      // to its field and keeps the terminator.
      if (ok && payees.IsOpen()) {
        EpExtendedPayeeAddr address;
        address.recordNumber = name.GetRecNum();
        std::snprintf(address.addr1, sizeof address.addr1, "%s", record.addr1);
        std::snprintf(address.addr2, sizeof address.addr2, "%s", record.addr2);
        std::snprintf(address.city, sizeof address.city, "%s", record.city);
        std::snprintf(address.state, sizeof address.state, "%s", record.state);
        std::snprintf(address.zip, sizeof address.zip, "%s", record.zip);
        std::snprintf(address.phone, sizeof address.phone, "%s", record.phone);
        ok = epSetExtendedPayeeAddrById(address) == 1;
      }
    } else if (ok) {
      ok = WriteOnlinePayee(name, record, 1, GetBankId(), user) != 0;
    }
    // The outcome counts only after End, which can itself fail; the alert is marked recorded after
    // that.
    ok = write.End(ok);
    name.ReleaseWriteLock();
    if (!ok) {
      LogError(LX_HERE, "OLB::The bank's payee could not be recorded for name %d.",
               name.GetRecNum());
      return uint16_t{0};
    }
    SetRecorded(true);
    return uint16_t{1};
  });
}
