// The review tables of the interview. The tables work on the account list of
// the bank the interview's current subsection works on; each rejected edit shows its warning
// and puts the cell back from the account.
#include "setup/interview/interview_tables.h"

#include <cstring>
#include <new>
#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"

#include "accounts/enumeration.h"
#include "accounts/known_banks.h"
#include "accounts/number_validation.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "setup/interview/activation_interview.h"

namespace {

// Answers the messages of the two review tables and checks edits against the listed accounts. Each
// table procedure handles its own cell checks and passes the other messages in its range to
// CommonTableMessage, which counts, fetches, stores and allocates rows. The list is asked for
// again on each message, so nothing is kept between calls. An edit is compared with the stored
// record fetched from the list, not with the row on screen; a refusal refreshes the cell and
// returns 1.
constexpr short kColType = 1;
constexpr short kColNumber = 2;
constexpr short kColAccessOrRouting = 3;
constexpr short kColPayment = 4;

constexpr short kWarnPending = 40;
constexpr short kWarnNumberUsed = 17;
constexpr short kWarnBankAsCard = 18;
constexpr short kWarnCardType = 19;
constexpr short kWarnLiabilityType = 20;
constexpr short kWarnNoType = 50;
constexpr short kInfoDisabled = 9;
constexpr short kNameAccess = 10;
constexpr short kNamePayment = 11;

// The last two numbers of an entry are a field's offset and width in the row record, so they must
// follow the layout of OnlineAccntInfoTag: the number starts at 44 and takes 33 bytes, which puts
// the access flag at 77. An entry's position in the array is its column number, matching the kCol
// constants.
const TableColumnDesc kAccountColumns[] = {{kTableColumnText, 0, 0, 32},
                                           {kTableColumnPickList, 0, 42, 2},
                                           {kTableColumnText, 0, 44, 33},
                                           {kTableColumnCheck, 0, 77, 1},
                                           {kTableColumnCheck, 0, 78, 1}};
// Column 3 is the routing number here but the access check box in the other table, hence the
// double name of its constant.
const TableColumnDesc kBillPayColumns[] = {{kTableColumnText, 0, 0, 32},
                                           {kTableColumnPickList, 0, 42, 2},
                                           {kTableColumnText, 0, 44, 33},
                                           {kTableColumnText, 0, 32, 10}};

void Warn(short entry) {
  std::string text = ParamText(StringList::kInterviewWarnings, entry, nullptr);
  LXWarnMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
}

OnlineAccntInfoTag* Row(void* data) { return static_cast<OnlineAccntInfoTag*>(data); }

// Bounded by the field's size, so a field filled to its last byte without a NUL is still read
// within its limits.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// What both tables do alike; the review table's own messages come first.
int64_t CommonTableMessage(TollaTableTag* table, short message, intptr_t argument, void* data,
                           bool billPay) {
  COnlineBankAccnts* list = InterviewBankList();
  short row = TableGetCurrentRow(table);
  switch (message) {
    case kTableMsgRowCount:
      return list ? list->GetCount() : 0;
    case kTableMsgFetchRow:
      // In the fetch and store messages argument is a row index; it is range-checked at full width
      // before it is narrowed to short.
      if (list && argument >= 0 && argument < list->GetCount()) {
        list->GetNthAccntInfo(static_cast<short>(argument), Row(data));
        TableEnableColumn(table, 0, false);
        // The access and payment columns follow the services the bank offers. The bill-pay table
        // skips this because its column 3 is a routing number and it has no payment column.
        if (!billPay) {
          const char* bank = list->GetBankName();
          TableEnableColumn(table, kColAccessOrRouting, BankDoesService(bank, kLXBServiceBanking),
                            1, 1);
          TableEnableColumn(table, kColPayment, BankDoesService(bank, kLXBServiceBillPay), 1, 1);
        }
      }
      return 0;
    case kTableMsgStoreRow:
      if (list && argument >= 0 && argument < list->GetCount()) {
        // Must be built before the update: it reads the account's present number, which the update
        // then replaces with the row's version of at most 32 characters.
        WholeAccntNumber whole(*list, static_cast<short>(argument), *Row(data));
        list->UpdateNthAccntInfo(static_cast<short>(argument), Row(data));
        whole.Restore();
      }
      return 0;
    case kTableMsgCellChanged:
      if (!list) return 0;
      if (argument == kColType) return LXOLValidateTableTypeChange(table, list);
      if (argument == kColNumber) {
        // Numbers of OFX banks keep their dashes and spaces as typed. For other banks they are
        // stripped through a second buffer and copied back into the row.
        if (!EBCache::IsBankOFX(list->GetBankName())) {
          char kept[sizeof Row(data)->number];
          StripDashesAndSpaces(Row(data)->number, kept, sizeof kept);
          std::memcpy(Row(data)->number, kept, sizeof kept);
        }
        TableRefreshColumn(table, kColNumber);
      }
      return 0;
    case kTableMsgColumns:
      if (billPay)
        TableSetOffsets(table, kBillPayColumns, 4);
      else
        TableSetOffsets(table, kAccountColumns, 5);
      return 0;
    case kTableMsgAllocRow:
      // The row record made here is released by the delete under kTableMsgFreeRow, so the two must
      // stay a matching pair. A failed allocation answers 0 instead of throwing.
      return reinterpret_cast<intptr_t>(new (std::nothrow) OnlineAccntInfoTag{});
    case kTableMsgZeroRow:
      if (data) std::memset(data, 0, sizeof(OnlineAccntInfoTag));
      return billPay ? 0 : 1;
    case kTableMsgFreeRow:
      delete Row(data);
      return 1;
    default:
      (void)row;
      return 0;
  }
}

// A typed account number of the row: refused while the account has something to send, when
// the bank does not take it, or when another account has it with the type.
int64_t CheckNumber(TollaTableTag* table, COnlineBankAccnts& list, short row, const char* text,
                    const OnlineAccntInfoTag& stored) {
  // Pending items block a real change only; leaving the cell with the same number passes this test
  // and goes on to the next two.
  if (list.NthAccntHasPendingItems(row) && Field(stored.number, sizeof stored.number) != text) {
    Warn(kWarnPending);
    TableRefreshColumn(table, kColNumber);
    return 1;
  }
  // The stored payment flag goes along, so the number is judged by the services the account has
  // now.
  if (LXOLValidateAccountNum(text, list.GetBankName(), 1, stored.payment, nullptr) != 0) {
    TableRefreshColumn(table, kColNumber);
    return 1;
  }
  // Number and type are looked up together, so the type belongs to the test as much as the number
  // does.
  if (list.IsAccntNumberUsed(row, text, stored.onlineType)) {
    Warn(kWarnNumberUsed);
    TableRefreshColumn(table, kColNumber);
    return 1;
  }
  return 0;
}

}  // namespace

WholeAccntNumber::WholeAccntNumber(COnlineBankAccnts& list, short index,
                                   const OnlineAccntInfoTag& info)
    : m_list(list), m_index(index) {
  // With no account at the index m_whole stays empty, and Restore then does nothing.
  const CAccnt* account = list.GetNthAccnt(index);
  if (!account) return;
  Util::TString number = account->GetOnlineAccntNum();
  std::string whole = number.c_str();
  std::string held = Field(info.number, sizeof info.number);
  // Three conditions mark a cut number: the field is full, the account's number is longer, and it
  // begins with the field's text. A 36-character id whose first 32 characters fill the field is
  // kept for Restore; if the user typed another number, the prefix differs and the typed one
  // stands.
  if (held.size() == sizeof info.number - 1 && whole.size() > held.size() &&
      whole.compare(0, held.size(), held) == 0)
    m_whole = whole;
  // Both local copies hold the account number in the clear, so they are wiped here; the kept copy
  // is wiped by the destructor.
  WipeSensitiveBuffer(whole.data(), whole.size());
  WipeSensitiveBuffer(held.data(), held.size());
}

WholeAccntNumber::~WholeAccntNumber() { WipeSensitiveBuffer(m_whole.data(), m_whole.size()); }

// The account is looked up again by index, so the list must not be reordered between construction
// and this call. False also covers the ordinary case where nothing was cut.
bool WholeAccntNumber::Restore() {
  CAccnt* account = m_list.GetNthAccnt(m_index);
  if (m_whole.empty() || !account) return false;
  return account->SetOnlineAccntNum(m_whole.c_str()) == 0;
}

int64_t AccntInfoTableProc(TollaTableTag* table, short message, intptr_t argument, void* data) {
  return Guarded(LX_HERE, "OLB::AccntInfoTableProc", int64_t{0}, [&]() -> int64_t {
    if (message < 10 || message > 100) return 0;
    COnlineBankAccnts* list = InterviewBankList();
    short row = TableGetCurrentRow(table);
    if (message == kTableMsgCheckCell) {
      // The number is the one text column checked in this table; other columns are accepted here.
      if (!list || argument != kColNumber || row >= list->GetCount()) return 0;
      OnlineAccntInfoTag stored{};
      list->GetNthAccntInfo(row, &stored);
      return CheckNumber(table, *list, row, static_cast<const char*>(data), stored);
    }
    if (message == kTableMsgCheckToggled) {
      if (!list || row >= list->GetCount()) return 0;
      OnlineAccntInfoTag* shown = Row(data);
      OnlineAccntInfoTag stored{};
      list->GetNthAccntInfo(row, &stored);
      const char* bank = list->GetBankName();
      // Puts back both flags, not just the clicked one, because the service check below receives
      // pointers to both and may change either.
      auto restore = [&] {
        shown->access = stored.access;
        shown->payment = stored.payment;
        TableRefreshColumn(table, kColAccessOrRouting);
        TableRefreshColumn(table, kColPayment);
      };
      // Tested first, so an account with something to send keeps its services whatever the bank
      // allows.
      if (list->NthAccntHasPendingItems(row)) {
        Warn(kWarnPending);
        restore();
        return 1;
      }
      if (LXBValidateSvcsForAccntType(static_cast<LXBAccountType>(shown->onlineType),
                                      &shown->access, &shown->payment, bank) == 1) {
        restore();
        return 1;
      }
      // True when the bank has at least one account in service, or failing that when a listed
      // account shows its online tab; the loop stops at the first such account.
      bool online = GetNumAccntsForBank(kServiceEither, bank) >= 1;
      for (short i = 0; !online && i < list->GetCount(); ++i)
        online = list->GetNthAccnt(i)->GetShowOnlineTab();
      if (LXBGetNumAllAccntsForBank(bank) != 0 && online) {
        short name = 0;
        // Looks for a service going from on to off: stored access 1 with shown access 0 picks
        // entry 10 as the service's name. The message only informs, and the toggle goes on.
        if (stored.access && !shown->access)
          name = kNameAccess;
        else if (stored.payment && !shown->payment)
          name = kNamePayment;
        if (name) {
          Util::TString service =
              GetIndString(GetOnlineInstance(), StringList::kSignupQuestions, name);
          std::string text =
              ParamText(StringList::kSignupQuestions, kInfoDisabled, service.c_str());
          LXInfoMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
        }
      }
      // The update starts from the stored record and flips just the clicked flag, so other
      // differences in the shown row are not saved along with it. With access 1 and payment 0
      // stored, a click in column 4 saves access 1 and payment 1.
      if (argument == kColAccessOrRouting)
        stored.access = stored.access ? 0 : 1;
      else if (argument == kColPayment)
        stored.payment = stored.payment ? 0 : 1;
      // Switching payment on also needs an account number that passes the check with payment set.
      // If it fails, both copies go back to 0 and the code carries on, so the refresh shows the
      // box cleared.
      if (argument == kColPayment && stored.payment &&
          LXOLValidateAccountNum(shown->number, bank, 1, 1, nullptr) != 0) {
        stored.payment = 0;
        shown->payment = 0;
      }
      // Needed although the number was not edited: stored carries the number cut to the field's
      // size, and writing it back would shorten a longer one.
      WholeAccntNumber whole(*list, row, stored);
      list->UpdateNthAccntInfo(row, &stored);
      whole.Restore();
      TableRefreshColumn(table, static_cast<short>(argument));
      return 0;
    }
    return CommonTableMessage(table, message, argument, data, false);
  });
}

int64_t KSVSummaryTableProc(TollaTableTag* table, short message, intptr_t argument, void* data) {
  return Guarded(LX_HERE, "OLB::KSVSummaryTableProc", int64_t{0}, [&]() -> int64_t {
    // Toggle messages are dropped here because this table has no check columns.
    if (message < 10 || message > 100 || message == kTableMsgCheckToggled) return 0;
    COnlineBankAccnts* list = InterviewBankList();
    short row = TableGetCurrentRow(table);
    if (message == kTableMsgCheckCell) {
      if (!list || row >= list->GetCount()) return 0;
      if (argument != kColNumber && argument != kColAccessOrRouting) return 0;
      const char* text = static_cast<const char*>(data);
      OnlineAccntInfoTag stored{};
      list->GetNthAccntInfo(row, &stored);
      if (argument == kColAccessOrRouting) {
        // The comparison is with the stored routing number, so an unchanged cell passes even with
        // items pending, but it still has to pass the routing check below.
        bool changed = Field(stored.routing, sizeof stored.routing) != text;
        if (list->NthAccntHasPendingItems(row) && changed) {
          Warn(kWarnPending);
          TableRefreshColumn(table, kColAccessOrRouting);
          return 1;
        }
        if (LXOLValidateRoutingNum(text, 1, list->GetBankName()) != 0) {
          TableRefreshColumn(table, kColAccessOrRouting);
          return 1;
        }
        return 0;
      }
      return CheckNumber(table, *list, row, text, stored);
    }
    return CommonTableMessage(table, message, argument, data, true);
  });
}

// Runs once the new type is already in the row record, which is why a rejection has to write the
// old values back.
int32_t LXOLValidateTableTypeChange(TollaTableTag* table, COnlineBankAccnts* list) {
  return Guarded(LX_HERE, "OLB::LXOLValidateTableTypeChange", int32_t{1}, [&]() -> int32_t {
    OnlineAccntInfoTag* shown = Row(TableGetRowRecord(table));
    short row = TableGetCurrentRow(table);
    if (!shown || !list) return 1;
    OnlineAccntInfoTag stored{};
    // For a row outside the list stored stays all zero, and the tests that need an account are
    // skipped.
    bool listed = row >= 0 && row < list->GetCount();
    if (listed) list->GetNthAccntInfo(row, &stored);
    // Warning 0 rejects without a message from here. The two service flags are put back with the
    // type, since the last check may have changed them.
    auto reject = [&](short warning) {
      if (warning) Warn(warning);
      shown->onlineType = stored.onlineType;
      shown->access = stored.access;
      shown->payment = stored.payment;
      TableRefreshColumn(table, kColType);
      return int32_t{1};
    };
    short type = shown->onlineType;
    if (listed && list->NthAccntHasPendingItems(row)) return reject(kWarnPending);
    if (type == kNoOnlineAccntType) return reject(kWarnNoType);
    if (listed) {
      short hostType = list->GetNthAccnt(row)->GetType();
      // The account's own type limits the online type: a bank account cannot become a credit card,
      // a credit card account must stay one, and an other-current-liability account must be a line
      // of credit. Other account types are not restricted here.
      if (hostType == kAccntTypeBank && type == kLXBCreditCard) return reject(kWarnBankAsCard);
      if (hostType == kAccntTypeCreditCard && type != kLXBCreditCard) return reject(kWarnCardType);
      if (hostType == kAccntTypeOtherCurrentLiability && type != kLXBLineOfCredit)
        return reject(kWarnLiabilityType);
    }
    // The number is unchanged, but the new type may make the pair collide with another account's,
    // so the duplicate test is repeated with it.
    if (list->IsAccntNumberUsed(row, stored.number, type)) return reject(kWarnNumberUsed);
    if (LXBValidateAccntTypeForSvcs(static_cast<LXBAccountType>(type), &shown->access,
                                    &shown->payment, list->GetBankName()) == 1)
      return reject(0);
    return int32_t{0};
  });
}
