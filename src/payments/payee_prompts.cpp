// What the host's forms and name list ask around online payees: making a name a valid online
// payee with the user's help, checking one and warning after the handler, rewriting or
// verifying one payee or the whole payee file, and the address, pending-payment and name-change
// questions of the payment forms.
#include "payments/payee_prompts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/locks.h"
#include "host/toollib/problems.h"
#include "host/toollib/strings.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/mail_records.h"

namespace {

constexpr short kEntrySetItUp = 1;
constexpr short kEntryInvalidTitle = 2;
constexpr short kEntryBillingAddress = 3;
constexpr short kYes = 1;
// With this code MakePayeeValid leaves out the collected problems and shows the check's own
// message alone.
constexpr unsigned short kCodeIncomplete = 44;
constexpr size_t kNPCNameLength = 32;

// Bits of a payment's electronic type. NoOnlinePendingForTarg tests the cancel bit first, so a
// type of 0x24, which has both, is reported as a pending cancel.
constexpr uint16_t kBitCancelPending = 0x04;
constexpr uint16_t kBitInquiryPending = 0x20;
constexpr short kEntryCancelPending = 47;
constexpr short kEntryInquiryPending = 45;
constexpr short kEntryInquiryMessagePending = 46;

// The payee file's check as the host's problem checkpoint reports it.
constexpr const char* kPayeeSource = "olpayee";
constexpr const char* kPayeeCheck = "VerifyOnlinePayeeCache";
constexpr const char* kOrphanPayee = "Orphan payee found in Online cache.";
constexpr const char* kNameMismatch = "Online Payee Name does not match actual payee name.";

std::string Entry(short list, short entry) { return OnlineEntry(list, entry); }

// Type 1 is a vendor and is checked as list 2, the same pair LXBAddOnlinePayee uses; other types
// are checked as list 1.
unsigned short ListKind(const CName& name) { return name.GetType() == 1 ? 2 : 1; }

// The processing centre's form of a text, cut to the record's name length.
std::string NPC(const std::string& text) {
  // One byte more than the 32 characters kept, for the terminator; the size passed on counts it.
  char out[kNPCNameLength + 1] = {};
  epSetNameNPC(out, text.c_str(), sizeof out);
  return out;
}

// The sizes are compared first, so the loop may index b with a's length. The casts are needed
// because tolower is undefined for negative char values.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Goes from the stored record to the check to the write, and stops at the first that settles the
// answer. Nothing is written unless the check has filled tag and the name's write lock is held.
unsigned char MakePayeeValid(HWND /*form*/, const CName& name, unsigned char interactive) {
  return Guarded(LX_HERE, "OLB::MakePayeeValid", static_cast<unsigned char>(0), [&] {
    PayeeTag scratch;
    if (!name.IsValid() || ReadPayeeEx(name, &scratch, 1)) return static_cast<unsigned char>(1);
    PayeeTag tag;
    char message[kPayeeMessageSize] = {};
    unsigned short code = 0;
    unsigned char valid = ValidateOnlinePayee(ListKind(name), name, &tag, message, &code);
    if (!valid) {
      if (!interactive) return static_cast<unsigned char>(0);
      std::string text;
      // Chooses the explanation by code. Code 3 puts the check's message before the collected
      // problems, code 44 leaves text empty so that the message alone is used below, and a code
      // such as 7 shows the problems, or the message when none were collected.
      if (code != kCodeIncomplete) {
        if (code == 3 || code == 4) text = message;
        text += CollectPayeeProblems(name).c_str();
      }
      if (text.empty()) text = message;
      text += Entry(StringList::kOnlinePayees, kEntrySetItUp);
      if (MessageContextContainer::YesNoMsgTextO(
              Entry(StringList::kOnlinePayees, kEntryInvalidTitle).c_str(), text.c_str(), kYes) ==
          kYes)
        OpenNameEditWindow(name.GetRecNum());
      // The answer is 0 even after a yes: the name is not checked again here, so the caller has to
      // ask once more when it has been corrected.
      return static_cast<unsigned char>(0);
    }
    // The name arrives const, so the write lock is taken through a second object of the same
    // record. It is held over the write and released before the result goes back.
    CName locked(name.GetRecNum());
    LockReturnInfoType lock;
    if (!locked.AcquireWriteLock(&lock)) {
      // A caller that is not interactive gets the same 0, without being told that a lock was the
      // reason.
      if (interactive) new DelayedNameInUseMsg(lock);  // the host's queue owns it
      return static_cast<unsigned char>(0);
    }
    unsigned char written = WriteOnlinePayee(name, tag, 0, 0, OEString());
    locked.ReleaseWriteLock();
    return written;
  });
}

// The check runs without a tag, so no payee record is built or written. A failing check that
// leaves the message empty gives 0 and no warning.
unsigned char OnlinePayeeIsValid(const CName& name) {
  return Guarded(LX_HERE, "OLB::OnlinePayeeIsValid", static_cast<unsigned char>(0), [&] {
    char message[kPayeeMessageSize] = {};
    unsigned char valid = ValidateOnlinePayee(ListKind(name), name, nullptr, message, nullptr);
    if (!valid && *message) new DelayedWarnMsg(message);  // the host's queue owns it
    return valid;
  });
}

bool UpdatePayee(const CName& name) {
  return Guarded(LX_HERE, "OLB::UpdatePayee", false, [&] {
    PayeeTag scratch;
    // Only a name that already has a payee record is brought up to date; this never makes a new
    // payee.
    if (!ReadPayeeEx(name, &scratch, 1)) return true;
    PayeeTag tag;
    // The new record is built from the name as it is now. When the check fails, the stored record
    // stays as it was.
    if (!ValidateOnlinePayee(ListKind(name), name, &tag, nullptr, nullptr)) return false;
    return WriteOnlinePayee(name, tag, 0, 0, OEString()) != 0;
  });
}

bool VerifyPayee(const CName& name, unsigned char fix) {
  return Guarded(LX_HERE, "OLB::VerifyPayee", true, [&] {
    PayeeTag stored;
    PayeeTag current;
    // The stored record is read and a fresh one is built from the name. If either cannot be had
    // there is nothing to compare, which counts as agreement.
    if (!ReadPayeeEx(name, &stored, 1) ||
        !ValidateOnlinePayee(ListKind(name), name, &current, nullptr, nullptr))
      return true;
    // Seven fields decide: two address lines, city, state, zip, account and phone. The payee's
    // name is not among them; VerifyOnlinePayeeCache is where that is compared.
    bool same = std::strcmp(stored.addr1, current.addr1) == 0 &&
                std::strcmp(stored.addr2, current.addr2) == 0 &&
                std::strcmp(stored.city, current.city) == 0 &&
                std::strcmp(stored.state, current.state) == 0 &&
                std::strcmp(stored.zip, current.zip) == 0 &&
                std::strcmp(stored.account, current.account) == 0 &&
                std::strcmp(stored.phone, current.phone) == 0;
    if (same) return true;
    if (fix && !WriteOnlinePayee(name, current, 0, 0, OEString()))
      LogError(LX_HERE, "OLB::Verify Online Payee: the payee record of name %d was not rewritten.",
               name.GetRecNum());
    // The name is the user's own; the record number says which one.
    LogProgress(LX_HERE,
                "OLB::Verify Online Payee: name %d has invalid or different payee information.",
                name.GetRecNum());
    // False also after a successful rewrite: the answer says what was found, not what is left.
    return false;
  });
}

// Takes each payee of the file through two tests: does its id still lead to a name, and does its
// standard name fit one of that name's spellings. A failure in one payee is logged and the walk
// goes on with the next.
unsigned char VerifyOnlinePayeeCache(unsigned char rebuild) {
  return Guarded(LX_HERE, "OLB::VerifyOnlinePayeeCache", static_cast<unsigned char>(0), [&] {
    PayeeWalk walk;
    // A payee file that cannot be opened gives 0, as does one in which no problem was found.
    if (!walk.IsOpen()) return static_cast<unsigned char>(0);
    bool problem = false;
    BpPayee payee;
    while (walk.Next(&payee)) {
      CName name(payee.GetPayeeId());
      if (!name.IsValid()) {
        problem = true;
        LogError(LX_HERE, "OLB::Orphan payee found in Online cache: payee %d.", payee.GetPayeeId());
        // Source, check, text and payee id are the same here as in the ProblemTextFixed call
        // below, so that the report and its repair name the same problem.
        ProblemCheckpoint::LogProblemText(kPayeeSource, kPayeeCheck, kOrphanPayee,
                                          payee.GetPayeeId());
        // The problem is reported as fixed only when the deletion answers 1. An orphan has no name
        // to build a new record from, so deleting is the whole repair.
        if (rebuild && DeletePayeeRecById(payee.GetPayeeId()) == 1) {
          LogProgress(LX_HERE, "OLB::Deleting orphan payee from Online cache: payee %d.",
                      payee.GetPayeeId());
          ProblemCheckpoint::ProblemTextFixed(kPayeeSource, kPayeeCheck, kOrphanPayee,
                                              payee.GetPayeeId());
        }
        continue;
      }
      const NameDetails& d = name.GetDetails();
      // The forms under which a name may have been recorded. First name Ann, middle name B and
      // last name Lee give "Ann B Lee" and "Lee, Ann B" as the last two.
      const std::string spellings[] = {name.GetName().c_str(),
                                       d.address[0],
                                       d.address[1],
                                       d.nameOnCheck,
                                       d.firstName + " " + d.middleName + " " + d.lastName,
                                       d.lastName + ", " + d.firstName + " " + d.middleName};
      bool matches = false;
      // First pass: each spelling is put into the processing centre's form, at most 32 characters,
      // before it is compared. Empty spellings are skipped, or an unfilled field would match a
      // payee with an empty standard name.
      for (const std::string& s : spellings)
        matches =
            matches || (!s.empty() && EqualIgnoringCase(payee.GetStandardName().c_str(), NPC(s)));
      // A payee written from the host's name keeps the name as typed.
      for (const std::string& s : spellings)
        matches = matches || (!s.empty() && EqualIgnoringCase(payee.GetStandardName().c_str(), s));
      if (matches) continue;
      problem = true;
      LogError(LX_HERE, "OLB::Online Payee Name of payee %d does not match actual payee name.",
               payee.GetPayeeId());
      ProblemCheckpoint::LogProblemText(kPayeeSource, kPayeeCheck, kNameMismatch,
                                        payee.GetPayeeId());
      if (!rebuild) continue;
      // The mismatched record is deleted before a new one is built. If the deletion fails, nothing
      // is written and the problem stays reported as not fixed.
      if (DeletePayeeRecById(payee.GetPayeeId()) != 1) {
        LogError(LX_HERE, "OLB::Deletion of Online Payee record for payee %d failed.",
                 payee.GetPayeeId());
        continue;
      }
      PayeeTag tag;
      char message[kPayeeMessageSize] = {};
      // The old record is gone by now, so a name that fails the check, or a write that fails
      // below, leaves the name without a payee record until it is set up again.
      if (!ValidateOnlinePayee(ListKind(name), name, &tag, message, nullptr)) {
        LogError(LX_HERE, "OLB::%s", message);
        continue;
      }
      if (!WriteOnlinePayee(name, tag, 0, 0, OEString())) {
        LogError(LX_HERE, "OLB::Online Payee Name of payee %d could not be recreated.",
                 payee.GetPayeeId());
        continue;
      }
      LogProgress(LX_HERE, "OLB::Online Payee record for payee %d deleted and recreated.",
                  payee.GetPayeeId());
      ProblemCheckpoint::ProblemTextFixed(kPayeeSource, kPayeeCheck, kNameMismatch,
                                          payee.GetPayeeId());
    }
    LogProgress(LX_HERE, rebuild ? "OLB::Completed rebuild of online banking alias data."
                                 : "OLB::Completed verification of online banking alias data.");
    // 1 means that a problem was met on the walk, also when rebuild has repaired every one of
    // them.
    return static_cast<unsigned char>(problem ? 1 : 0);
  });
}

unsigned char PayeeAddrIsKSV(const CName& name, PayeeTag* tag, unsigned char ask) {
  return Guarded(LX_HERE, "OLB::PayeeAddrIsKSV", static_cast<unsigned char>(0), [&] {
    PayeeTag scratch;
    if (!tag) {
      // Only the local pointer is turned to scratch. A tag handed in by the caller is used as it
      // stands and is not read again.
      tag = &scratch;
      ReadPayeeEx(name, tag, 0);
    }
    if (std::strcmp(tag->city, "Pay On-Line") != 0 || std::strcmp(tag->state, "IL") != 0)
      return static_cast<unsigned char>(0);
    if (ask) {
      std::string format = Entry(StringList::kOnlinePayees, kEntryBillingAddress);
      std::string text;
      // The name is put in by hand, not through a format call, so a percent sign in it does no
      // harm. In "Is %s right?" the mark is at 3: the text before it, the name and the text from 5
      // on are joined.
      size_t at = format.find("%s");
      text = at == std::string::npos
                 ? format
                 : format.substr(0, at) + name.GetName().c_str() + format.substr(at + 2);
      if (MessageContextContainer::YesNoMsgTextO(
              Entry(StringList::kOnlinePayees, kEntryInvalidTitle).c_str(), text.c_str(), kYes) ==
          kYes)
        OpenNameEditWindow(name.GetRecNum());
    }
    // Still 1 after the question, whatever the user answered: the tag that was tested has not
    // changed.
    return static_cast<unsigned char>(1);
  });
}

unsigned char IsPayeeStandardMerchant(const CName& name) {
  return Guarded(LX_HERE, "OLB::IsPayeeStandardMerchant", static_cast<unsigned char>(0), [&] {
    BpPayee payee;
    // A name for which no payee record is read also gives 0.
    if (GetPayeeById(name.GetRecNum(), &payee) != 1) return static_cast<unsigned char>(0);
    return static_cast<unsigned char>(payee.IsStandardMerchant() ? 1 : 0);
  });
}

// Looks at the payment's own type bits first and searches the bank's saved messages only when
// neither bit is set and the account is online. The first finding decides both the status and the
// warning.
int32_t NoOnlinePendingForTarg(uint32_t id, const CAccnt& account, unsigned char warn) {
  return Guarded(LX_HERE, "OLB::NoOnlinePendingForTarg", kNothingPending, [&] {
    uint16_t bits = VEBBillPay(nullptr).GetTxElectronicType(id);
    int32_t status = kNothingPending;
    short entry = 0;
    if (bits & kBitCancelPending) {
      status = kCancelPendingStatus;
      entry = kEntryCancelPending;
    } else if (bits & kBitInquiryPending) {
      status = kInquiryPendingStatus;
      entry = kEntryInquiryPending;
    } else if (account.IsValid() && account.GetOnlineEnabled()) {
      const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
      StoreCursor cursor;
      PIMailOutboxListItem item;
      // Without a bank name the search starts at 0 and the loop does not run. Otherwise it stops
      // at the first saved message whose payment has this register id.
      for (uint32_t found = bank ? ReadFirstPIMailForBank(cursor, bank, kMailSaved, &item) : 0;
           found != 0; found = ReadNextPIMailForBank(cursor, bank, kMailSaved, &item)) {
        if (item.m_payment.GetThisTarg() != id) continue;
        status = kInquiryMessagePendingStatus;
        entry = kEntryInquiryMessagePending;
        break;
      }
    }
    // An entry of 0 means nothing was found, so warn alone shows nothing.
    if (warn && entry) WarnMsgO(GetOnlineInstance(), StringList::kWarnings, entry);
    return status;
  });
}

// Compares the text that names the payee: the first address line for types other than 1, and for
// type 1 the print-as text, or the name itself where print-as is empty in both.
bool OnlinePayeeNameChanged(const CName* old, const CName& now) {
  return Guarded(LX_HERE, "OLB::OnlinePayeeNameChanged", false, [&] {
    if (!IsPayeeOnline(&now) || !old) return false;
    if (now.GetType() != 1) return old->GetAddrLine(0) != now.GetAddrLine(0);
    if (now.GetPrintAs().empty()) {
      // Removing a print-as text counts as a change without looking at the names, even if the text
      // was equal to the name.
      if (!old->GetPrintAs().empty()) return true;
      return std::string(old->GetName().c_str()) != now.GetName().c_str();
    }
    // Reached only when the name now is of type 1 and has a print-as text; an old type of 3 then
    // counts as unchanged.
    if (old->GetType() == 3) return false;
    return old->GetPrintAs() != now.GetPrintAs();
  });
}

// One difference is enough. Only the name comparison asks whether this is an online payee, so a
// changed address gives true for other names too, and a caller who cares has to test that itself.
bool OnlineUpdateNeeded(const CName& old, const CName& now) {
  return Guarded(LX_HERE, "OLB::OnlineUpdateNeeded", false, [&] {
    const NameDetails& a = old.GetDetails();
    const NameDetails& b = now.GetDetails();
    if (a.nameOnCheck != b.nameOnCheck || OnlinePayeeNameChanged(&old, now)) return true;
    for (int i = 0; i < 4; ++i)
      if (a.address[i] != b.address[i]) return true;
    return a.phone != b.phone || a.city != b.city || a.state != b.state || a.zip != b.zip ||
           a.country != b.country || a.accountNumber != b.accountNumber;
  });
}

// Only marks the cache as dirty; nothing is read again here.
void RefreshTanglePayeeCache() { VEBEPay::SetCacheDirty(); }

void BeautifyZip(char* zip) {
  // A null zip is left alone. The hyphen makes nine digits ten characters, which with the
  // terminator need the 11 bytes the header asks for.
  if (zip) olValidateNpcZip(zip, 1);
}

// Accepts every value; the argument is not looked at.
unsigned char ValidBillPayExtension(uint32_t /*unused*/) { return 1; }
