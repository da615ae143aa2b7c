// The Enable Accounts subsection's pages. Map: the page-data dictionaries; the account rules
// (what the pages' checks refuse, without a form); the account loop (pages 1025-1029, the
// review pages 1043-1046, committing an account, a new host account); the subsection (the bank
// pages, conditions, control events, page data, resume).
#include "setup/interview/enable_accounts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"

#include "accounts/account_pick_lists.h"
#include "accounts/account_queries.h"
#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "accounts/number_validation.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/web_connect_controller.h"
#include "connect/web_connect_site.h"
#include "setup/interview/activation_interview.h"
#include "setup/interview/fi_selection.h"
#include "setup/interview/interview_tables.h"
#include "setup/interview/page_secrets.h"

// ---- the page-data dictionaries ---------------------------------------------------------------

namespace {

// The three dictionaries share one layout and differ in two kinds alone: the account record at 536
// and the amount at 49. An entry changed here changes them all. Offsets follow from the sizes: the
// amount takes 9 bytes from 49 to 58, the date 4 bytes to 62, the new account's name 32 bytes to
// 94, and so on.
#define LX_ACTIVATE_DICT(ACCOUNT_KIND, AMOUNT_KIND)                                            \
  {                                                                                            \
    {kIvDictUInt32, 0, 0}, {kIvDictInt16, 0, 8}, {kIvDictInt16, 0, 10}, {kIvDictInt16, 0, 12}, \
        {kIvDictChars, 32, 16}, {kIvDictByte, 0, 48}, {kIvDictVersion, 1, 0},                  \
        {ACCOUNT_KIND, 0, 536}, {AMOUNT_KIND, 0, 49}, {kIvDictDate, 0, 58},                    \
        {kIvDictChars, 32, 62}, {kIvDictChars, 10, 94}, {kIvDictInt16, 0, 104},                \
        {kIvDictChars, 33, 106}, {kIvDictByte, 0, 139}, {kIvDictByte, 0, 140},                 \
        {kIvDictVersion, 1, 0}, {kIvDictInt16, 0, 142}, {kIvDictInt16, 0, 904},                \
        {kIvDictInt16, 0, 906}, {kIvDictInt16, 0, 908}, {kIvDictInt16, 0, 910},                \
        {kIvDictUInt32, 0, 916}, {kIvDictVersion, 1, 0}, {kIvDictChars, 10, 920},              \
        {kIvDictChars, 33, 930}, {kIvDictInt16, 0, 964}, {kIvDictInt16, 0, 966},               \
        {kIvDictInt16, 0, 968}, {kIvDictInt16, 0, 970}, {                                      \
      kIvDictInt16, 0, 972                                                                     \
    }                                                                                          \
  }

}  // namespace

const IvDictEntry kActivateDictOldest[] = LX_ACTIVATE_DICT(kIvDictOldAccount, kIvDictOldAmount);
const IvDictEntry kActivateDictMiddle[] = LX_ACTIVATE_DICT(kIvDictAccount, kIvDictOldAmount);
// The current form, which SavePageData and RestorePageData use. It differs from the middle one by
// the kind of the amount, and from the oldest by the kind of the account record too.
const IvDictEntry kActivateDict[] = LX_ACTIVATE_DICT(kIvDictAccount, kIvDictAmount);
// One count serves the three tables, because they expand from the same macro and so have the same
// number of entries.
const size_t kActivateDictCount = std::size(kActivateDict);

#undef LX_ACTIVATE_DICT

namespace {

// Pages.
constexpr short kPageSelectAccount = 1025;
constexpr short kPageNewAccount = 1026;
constexpr short kPageBankAccountInfo = 1027;
constexpr short kPageOtherAccountInfo = 1028;
constexpr short kPageBillPayAccountInfo = 1029;
constexpr short kPageConfirm = 1035;
constexpr short kPageSelectBank = 1036;
constexpr short kPageLetter = 1037;
constexpr short kPageWaitLetter = 1038;
constexpr short kPageAddBank = 1040;
constexpr short kPageBankInfo = 1041;
constexpr short kPageCustomerId = 1042;
constexpr short kPageReview = 1043;
constexpr short kPageReviewLast = 1044;
constexpr short kPageReviewBillPay = 1045;
constexpr short kPageReviewBillPayLast = 1046;
constexpr short kPageFinished = 1047;
constexpr short kPageAnotherBank = 1048;
constexpr short kPageWebConnect = 1049;
constexpr short kPageCardReceived = 1083;
constexpr short kPageApplyForCard = 1084;
constexpr short kPageWaitCard = 1088;

// Conditions.
constexpr short kCondHasAccounts = 1056;
constexpr short kCondBankType = 1065;
constexpr short kCondBillPay = 1072;
constexpr short kCondNotBillPay = 1073;
constexpr short kCondNoBanks = 1078;
constexpr short kCondWebConnect = 1081;
constexpr short kCondOwnCard = 1086;
constexpr short kCondNoChoice = 1087;

// Radio values.
constexpr int16_t kNewAccount = 1057;
constexpr int16_t kNotOnList = 1052;

// Objects.
constexpr int32_t kObjAccountName = 1102;
constexpr int32_t kObjBankNameText = 1146;
constexpr int32_t kObjTypeName = 1148;
constexpr int32_t kObjTitle = 1175;
constexpr int32_t kObjGoOnline = 1173;
constexpr int32_t kObjAddBank = 1174;
constexpr int32_t kObjRouting = 1137;
constexpr int32_t kObjCustomerId = 1138;
constexpr int32_t kObjPicker = 1139;
constexpr int32_t kObjHostType = 1140;
constexpr int32_t kObjName = 1141;
constexpr int32_t kObjSubaccount = 1142;
constexpr int32_t kObjParent = 1143;
constexpr int32_t kObjOnlineType = 1147;
constexpr int32_t kObjNumber = 1149;
constexpr int32_t kObjAccess = 1150;
constexpr int32_t kObjPayment = 1151;
constexpr int32_t kObjAccountTable = 1152;
constexpr int32_t kObjBillPayTable = 1154;
constexpr int32_t kObjYes = 1157;
constexpr int32_t kObjNo = 1158;
constexpr int32_t kObjReviewText = 1164;
constexpr int32_t kObjSelectText = 1166;
constexpr int32_t kObjCongrats = 1168;
constexpr int32_t kObjCongratsBank = 1169;
constexpr int32_t kObjNotApplied = 1180;
constexpr int32_t kObjCardBanks = 1181;
constexpr int32_t kObjReceived = 1182;
constexpr int32_t kObjApplied = 1183;
constexpr int32_t kObjBankOfList = 1134;
constexpr int32_t kObjNotOnList = 1135;
constexpr int32_t kObjBankList = 1133;

using namespace ActivateWarning;

// Texts of list 103.
constexpr short kTextReviewFirst = 3;
constexpr short kTextReviewNext = 4;
constexpr short kTitleChangeId = 5;
constexpr short kTextChangeId = 6;
constexpr short kTitleAgreement = 7;
constexpr short kTextAgreement = 8;

// In-use messages of list 117.
constexpr LONG kInUseBank = 40;
constexpr LONG kInUseAccount = 41;

// Marks an online type that hasn't been picked yet. Zero can't stand for this, so clearing the
// account record must be followed by setting this value.
constexpr short kNoOnlineType = 6;
constexpr size_t kMaxInfoName = 31;

// Relies on the four review pages being numbered without a gap, 1043 to 1046.
bool IsReview(short page) { return page >= kPageReview && page <= kPageReviewBillPayLast; }

// The reference points into the page data itself, so a write through it is what the next save
// stores. It must not be kept after FreeHData.
OnlineAccntInfoTag& Info(void* data) {
  return *reinterpret_cast<OnlineAccntInfoTag*>(static_cast<unsigned char*>(data) + kActInfo);
}

std::string Cut(const std::string& text, size_t size) {
  return text.size() > size ? text.substr(0, size) : text;
}

// The field is cleared first, so that a short name leaves no tail of a longer one, and at most 31
// bytes are copied.
void SetInfoName(void* data, const std::string& name) {
  OnlineAccntInfoTag& info = Info(data);
  std::memset(info.name, 0, sizeof info.name);
  std::memcpy(info.name, name.data(), std::min(name.size(), kMaxInfoName));
}

EnableAccountsVerdict Refusal(short warning, int32_t object, std::vector<std::string> texts = {}) {
  return EnableAccountsVerdict{warning, object, std::move(texts), false};
}

// A number the bank of the list already has for another account of the type.
bool NumberUsed(const COnlineBankAccnts& list, short at, const std::string& number, short type) {
  return list.IsAccntNumberUsed(at, number.c_str(), type) != 0;
}

}  // namespace

// ---- the account rules -------------------------------------------------------------------------

short OnlineTypeFor(short hostType) {
  // A credit card and another current liability have one matching online type each. For the other
  // host types, a bank account among them, the result is kNoOnlineType and the user has to pick
  // one on the information page.
  if (hostType == kAccntTypeCreditCard) return kLXBCreditCard;
  if (hostType == kAccntTypeOtherCurrentLiability) return kLXBLineOfCredit;
  return kNoOnlineType;
}

// The two kinds of bank have different rules. An OFX bank takes up to 32 printable characters
// without blanks; an empty id passes here and is refused later by CheckBankInfo. Other banks take
// digits and dashes with exactly nine digits: "12-3456789" passes with ten characters and nine
// digits, while "12 3456789" fails at the blank.
bool CustomerIdValid(const std::string& id, bool ofx) {
  if (id.size() > 32) return false;
  size_t digits = 0;
  for (char c : id) {
    // The cast keeps characters above 0x7F from turning negative, which std::isdigit must not be
    // given.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E) return false;
    if (std::isdigit(u))
      ++digits;
    else if (!ofx && c != '-')
      return false;
  }
  return ofx || digits == 9;
}

// Trims blanks and tabs at both ends, and text made up of nothing else becomes empty. Blanks
// inside stay, and CustomerIdValid refuses them.
std::string NormalizedCustomerId(const std::string& id) {
  size_t b = id.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = id.find_last_not_of(" \t");
  return id.substr(b, e - b + 1);
}

// A subaccount takes the type of its parent. Without a parent, or with one that can't be read, the
// given type is kept, so the caller sees no conflict.
short SubaccountTypeOf(short type, bool subaccount, int32_t parent) {
  if (!subaccount || parent <= 0) return type;
  CAccnt parentAccount(parent);
  return parentAccount.IsValid() ? parentAccount.GetType() : type;
}

// The checks run from the account itself to its enrolment and then to the bank's services, and the
// first one that fails is reported. An account already in the list skips the two enrolment checks,
// since it would otherwise be found as a duplicate of itself.
EnableAccountsVerdict CheckPickedAccount(const CAccnt& picked, const COnlineBankAccnts& list,
                                         bool editingListed) {
  const char* bank = list.GetBankName();
  if (!picked.IsValid() || picked.GetDeleted()) return Refusal(kWarnNoAccount, kObjPicker);
  if (picked.IsSalesTaxAccount()) return Refusal(kWarnSalesTax, kObjPicker);
  if (!editingListed) {
    std::string name = picked.GetName().c_str();
    for (short i = 0; i < list.GetCount(); ++i) {
      CAccnt* listed = list.GetNthAccnt(i);
      if (listed && name == listed->GetName().c_str()) return Refusal(kWarnDesignated, kObjPicker);
    }
    LXBAccntTag record{};
    // Three things must hold together: the online record can be read, the account is enabled, and
    // its bank name differs. The comparison and the copy below are bounded by the field's size, so
    // a name that fills the field without a terminator is still handled.
    bool elsewhere = LXBReadAccount(picked, &record) && picked.GetOnlineEnabled() &&
                     std::strncmp(record.bankName, bank, sizeof record.bankName) != 0;
    std::string other(record.bankName, strnlen(record.bankName, sizeof record.bankName));
    // The record is wiped before the verdict is returned, so that no path leaves it on the stack.
    // The bank name needed for the message has been copied by then.
    WipeSensitiveBuffer(&record, sizeof record);
    if (elsewhere) return Refusal(kWarnEnrolledElsewhere, kObjPicker, {other});
  }
  short type = picked.GetType();
  // One service is enough: a type served for bill pay but not for banking passes here. Which
  // service the account may use is checked later on its information page.
  if (!BankServesHostAccntType(bank, type, kLXBServiceBanking) &&
      !BankServesHostAccntType(bank, type, kLXBServiceBillPay))
    return Refusal(kWarnTypeNotServed, kObjPicker, {bank, HostTypeName(type)});
  return {};
}

// Names are looked up under the chosen parent, so the same name may exist under another one.
EnableAccountsVerdict CheckNewAccount(const std::string& name, bool subaccount, int32_t parent,
                                      bool editingListed) {
  // The parent field can still hold a number after the subaccount box is cleared. Zero replaces it
  // then, so the duplicate search looks at the top level.
  int32_t parentRec = subaccount ? parent : 0;
  if (name.empty()) return Refusal(kWarnNoName, kObjName);
  // An account being edited would find its own name, so the search is left out for it.
  if (!editingListed && EdListFindDuplicate(kListTypeAccounts, name.c_str(), parentRec) > 0)
    return Refusal(kWarnNameUsed, kObjName);
  if (subaccount) {
    CAccnt parentAccount(parentRec);
    if (parentRec <= 0 || !parentAccount.IsValid() || parentAccount.GetDeleted())
      return Refusal(kWarnNoParent, kObjName);
    if (name == parentAccount.GetName().c_str()) return Refusal(kWarnOwnParent, kObjParent);
  }
  return {};
}

// The online type and an empty number are settled before numberAccepted is called, so the
// validator isn't run on an empty field. The duplicate test needs the online type as well, because
// a number counts as used within one type.
EnableAccountsVerdict CheckBankAccountInfo(const OnlineAccntInfoTag& info,
                                           const std::string& number, const COnlineBankAccnts& list,
                                           short at, const std::function<bool()>& numberAccepted) {
  const char* bank = list.GetBankName();
  if (info.onlineType == kNoOnlineType) return Refusal(kWarnNoOnlineType, kObjOnlineType, {bank});
  if (number.empty()) return Refusal(kWarnNoNumber, kObjNumber);
  // Warning 0 with the refused flag set makes ShowRefusal select the number field and hold the
  // page without a message from the warning list.
  if (!numberAccepted()) return EnableAccountsVerdict{0, kObjNumber, {}, true};
  if (!info.access && !info.payment) return Refusal(kWarnNoService, kObjAccess);
  if (NumberUsed(list, at, number, info.onlineType)) return Refusal(kWarnNumberUsed, kObjNumber);
  std::string typeName = OnlineTypeName(info.onlineType);
  auto type = static_cast<LXBAccountType>(info.onlineType);
  // The wanted services are tested one by one against the type. An account with both boxes checked
  // is refused even if the bank handles the type for one of them.
  if (info.access && !BankHandlesAccountType(bank, type, kLXBServiceBanking))
    return Refusal(kWarnNoAccess, kObjOnlineType, {bank, typeName, bank});
  if (info.payment && !BankHandlesAccountType(bank, type, kLXBServiceBillPay))
    return Refusal(kWarnNoPayment, kObjOnlineType, {bank, typeName, bank});
  return {};
}

// Serves both pages without a service choice. The bill-pay page also asks for a type and a routing
// number, which an OFX bank that handles credit cards alone doesn't need.
EnableAccountsVerdict CheckOtherAccountInfo(const OnlineAccntInfoTag& info,
                                            const std::string& number, const std::string& routing,
                                            const COnlineBankAccnts& list, short at, bool billPay) {
  const char* bank = list.GetBankName();
  if (billPay) {
    if (info.onlineType == kNoOnlineType) return Refusal(kWarnNoOnlineType, kObjOnlineType, {bank});
    bool cardOnly = EBCache::IsBankOFX(bank) && EBCache::IsBankCreditCardOnly(bank);
    if (!cardOnly && routing.empty()) return Refusal(kWarnNoRouting, kObjRouting);
  }
  // A bill-pay account is always for payment; the other page's flag is what is set.
  bool payment = billPay || info.payment;
  if (number.empty()) return Refusal(kWarnNoNumber, kObjNumber);
  // The limits are 14 characters for payment and 22 otherwise. A number of 15 is refused with
  // payment and accepted without it; one of 23 is refused either way, with the message that fits.
  if (payment && number.size() >= 15) return Refusal(kWarnNumber14, kObjNumber);
  if (number.size() > 22) return Refusal(kWarnNumber22, kObjNumber);
  if (NumberUsed(list, at, number, info.onlineType)) return Refusal(kWarnNumberUsed, kObjNumber);
  return {};
}

// Goes through the accounts already in the list, not the one on the page, and stops at the first
// that can't be used for bill pay. Object 0 is passed because the fault lies in a table row, not
// in an input field.
EnableAccountsVerdict CheckBillPayReview(const COnlineBankAccnts& list) {
  for (short i = 0; i < list.GetCount(); ++i) {
    OnlineAccntInfoTag row{};
    list.GetNthAccntInfo(i, &row);
    // What the rules need is taken from the copied row first, so that the row with its numbers can
    // be wiped before any return.
    bool routed = strnlen(row.routing, sizeof row.routing) != 0;
    size_t length = strnlen(row.number, sizeof row.number);
    bool payment = row.payment != 0;
    WipeSensitiveBuffer(&row, sizeof row);
    if (!routed) return Refusal(kWarnMissingRouting, 0);
    if (length == 0) return Refusal(kWarnNoNumber, 0);
    if (payment && length > 14) return Refusal(kWarnNumber14, 0);
    if (length > 22) return Refusal(kWarnNumber22, 0);
  }
  return {};
}

// The customer id page and banks that handle credit cards alone pass routingAsked as false, so the
// empty routing number is no refusal there.
EnableAccountsVerdict CheckBankInfo(const std::string& routing, const std::string& customerId,
                                    bool routingAsked) {
  if (routingAsked && routing.empty()) return Refusal(kWarnNoRouting, kObjRouting);
  if (customerId.empty()) return Refusal(kWarnNoCustomerId, kObjCustomerId);
  return {};
}

// ---- the account loop ------------------------------------------------------------------------

LXOLAccntLoopSubsect::LXOLAccntLoopSubsect(IvSection* section, HINSTANCE instance, short id)
    : COnlineSetupSubsect(section, instance, id, std::make_unique<COnlineBankAccnts>(0)),
      m_picked(std::make_unique<CAccnt>()) {}

LXOLAccntLoopSubsect::~LXOLAccntLoopSubsect() { ReleasePicked(); }

// Gives null when there is no bank or the bank object is of another class, so callers test the
// result before using it.
COnlineBankAccnts* LXOLAccntLoopSubsect::GetList() const {
  return dynamic_cast<COnlineBankAccnts*>(m_bank.get());
}

// Keeps one account object in step with the picked record number in the page data. The object is
// replaced when the number has changed or the record is no longer valid, and its write lock is
// released first. A reference from an earlier call is therefore dead once the number has changed
// and this has been called again.
CAccnt& LXOLAccntLoopSubsect::Picked() {
  int32_t rec = m_pageData ? PageInt32(m_pageData, kActPicked) : 0;
  if (m_picked->GetRecNum() != rec || (rec > 0 && !m_picked->IsValid())) {
    m_picked->ReleaseWriteLock();
    m_picked = rec > 0 ? std::make_unique<CAccnt>(rec) : std::make_unique<CAccnt>();
  }
  return *m_picked;
}

void LXOLAccntLoopSubsect::ReleasePicked() {
  if (m_picked && m_picked->IsWriteLocked()) m_picked->ReleaseWriteLock();
}

// The loop index tells editing from adding. With three accounts in the list, index 1 edits the
// second one, and index 3 stands past the end and adds a fourth.
bool LXOLAccntLoopSubsect::IsEditingListedAccount() const {
  COnlineBankAccnts* list = GetList();
  return list && m_loop.index < list->GetCount();
}

// Clears what belongs to one account and leaves the bank's own fields alone, so it can run between
// two accounts of the same bank. The picked account's lock goes first, while the page data still
// names that account.
void LXOLAccntLoopSubsect::InitAccountPageData() {
  void* data = m_pageData;
  if (!data) return;
  ReleasePicked();
  SetPageInt16(data, kActChoice, kIvChosen);
  SetPageInt16(data, kActAnother, kIvNotChosen);
  SetPageInt32(data, kActHostType, 0);
  SetPageText(data, kActNewName, 32, "");
  static_cast<unsigned char*>(data)[kActSubaccount] = 0;
  unsigned char* balance = static_cast<unsigned char*>(data) + kActBalance;
  std::memset(balance, 0, 9);
  // The amount is nine bytes: a leading byte, which is a blank here, and eight bytes of magnitude.
  // CreateNewAccount takes it apart the same way.
  balance[0] = ' ';
  uint32_t today = GetSystemDate().GetValue();
  std::memcpy(static_cast<unsigned char*>(data) + kActBalanceDate, &today, 4);
  std::memset(&Info(data), 0, sizeof(OnlineAccntInfoTag));
  // Must come after the clearing above, which leaves 0 in the field, and 0 isn't what the checks
  // take for a missing type.
  Info(data).onlineType = kNoOnlineType;
  SetPageInt32(data, kActPicked, 0);
  SetPageInt32(data, kActParent, 0);
}

// Saves the new account under the account list's lock, then opens it again by its record number
// and takes a write lock on it. The caller gets an account it owns and that is already locked, or
// null if a lock, the validation or the save failed.
std::unique_ptr<CAccnt> LXOLAccntLoopSubsect::CreateNewAccount() {
  void* data = m_pageData;
  CAccntListLock listLock;
  LockReturnInfoType result;
  if (!listLock.Acquire(&result)) {
    QueueAccountListLockMessage(result);
    return nullptr;
  }
  std::unique_ptr<CAccnt> saved;
  CAccnt account;
  account.SetRecNum(kNewElementRecNum);
  if (account.NeedInternalLocks4ElementWritten() &&
      !account.AcquireInternalLocks4ElementWritten()) {
    LockReturnInfoType inUse;
    inUse.lockState = kLockStateInUse;
    QueueAccountListLockMessage(inUse);
  } else {
    account.SetName(PageText(data, kActNewName, 32).c_str());
    account.SetType(static_cast<short>(PageInt32(data, kActHostType)));
    BalType balance;
    const auto* raw = static_cast<const unsigned char*>(data) + kActBalance;
    uint64_t magnitude = 0;
    // Puts the magnitude together from the highest byte down, as the lowest byte is stored first.
    // The bytes 0x10, 0x27 and six zeros give 0x2710, which is 10000.
    for (int i = 7; i >= 0; --i) magnitude = magnitude << 8 | raw[1 + i];
    balance.SetRaw(raw[0], magnitude);
    account.SetBalance(balance);
    uint32_t date;
    std::memcpy(&date, raw + (kActBalanceDate - kActBalance), 4);
    DateType32 balanceDate;
    // The date is packed with the year in the high 16 bits, then the month and the day in a byte
    // each. 0x07CF0C1F is handed over as 12, 31 and 1999.
    balanceDate.Set(static_cast<int>(date >> 8 & 0xFF), static_cast<int>(date & 0xFF),
                    static_cast<int>(date >> 16));
    account.SetBalDate(balanceDate);
    if (static_cast<const unsigned char*>(data)[kActSubaccount])
      account.SetParent(PageInt32(data, kActParent));
    if (account.Validate() && account.Save()) {
      saved = std::make_unique<CAccnt>(account.GetRecNum());
      if (!saved->AcquireWriteLock()) saved.reset();
    }
  }
  // Runs whether or not the account was saved, and gives the locks back in the reverse order of
  // taking them. The write lock taken on the reopened account belongs to another object and stays.
  account.ReleaseAllLocks();
  listLock.Unlock();
  return saved;
}

// Puts the page's account into the list. Two questions decide how: whether an existing or a new
// host account was chosen, and whether the loop index stands on a listed account or past the end.
// The result is the bank's id, which also comes back when a new account couldn't be created; 0
// means there was no page data or no list.
uint32_t LXOLAccntLoopSubsect::CommitAccount() {
  void* data = m_pageData;
  COnlineBankAccnts* list = GetList();
  if (!data || !list) return 0;
  short index = m_loop.index;
  int16_t choice = PageInt16(data, kActChoice);
  if (choice == kIvChosen) {
    CAccnt& picked = Picked();
    if (IsEditingListedAccount()) {
      CAccnt* listed = list->GetNthAccnt(index);
      // The user may have picked a different host account for this row. The row then gets a new
      // object, and the write lock taken when the page was checked moves along with it.
      if (!listed || !(*listed == picked)) {
        auto account = std::make_unique<CAccnt>();
        account->CopyFromNMoveLocks(picked);
        list->ReplaceAccnt(index, std::move(account));
      }
      // The order matters: whole is set up from the row and the page data before SetNthAccntInfo
      // overwrites the row, and Restore runs after it. The row is written to disk if both steps
      // succeed.
      WholeAccntNumber whole(*list, index, Info(data));
      if (list->SetNthAccntInfo(index, &Info(data)) && whole.Restore())
        list->SaveAccntInfoToDisk(index);
    } else {
      auto account = std::make_unique<CAccnt>();
      account->CopyFromNMoveLocks(picked);
      // On success the list owns the account, so the pointer is released. On failure the
      // unique_ptr still owns it and deletes it.
      if (list->AddAccnt(account.get(), &Info(data))) account.release();
    }
    // The locks have been handed on or the account is done with, so the number is cleared and the
    // next call of Picked starts with an empty account.
    SetPageInt32(data, kActPicked, 0);
  } else if (choice == kNewAccount) {
    std::string name = PageText(data, kActNewName, 32);
    if (IsEditingListedAccount()) {
      CAccnt* listed = list->GetNthAccnt(index);
      auto type = static_cast<short>(PageInt32(data, kActHostType));
      // Clearing the subaccount box has to count as a change, so the parent is taken as 0 then and
      // compared with the listed account's parent below.
      int32_t parent =
          static_cast<unsigned char*>(data)[kActSubaccount] ? PageInt32(data, kActParent) : 0;
      // The host account is changed if its name, type or parent differs; otherwise just the online
      // information is written.
      if (listed && (name != listed->GetName().c_str() || type != listed->GetType() ||
                     parent != listed->GetParent())) {
        CAccnt parentAccount(parent);
        list->SetNthAccntLXInfo(index, name.c_str(), type, parent ? &parentAccount : nullptr);
      }
      SetInfoName(data, name);
      WholeAccntNumber whole(*list, index, Info(data));
      if (list->SetNthAccntInfo(index, &Info(data)) && whole.Restore())
        list->SaveAccntInfoToDisk(index);
    } else {
      std::unique_ptr<CAccnt> account = CreateNewAccount();
      if (!account) return list->GetBID();
      SetInfoName(data, name);
      if (list->AddAccnt(account.get(), &Info(data))) account.release();
    }
  }
  return list->GetBID();
}

// The picked account may have been deleted since the interview was left. The account fields are
// then cleared and the page before the loop is given instead. Pages outside 1025 to 1030 come back
// unchanged.
short LXOLAccntLoopSubsect::ResumeLoopPage(short page) {
  if (page >= kPageSelectAccount && page <= 1030) {
    CAccnt& picked = Picked();
    if (picked.GetRecNum() > 0 && (!picked.IsValid() || picked.GetDeleted())) {
      InitAccountPageData();
      return m_loop.back;
    }
  }
  return page;
}

short LXOLAccntLoopSubsect::GetResumePage() { return ResumeLoopPage(GetNextPage()); }

// Shows a verdict and gives the answer for the page. Texts the verdict doesn't have are passed as
// null. Warning 0 shows no message: the field is selected, if the verdict names one, and the page
// is held.
int64_t LXOLAccntLoopSubsect::ShowRefusal(const EnableAccountsVerdict& verdict) {
  if (verdict.warning) {
    auto text = [&](size_t i) {
      return i < verdict.texts.size() ? verdict.texts[i].c_str() : nullptr;
    };
    return LXOLWarnMsg(verdict.warning, verdict.object, text(0), text(1), text(2));
  }
  if (HWND form = GetFormMgr(); form && verdict.object) FormMgrSelectObj(form, verdict.object, 2);
  return int64_t{kIvHold};
}

int64_t LXOLAccntLoopSubsect::PageProc(short page, unsigned message, void* data) {
  return Guarded(LX_HERE, "OLB::LXOLAccntLoopSubsect::PageProc", int64_t{kIvIgnored}, [&] {
    COnlineBankAccnts* list = GetList();
    HWND form = GetFormMgr();
    if (!data || !list) return int64_t{kIvIgnored};
    const char* bank = list->GetBankName();
    OnlineAccntInfoTag& info = Info(data);
    // Condition 1065 is the one answered here, and it holds when the host type is a bank account.
    // Other conditions get 0.
    if (message == kIvMsgCondition)
      return int64_t{page == kCondBankType && PageInt32(data, kActHostType) == kAccntTypeBank};
    switch (page) {
      case kPageSelectAccount:
        if (message == kIvMsgEnter) {
          // Coming back to the page frees the account locked on an earlier pass, since the user
          // may now pick another one.
          ReleasePicked();
        } else if (message == kIvMsgMapData) {
          return MapFormData({IvRadio(kActChoice), IvRadio(kActChoice), IvAccountPicker(kActPicked),
                              IvMapEndEntry()});
        } else if (message == kIvMsgCommit) {
          CAccnt& picked = Picked();
          if (PageInt16(data, kActChoice) == kIvChosen && picked.IsValid()) {
            // The information pages show the account by this name and build on this type, so both
            // are copied from the picked account when the page is left.
            SetInfoName(data, Cut(picked.GetName().c_str(), kMaxInfoName));
            SetPageInt32(data, kActHostType, picked.GetType());
          }
        } else if (message == kIvMsgCheck && PageInt16(data, kActChoice) == kIvChosen) {
          CAccnt& picked = Picked();
          EnableAccountsVerdict verdict =
              CheckPickedAccount(picked, *list, IsEditingListedAccount());
          if (verdict.Refused()) return ShowRefusal(verdict);
          LockReturnInfoType result;
          // The lock is taken after the rules have passed and is kept when the page is left, until
          // CommitAccount moves it to the list. Without it the account could be changed elsewhere
          // in between. An account that is in use holds the page.
          if (!picked.IsWriteLocked() && !picked.AcquireWriteLock(&result)) {
            ShowOnlineInUseMessage(result, picked.GetName().c_str(), kInUseAccount);
            if (form) FormMgrSelectObj(form, kObjPicker, 2);
            return int64_t{kIvHold};
          }
        }
        break;
      case kPageNewAccount:
        if (message == kIvMsgMapData) {
          info.onlineType = OnlineTypeFor(static_cast<short>(PageInt32(data, kActHostType)));
          int32_t type = PageInt32(data, kActHostType);
          // The list builder gets the type by address, so the value is written back before the
          // form reads the field through the mapping.
          PickListHandle types = BuildLXAccntTypePickList(bank, &type);
          SetPageInt32(data, kActHostType, type);
          return MapFormData({IvPickList(kActHostType, 4, types), IvName(kActNewName),
                              IvCheck(kActSubaccount), IvAccountField(kActParent),
                              IvAmount(kActBalance), IvDate(kActBalanceDate), IvMapEndEntry()});
        } else if (message == kIvMsgShown && form) {
          // The parent field's view number is one above the host type, the same rule as when the
          // type is changed in UserSubFormProc.
          FOEditChangeView(form, kObjParent, static_cast<short>(PageInt32(data, kActHostType) + 1),
                           0);
          if (static_cast<unsigned char*>(data)[kActSubaccount] == 1) {
            FormMgrEnableObj(form, kObjParent);
            FormMgrRefreshObj(form, kObjParent);
          } else {
            FormMgrDisableObj(form, kObjParent);
          }
        } else if (message == kIvMsgCheck) {
          EnableAccountsVerdict verdict =
              CheckNewAccount(PageText(data, kActNewName, 32),
                              static_cast<unsigned char*>(data)[kActSubaccount] != 0,
                              PageInt32(data, kActParent), IsEditingListedAccount());
          if (verdict.Refused()) return ShowRefusal(verdict);
        }
        break;
      case kPageBankAccountInfo:
        if (message == kIvMsgMapData) {
          return MapFormData({IvPickList(kActInfoType, 2, BuildOnlineAccntTypePickList(bank)),
                              IvText(kActInfoNumber), IvCheck(kActInfoAccess),
                              IvCheck(kActInfoPayment), IvMapEndEntry()});
        } else if (message == kIvMsgShown && form) {
          FormMgrInsertStrings(form, 0, info.name);
          FormMgrInsertStrings(form, kObjAccountName, info.name);
          FormMgrInsertStrings(form, kObjBankNameText, bank);
          // A service the bank doesn't offer is cleared as well as disabled. A flag left on from
          // before would be refused by CheckBankAccountInfo, and the user couldn't uncheck it.
          if (!BankDoesService(bank, kLXBServiceBanking)) {
            info.access = 0;
            FormMgrDisableObj(form, kObjAccess);
          } else {
            FormMgrEnableObj(form, kObjAccess);
          }
          if (!BankDoesService(bank, kLXBServiceBillPay)) {
            info.payment = 0;
            FormMgrDisableObj(form, kObjPayment);
          } else {
            FormMgrEnableObj(form, kObjPayment);
          }
          FormMgrRefreshObj(form, kObjAccess);
          FormMgrRefreshObj(form, kObjPayment);
        } else if (message == kIvMsgCommit) {
          CommitAccount();
          // Follows the commit, which still needs the old index to find its row. After the second
          // account, index 1, is edited, the loop stands at 2.
          ++m_loop.index;
        } else if (message == kIvMsgCheck) {
          std::string number = PageText(data, kActInfoNumber, 33);
          // An account being edited gives its own row, so that its number isn't counted as used by
          // another. A new account has no row and gives -1.
          short at = IsEditingListedAccount() ? m_loop.index : static_cast<short>(-1);
          EnableAccountsVerdict verdict = CheckBankAccountInfo(info, number, *list, at, [&] {
            return LXOLValidateAccountNum(number.c_str(), bank, 1, info.payment, nullptr) == 0;
          });
          if (verdict.Refused()) return ShowRefusal(verdict);
        }
        break;
      case kPageOtherAccountInfo:
      case kPageBillPayAccountInfo: {
        bool billPay = page == kPageBillPayAccountInfo;
        if (message == kIvMsgMapData) {
          if (billPay)
            return MapFormData({IvPickList(kActInfoType, 2, BuildOnlineAccntTypePickList(bank)),
                                IvText(kActInfoRouting), IvText(kActInfoNumber), IvMapEndEntry()});
          return MapFormData({IvText(kActInfoNumber), IvMapEndEntry()});
        } else if (message == kIvMsgShown && form) {
          FormMgrInsertStrings(form, 0, info.name);
          FormMgrInsertStrings(form, kObjAccountName, info.name);
          if (!billPay) {
            FormMgrInsertStrings(form, kObjBankNameText, bank);
            FormMgrSetObjTitle(form, kObjTypeName, OnlineTypeName(info.onlineType).c_str());
          }
        } else if (message == kIvMsgCommit) {
          // These pages have no service boxes, so the page decides: payment alone for bill pay,
          // access alone otherwise. The flags must be set before CommitAccount copies the record
          // into the list.
          info.access = billPay ? 0 : 1;
          info.payment = billPay ? 1 : 0;
          CommitAccount();
          ++m_loop.index;
        } else if (message == kIvMsgCheck) {
          short at = IsEditingListedAccount() ? m_loop.index : static_cast<short>(-1);
          EnableAccountsVerdict verdict =
              CheckOtherAccountInfo(info, PageText(data, kActInfoNumber, 33),
                                    PageText(data, kActInfoRouting, 10), *list, at, billPay);
          if (verdict.Refused()) return ShowRefusal(verdict);
        }
        break;
      }
      case kPageReview:
      case kPageReviewLast:
      case kPageReviewBillPay:
      case kPageReviewBillPayLast: {
        bool billPay = page >= kPageReviewBillPay;
        if (message == kIvMsgEnter) {
          // The bill-pay review starts with No each time. The other review keeps a Yes set
          // beforehand, as the card page does for a bank that already has accounts.
          if (billPay || PageInt16(data, kActAnother) != kIvChosen)
            SetPageInt16(data, kActAnother, kIvNotChosen);
        } else if (message == kIvMsgMapData) {
          return MapFormData({billPay ? IvTable(sizeof(OnlineAccntInfoTag), KSVSummaryTableProc)
                                      : IvTable(sizeof(OnlineAccntInfoTag), AccntInfoTableProc),
                              IvRadio(kActAnother), IvRadio(kActAnother), IvMapEndEntry()});
        } else if (message == kIvMsgShown && form) {
          int32_t table = billPay ? kObjBillPayTable : kObjAccountTable;
          short count = list->GetCount();
          if (billPay) {
            Util::TString text =
                GetIndString(GetOnlineInstance(), StringList::kSignupQuestions,
                             m_loop.index != 0 ? kTextReviewNext : kTextReviewFirst);
            FormMgrSetObjTitle(form, kObjReviewText, text.c_str());
          }
          if (count < COnlineBankAccnts::kMaxAccnts) {
            FormMgrEnableObj(form, kObjYes);
            // With four or more accounts the last row is selected. Rows count from 0, so with five
            // accounts it is row 4.
            if (!billPay && count >= 4) TableSelectRow(form, table, static_cast<short>(count - 1));
          } else {
            // At the limit Yes is disabled and the answer is set to No as well, since a Yes left
            // in the page data would send the commit below into the loop again.
            LXOLWarnMsg(kWarnFifty, kObjNo);
            FormMgrDisableObj(form, kObjYes);
            SetPageInt16(data, kActAnother, kIvNotChosen);
            FormMgrRefreshObj(form, kObjNo);
            if (!billPay) TableSelectRow(form, table, static_cast<short>(count - 1));
          }
        } else if (message == kIvMsgCheck) {
          // The rules come before the save below, so that a list that breaks them isn't written as
          // finished.
          if (billPay) {
            EnableAccountsVerdict verdict = CheckBillPayReview(*list);
            if (verdict.Refused()) return ShowRefusal(verdict);
          }
          // The interview's end: every account is saved in one write before the page is left,
          // so that a refused write holds the page and is said, with nothing of it saved.
          if (PageInt16(data, kActAnother) != kIvChosen && !list->SaveAccntInfoToDisk()) {
            NoteInterviewWriteRefused();
            return LXOLWarnMsg(kWarnNotSaved, kObjNo);
          }
        } else if (message == kIvMsgCommit) {
          if (PageInt16(data, kActAnother) == kIvChosen) {
            // The account fields are cleared before the loop starts over, or the new account would
            // begin with the last one's values. This also resets the answer just read, so it must
            // not be read again afterwards.
            InitAccountPageData();
            // Moves the loop past the end of the list, so that the next pass adds an account
            // instead of editing one.
            if (!billPay) m_loop.index = list->GetCount();
            SetNextPage(m_loop.first);
          }
        }
        break;
      }
      default:
        break;
    }
    return int64_t{kIvIgnored};
  });
}

// Takes care of Back inside the loop. On the loop's first page it goes to the page before the loop
// and answers the event itself. On the last one it loads the previous account and lets the base
// class do the move. With three accounts and index 3, Back sets the index to 2 and brings up the
// third account again.
int64_t LXOLAccntLoopSubsect::UserFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::LXOLAccntLoopSubsect::UserFormProc", int64_t{0}, [&] {
    if (event == kIvEventHit && object == kIvCmdBack && m_pageData) {
      short page = GetCurrentPage();
      if (page == m_loop.first) {
        SetNextPage(m_loop.back);
        PostNextSlide();
        return int64_t{0};
      }
      COnlineBankAccnts* list = GetList();
      if (page == m_loop.last && list && m_loop.index > 0) {
        --m_loop.index;
        list->GetNthAccntInfo(m_loop.index, &Info(m_pageData));
        CAccnt* listed = list->GetNthAccnt(m_loop.index);
        SetPageInt32(m_pageData, kActPicked, listed ? listed->GetRecNum() : 0);
        // A listed account exists by now even if it was entered as a new one, so it comes back as
        // an existing account with its record number.
        SetPageInt16(m_pageData, kActChoice, kIvChosen);
        if (listed) SetPageInt32(m_pageData, kActHostType, listed->GetType());
      }
    }
    return COnlineSetupSubsect::UserFormProc(form, event, object, param);
  });
}

int64_t LXOLAccntLoopSubsect::UserSubFormProc(HWND form, short event, int32_t object,
                                              intptr_t param) {
  return Guarded(LX_HERE, "OLB::LXOLAccntLoopSubsect::UserSubFormProc", int64_t{0}, [&] {
    void* data = m_pageData;
    COnlineBankAccnts* list = GetList();
    if (!data || !list) return COnlineSetupSubsect::UserSubFormProc(form, event, object, param);
    const char* bank = list->GetBankName();
    OnlineAccntInfoTag& info = Info(data);
    auto typeOf = static_cast<LXBAccountType>(info.onlineType);
    if (event == kIvEventValidate) {
      std::string text = FormMgrGetObjTitle(form, object);
      if (object == kObjRouting)
        return int64_t{text.empty() ? 0 : LXOLValidateRoutingNum(text.c_str(), 1, bank)};
      if (object == kObjNumber) {
        if (text.empty()) return int64_t{0};
        return int64_t{LXOLValidateAccountNum(text.c_str(), bank, 1, info.payment, nullptr)};
      }
    }
    if (event == kIvEventChanged) {
      switch (object) {
        case kObjPicker: {
          CAccnt& picked = Picked();
          if (picked.IsValid()) {
            SetInfoName(data, Cut(picked.GetName().c_str(), kMaxInfoName));
            SetPageInt32(data, kActHostType, picked.GetType());
            // The online type follows the new pick, so a type chosen for the account picked before
            // doesn't stay behind.
            info.onlineType = OnlineTypeFor(picked.GetType());
          }
          return int64_t{0};
        }
        case kObjHostType: {
          // A type that differs from the parent's is put back to the parent's type with a warning.
          // Without a conflict the parent field changes to the view for the new type.
          auto type = static_cast<short>(PageInt32(data, kActHostType));
          short parentType =
              SubaccountTypeOf(type, static_cast<unsigned char*>(data)[kActSubaccount] != 0,
                               PageInt32(data, kActParent));
          if (parentType != type) {
            LXOLWarnMsg(kWarnParentType, kObjHostType);
            SetPageInt32(data, kActHostType, parentType);
            FormMgrRefreshObj(form, kObjHostType);
          } else {
            FOEditChangeView(form, kObjParent, static_cast<short>(type + 1), 0);
          }
          // The field is read again, because the branch above may have replaced the type by the
          // parent's.
          info.onlineType = OnlineTypeFor(static_cast<short>(PageInt32(data, kActHostType)));
          return int64_t{0};
        }
        case kObjName:
          SetInfoName(data, PageText(data, kActNewName, 32));
          return int64_t{0};
        case kObjSubaccount:
          if (static_cast<unsigned char*>(data)[kActSubaccount] == 1)
            FormMgrEnableObj(form, kObjParent);
          else
            FormMgrDisableObj(form, kObjParent);
          return int64_t{0};
        case kObjParent:
          // The test compares record numbers, so it applies to a listed account. A new one has no
          // record yet, and CheckNewAccount compares the names for it.
          if (IsEditingListedAccount()) {
            CAccnt* listed = list->GetNthAccnt(m_loop.index);
            if (listed && listed->GetRecNum() == PageInt32(data, kActParent)) {
              LXOLWarnMsg(kWarnOwnParent, kObjParent);
              SetPageInt32(data, kActParent, 0);
              FormMgrRefreshObj(form, kObjParent);
            }
          }
          return int64_t{0};
        case kObjOnlineType: {
          if (info.onlineType == kNoOnlineType) {
            LXOLWarnMsg(kWarnNoOnlineType, kObjOnlineType, bank);
            return int64_t{1};
          }
          // The service flags are passed by address. On the answer 1 both boxes are redrawn from
          // them and the type field is selected again.
          if (LXBValidateAccntTypeForSvcs(typeOf, &info.access, &info.payment, bank) == 1) {
            FormMgrRefreshObj(form, kObjAccess);
            FormMgrRefreshObj(form, kObjPayment);
            FormMgrSelectObj(form, kObjOnlineType, 2);
          }
          if (BankHandlesAccountType(bank, typeOf, kLXBServiceBanking))
            FormMgrEnableObj(form, kObjAccess);
          else
            FormMgrDisableObj(form, kObjAccess);
          if (BankHandlesAccountType(bank, typeOf, kLXBServiceBillPay))
            FormMgrEnableObj(form, kObjPayment);
          else
            FormMgrDisableObj(form, kObjPayment);
          return int64_t{0};
        }
        case kObjNumber:
          // Banks that aren't OFX get the number without dashes and blanks, so 12-34 56 is kept as
          // 123456. An OFX bank's number stays as it was typed.
          if (!EBCache::IsBankOFX(bank)) {
            char kept[33];
            StripDashesAndSpaces(info.number, kept, sizeof kept);
            std::memcpy(info.number, kept, sizeof kept);
          }
          FormMgrRefreshObj(form, kObjNumber);
          return int64_t{0};
        case kObjAccess:
        case kObjPayment:
          // Without an online type there is nothing to match the services against, so the boxes
          // are left as they are until a type is picked.
          if (info.onlineType != kNoOnlineType &&
              LXBValidateSvcsForAccntType(typeOf, &info.access, &info.payment, bank) == 1)
            FormMgrRefreshObj(form, kObjAccess);
          return int64_t{0};
        default:
          break;
      }
    }
    return COnlineSetupSubsect::UserSubFormProc(form, event, object, param);
  });
}

// ---- the subsection ---------------------------------------------------------------------------

LXOLActivateSubsect::LXOLActivateSubsect(IvSection* section, HINSTANCE instance)
    : LXOLAccntLoopSubsect(section, instance, kSubsectEnableAccounts) {}

// The block starts zeroed, with the blank that begins an empty amount. It is made as an array of
// unsigned char, and FreeHData must delete it as the same type.
void* LXOLActivateSubsect::AllocHData() {
  auto* data = new unsigned char[kActivateDataSize]();
  data[kActBalance] = ' ';
  return data;
}

// The order counts: releasing the picked account comes first, then the wipe of the block with its
// personal values, then the delete. The pointer is cleared so that later calls see there is no
// page data.
void LXOLActivateSubsect::FreeHData() {
  ReleasePicked();
  if (m_pageData) WipeSensitiveBuffer(m_pageData, kActivateDataSize);
  delete[] static_cast<unsigned char*>(m_pageData);
  m_pageData = nullptr;
}

// Sets the fields of the bank pages after the shared account fields. On page 1083 the card counts
// as received at first, and the other two answers have to be set to not chosen because each has
// its own field.
void LXOLActivateSubsect::ResetPageData() {
  void* data = m_pageData;
  if (!data) return;
  InitAccountPageData();
  SetPageInt16(data, kActBankChoice, kIvChosen);
  SetPageInt16(data, kActLetter, kIvNotChosen);
  SetPageInt16(data, 908, kIvNotChosen);
  SetPageInt16(data, kActAnotherBank, kIvNotChosen);
  SetPageInt32(data, kActBid, 0);
  SetPageText(data, kActBankRouting, 10, "");
  SetPageText(data, kActCustomerId, 33, "");
  SetPageInt16(data, kActCardReceived, kIvChosen);
  SetPageInt16(data, kActCardApplied, kIvNotChosen);
  SetPageInt16(data, kActCardNotApplied, kIvNotChosen);
}

short LXOLActivateSubsect::SavePageData() {
  COnlineBankAccnts* list = GetList();
  if (list) {
    list->SaveAccntInfoToDisk();
    // The loop's place is kept as a distance from the end of the list. With five accounts and
    // index 3 it is 2, and RestorePageData turns it back into 5 - 2 = 3.
    SetPageInt16(m_pageData, kActAfterLoop, static_cast<int16_t>(list->GetCount() - m_loop.index));
  }
  // The personal values go into their enciphered record, the page data keeps them blank.
  CompanyWriteScope write;
  // The page data and the enciphered record go into one write. If it can't begin, or either part
  // fails, the result is 0.
  if (!write.Began()) return 0;
  short saved = 0;
  {
    // The inner block ends the life of secrets before the write is closed. The page data has to be
    // saved while secrets exists, and its values are stored after that save has succeeded.
    PageSecretsOut secrets(m_pageData);
    saved = SaveHDataI(kActivateDict, kActivateDictCount);
    if (saved && !secrets.Store(GetId(), VaultCipher())) saved = 0;
  }
  return write.End(saved != 0) ? saved : 0;
}

// Restores the page data, then its personal values, and then rebuilds the bank and the loop from
// them. The bank must be set before the loop, since the loop's index and pages depend on the
// bank's id and its number of accounts.
short LXOLActivateSubsect::RestorePageData() {
  short result = RestoreHDataI(kActivateDict, kActivateDictCount);
  void* data = m_pageData;
  if (!data) return result;
  if (result == kDBFound) LoadPageSecrets(GetId(), data);
  // An interview started with a preset begins without the stored bank and without a stored place
  // in the loop.
  if (InterviewArgs().preset) {
    SetPageInt32(data, kActBid, 0);
    SetPageInt16(data, kActAfterLoop, 0);
  }
  SetBank(std::make_unique<COnlineBankAccnts>(static_cast<uint32_t>(PageInt32(data, kActBid))));
  IvSection* section = GetSection();
  // If the section stands at another subsection, and not at the one with index 1, an empty list
  // replaces the bank just loaded.
  if (section && section->GetSubsectionN(section->GetCurrentSubsectionIndex()) != this &&
      section->GetCurrentSubsectionIndex() != 1)
    SetBank(std::make_unique<COnlineBankAccnts>(0));
  if (COnlineBankAccnts* list = GetList()) {
    list->SetBankRouting(PageText(data, kActBankRouting, 10).c_str());
    int16_t after = PageInt16(data, kActAfterLoop);
    // The list may have become shorter since the save. With four accounts and a stored distance of
    // 7 the difference is -3, which is raised to 0.
    m_loop.index = static_cast<short>(std::max(0, list->GetCount() - after));
    bool billPay = list->GetBID() == kBillPayServiceBID;
    m_loop.last = billPay ? kPageReviewBillPayLast : kPageReviewLast;
    // A bank without accounts has nothing to review, so Back from the loop leads to its
    // information page. Otherwise it leads to the review.
    if (list->GetCount() == 0)
      m_loop.back = billPay ? kPageCustomerId : kPageBankInfo;
    else
      m_loop.back = billPay ? kPageReviewBillPay : kPageReview;
  }
  return result;
}

// Makes the given bank the current one and locks its accounts. A bank that is already loaded is
// kept, so its list and the account fields survive. False means that the accounts couldn't be
// locked and the user has been told; the pages then hold. Pointers to the old list or its name are
// dead after a change of bank.
bool LXOLActivateSubsect::TakeBank(uint32_t bid) {
  bool loaded = false;
  if (!m_bank || bid != m_bank->GetBID()) {
    SetBank(std::make_unique<COnlineBankAccnts>(bid));
    m_bankChanged = 1;
    loaded = true;
  }
  COnlineBankAccnts* list = GetList();
  LockReturnInfoType result;
  if (!list || !list->LockAllAccounts(&result)) {
    ShowOnlineInUseMessage(result, list ? list->GetBankName() : "", kInUseBank);
    return false;
  }
  if (loaded) InitAccountPageData();
  return true;
}

// Chooses a page that still fits the state of the data. It looks in turn at the pages before the
// bank is set up, at a finished interview, at the bank and its locks, and at last at the account
// loop. Someone who chose the maker's card starts at page 1083, others at 1035.
short LXOLActivateSubsect::GetResumePage() {
  auto* section = static_cast<COnlineSetupSect*>(GetSection());
  bool ownCard = section && section->m_ownCardChosen;
  short start = ownCard ? kPageCardReceived : kPageConfirm;
  short page = GetNextPage();
  COnlineBankAccnts* list = GetList();
  LockReturnInfoType result;
  // On these pages the bank may not be chosen yet, so its profile isn't asked for; the list just
  // has to be lockable. If it isn't, the bank is dropped and chosen again.
  if (page >= kPageConfirm && page <= kPageAddBank) {
    if (list && list->LockAllAccounts(&result)) return ResumeLoopPage(page);
    ShowOnlineInUseMessage(result, list ? list->GetBankName() : "", kInUseBank);
    SetBank(std::make_unique<COnlineBankAccnts>(0));
    return ownCard ? start : kPageSelectBank;
  }
  // A finished interview starts over, and its history is cleared so that Back doesn't lead into
  // the earlier pass.
  if (page == kPageFinished) {
    ClearPageHistory();
    page = start;
  }
  if (!list || list->GetBID() == 0 || !LXBBankHasProfile(list->GetBID())) return start;
  // An own card goes on even when the lock fails, because page 1083 locks the bank through
  // TakeBank when it is left.
  if (!list->LockAllAccounts(&result) && !ownCard) {
    ShowOnlineInUseMessage(result, list->GetBankName(), kInUseBank);
    SetBank(std::make_unique<COnlineBankAccnts>(0));
    return kPageSelectBank;
  }
  bool billPay = list->GetBID() == kBillPayServiceBID;
  short review = billPay ? kPageReviewBillPay : kPageReview;
  // An account's information page resumes at the account's choice, and resumes there as that
  // page does: the page left at once must give the same page again next time.
  if (page == kPageBankAccountInfo || page == kPageOtherAccountInfo) page = kPageSelectAccount;
  if (page == kPageSelectAccount || page == kPageNewAccount || page == 1030 || IsReview(page) ||
      page == kPageFinished) {
    // These pages need an account in the list. An empty list goes back to the choice of the bank
    // or, for the own card, to page 1083.
    if (list->GetCount() == 0) return ownCard ? kPageCardReceived : kPageSelectBank;
    // A place two or more accounts before the end resumes at the review, where the whole list is
    // seen.
    if (m_pageData && PageInt16(m_pageData, kActAfterLoop) >= 2) return review;
  }
  short resumed = ResumeLoopPage(page);
  // A different page from ResumeLoopPage means that the picked account is gone. The review is then
  // given instead of the page it names.
  return resumed != page ? review : page;
}

// Answers the conditions, passes the account loop's pages to the base class and handles the bank
// pages itself. The order is needed because condition numbers such as 1056 lie in the same range
// as the pages, so the message has to tell them apart.
int64_t LXOLActivateSubsect::PageProc(short page, unsigned message, void* data) {
  return Guarded(LX_HERE, "OLB::LXOLActivateSubsect::PageProc", int64_t{kIvIgnored}, [&] {
    if (!data) return int64_t{kIvIgnored};
    auto* section = static_cast<COnlineSetupSect*>(GetSection());
    COnlineBankAccnts* list = GetList();
    uint32_t bankBid = list ? list->GetBID() : 0;
    const char* bank = list ? list->GetBankName() : "";
    HWND form = GetFormMgr();
    if (message == kIvMsgCondition) {
      switch (page) {
        case kCondHasAccounts:
          return int64_t{list && list->GetCount() >= 1};
        case kCondBillPay:
          return int64_t{bankBid == kBillPayServiceBID};
        case kCondNotBillPay:
          return int64_t{bankBid != kBillPayServiceBID};
        case kCondNoBanks:
          return int64_t{LXBGetNumBanks(kServiceEither) < 1};
        case kCondWebConnect:
          return int64_t{bankBid != 0 && (EBCache::IsAnyAcctWebConnectPreferred(bankBid) ||
                                          EBCache::IsBrandingWebConnectPreferredB(bankBid))};
        case kCondOwnCard:
          return int64_t{section && section->m_ownCardChosen};
        case kCondNoChoice:
          return int64_t{!section || !section->m_choiceMade};
        default:
          return LXOLAccntLoopSubsect::PageProc(page, message, data);
      }
    }
    if (page < 1025 || page > 1088) return int64_t{kIvIgnored};
    if (message == kIvMsgShown) ShownCommon();
    // The account choice is shared: its shown message is handled further down, where the bill-pay
    // service is told apart, and its other messages go to the base class.
    if ((page >= kPageNewAccount && page <= kPageBillPayAccountInfo) || IsReview(page) ||
        (page == kPageSelectAccount && message != kIvMsgShown)) {
      int64_t answer = LXOLAccntLoopSubsect::PageProc(page, message, data);
      // A refusal or a mapping from the base class must reach the caller, or the page wouldn't be
      // held or filled. Other answers are replaced by kIvIgnored.
      if (message == kIvMsgMapData || message == kIvMsgCheck || message == kIvMsgCondition)
        return answer;
      return int64_t{kIvIgnored};
    }
    if (message == kIvMsgMapData) {
      switch (page) {
        case kPageCardReceived: {
          auto bid = static_cast<uint32_t>(PageInt32(data, kActBid));
          PickListHandle banks = BuildBankPickList(&bid, 0, 1);
          SetPageInt32(data, kActBid, static_cast<int32_t>(bid));
          return MapFormData({IvRadio(kActCardReceived), IvRadio(kActCardApplied),
                              IvRadio(kActCardNotApplied), IvPickList(kActBid, 4, banks),
                              IvMapEndEntry()});
        }
        case kPageSelectBank: {
          auto bid = static_cast<uint32_t>(PageInt32(data, kActBid));
          PickListHandle banks = BuildBankPickList(&bid, 0, 0);
          SetPageInt32(data, kActBid, static_cast<int32_t>(bid));
          return MapFormData({IvRadio(kActBankChoice), IvRadio(kActBankChoice),
                              IvPickList(kActBid, 4, banks), IvMapEndEntry()});
        }
        case kPageLetter:
          return MapFormData({IvRadio(kActLetter), IvRadio(kActLetter), IvMapEndEntry()});
        case kPageBankInfo:
          return MapFormData({IvText(kActBankRouting), IvText(kActCustomerId), IvMapEndEntry()});
        case kPageCustomerId:
          return MapFormData({IvText(kActCustomerId), IvMapEndEntry()});
        case kPageAnotherBank:
          return MapFormData({IvRadio(kActAnotherBank), IvRadio(kActAnotherBank), IvMapEndEntry()});
        default:
          return MapFormData({IvMapEndEntry()});
      }
    }
    switch (page) {
      case kPageCardReceived:
        if (message == kIvMsgEnter) {
          uint32_t bid = section ? section->GetBID() : 0;
          // The section's bank is the starting value. With more than one known id, the first
          // visible one that isn't NoBank takes its place.
          if (LXKnownBidInfo::GetNumberKnownBIDs(1) > 1) {
            for (LXKnownBidInfo* k = LXKnownBidInfo::KnownBIDs(); k; k = k->Next())
              if (k->GetVisible() && k->GetBID() != LXKnownBidInfo::NoBank) {
                bid = k->GetBID();
                break;
              }
          }
          SetPageInt32(data, kActBid, static_cast<int32_t>(bid));
          OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
          // Known banks without a profile are put on the request list, which is saved if it holds
          // at least one id.
          for (LXKnownBidInfo* k = LXKnownBidInfo::KnownBIDs(); k && requests; k = k->Next())
            if (k->GetBID() != 0 && !LXBBankHasProfile(k->GetBID())) requests->AddBID(k->GetBID());
          if (requests && requests->GetNumBIDs() >= 1) requests->Save();
        } else if (message == kIvMsgShown && form) {
          if (PageInt16(data, kActCardReceived) != kIvChosen)
            FormMgrDisableObj(form, kObjCardBanks);
        } else if (message == kIvMsgCheck) {
          auto bid = static_cast<uint32_t>(PageInt32(data, kActBid));
          if (PageInt16(data, kActCardReceived) == kIvChosen && bid == 0)
            return LXOLWarnMsg(kWarnNoBank, kObjCardBanks);
          if (PageInt16(data, kActCardApplied) == kIvChosen) {
            SetNextPage(kPageWaitCard);
          } else if (PageInt16(data, kActCardNotApplied) == kIvChosen) {
            SetNextPage(kPageApplyForCard);
          } else {
            // This branch is the received card, the one answer that needs the bank loaded and
            // locked before the page is left.
            if (!TakeBank(bid)) return int64_t{kIvHold};
            // TakeBank may have replaced the bank object, so the list fetched at the top may be
            // gone and has to be fetched again.
            list = GetList();
            if (list->GetCount() == 0) {
              SetNextPage(kPageBankInfo);
            } else {
              SetNextPage(kPageReview);
              // The bank already has accounts, so the review comes up with Yes set in advance,
              // ready to add the card. The enter step of page 1043 keeps that value.
              SetPageInt16(data, kActAnother, kIvChosen);
            }
            PrepareLoop();
          }
        }
        break;
      case kPageWaitCard:
        if (message == kIvMsgCommit) SetNextPage(kPageCardReceived);
        break;
      case kPageApplyForCard:
        // There is nothing to go on to from this page, so Next is off while it is shown and is
        // turned on again when the page is left.
        if (message == kIvMsgShown) EnableNextButton(false);
        if (message == kIvMsgCommit) EnableNextButton(true);
        break;
      case kPageConfirm:
        if (message == kIvMsgShown && form && section)
          FormObjSendMessage(FormWinGetObjHandle(form, kObjTitle), kObjMsgSetFont,
                             reinterpret_cast<intptr_t>(section->GetTitleFont()));
        break;
      case kPageAddBank:
        // The choice of the bank comes next if there are no banks, none is picked or the user's
        // bank isn't on the list.
        if (message == kIvMsgCommit &&
            (LXBGetNumBanks(kServiceEither) < 1 || PageInt32(data, kActBid) == 0 ||
             PageInt16(data, kActBankChoice) == kNotOnList))
          SetNextPage(kPageSelectBank);
        break;
      case kPageSelectBank:
        if (message == kIvMsgEnter) {
          SetPageInt32(data, kActBid, static_cast<int32_t>(InterviewArgs().bid));
        } else if (message == kIvMsgCheck) {
          // A bank that isn't on the list has no id to check or to lock, so the page is let go
          // before those steps.
          if (PageInt16(data, kActBankChoice) == kNotOnList) return int64_t{kIvGoOn};
          auto bid = static_cast<uint32_t>(PageInt32(data, kActBid));
          if (bid == 0) return LXOLWarnMsg(kWarnNoBank, kObjBankList);
          if (!TakeBank(bid)) return int64_t{kIvHold};
        } else if (message == kIvMsgCommit) {
          // Neither a bank missing from the list nor one set up through Web Connect enters the
          // account loop, so the routing number and the loop are left alone.
          if (PageInt16(data, kActBankChoice) == kNotOnList || CondCheck(kCondWebConnect)) break;
          char routing[16] = {};
          // A bank without a known routing number leaves the field empty, so that page 1041 asks
          // for it instead of showing another bank's number.
          if (!list || !LXBGetRoutingNum(list->GetBankName(), routing)) routing[0] = '\0';
          SetPageText(data, kActBankRouting, 10, routing);
          PrepareLoop();
        }
        break;
      case kPageWebConnect:
        if (message == kIvMsgShown && form) {
          FormMgrInsertStrings(form, kObjAccountName, GetBankName().c_str());
          FormMgrInsertStrings(form, kObjCongrats, GetBankName().c_str());
          EnableNextButton(false);
        }
        break;
      case kPageLetter:
        if (message == kIvMsgShown) InsertStrings(1132, GetBankName().c_str());
        break;
      case kPageWaitLetter:
        if (message == kIvMsgCommit) SetNextPage(kPageLetter);
        break;
      case kPageBankInfo: {
        // An OFX bank that handles credit cards alone has no routing number to give. The field is
        // hidden when the page is shown, and the check below doesn't ask for it.
        bool cardOnly = EBCache::IsBankOFX(bank) && EBCache::IsBankCreditCardOnly(bank);
        if (message == kIvMsgShown && form) {
          FormMgrInsertStrings(form, kObjAccountName, GetBankName().c_str());
          if (cardOnly) {
            FormMgrDisableObj(form, kObjRouting);
            FormMgrHideObj(form, kObjRouting);
            for (int32_t o : {1184, 1185, 1186}) FormMgrHideObj(form, o);
            for (int32_t o : {111, 112, 113}) {
              FormWinHideObj(form, o);
              FOTabHideObj(form, 110, 101, o);
            }
          }
        } else if (message == kIvMsgCommit && list) {
          list->SetBankRouting(PageText(data, kActBankRouting, 10).c_str());
          list->SetCustomerID(PageText(data, kActCustomerId, 33).c_str());
        } else if (message == kIvMsgCheck) {
          EnableAccountsVerdict verdict = CheckBankInfo(
              PageText(data, kActBankRouting, 10), PageText(data, kActCustomerId, 33), !cardOnly);
          if (verdict.Refused()) return ShowRefusal(verdict);
        }
        break;
      }
      case kPageCustomerId:
        if (message == kIvMsgEnter && list) {
          SetPageText(data, kActCustomerId, 33, list->GetCustomerID());
        } else if (message == kIvMsgCommit && list) {
          list->SetCustomerID(PageText(data, kActCustomerId, 33).c_str());
        } else if (message == kIvMsgCheck) {
          EnableAccountsVerdict verdict =
              CheckBankInfo("", PageText(data, kActCustomerId, 33), false);
          if (verdict.Refused()) return ShowRefusal(verdict);
        }
        break;
      case kPageFinished:
        if (message == kIvMsgShown) {
          if (form) {
            FormObjSendMessage(FormWinGetObjHandle(form, kObjCongrats), kObjMsgSetFont,
                               reinterpret_cast<intptr_t>(GetTollaFontBold()));
            FormMgrInsertStrings(form, kObjCongratsBank, GetBankName().c_str());
          }
          EnableNextButton(false);
          if (section) {
            // The section is told here that the interview got to its end and with which bank.
            section->m_finished = 1;
            section->m_finalBID = bankBid;
          }
        }
        break;
      case kPageAnotherBank:
        if (message == kIvMsgEnter) {
          SetPageInt16(data, kActAnotherBank, kIvNotChosen);
        } else if (message == kIvMsgCommit && PageInt16(data, kActAnotherBank) == kIvChosen) {
          // Clears the last account's fields before another bank is chosen. The bank's own fields
          // are filled again on the pages that follow.
          InitAccountPageData();
          SetNextPage(kPageSelectBank);
        }
        break;
      case kPageSelectAccount:
        if (message == kIvMsgShown && form) {
          // The word is "first" for the opening account of a bank and "next" after that. The
          // bill-pay service gets "next" from the start.
          bool first = bankBid != kBillPayServiceBID && m_loop.index == 0;
          FormMgrInsertStrings(form, kObjSelectText, first ? "first" : "next", "set up");
        }
        break;
      default:
        break;
    }
    return int64_t{kIvIgnored};
  });
}

void LXOLActivateSubsect::ChooseCardAnswer(HWND form, int32_t chosen) {
  // Each answer of page 1083 has its own field: the chosen one holds 1100, the others 1101.
  struct Answer {
    int32_t object;
    int offset;
  };
  const Answer kAnswers[] = {{kObjReceived, kActCardReceived},
                             {kObjApplied, kActCardApplied},
                             {kObjNotApplied, kActCardNotApplied}};
  for (const Answer& a : kAnswers) {
    if (a.object == chosen) continue;
    SetPageInt16(m_pageData, a.offset, kIvNotChosen);
    FormMgrRefreshObj(form, a.object);
  }
  // The list of banks is of use for a card that has been received, so the other two answers turn
  // it off.
  if (chosen == kObjReceived)
    FormMgrEnableObj(form, kObjCardBanks);
  else
    FormMgrDisableObj(form, kObjCardBanks);
}

// Sets the loop up for the bank just taken, so it must run after TakeBank. The index goes past the
// last account: with three accounts it is 3, and the loop's next pass adds a fourth.
void LXOLActivateSubsect::PrepareLoop() {
  COnlineBankAccnts* list = GetList();
  if (!list) return;
  bool billPay = list->GetBID() == kBillPayServiceBID;
  if (list->GetCount() == 0)
    m_loop.back = billPay ? kPageCustomerId : kPageBankInfo;
  else
    m_loop.back = billPay ? kPageReviewBillPay : kPageReview;
  m_loop.last = billPay ? kPageReviewBillPayLast : kPageReviewLast;
  m_loop.index = list->GetCount();
}

int64_t LXOLActivateSubsect::UserFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::LXOLActivateSubsect::UserFormProc", int64_t{0}, [&] {
    // The agreement notice comes up when the user leaves a review with Next and adds no further
    // account. The flag is set when TakeBank loads a bank and cleared here, so the notice appears
    // once for each loading. The event goes on to the base class either way.
    if (event == kIvEventHit && object == kIvCmdNext && IsReview(GetCurrentPage()) && m_pageData &&
        PageInt16(m_pageData, kActAnother) != kIvChosen && m_bankChanged) {
      LXOLInfoMsg(kTitleAgreement, kTextAgreement);
      m_bankChanged = 0;
    }
    return LXOLAccntLoopSubsect::UserFormProc(form, event, object, param);
  });
}

int64_t LXOLActivateSubsect::UserSubFormProc(HWND form, short event, int32_t object,
                                             intptr_t param) {
  return Guarded(LX_HERE, "OLB::LXOLActivateSubsect::UserSubFormProc", int64_t{0}, [&] {
    void* data = m_pageData;
    COnlineBankAccnts* list = GetList();
    auto* section = static_cast<COnlineSetupSect*>(GetSection());
    if (!data) return LXOLAccntLoopSubsect::UserSubFormProc(form, event, object, param);
    const char* bank = list ? list->GetBankName() : "";
    if (event == kIvEventValidate && object == kObjCustomerId) {
      std::string text = FormMgrGetObjTitle(form, object);
      // The form of the id is judged first, so an empty id is refused here for a bank that isn't
      // OFX, while for an OFX bank it passes on the next line, as does an id that hasn't changed.
      if (!CustomerIdValid(text, EBCache::IsBankOFX(bank))) return int64_t{1};
      if (text.empty() || !list || text == list->GetCustomerID()) return int64_t{0};
      LONG verdict = LXOLValidateTaxID(text.c_str(), bank);
      // The customer id is shared by the bank's accounts. With two or more of them a new id
      // changes the others too, so the user is asked first; with fewer the verdict is given at
      // once.
      if (LXBGetNumAllAccntsForBank(bank) < 2) return int64_t{verdict};
      std::string question =
          ParamText(StringList::kSignupQuestions, kTextChangeId, bank, bank, text.c_str());
      Util::TString title =
          GetIndString(GetOnlineInstance(), StringList::kSignupQuestions, kTitleChangeId);
      if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions,
                                             kTitleChangeId, question.c_str(), 1, false) == 1) {
        // A refused write holds the field, as the interview's other refused writes do.
        if (LXBChangeSSNForAccntsAtBank(bank, text.c_str()) != 0) {
          NoteInterviewWriteRefused();
          LXOLWarnMsg(kWarnNotSaved, kObjCustomerId);
          return int64_t{1};
        }
        list->SetCustomerID(text.c_str());
        return int64_t{0};
      }
      (void)title;
      FormMgrRefreshObj(form, kObjCustomerId);
      return int64_t{verdict};
    }
    if (event == kIvEventHit) {
      switch (object) {
        case kObjGoOnline: {
          // Has to be set before ExitInterview, which runs next.
          if (section) section->m_leaveWithoutAsking = 1;
          ExitInterview();
          StretchyString url;
          WebConnectController::GetBrowserCentricURL(bank, url,
                                                     WebConnectController::kTagBankingSite);
          // The banking site comes first. The card site is looked up if that gives no address or
          // an empty one, and if both fail an empty text is passed on.
          if (!url.GetString() || !*url.GetString())
            WebConnectController::GetBrowserCentricURL(bank, url,
                                                       WebConnectController::kTagCardSite);
          DoWCGoOnline(form, url.GetString() ? url.GetString() : "");
          return int64_t{0};
        }
        case kObjAddBank:
          DoFISelection(FISelect::Add, form);
          return int64_t{0};
        case kObjNotApplied:
        case kObjReceived:
        case kObjApplied:
          ChooseCardAnswer(form, object);
          return int64_t{0};
        default:
          break;
      }
    }
    if (event == kIvEventChanged) {
      switch (object) {
        case kObjBankOfList:
          // Going back to the list drops a loaded bank that differs from the one picked there.
          // TakeBank then sees another id and loads the right one when the page is checked.
          if (list && static_cast<uint32_t>(PageInt32(data, kActBid)) != list->GetBID())
            SetBank(std::make_unique<COnlineBankAccnts>(0));
          return int64_t{0};
        case kObjNotOnList:
          SetBank(std::make_unique<COnlineBankAccnts>(0));
          return int64_t{0};
        case kObjCustomerId: {
          // The trimmed id goes into the page data and the list alike, so that the comparison with
          // the list's id during validation doesn't see stray blanks as a change.
          std::string id = NormalizedCustomerId(PageText(data, kActCustomerId, 33));
          SetPageText(data, kActCustomerId, 33, id);
          if (list) list->SetCustomerID(id.c_str());
          FormMgrRefreshObj(form, kObjCustomerId);
          return int64_t{0};
        }
        default:
          break;
      }
    }
    return LXOLAccntLoopSubsect::UserSubFormProc(form, event, object, param);
  });
}
