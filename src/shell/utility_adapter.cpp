// The engine's utility adapter: money texts, message texts, files beside the program and the
// company file, account questions and the automatic set-up of accounts the bank reported.
#include "shell/utility_adapter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/accounts.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/progress.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/online_bank_accnts.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/string_loader.h"
#include "connect/select_bank_account.h"
#include "payments/online_payee.h"
#include "shell/lxbio.h"

// ---- the engine's slots ------------------------------------------------------------------------

namespace {

constexpr int32_t kMoneyFlagsSigned = kMoneyNoGrouping;                 // 1024
constexpr int32_t kMoneyFlagsSize = kMoneyNoGrouping | kMoneyAbsolute;  // 9216
constexpr size_t kCentsTextLength = 20;
constexpr int kDataFolderId = 9;
constexpr size_t kAccountNameLength = 30;
constexpr size_t kNameListLength = 43;
constexpr const char* kNoCustomerId = "000000000";
constexpr const char* kNoRoutingNumber = "123456789";
constexpr size_t kRoutingLength = 9;
constexpr int kFeatureNewAccount = 32;
constexpr const char* kAutoSetupDescription = "Automatic Account Setup";
constexpr int32_t kCountry2 = 2;

template <size_t N>
void CopyCut(char (&out)[N], const char* in, size_t maxLength = N - 1) {
  std::memset(out, 0, N);
  if (!in) return;
  size_t n = strnlen(in, maxLength < N - 1 ? maxLength : N - 1);
  std::memcpy(out, in, n);
}

// Whether the text fits the field whole; a value that does not is refused, never cut, and the
// log names the field and its room (never the value).
template <size_t N>
bool FitsWhole(const char (&/*field*/)[N], const char* text, const char* what,
               std::string* refusal = nullptr) {
  if (!text || strnlen(text, N) < N) return true;
  LogError(LX_HERE,
           "OLB::The automatic set-up refused an account: its %s is longer than %u "
           "characters.",
           what, static_cast<unsigned>(N - 1));
  if (refusal)
    *refusal = std::string("Lorvanix cannot set up this account automatically: its ") + what +
               " is longer than " + std::to_string(N - 1) +
               " characters, the most that can be kept for it. Nothing was changed.";
  return false;
}

// Whether every value the set-up keeps fits its field whole, checked before any lock or write
// is taken; a refusal names the value and its limit to the user. The routing number is
// checked only when it is kept as given (Web Connect makes it nine digits).
bool FitsTheSetUp(const AccountData& data, const char* userId, bool routingAsGiven,
                  bool withProviderId) {
  OnlineAccntInfoTag row{};
  OLACCT_INFO engine{};
  std::string refusal;
  // The bank list's row holds 32 characters of the number.
  bool fits = FitsWhole(row.number, data.AccountNum(), "account number", &refusal) &&
              (!routingAsGiven ||
               (FitsWhole(row.routing, data.RoutingNum(), "routing number", &refusal) &&
                FitsWhole(engine.routingNumber, data.RoutingNum(), "routing number", &refusal))) &&
              FitsWhole(engine.customerId, userId, "customer id", &refusal) &&
              (!withProviderId ||
               (FitsWhole(row.tpAccountId, data.TPAccountID(), "provider id", &refusal) &&
                FitsWhole(engine.providerAccountId, data.TPAccountID(), "provider id", &refusal)));
  if (!fits) MessageContextContainer::InfoMsgTextO(kAutoSetupDescription, refusal.c_str());
  return fits;
}

std::string MoneyText(int64_t cents, short style) {
  BalType amount;
  LXBUtil::CentsToBalType(amount, cents);
  char buffer[kMoneyTextSize] = {};
  Money2Str(buffer, amount, style ? kMoneyFlagsSize : kMoneyFlagsSigned);
  return buffer;
}

// The host account type of an engine account type; false leaves the type as made.
bool HostTypeOf(EBAccountType type, short* hostType) {
  switch (type) {
    case kEBChecking:
    case kEBSavings:
      *hostType = kAccntTypeBank;
      return true;
    case kEBCreditCard:
      *hostType = kAccntTypeCreditCard;
      return true;
    case kEBCreditLine:
      *hostType = kAccntTypeOtherCurrentLiability;
      return true;
    default:
      return false;
  }
}

// A Web Connect file may carry a routing number of another length: the bank's own numbering
// is taken as nine digits.
std::string NineDigitRouting(const char* routing) {
  std::string text = routing ? routing : "";
  if (text.empty()) return kNoRoutingNumber;
  if (text.size() < kRoutingLength) return std::string(kRoutingLength - text.size(), '0') + text;
  return text.substr(0, kRoutingLength);
}

// How the bank list's customer ID is chosen for the account being linked.
enum class CustomerIdRule { kNewAccount, kExistingAccount };

std::string CustomerIdFor(CustomerIdRule rule, const AccountData& data,
                          const COnlineBankAccnts& list) {
  const char* userId = data.UserID();
  if (rule == CustomerIdRule::kExistingAccount) {
    if (data.WebConnectPreferred() != AccountData::kConnectionWebConnect) return kNoCustomerId;
    if (list.GetCustomerID()[0]) return list.GetCustomerID();
  }
  return userId[0] ? userId : kNoCustomerId;
}

// Puts the write-locked account into the bank's account list with the online information of
// the data and writes the bank's routing number and customer ID into every account of the
// bank it can lock. False when the bank is unknown or the account could not be written.
bool LinkToBank(std::unique_ptr<CAccnt> account, const AccountData& data, CustomerIdRule rule,
                bool withProviderId) {
  COnlineBankAccnts list(data.BID());
  if (list.GetBID() == 0) return false;
  {
    // Refused before (FitsTheSetUp); kept here so that nothing is ever cut.
    OnlineAccntInfoTag room{};
    if (!FitsWhole(room.number, data.AccountNum(), "account number") ||
        !FitsWhole(room.routing, data.RoutingNum(), "routing number") ||
        (withProviderId && !FitsWhole(room.tpAccountId, data.TPAccountID(), "provider id")))
      return false;
  }
  std::string customerId = CustomerIdFor(rule, data, list);
  list.SetBankRouting(data.RoutingNum());
  list.SetCustomerID(customerId.c_str());
  WipeSensitiveBuffer(customerId.data(), customerId.size());

  OnlineAccntInfoTag info{};
  CopyCut(info.name, data.GetName(kAccountNameLength).c_str());
  CopyCut(info.routing, data.RoutingNum());
  info.onlineType = static_cast<int16_t>(data.AccountType());
  CopyCut(info.number, data.AccountNum());
  info.access = 1;
  info.payment = 0;
  if (withProviderId) CopyCut(info.tpAccountId, data.TPAccountID());

  bool added = false;
  short listed = -1;
  for (short i = 0; i < list.GetCount(); ++i)
    if (list.GetNthAccnt(i)->GetRecNum() == account->GetRecNum()) listed = i;
  if (listed >= 0) {
    // Already online at this bank: its entry of the list takes the new information.
    account->ReleaseWriteLock();
    account.reset();
    added = list.GetNthAccnt(listed)->AcquireWriteLock() && list.SetNthAccntInfo(listed, &info);
  } else if (list.AddAccnt(account.get(), &info)) {
    account.release();  // the list owns it now
    added = true;
  }
  WipeSensitiveBuffer(&info, sizeof info);
  if (!added) return false;
  // Accounts of the bank another user is editing keep their own values.
  LockReturnInfoType refusal;
  bool ok = !list.LockAllAccounts(&refusal) || list.SaveAccntInfoToDisk();
  list.ReleaseAllLocks();
  return ok;
}

// Registers the online account of a host account with the engine.
bool RegisterWithEngine(int32_t recordNumber, const AccountData& data, const char* userId,
                        bool withProviderId) {
  OLACCT_INFO info;
  std::memset(&info, 0, sizeof info);
  if (!FitsWhole(info.customerId, userId, "customer id") ||
      !FitsWhole(info.routingNumber, data.RoutingNum(), "routing number") ||
      (withProviderId && !FitsWhole(info.providerAccountId, data.TPAccountID(), "provider id")))
    return false;
  info.recordNumber = recordNumber;
  info.billPayEnabled = data.POLEnabled();
  info.bankingEnabled = data.BOLEnabled();
  info.investmentEnabled = data.IOLEnabled();
  info.engineWord = 1;  // with engineFlag 0, the 32-bit 65536 at offset 12
  CopyCut(info.accountName, data.GetName(kAccountNameLength).c_str());
  CopyCut(info.customerId, userId);
  CopyCut(info.routingNumber, data.RoutingNum());
  char bankName[sizeof info.bankName] = {};
  EBCache::MapBIDToBankName(bankName, data.BID());
  CopyCut(info.bankName, bankName);
  bool whole = SetAccountNumber(info, data.AccountNum());  // a longer one is never cut
  info.accountType = data.AccountType();
  CopyCut(info.brokerId, data.BrokerID());
  info.webConnectPreferred = data.WebConnectPreferred();
  if (withProviderId) CopyCut(info.providerAccountId, data.TPAccountID());
  bool ok = whole && EtSetup::EbSetupAccount(recordNumber, 1, 0, &info);
  WipeSensitiveBuffer(&info, sizeof info);
  return ok;
}

// Makes, links and registers the new account; its record number, or -1 when nothing is to be
// kept. The new account's write and internal locks go with its object.
int32_t MakeLinkedAccount(const AccountData& data) {
  auto account = std::make_unique<CAccnt>(kNewElementRecNum, kFeatureNewAccount);
  LockReturnInfoType result;
  if (!account->AcquireWriteLock(&result) || !account->AcquireInternalLock() ||
      (account->NeedInternalLocks4ElementWritten() &&
       !account->AcquireInternalLocks4ElementWritten()))
    return -1;
  account->SetDesc(kAutoSetupDescription);
  account->SetName(data.GetName(kAccountNameLength).c_str());
  account->SetTaxLineID(0);
  account->SetBalance(BalType());
  short hostType = kAccntTypeBank;
  if (HostTypeOf(data.AccountType(), &hostType)) account->SetType(hostType);
  // A failed check or save keeps nothing: the account is not reported as made.
  if (!account->Validate() || !account->Save()) return -1;
  int32_t recordNumber = account->GetRecNum();

  WaitCursor busy;
  auto saved = std::make_unique<CAccnt>(recordNumber, 1);
  if (!saved->IsValid() || !saved->AcquireWriteLock(&result)) return -1;
  account.reset();
  if (!LinkToBank(std::move(saved), data, CustomerIdRule::kNewAccount, false)) return -1;
  const char* userId = data.UserID()[0] ? data.UserID() : kNoCustomerId;
  return RegisterWithEngine(recordNumber, data, userId, false) ? recordNumber : -1;
}

}  // namespace

void LXBUtil::FormatAmount(OEString& text, const OEPrecisionInteger& amount, short style) {
  GuardedVoid(LX_HERE, "OLB::LXBUtil::FormatAmount", [&] {
    BalType cents;
    OEPrecisionIntegerToBalType(cents, amount);
    text = MoneyText(BalTypeToCents(cents), style).c_str();
  });
}

char* LXBUtil::FormatCents(char** text, int cents, short style) {
  return Guarded(LX_HERE, "OLB::LXBUtil::FormatCents", static_cast<char*>(nullptr), [&] {
    if (!text) return static_cast<char*>(nullptr);
    std::string formatted = MoneyText(cents, style);
    if (!*text) {
      *text = static_cast<char*>(Util::GetMemoryManager()->Allocate(kCentsTextLength + 1));
      if (!*text) return static_cast<char*>(nullptr);
    }
    size_t n = formatted.size() < kCentsTextLength ? formatted.size() : kCentsTextLength;
    std::memcpy(*text, formatted.data(), n);
    (*text)[n] = 0;
    return *text;
  });
}

const char* LXBUtil::GetMessageText(StretchyString& text, unsigned short id) {
  text = "";
  GuardedVoid(LX_HERE, "OLB::LXBUtil::GetMessageText",
              [&] { text = EngineMessageText(id).c_str(); });
  return text.c_str();
}

short LXBUtil::DeleteAppFile(const char* name, short inProgramFolder) {
  GuardedVoid(LX_HERE, "OLB::LXBUtil::DeleteAppFile", [&] {
    std::string path = AppFilePath(name, inProgramFolder);
    if (!path.empty()) LXunlink(path.c_str());
  });
  return 1;
}

short LXBUtil::RenameAppFile(const char* name, const char* newName, short inProgramFolder) {
  return Guarded(LX_HERE, "OLB::LXBUtil::RenameAppFile", short{0}, [&] {
    std::string from = AppFilePath(name, inProgramFolder);
    std::string to = AppFilePath(newName, inProgramFolder);
    if (from.empty() || to.empty()) return short{0};
    return static_cast<short>(LXrename(from.c_str(), to.c_str()) == 0 ? 1 : 0);
  });
}

short LXBUtil::GetAppFileSize(const char* name, uint32_t* size) {
  return Guarded(LX_HERE, "OLB::LXBUtil::GetAppFileSize", short{0}, [&] {
    if (size) *size = 0;
    std::string path = AppFilePath(name, 0);
    FILE* file = path.empty() ? nullptr : Util::_LXfopen(path.c_str(), "rb", LX_HERE);
    if (!file) return short{0};
    long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::fclose(file);
    if (end < 0) return short{0};
    if (size) *size = static_cast<uint32_t>(end);
    return short{1};
  });
}

void LXBUtil::GetDataFolder(OEString& path) {
  GuardedVoid(LX_HERE, "OLB::LXBUtil::GetDataFolder",
              [&] { path = Util::ReDirectFile::GetDirectoryFromId(kDataFolderId).c_str(); });
}

int LXBUtil::CompareFileNames(const char* a, const char* b) {
  return Guarded(LX_HERE, "OLB::LXBUtil::CompareFileNames", 0, [&] {
    auto slashes = [](const char* name) {
      std::string text = name ? name : "";
      for (char& c : text)
        if (c == '\\') c = '/';
      return text;
    };
    return static_cast<int>(Util::CompareStrings(slashes(a).c_str(), slashes(b).c_str(), 0));
  });
}

char* LXBUtil::GetPayeeForDisplay(char* text, const char* payee, uint32_t bid, short /*flags*/) {
  return Guarded(LX_HERE, "OLB::LXBUtil::GetPayeeForDisplay", text,
                 [&] { return PayeeForDisplay(text, payee, bid); });
}

short LXBUtil::AutoSetupNewAccount(AccountData* data, int* recordNumber) {
  if (recordNumber) *recordNumber = -1;
  return Guarded(LX_HERE, "OLB::LXBUtil::AutoSetupNewAccount", short{0}, [&] {
    if (!data || !recordNumber) return short{0};
    if (!FitsTheSetUp(*data, data->UserID()[0] ? data->UserID() : kNoCustomerId, true, false))
      return short{0};
    WaitCursor busy;
    CAccntListLock listLock;
    LockReturnInfoType result;
    if (!listLock.Acquire(&result)) return short{0};
    int32_t made = -1;
    {
      // The bank's accounts are locked before the write opens (the set-up writes into each),
      // so that no other user's process waits on this one's open transaction.
      COnlineBankAccnts bankAccounts(data->BID());
      LockReturnInfoType refusal;
      bankAccounts.LockAllAccounts(&refusal);
      // What the set-up writes lands whole or not at all: a refused lock or a failed write half
      // way leaves no half-linked account behind.
      CompanyWriteScope transaction;
      if (transaction.Began()) made = MakeLinkedAccount(*data);
      if (made != -1 && !transaction.Commit()) made = -1;
    }
    listLock.Unlock();
    *recordNumber = made;
    return static_cast<short>(made != -1 ? 1 : 0);
  });
}

short LXBUtil::AutoSetupExistingAccount(int recordNumber, AccountData* data) {
  return Guarded(LX_HERE, "OLB::LXBUtil::AutoSetupExistingAccount", short{0}, [&] {
    if (!data) return short{0};
    bool routingAsGiven = data->WebConnectPreferred() != AccountData::kConnectionWebConnect ||
                          std::strlen(data->RoutingNum()) == kRoutingLength;
    if (!FitsTheSetUp(*data, data->UserID(), routingAsGiven, true)) return short{0};
    CAccntListLock listLock;
    LockReturnInfoType result;
    if (!listLock.Acquire(&result)) return short{0};
    bool linked = false;
    {
      // The account's lock is taken before the write opens: another user's process waiting
      // on it never waits on this one's open transaction.
      auto account = std::make_unique<CAccnt>(recordNumber, 1);
      bool locked =
          account->IsValid() && !account->GetDeleted() && account->AcquireWriteLock(&result);
      COnlineBankAccnts bankAccounts(data->BID());
      LockReturnInfoType refusal;
      bankAccounts.LockAllAccounts(&refusal);
      CompanyWriteScope transaction;
      if (locked && transaction.Began()) {
        if (data->WebConnectPreferred() == AccountData::kConnectionWebConnect &&
            std::strlen(data->RoutingNum()) != kRoutingLength)
          data->RoutingNum(NineDigitRouting(data->RoutingNum()).c_str());
        linked = LinkToBank(std::move(account), *data, CustomerIdRule::kExistingAccount, true) &&
                 RegisterWithEngine(recordNumber, *data, data->UserID(), true) &&
                 transaction.Commit();
      }
    }
    listLock.Unlock();
    return static_cast<short>(linked ? 1 : 0);
  });
}

short LXBUtil::ChooseAccountForDownload(int* recordNumber, AccountData* data) {
  return ShowNewAccountDialog(recordNumber, data);
}

int LXBUtil::GetAcctNameList(AcctNameListItem** list) {
  return Guarded(LX_HERE, "OLB::LXBUtil::GetAcctNameList", 0, [&] {
    if (!list) return 0;
    *list = nullptr;
    std::vector<std::string> names;
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t rec = accounts.First(); rec != -1; rec = accounts.Next())
      names.emplace_back(CAccnt(rec, 1).GetName().c_str());
    if (names.empty()) return 0;
    auto* items = new (std::nothrow) AcctNameListItem[names.size()]();
    if (!Verify(items != nullptr, LX_HERE,
                "(*ppAcctNameList = new AcctNameListItem[nNumAccts])!=0"))
      return 0;
    for (size_t i = 0; i < names.size(); ++i)
      CopyCut(items[i].name, names[i].c_str(), kNameListLength);
    *list = items;  // the caller owns the array
    return static_cast<int>(names.size());
  });
}

short LXBUtil::IsUniqueAcctName(const char* name) {
  return Guarded(LX_HERE, "OLB::LXBUtil::IsUniqueAcctName", short{0}, [&] {
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t rec = accounts.First(); rec != -1; rec = accounts.Next())
      if (Util::CompareStrings(CAccnt(rec, 1).GetName().c_str(), name ? name : "", 0) ==
          Util::kEqual)
        return short{0};
    return short{1};
  });
}

short LXBUtil::IsValidAccount(int recordNumber) {
  return Guarded(LX_HERE, "OLB::LXBUtil::IsValidAccount", short{0}, [&] {
    CAccnt account(recordNumber, 1);
    return static_cast<short>(
        account.IsValid() && !account.GetDeleted() && account.GetOnlineEnabled(false) ? 1 : 0);
  });
}

short LXBUtil::UpdateAcctSSN(int recordNumber, const char* customerId) {
  return Guarded(LX_HERE, "OLB::LXBUtil::UpdateAcctSSN", short{0}, [&] {
    if (!customerId) return short{0};
    CAccnt account(recordNumber, 1);
    LockReturnInfoType result;
    if (!account.IsValid() || !account.AcquireWriteLock(&result)) return short{0};
    bool written = account.ReadOnlineInfo() && account.SetOnlineSSN(customerId) == 0 &&
                   account.WriteOnlineInfo();
    account.ReleaseWriteLock();
    return static_cast<short>(written ? 1 : 0);
  });
}

short LXBUtil::IsCountry2() {
  return Guarded(LX_HERE, "OLB::LXBUtil::IsCountry2", short{0}, [] {
    PrefsTag* prefs = PrefGetPrefHandle();
    return static_cast<short>(prefs && prefs->GetCountry() == kCountry2 ? 1 : 0);
  });
}

short LXBUtil::IsOLBLoggingEnabled() {
  return Guarded(LX_HERE, "Online::IsOLBLoggingEnabled throws exception", short{0}, [] {
    Util::TString value;
    bool read = DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value).Succeeded();
    return static_cast<short>(read && std::strcmp(value.c_str(), "1") == 0 ? 1 : 0);
  });
}
