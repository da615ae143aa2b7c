// The centre's URL commands, account documents, toolbar command and check-reorder sink. The
// pages that reach these are web content: the check-reorder commands store only values of the
// supplies store's forms (ids and check numbers), and the documents escape every account text.
//
//   commands:   online_banking_select, SetCheckReorder, SetKMAccountUniqueID
//   documents:  Accounts.xml (balances per the user's right for each account), PVSAccounts.xml
//   toolbar:    the batch command and its handler
//   sink:       the global values of ordering checks from within the program
#include "centre/center_commands.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/variant.h"
#include "host/xmltools.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_state.h"
#include "centre/signup.h"

namespace {

constexpr int32_t kFeatureOnlineBanking = 68;
constexpr short kMultiCurrencyWarning = 126;
constexpr OLInterviewFIUseCase kUseCaseBank = 3;
constexpr OLInterviewFIUseCase kUseCaseCreditCard = 2;
constexpr OLInterviewFIUseCase kUseCaseOther = 1;
constexpr int32_t kLockInUse = 3;
constexpr short kWriteKind = 2;

bool Same(const std::string& a, const char* b) {
  return Util::CompareStrings(a.c_str(), b, Util::kCaseInsensitive) == Util::kEqual;
}

bool Text(const CArguments& args, const char* name, std::string& value) {
  Util::TString text;
  if (!args.GetString(name, text)) return false;
  value = text.c_str();
  return true;
}

// Sets one value of the account under its write lock and writes it; an account another user
// holds, or a value the setter refuses, stays as it was.
template <class Setter>
void WriteLocked(CAccnt& account, Setter set) {
  LockReturnInfoType lock;
  bool granted = account.AcquireWriteLock(&lock);
  if (lock.lockState == kLockInUse || !granted) {
    if (granted) account.ReleaseWriteLock();
    return;
  }
  if (set(account) == 0 && !account.WriteToDisk(kWriteKind))
    LogError(LX_HERE, "OLB::check reorder: account %d could not be written", account.GetRecNum());
  account.ReleaseWriteLock();
}

// Whether the current user may change the accounts list; the pages ask without a word.
bool MayChangeAccounts() { return FeaturePermissionAvailable(kFeatureAccountsList, 1, 0); }

}  // namespace

bool IsSuppliesStoreId(const std::string& text) {
  if (text.empty() || text.size() > kMaxSuppliesIdLength) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool IsCheckReorderNumber(const std::string& text) {
  if (text.empty() || text.size() > kMaxCheckReorderLength) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::strtoull(text.c_str(), nullptr, 10) <= 0x7FFFFFFFull;
}

OLInterviewFIUseCase SignupUseCase(const std::string& accountType) {
  if (Same(accountType, "bank")) return kUseCaseBank;
  if (Same(accountType, "cc")) return kUseCaseCreditCard;
  return kUseCaseOther;
}

// ---- commands ------------------------------------------------------------------------------

OLBSelectCommand::OLBSelectCommand(HINSTANCE instance)
    : LXCommand(instance, "online_banking_select") {}

long OLBSelectCommand::Execute(const CArguments& args, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::online_banking_select", 0L, [&]() -> long {
    int32_t bid = 0;
    if (args.GetInt("BID", bid) && bid != 0) {
      LXOnlineBanking::SetAdviseBID(static_cast<uint32_t>(bid));
    } else if (LXOnlineBanking::GetAdviseBID() == 0) {
      // No bank yet: the user is to sign an account up.
      std::string type;
      std::string recNumText;
      Text(args, "accntType", type);
      Text(args, "RecNum", recNumText);
      int32_t recNum = recNumText.empty() ? 0 : std::atoi(recNumText.c_str());
      PrefsTag* prefs = PrefGetPrefHandle();
      if (prefs && prefs->GetUseMultiCurrency() && recNum != 0) {
        CAccnt account(recNum);
        if (account.IsValid() && !account.IsUSDCurrency()) {
          WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kMultiCurrencyWarning);
          return 0;
        }
      }
      OLSignUpOnlineBanking(1, 1, SignupUseCase(type), recNum, 0);
      return 0;
    }
    LXOnlineBanking::OnlineBankingCenter(false);
    return 0;
  });
}

SetCheckReorderCommand::SetCheckReorderCommand(HINSTANCE instance)
    : LXCommand(instance, "SetCheckReorder") {}

long SetCheckReorderCommand::Execute(const CArguments& args, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::SetCheckReorder", 0L, [&]() -> long {
    std::string operation;
    if (!Text(args, "operation", operation)) return 0;
    bool checkNumber = operation == "CheckNumber";
    if (!checkNumber && operation != "KMOrderId") return 0;
    if (!MayChangeAccounts()) return 0;
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t recNum = accounts.First(); recNum != -1; recNum = accounts.Next()) {
      CAccnt account(recNum);
      std::string value;
      if (!account.IsValid() || account.GetKMAccountId().empty() ||
          !Text(args, account.GetKMAccountId().c_str(), value))
        continue;
      bool valid = checkNumber ? IsCheckReorderNumber(value) : IsSuppliesStoreId(value);
      if (!valid) {
        LogError(LX_HERE,
                 "OLB::SetCheckReorder: a %s not of the supplies store's form for "
                 "account %d is left out",
                 checkNumber ? "check number" : "order id", recNum);
        continue;
      }
      WriteLocked(account, [&](CAccnt& a) {
        return checkNumber ? a.SetCheckReorderNumber(value.c_str()) : a.SetKMOrderId(value.c_str());
      });
    }
    return 0;
  });
}

SetKMAccountUniqueIDCommand::SetKMAccountUniqueIDCommand(HINSTANCE instance)
    : LXCommand(instance, "SetKMAccountUniqueID") {}

long SetKMAccountUniqueIDCommand::Execute(const CArguments& args, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::SetKMAccountUniqueID", 0L, [&]() -> long {
    if (!MayChangeAccounts()) return 0;
    for (const auto& [id, value] : args.Items()) {
      if (!IsSuppliesStoreId(id)) {
        LogError(LX_HERE,
                 "OLB::SetKMAccountUniqueID: an id not of the supplies store's form "
                 "is left out");
        continue;
      }
      // The account the value designates: an element handed over by the host, or its record
      // number.
      CAccnt account;
      if (auto* element = dynamic_cast<CAccnt*>(args.GetEdListElem(id.c_str())))
        account = CAccnt(element->GetRecNum());
      else if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos &&
               value.size() <= 9)
        account = CAccnt(std::atoi(value.c_str()));
      if (!account.IsValid()) continue;
      const char* storeId = id.c_str();  // clang before 16 cannot capture a structured binding
      WriteLocked(account, [&](CAccnt& a) { return a.SetKMAccountId(storeId); });
    }
    CAccnt::SetOrderFromProduct();
    CAccnt::IsOrderFromProduct();
    return 0;
  });
}

// ---- documents -----------------------------------------------------------------------------

namespace {

constexpr const char* kDeclarationTag = "?xml version='1.0' encoding='windows-1252'?";
constexpr const char* kBankingLink = "a href=\"lxks://lxw:online_banking\" /";
constexpr const char* kSignupLink = "a href=\"lxks://lxw:online_signup\" /";

const char* ListedTypeName(short type) {
  switch (type) {
    case kAccntTypeBank:
      return "Bank";
    case kAccntTypeCreditCard:
      return "Credit Card";
    case kAccntTypeOtherCurrentLiability:
      return "Current Liability";
    default:
      return nullptr;
  }
}

// A host string of the text. The host's strings come out empty when its memory is short: a
// document then fails as a whole rather than leave a name or an attribute out.
Util::TString HostText(const std::string& text) {
  Util::TString copy(text.c_str());
  if (copy.GetLength() != text.size()) throw std::bad_alloc();
  return copy;
}

// Account text as element content: reserved characters as entities, and the controls XML
// cannot carry as '?'.
std::string Escaped(const std::string& text) {
  Util::TString escaped = HostText(text);
  CLXXMLBuilder::ConvertReservedChars(escaped);
  if (escaped.GetLength() < text.size()) throw std::bad_alloc();
  std::string out = escaped.c_str();
  for (char& c : out)
    if (c == 0x0C || c == 0x13) c = '?';
  return out;
}

void AddText(CLXXMLBuilder& builder, const char* name, const std::string& text) {
  builder.AddStringElement(name, Escaped(text).c_str());
}

std::string Money(const CAccnt& account, const BalType& amount) {
  BalType shown = account.GetATypeSign() == -1 ? BalNegate(amount) : amount;
  char text[kMoneyTextSize];
  return Money2Str(text, shown, 0);
}

void AddAccount(CLXXMLBuilder& builder, const CAccnt& account, bool pvs) {
  CLXAttributeMap attributes;
  attributes[HostText("ISHIDDEN")] = HostText(account.GetIsHidden() ? "true" : "false");
  builder.AddAggregate("ACCOUNT", attributes);
  AddText(builder, "NAME", account.GetName().c_str());
  builder.AddStringElement("TYPE", ListedTypeName(account.GetType()));
  if (pvs) {
    builder.AddIntElement("LXACCOUNTID", account.GetExportableID());
    if (!account.GetKMAccountId().empty())
      AddText(builder, "KMAccountId", account.GetKMAccountId());
    if (!account.GetKMOrderId().empty()) AddText(builder, "KMOrderId", account.GetKMOrderId());
  } else {
    bool showBalances = PasswordShowBalances(account);
    if (showBalances)
      builder.AddStringElement("TOTALENDINGBALANCE",
                               Money(account, account.GetTotalEndingBal()).c_str());
    if (!account.GetOnlineEnabled(false)) {
      if (showBalances) builder.AddStringElement("ONLINEBALANCE", "Apply Online");
      builder.AddStringElement(kSignupLink);
    } else {
      if (showBalances) {
        LXBAccntStmtTag statement;
        if (LXBGetAcctStmtByAcctRef(account, &statement)) {
          char date[32] = {};
          DateToString(date, statement.onlineBalanceDate, 2);
          builder.AddStringElement("LASTDOWNLOADDATE", date);
          builder.AddStringElement("ONLINEBALANCE",
                                   Money(account, statement.onlineBalance).c_str());
        } else {
          builder.AddStringElement("ONLINEBALANCE", "Go Online");
        }
      }
      builder.AddStringElement(kBankingLink);
    }
  }
  builder.EndAggregate("ACCOUNT");
}

// The document of the listed accounts; false when the company has no accounts at all.
bool BuildDocument(bool pvs, std::string& document) {
  EdListViewIter accounts(kListTypeAccounts);
  int32_t recNum = accounts.First();
  if (recNum == -1) return false;
  CLXXMLBuilder builder;
  builder.AddStringElement(kDeclarationTag);
  builder.AddAggregate("ACCOUNTS");
  for (; recNum != -1; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && ListedTypeName(account.GetType())) AddAccount(builder, account, pvs);
  }
  builder.EndAggregate("ACCOUNTS");
  document.assign(builder.GetBuffer().GetBufferPointer(), builder.GetBuffer().GetBufferSize());
  return true;
}

long Provide(bool pvs, char** buffer, uint32_t* size) {
  std::string document;
  if (!buffer || !size || !BuildDocument(pvs, document)) return 0;
  // PVSAccounts.xml is handed over with a NUL after it, Accounts.xml without.
  size_t bytes = document.size() + (pvs ? 1 : 0);
  auto* block = static_cast<char*>(CoTaskMemAlloc(bytes));
  if (!block) return E_OUTOFMEMORY;
  std::memcpy(block, document.data(), bytes);  // the string's own NUL ends the PVS copy
  *buffer = block;
  *size = static_cast<uint32_t>(document.size());
  return 0;
}

}  // namespace

long AccountsXMLProvider(const CArguments& /*args*/, char** buffer, uint32_t* size) {
  return Guarded(LX_HERE, "OLB::Accounts.xml", static_cast<long>(E_OUTOFMEMORY),
                 [&] { return Provide(false, buffer, size); });
}

long PVSAccountsXMLProvider(const CArguments& /*args*/, char** buffer, uint32_t* size) {
  return Guarded(LX_HERE, "OLB::PVSAccounts.xml", static_cast<long>(E_OUTOFMEMORY),
                 [&] { return Provide(true, buffer, size); });
}

// ---- toolbar -------------------------------------------------------------------------------

void OnlineBankingCenterBatchCommand::Run() {
  GuardedVoid(LX_HERE, "OLB::toolbar", [] {
    if (FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 1))
      LXOnlineBanking::OnlineBankingCenter(false);
  });
}

BatchCommand* OnlineBankingCenterBatchHandler::MakeCommand() {
  return new (std::nothrow) OnlineBankingCenterBatchCommand();  // the caller owns it
}

// ---- check-reorder values ------------------------------------------------------------------

namespace {

// A stored order count the sink can use: an integer, or a text of digits with an optional sign.
bool StoredCount(const Util::Variant& value, int32_t& count) {
  if (value.GetType() == Util::Variant::Type::kLong) {
    count = value.GetLong();
    return true;
  }
  std::string text = value.GetText();
  size_t digits = text.find_first_of("+-") == 0 ? 1 : 0;
  if (text.size() <= digits || text.size() > 11 ||
      text.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  count = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace

void CheckReorderNotify::OnNotify(const CNotifyDataOpenSystem* data) {
  GuardedVoid(LX_HERE, "OLB::CheckReorderNotify", [&] {
    if (data && data->OpenAgainSoon()) return;
    CAccessGlobalValueCache cache;
    CPersistentAggregateValueManager* values = cache.Get();
    if (!values) return;
    if (!CAccnt::IsOrderFromProduct()) {
      values->WriteValue("OrderFromProduct", Util::Variant(std::string("0")));
      values->WriteValue("PVS.OrderCount", Util::Variant(0));
      values->WriteValue("PVS.LastOrderDate", Util::Variant(0));
      return;
    }
    values->WriteValue("OrderFromProduct", Util::Variant(std::string("1")));
    Util::Variant count;
    if (values->ReadValue("PVS.OrderCount", count)) {
      int32_t stored = 0;
      // A count that is not a number is taken as none yet.
      if (!StoredCount(count, stored) || stored < 1)
        values->WriteValue("PVS.OrderCount", Util::Variant(1));
    }
    Util::Variant lastOrder;
    if (!values->ReadValue("PVS.LastOrderDate", lastOrder)) {
      DateType32 date = DateSub(GetSystemDate(), 30);
      int32_t yyyymmdd = (date.GetYear() * 100 + date.GetMonth()) * 100 + date.GetDay();
      values->WriteValue("PVS.LastOrderDate", Util::Variant(yyyymmdd));
    }
  });
}
