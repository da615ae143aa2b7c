// The provider's reading of transactions (downloaded rows, match candidates, register rows)
// and the state it keeps of downloaded transactions once the user dealt with them.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/strings.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/row_text.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/service/bank_feeds_service.h"

namespace {

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr int16_t kServiceStatusDeleted = 5;

// Texts by record number. A company's record numbers are mostly small: those have their place
// in a table, found without a hash; others are kept in a map.
class RowTextsByNumber {
 public:
  // The number's text; added tells whether it was not there before.
  OLBRowText& Get(int32_t recNum, bool& added) {
    if (recNum >= 0 && recNum < kTableNumbers) {
      auto at = static_cast<size_t>(recNum);
      if (at >= m_table.size()) {
        m_table.resize(at + 1);
        m_known.resize(at + 1, 0);
      }
      added = !m_known[at];
      m_known[at] = 1;
      return m_table[at];
    }
    auto [text, fresh] = m_others.try_emplace(recNum);
    added = fresh;
    return text->second;
  }
  void clear() {
    m_table.clear();
    m_known.clear();
    m_others.clear();
  }

 private:
  static constexpr int32_t kTableNumbers = 1 << 16;
  std::vector<OLBRowText> m_table;
  std::vector<uint8_t> m_known;
  std::unordered_map<int32_t, OLBRowText> m_others;
};

// The names and accounts already read while a list opens: thousands of rows share a few
// hundred of them, and nothing renames one during the open. The shapes of the transactions
// the list reads, read with one query before it opens, in number order; they serve a later
// list of the account inside the same dates while the company file is unchanged (the
// candidates' window inside the register's).
struct ListReadTexts {
  bool on = false;
  RowTextsByNumber names;
  RowTextsByNumber accounts;
  bool shapesOn = false;
  std::vector<TransShape> shapes;
  bool shapesKept = false;
  size_t nextShape = 0;  // where the next row's shape is looked for first
  int64_t mark = 0;
  int32_t account = 0;
  uint32_t low = 0;
  uint32_t high = 0;
};
ListReadTexts g_listReadTexts;

uint32_t HighEnd(DateType32 date) { return date.IsNull() ? UINT32_MAX : date.GetValue(); }

void ReadShapesFor(const TCritType& criteria) {
  ListReadTexts& kept = g_listReadTexts;
  int64_t mark = CompanyChangeMark();
  uint32_t low = criteria.lowDate.GetValue();
  uint32_t high = HighEnd(criteria.highDate);
  if (kept.shapesKept && kept.mark == mark && kept.account == criteria.search.account &&
      kept.low <= low && high <= kept.high)
    return;
  kept.shapes = ReadTransShapes(criteria.search.account, criteria.lowDate, criteria.highDate);
  kept.shapesKept = true;
  kept.mark = mark;
  kept.account = criteria.search.account;
  kept.low = low;
  kept.high = high;
}

const TransShape* ShapeOf(int32_t trans) {
  if (!g_listReadTexts.shapesOn) return nullptr;
  const std::vector<TransShape>& shapes = g_listReadTexts.shapes;
  // A list reads its rows in id order, mostly that of their transactions: the shape after the
  // last one found is tried first.
  size_t& next = g_listReadTexts.nextShape;
  if (next < shapes.size() && shapes[next].trans == trans) return &shapes[next++];
  auto found = std::lower_bound(shapes.begin(), shapes.end(), trans,
                                [](const TransShape& s, int32_t t) { return s.trans < t; });
  if (found == shapes.end() || found->trans != trans) return nullptr;
  next = static_cast<size_t>(found - shapes.begin()) + 1;
  return &*found;
}

Util::TString ReadNameText(int32_t recNum) {
  CName name(recNum);
  return name.IsValid() ? name.GetQualifiedName() : Util::TString();
}

Util::TString ReadAccountText(int32_t recNum) {
  CAccnt account(recNum);
  return account.IsValid() && !account.GetDeleted() ? account.GetQualifiedName() : Util::TString();
}

Util::TString CachedText(RowTextsByNumber& texts, int32_t recNum, Util::TString (*read)(int32_t)) {
  if (!g_listReadTexts.on) return read(recNum);
  bool added = false;
  OLBRowText& text = texts.Get(recNum, added);
  if (added) text = OLBRowText(read(recNum));
  return text.Share();
}

Util::TString NameText(int32_t recNum) {
  if (recNum <= 0) return Util::TString();
  return CachedText(g_listReadTexts.names, recNum, ReadNameText);
}

Util::TString AccountText(int32_t recNum) {
  if (recNum <= 0) return Util::TString();
  return CachedText(g_listReadTexts.accounts, recNum, ReadAccountText);
}

// What a register target shows beside its own fields: the name of its transaction (its first
// line's), whether the transaction is split, and the account of its other line.
struct TargetContext {
  Util::TString transactionName;
  int32_t transactionNameRecNum =
      0;  // the name the transaction's name is of, when its shape told it
  bool split = false;
  Util::TString otherAccount;
  // Whether the transaction is linked to another, when its shape told it.
  bool linkKnown = false;
  bool linked = false;
};

TargetContext ContextOf(const TargType& target) {
  TargetContext context;
  if (const TransShape* shape = ShapeOf(target.GetTransNum())) {
    context.split = shape->lineCount > 2;
    context.transactionName = NameText(shape->firstName);
    context.transactionNameRecNum = shape->firstName;
    // The last line other than the target's own.
    context.otherAccount = AccountText(
        shape->lastLine != target.GetThisTarg() ? shape->lastAccount : shape->beforeLastAccount);
    context.linkKnown = true;
    context.linked = shape->linked;
    return context;
  }
  TransTag trans;
  if (!trans.ReadTrans(target.GetTransNum(), 0, 0)) return context;
  context.split = trans.GetNumTargets() > 2;
  if (TargType* first = trans.GetTargetByIndex(0))
    context.transactionName = NameText(first->GetName());
  for (short i = 0; TargType* line = trans.GetTargetByIndex(i); ++i)
    if (line->GetThisTarg() != target.GetThisTarg())
      context.otherAccount = AccountText(line->GetAccnt());
  return context;
}

// The texts of types and flags that thousands of rows hold, made once for the thread: the
// rows share them rather than each making its own.
const Util::TString& TypeText(int32_t typeCode) {
  thread_local RowTextsByNumber texts;
  bool added = false;
  OLBRowText& text = texts.Get(typeCode, added);
  if (added) {
    Util::TString abbreviation;
    COLBWorkflowDataProvider::GetTxnTypeAbbreviation(typeCode, abbreviation);
    text = OLBRowText(abbreviation);
  }
  return text.Share();
}

// The target's own name: the transaction's when that is the same name, without a look-up.
Util::TString PayeeText(const TargType& target, const TargetContext& context) {
  if (context.transactionNameRecNum > 0 && context.transactionNameRecNum == target.GetName())
    return context.transactionName;
  return NameText(target.GetName());
}

// The split text, made once for the thread.
const Util::TString& SplitText() {
  thread_local OLBRowText text{Util::TString(kSplitAccountText)};
  return text.Share();
}

const Util::TString& FlagText(bool value) {
  thread_local OLBRowText kTrue(OLBFormatBool(true));
  thread_local OLBRowText kFalse(OLBFormatBool(false));
  return value ? kTrue.Share() : kFalse.Share();
}

// The fields a candidate and a register row read alike from their target.
template <class Item>
void FillFromTarget(Item& item, const TargType& target) {
  item.amount = target.GetAmount();
  item.date = target.GetDate();
  item.number = target.GetDocument().c_str();
  item.memo = target.GetStrMemo().c_str();
  item.typeCode = static_cast<uint32_t>(target.GetType());
  item.type = TypeText(target.GetType());
  item.id = static_cast<int32_t>(target.GetThisTarg());
  item.secondId = target.GetTransNum();
}

// Whether the bank-feeds service serves the bank's transactions.
bool IsFdpSupported(uint32_t bid) {
  std::string value;
  if (!FileSystem::DCE::GetValue2("OLBEWC_V2", "isFDPSupported", value)) return false;
  (void)bid;  // the configuration holds one switch for every bank
  return value == "1";
}

// A record number as the front end sends it: digits alone, within 32 bits.
bool ParseId(const char* text, uint32_t& id) {
  if (!text || !*text) return false;
  uint64_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > UINT32_MAX) return false;
  }
  id = static_cast<uint32_t>(value);
  return true;
}

// Marks a target as matched with a downloaded transaction.
class OLBWorkflowSetTargetAsDownloaded : public CTargChange::TargChangeUnit {
 public:
  bool Apply(TargType& target) override {
    target.SetClearedState(kClearedDownloaded);
    return true;
  }
};

long MarkUnderLock(TargLock* lock, uint32_t recNum) {
  bool landed = CTargChange::ExecuteChangeUnit(lock, new OLBWorkflowSetTargetAsDownloaded());
  if (!landed) {
    delete lock;
    return kProviderChangeFailed;
  }
  PostMUTargChanged(recNum, 0);
  delete lock;
  return 0;
}

}  // namespace

void COLBWorkflowDataProvider::SetListReadTexts(bool on, const TCritType* criteria) {
  g_listReadTexts.on = on;
  g_listReadTexts.shapesOn = on && criteria;
  g_listReadTexts.nextShape = 0;
  g_listReadTexts.names.clear();
  g_listReadTexts.accounts.clear();
  if (on && criteria) ReadShapesFor(*criteria);
}

size_t COLBWorkflowDataProvider::ListShapeCount() {
  return g_listReadTexts.shapesOn ? g_listReadTexts.shapes.size() : 0;
}

void COLBWorkflowDataProvider::ForgetListShapes() {
  g_listReadTexts.shapes = std::vector<TransShape>();
  g_listReadTexts.shapesKept = false;
}

long COLBWorkflowDataProvider::ReadDownloadedTransactions(COLBWorkflowData& data) {
  data.ClearDownloadedTxns();
  int32_t recNum = data.GetCurrentAccountRecNum();
  CAccnt account(recNum, 1);
  if (!account.IsValid()) return kProviderCannotReadDownloaded;
  uint32_t bid = account.GetOnlineBankID();
  char tpAccount[20] = {};
  bool hasTpAccount = EBCache::GetTPAccountIdForExpWebConnect(recNum, tpAccount) && tpAccount[0];
  if (EBCache::IsExpWebConnectPreferred(recNum) && IsFdpSupported(bid) && !hasTpAccount) {
    // The service fills the collection itself; a failed download leaves it empty.
    CBankFeedsService::Get().DownloadTransactions(recNum, bid, data);
    return 0;
  }
  PrefsTag* prefs = PrefGetPrefHandle();
  bool categorized =
      prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds && IsCategorizationEnabled();
  OLStmtIterator rows(account, nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  // The chosen account of a row, asked once per account.
  std::unordered_map<uint32_t, Util::TString> chosenAccounts;
  data.SetDownloadedBulkRead(true);
  for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
    if (row.MatchedStateType != kMatchStateUnmatched) continue;
    CDownloadedTxnItem item;
    item.date = row.TransDate;
    item.postingDate = row.PostDate;
    item.memo = Util::FieldText(row.Memo).c_str();
    item.transactionType = static_cast<uint16_t>(row.TransactionType);
    item.number = Util::FieldText(row.CheckNum).c_str();
    item.payee = Util::FieldText(row.Payee).c_str();
    item.id = static_cast<int32_t>(row.TxnId);
    item.status = row.MatchedStateType;
    item.amount = row.Amount;
    if (categorized && row.UserAccountId != 0) {
      auto [known, added] = chosenAccounts.try_emplace(row.UserAccountId);
      if (added) {
        CAccnt chosen(static_cast<int32_t>(row.UserAccountId), 1);
        if (chosen.IsValid() && !chosen.GetIsHidden() && !chosen.GetDeleted())
          known->second = chosen.GetQualifiedName();
      }
      if (!known->second.IsEmpty()) item.matchingAccount = known->second;
    }
    data.GetDownloadedTxnAddFlag(item, item.addFlag);
    data.AddOrUpdateDownloadedTxn(std::move(item));
  }
  data.SetDownloadedBulkRead(false);
  return 0;
}

long COLBWorkflowDataProvider::ReadAutoMatchLXTxnItemByTarg(const TargType* target,
                                                            CLXTxnItem& item, bool& valid) {
  if (!target) return 0;
  if (target->GetClearedState() == kClearedDownloaded) {
    valid = false;
    return 0;
  }
  TargetContext context = ContextOf(*target);
  FillFromTarget(item, *target);
  item.readFlag = 1;
  item.payee = PayeeText(*target, context);
  if (item.payee.IsEmpty())
    item.payee = item.longName = std::move(context.transactionName);
  else
    item.longName = item.payee;
  if (context.split) {
    item.account = SplitText();
    item.accountLongName = item.account;
  } else {
    item.account = std::move(context.otherAccount);
    item.accountLongName = item.account;
  }
  valid = true;
  return 0;
}

long COLBWorkflowDataProvider::ReadLXRegisterTxnItemByTarg(const TargType* target,
                                                           CLXRegisterTxnItem& item, bool& valid,
                                                           COLBWorkflowData& data) {
  if (!target) return 0;
  if (target->GetClearedState() == kClearedDownloaded) {
    valid = false;
    return 0;
  }
  TargetContext context = ContextOf(*target);
  FillFromTarget(item, *target);
  if (context.split)
    item.account = SplitText();
  else
    item.account = std::move(context.otherAccount);
  item.split = FlagText(context.split);
  item.payee = PayeeText(*target, context);
  item.transactionName = std::move(context.transactionName);
  if (item.payee.IsEmpty()) item.payee = item.transactionName;
  // Linked to another transaction: a paid bill or invoice, a deposited payment, and those
  // that paid or deposited them.
  item.linked = FlagText(context.linkKnown ? context.linked
                                           : !ReadLinksTrans2Trans(target->GetTransNum()).empty());
  item.matched = FlagText(data.IsMatchedLXTxn(item.id));
  item.hide = FlagText(false);
  valid = true;
  return 0;
}

namespace {

// An open item of the register as the front end lists it.
struct OpenItem {
  uint32_t recNum = 0;
  Util::TString date;
  Util::TString type;
  Util::TString name;
  Util::TString number;
  Util::TString amount;
  Util::TString memo;
  Util::TString className;
  Util::TString account;
};

Util::TString MoneyText(const BalType& amount, int32_t flags) {
  char text[kMoneyTextSize] = {};
  Money2Str(text, amount, flags);
  return text;
}

Util::TString ClassText(uint32_t target) {
  int32_t recNum = GetTargetClass(target);
  if (recNum <= 0) return Util::TString();
  CClass cls(recNum);
  return cls.IsValid() ? cls.GetQualifiedName() : Util::TString();
}

// The list over the register's transactions of the view (every account, every date); it stays
// open so that its callback reports later changes.
TxListTag* OpenItemsList(int32_t view, int32_t account, TxListCallback callback) {
  TCritType criteria;
  criteria.search.account = account;
  criteria.search.views = {view};
  criteria.flags |= kCritFollowChanges;
  return CreateTxList(&criteria, callback, nullptr, nullptr);
}

// The first lines of the list that are still open (bills and invoices: an open balance;
// payments: not yet deposited).
// With several currencies in use, customers' items are offered in US dollars only.
std::vector<OpenItem> ReadOpenItems(TxListTag* list, bool payments, bool usDollarsOnly = false) {
  std::vector<OpenItem> items;
  for (int32_t i = 0, n = TxListGetCount(list); i < n; ++i) {
    TargType target;
    if (!TxListTargRead(list, i, &target) || target.GetIndex() != 0) continue;
    uint32_t id = target.GetThisTarg();
    if (usDollarsOnly && !CCurrency::IsUSDCurrency(CName(target.GetName()).GetCurrency().c_str()))
      continue;
    OpenItem item;
    if (payments) {
      if (!IsUndepositedPayment(id)) continue;
      item.amount = MoneyText(target.GetAmount(), 0);
    } else {
      BalType open = OpenTargetBalance(id, 1);
      if (open.IsEmpty()) continue;
      item.amount = MoneyText(open, 0x400);
    }
    item.recNum = id;
    item.date = OLBFormatDate(target.GetDate());
    Util::TString type;
    COLBWorkflowDataProvider::GetTxnTypeAbbreviation(target.GetType(), type);
    item.type = type;
    item.name = NameText(target.GetName());
    item.number = target.GetDocument().c_str();
    item.memo = target.GetStrMemo().c_str();
    item.className = ClassText(id);
    item.account = AccountText(target.GetAccnt());
    items.push_back(item);
  }
  return items;
}

std::string RecNumText(uint32_t recNum) { return std::to_string(recNum); }

// A customer's open invoice or waiting payment as the front end lists it.
COpenInvoiceItem CustomerItem(const OpenItem& item) {
  COpenInvoiceItem out;
  out.recordNumber = RecNumText(item.recNum).c_str();
  out.date = item.date;
  out.name = item.name;
  out.number = item.number;
  out.amount = item.amount;
  out.memo = item.memo;
  out.className = item.className;
  return out;
}

bool UsDollarsOnly(COLBWorkflowDataProvider& provider) {
  PrefsTag* prefs = PrefGetPrefHandle();
  uint32_t usd = 0;
  return prefs && prefs->GetUseMultiCurrency() && provider.FindUSDollarCurrency(usd);
}

// A bill on a hidden payables account is not offered.
bool OnVisibleAccount(uint32_t recNum) {
  TargType target;
  if (!target.ReadThis(recNum)) return false;
  CAccnt account(target.GetAccnt());
  return account.IsValid() && !account.GetIsHidden();
}

}  // namespace

long COLBWorkflowDataProvider::QueryOpenBills(CLXAPAccountCollection& apAccounts,
                                              std::vector<uint32_t>* recNums,
                                              CLXOpenBillsCollection* bills) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && !account.GetDeleted() && !account.GetIsHidden() &&
        account.GetType() == kAccntTypeAccountsPayable)
      apAccounts.AddAPAccount(account.GetName());
  }
  if (m_openBillsList) CloseTxList(m_openBillsList);
  m_openBillsList = OpenItemsList(kTxnViewBill, 0, OpenBillsTxListProc);
  if (!m_openBillsList) return kProviderNoOpenItemsList;
  for (const OpenItem& item : ReadOpenItems(m_openBillsList, false)) {
    if (!OnVisibleAccount(item.recNum)) continue;
    if (recNums) recNums->push_back(item.recNum);
    if (!bills) continue;
    COpenBillItem bill;
    bill.recordNumber = RecNumText(item.recNum).c_str();
    bill.dueDate = item.date;
    bill.vendor = item.name;
    bill.number = item.number;
    std::string amount = item.amount.c_str();
    // The amount due is shown without a leading minus sign.
    if (!amount.empty() && amount[0] == '-') amount.erase(0, 1);
    bill.amountDue = amount.c_str();
    bill.apAccount = item.account;
    bills->AddItem(bill);
  }
  return 0;
}

long COLBWorkflowDataProvider::ReadOpenBills(CLXOpenBillsCollection& bills,
                                             CLXAPAccountCollection& apAccounts) {
  return QueryOpenBills(apAccounts, nullptr, &bills);
}

long COLBWorkflowDataProvider::HasOpenBillsForVendor(uint32_t vendorRecNum, bool& answer) {
  CLXAPAccountCollection apAccounts;
  std::vector<uint32_t> recNums;
  if (long result = QueryOpenBills(apAccounts, &recNums, nullptr)) return result;
  answer = false;
  for (uint32_t recNum : recNums) {
    TargType target;
    if (target.ReadThis(recNum) && target.GetName() == static_cast<int32_t>(vendorRecNum))
      answer = true;
  }
  return 0;
}

bool COLBWorkflowDataProvider::IsOpenItemOfList(OpenItemList which, uint32_t recNum) {
  TxListTag** slot = which == OpenItemList::kOpenBills      ? &m_openBillsList
                     : which == OpenItemList::kOpenInvoices ? &m_openInvoicesList
                                                            : &m_undepositedFundsList;
  // The list is read again when none is open yet (a recording without the centre's lists).
  if (!*slot) {
    if (which == OpenItemList::kOpenBills) {
      CLXAPAccountCollection apAccounts;
      QueryOpenBills(apAccounts, nullptr, nullptr);
    } else {
      CLXUndepositedFundsCollection funds;
      CLXOpenInvoicesCollection invoices;
      ReadOpenARTransactions(funds, invoices);
    }
  }
  if (!*slot) return false;
  bool payments = which == OpenItemList::kUndepositedFunds;
  bool usDollarsOnly = which != OpenItemList::kOpenBills && UsDollarsOnly(*this);
  for (const OpenItem& item : ReadOpenItems(*slot, payments, usDollarsOnly))
    if (item.recNum == recNum) return which != OpenItemList::kOpenBills || OnVisibleAccount(recNum);
  return false;
}

// The payments waiting in Undeposited Funds (a company without that account has none), then
// the customers' open invoices; only a failure of the invoices is answered.
long COLBWorkflowDataProvider::ReadOpenARTransactions(CLXUndepositedFundsCollection& funds,
                                                      CLXOpenInvoicesCollection& invoices) {
  CAccnt undeposited;
  if (m_undepositedFundsList) CloseTxList(m_undepositedFundsList);
  m_undepositedFundsList = nullptr;
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0 && !undeposited.IsValid();
       recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && !account.GetDeleted() &&
        account.GetSpecial() == kSpecialUndepositedFunds)
      undeposited = account;
  }
  if (undeposited.IsValid())
    m_undepositedFundsList =
        OpenItemsList(kTxnViewPayment, undeposited.GetRecNum(), UndepositedFundsTxListProc);
  if (m_undepositedFundsList) {
    for (const OpenItem& item : ReadOpenItems(m_undepositedFundsList, true, UsDollarsOnly(*this))) {
      COpenInvoiceItem payment = CustomerItem(item);
      payment.paymentOrType = item.type;
      funds.AddItem(payment);
    }
  }
  if (m_openInvoicesList) CloseTxList(m_openInvoicesList);
  m_openInvoicesList = OpenItemsList(kTxnViewInvoice, 0, OpenInvoicesTxListProc);
  if (!m_openInvoicesList) return kProviderNoOpenItemsList;
  for (const OpenItem& item : ReadOpenItems(m_openInvoicesList, false, UsDollarsOnly(*this))) {
    invoices.AddItem(CustomerItem(item));  // its payment stays empty
  }
  return 0;
}

// ---- downloaded-transaction state ---------------------------------------------------------

long COLBWorkflowDataProvider::DeleteDownloadedTxnRecord(uint32_t id) {
  return DMOnlineBanking::IDBOnlineBankingTxn::Delete(id).Succeeded() ? 0 : kProviderDeleteFailed;
}

long COLBWorkflowDataProvider::DeleteDownloadedTransaction(int32_t accountRecNum,
                                                           const std::vector<Util::TString>& ids) {
  // Every id is checked before anything goes: a record number ("12x" or "abc" is no row's
  // id) of a row of the open account. The rows then go in one write of the file, all or none.
  std::vector<uint32_t> rows;
  for (const Util::TString& text : ids) {
    uint32_t id = 0;
    DMOnlineBanking::IDBOnlineBankingTxn record;
    if (!ParseId(text.c_str(), id) || !record.Load(id).Succeeded() ||
        record.GetAccountId() != static_cast<uint32_t>(accountRecNum))
      return kProviderDeleteFailed;
    rows.push_back(id);
  }
  if (rows.empty()) return 0;
  CompanyWriteScope write;
  if (!write.Began()) return kProviderDeleteFailed;
  for (uint32_t id : rows)
    if (DeleteDownloadedTxnRecord(id) != 0) return kProviderDeleteFailed;  // the scope undoes
  return write.End(true) ? 0 : kProviderDeleteFailed;
}

long COLBWorkflowDataProvider::SaveDownloadedTxnAsMatched(int32_t accountRecNum,
                                                          const CDownloadedTxnItem& item) {
  DMOnlineBanking::IDBOnlineBankingTxn record;
  // A row that is not stored is not written: its statement id and FITID would be lost.
  if (item.id < 0 || !record.Load(static_cast<uint32_t>(item.id)).Succeeded())
    return kProviderUpdateFailed;
  uint32_t statementId = record.GetStatementId();
  std::string fitid = record.GetFitid();
  record.SetTransDate(DMDateType(item.date).GetString().c_str());
  record.SetPostDate(DMDateType(item.postingDate).GetString().c_str());
  record.SetAmountAmt(DMBalType(item.amount).GetString().c_str());
  record.SetTransactionType(static_cast<int16_t>(item.transactionType));
  record.SetCheckNum(item.number.c_str());
  record.SetPayee(item.payee.c_str());
  record.SetTxnId(static_cast<uint32_t>(item.id));
  record.SetMatchedStateType(kMatchStateMatched);
  record.SetMemo(item.memo.c_str());
  record.SetAccountId(static_cast<uint32_t>(accountRecNum));
  record.SetStatementId(statementId);
  record.SetFitid(fitid.c_str());
  return record.Update().Succeeded() ? 0 : kProviderUpdateFailed;
}

long COLBWorkflowDataProvider::UpdateIdxTransactionState(const std::vector<Util::TString>& ids,
                                                         int16_t status) {
  return CBankFeedsService::Get().UpdateIdxTransactionState(ids, status) ? 0
                                                                         : kProviderUpdateFailed;
}

long COLBWorkflowDataProvider::UpdateIdxTransactionStateFive(
    const std::vector<Util::TString>& ids) {
  return UpdateIdxTransactionState(ids, kServiceStatusDeleted);
}

long COLBWorkflowDataProvider::SetListTargetAsDownloaded(TxListTag* list, uint32_t recNum) {
  // Only a row of the list is marked: another record number locks and changes nothing.
  if (!list) return kProviderChangeFailed;
  long status = LockTarget(recNum, list);
  if (status != 0) return status;
  TargLock* lock = m_targetLocks.back().release();
  m_targetLocks.pop_back();
  return MarkUnderLock(lock, recNum);
}

long COLBWorkflowDataProvider::SetRegisterTargetAsDownloaded(uint32_t recNum) {
  return SetListTargetAsDownloaded(m_registerList, recNum);
}

long COLBWorkflowDataProvider::SetAutoMatchTargetAsDownloaded(uint32_t recNum) {
  return SetListTargetAsDownloaded(m_autoMatchList, recNum);
}

long COLBWorkflowDataProvider::SetTargetAsDownloadedByRecNum(uint32_t recNum) {
  TargType target;
  if (!target.ReadThis(recNum)) return kProviderChangeFailed;
  LockReturnInfoType info;
  TargLock* lock = TargLock::AcquireLock(&info, recNum, -2, 0, target.GetTransNum());
  if (!lock) return kProviderChangeFailed;
  return MarkUnderLock(lock, recNum);
}
