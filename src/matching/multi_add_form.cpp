// The multiple transaction add form. Rows are built when the form object is made: a row whose
// payee is a name or an alias of one is recognised (an empty payee too, with no name) and gets
// the account of the payee's latest transaction in the source account; the others are listed
// apart and added one by one from the matching window. "Recor&d" makes one register
// transaction per checked row, already cleared as downloaded, and links it to its row.
#include "matching/multi_add_form.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/progress.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/strings.h"

#include "base/date_warnings.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "matching/alias_store.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"
#include "matching/matching_window.h"
#include "matching/window_marks.h"

namespace {

constexpr short kEntryAutofilling = 24;      // of the online texts
constexpr short kEntryNothingSelected = 32;  // of the warnings
constexpr short kEntryRecordErrorsTitle = 114;
constexpr short kEntryRecordErrors = 115;
constexpr short kEntrySourceUsed = 118;
constexpr short kEntrySourceUsedTitle = 119;
constexpr short kEntryRightsRefused = 125;
constexpr short kEntryWarningTitle = 17;      // of the message titles
constexpr short kEntrySameAccountTitle = 42;  // of the questions
constexpr short kEntrySameAccount = 43;
constexpr short kEntryAssignClassTitle = 44;
constexpr short kEntryAssignClass = 45;
constexpr int32_t kMissingAccountMessage = 3810;
constexpr int32_t kNoRecognisedMessage = 3811;
constexpr int32_t kCreateAction = 1;
constexpr short kFormEventDeclined = 59;  // the form engine asks; this form declines (-1)

std::string Text(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry).c_str();
}

std::string Money(const BalType& amount) {
  char buffer[kMoneyTextSize] = {};
  return Money2Str(buffer, amount, 0);
}

std::string WithoutColons(const char* payee) {
  std::string out;
  for (const char* p = payee; *p; ++p)
    if (*p != ':') out += *p;
  return out;
}

// The account of the name's latest transaction in the source account (its other line); 0 when
// it has none.
int32_t AccountFromHistory(int32_t name, const CAccnt& source) {
  TargCriteria criteria;
  criteria.account = source.GetRecNum();
  DateType32 latest;
  int32_t found = 0;
  for (uint32_t id : FindTargs(criteria)) {
    TargType target;
    if (!target.ReadThis(id) || target.GetName() != name) continue;
    if (found && target.GetDate() < latest) continue;
    TransTag trans;
    if (trans.ReadTrans(target.GetTransNum(), 0, 0) != 1) continue;
    for (short i = 0; i < trans.GetNumTargets(); ++i) {
      const TargType* line = trans.GetTargetByIndex(i);
      if (line->GetThisTarg() == id || line->GetAccnt() == 0) continue;
      found = line->GetAccnt();
      latest = target.GetDate();
      break;
    }
  }
  return found;
}

int32_t AccountNamed(const std::string& text) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next())
    if (Util::CompareStrings(CAccnt(recNum).GetName().c_str(), text.c_str(), 0) == Util::kEqual)
      return recNum;
  return 0;
}

bool AskClosedPeriod(DateType32 closing) {
  char date[kDateTextSize] = "";
  DateToString(date, closing, 2);
  std::string text = std::string("This transaction is dated on or before the closing date (") +
                     date + "), in a period whose books are closed. Record it anyway?";
  return MessageContextContainer::YesNoMsgTextO("Closing date", text.c_str(), 0) == 1;
}

char* CellText(const std::string& text) {
  auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(text.size() + 1));
  if (out) std::snprintf(out, text.size() + 1, "%s", text.c_str());
  return out;
}

}  // namespace

// The table: a row clicked is checked or cleared.
class CMultiTxnAddForm::Table : public CTabList {
 public:
  explicit Table(CMultiTxnAddForm* owner) : m_owner(owner) {}
  char* GetColText(int32_t row, int32_t column) override {
    std::vector<MultiAddRow>& rows = m_owner->Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return CellText("");
    const MultiAddRow& r = rows[static_cast<size_t>(row)];
    switch (column) {
      case 0:
        return CellText(r.selected ? "[x]" : "[ ]");
      case 1:
        return CellText(r.dateText);
      case 2:
        return CellText(r.payee ? CName(r.payee).GetName().c_str() : "");
      case 3:
        return CellText(r.account ? CAccnt(r.account).GetName().c_str() : "");
      case 4:
        return CellText(r.paymentText);
      case 5:
        return CellText(r.depositText);
      case 6:
        return CellText(r.cls ? CClass(r.cls).GetName().c_str() : "");
      default:
        return CellText("");
    }
  }
  long FormMsgHandler(short message, int32_t row, int32_t flags) override {
    if (message != kListMsgClick) return CTabList::FormMsgHandler(message, row, flags);
    CTabList::Click(row, true);
    std::vector<MultiAddRow>& rows = m_owner->Rows();
    if (row >= 0 && static_cast<size_t>(row) < rows.size()) {
      rows[static_cast<size_t>(row)].selected ^= 1;
      m_owner->OnTableDataChanged(row, 0);
    }
    return 1;
  }

 private:
  CMultiTxnAddForm* m_owner;
};

CMultiTxnAddForm::CMultiTxnAddForm(HWND window, DownloadDataTag* data, TxListTag* list,
                                   const CAccnt& source)
    : m_window(window), m_data(data), m_list(list), m_source(source) {
  if (!m_data) return;
  DoWorking(GetOnlineInstance(), kEntryAutofilling, StringList::kOnlineTexts, 1, 0);
  for (OnlineStmtTxTag& row : m_data->rows) {
    Percent(1, false);
    // A row recorded already (matched, or added but not linked) is not recorded again.
    if (row.MatchedStateType == kMatchStateMatched || row.MatchedStateType == kMatchStateAdded)
      continue;
    std::string payee = WithoutColons(row.Payee);
    int32_t name = payee.empty() ? 0 : OnlineBanking::AliasMgr::DoesPayeeExist(payee.c_str());
    if (!payee.empty() && name == 0) {
      m_ineligible.push_back(&row);
      continue;
    }
    MultiAddRow r;
    r.row = &row;
    char date[32] = {};
    r.dateText = DateToString(date, row.TransDate, 2);
    r.payee = name;
    if (row.Amount > BalType()) r.depositText = Money(row.Amount);
    if (row.Amount < BalType()) r.paymentText = Money(BalNegate(row.Amount));
    if (name != 0 && CName(name).GetName().c_str()[0]) {
      r.account = AccountFromHistory(name, m_source);
      r.propagated = 1;
    }
    m_rows.push_back(r);
  }
  EndWorking();
}

CMultiTxnAddForm::~CMultiTxnAddForm() = default;

short CMultiTxnAddForm::DisplayForm() {
  if (m_rows.empty()) {
    ActMsgText text;
    text.text =
        "You have requested to add multiple transactions to your account register. "
        "Unfortunately, none of your downloaded transactions have payees recognized by Lorvanix.";
    LXActionMessageWithHelpO(GetOnlineInstance(), kNoRecognisedMessage, text,
                             "HAP_OLBC_ADD_MULTIPLE_TRANSACTIONS");
    return -1;
  }
  short result = 0;
  FormWinCreate(GetOnlineInstance(), kMultiAddForm, &CMultiTxnAddForm::FormProc, this, this,
                m_window, true, &result);
  m_table.reset();
  m_ineligibleList.reset();
  if (m_failed != 0) {
    std::string format = Text(StringList::kWarnings, kEntryRecordErrors);
    std::vector<char> out(format.size() + 64);
    std::snprintf(out.data(), out.size(), format.c_str(), m_recorded, m_failed);
    MessageContextContainer::InfoMsgTextO(
        Text(StringList::kWarnings, kEntryRecordErrorsTitle).c_str(), out.data());
  }
  return result;
}

long CMultiTxnAddForm::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  // OK pressed does not record (only "Recor&d" does): the form stays open.
  if (event == kFormEventOK) return 1;
  if (event == kFormEventQueryClose) return static_cast<unsigned char>(param) == 0 ? 1 : 0;
  if (event == kFormEventDeclined) return -1;
  auto* self = static_cast<CMultiTxnAddForm*>(FormWinGetRefCon(form));
  if (!self) return 0;
  switch (event) {
    case kFormEventInit:
      if (!self->OnFormCreate(form)) FormWinAbort(form);
      return 0;
    case kFormEventButton:
      return self->OnObjClick(object);
    case kFormEventValidate:
      if (object == kMultiAddSetClass)
        return self->SetClassFromText(FormMgrGetObjTitle(form, object)) ? 0 : 1;
      if (object != kMultiAddSetAccount) return 0;
      return self->SetAccountFromText(FormMgrGetObjTitle(form, object)) ? 0 : 1;
    default:
      return 0;
  }
}

bool CMultiTxnAddForm::OnFormCreate(HWND form) {
  m_form = form;
  m_table = std::make_unique<Table>(this);
  if (!m_table->SetFormObj(form, kMultiAddTable, GetOnlineInstance(), kMultiAddColumns))
    return false;
  std::string negative;
  std::string positive;
  AmountColumnTitles(m_source.GetType(), negative, positive);
  m_table->SetColTitle(4, negative.c_str());
  m_table->SetColTitle(5, positive.c_str());
  // The class column and its field only while the company uses classes.
  if (PrefGetPrefHandle()->GetUseClasses())
    m_table->SetColTitle(6, "Class");
  else
    FormMgrHideObj(form, kMultiAddSetClass);
  m_table->SetRowCount(static_cast<int32_t>(m_rows.size()));
  m_ineligibleList = std::make_unique<CIneligibleTxnList>(&m_ineligible);
  m_ineligibleList->SetUp(form, GetOnlineInstance(), m_source.GetType());
  char title[128];
  std::snprintf(title, sizeof title, "Transactions with recognized payees: (%d)",
                static_cast<int>(m_rows.size()));
  FormMgrSetObjTitle(form, kMultiAddTitle, title);
  std::snprintf(title, sizeof title, "Transactions with unrecognized payees: (%d)",
                static_cast<int>(m_ineligible.size()));
  FormMgrSetObjTitle(form, kMultiAddIneligibleTitle, title);
  for (int32_t object : {kMultiAddTitle, kMultiAddIneligibleTitle})
    FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(GetTollaFontBold()));
  SelectAll(true);
  if (m_ineligible.empty())
    for (int32_t object :
         {kMultiAddIneligibleTitle, kMultiAddIneligibleText, kIneligibleListObject})
      FormMgrHideObj(form, object);
  return true;
}

void CMultiTxnAddForm::SelectAll(bool on) {
  for (MultiAddRow& r : m_rows) r.selected = on ? 1 : 0;
  if (!m_form) return;
  if (on) {
    FormMgrEnableObj(m_form, kMultiAddSelectNone);
    FormMgrDisableObj(m_form, kMultiAddSelectAll);
  } else {
    FormMgrDisableObj(m_form, kMultiAddSelectNone);
    FormMgrEnableObj(m_form, kMultiAddSelectAll);
  }
  FormMgrRefreshObj(m_form, kMultiAddTable);
}

long CMultiTxnAddForm::OnObjClick(int32_t object) {
  switch (object) {
    case kMultiAddSelectAll:
      SelectAll(true);
      return 0;
    case kMultiAddSelectNone:
      SelectAll(false);
      return 0;
    case kMultiAddRecord:
      return Record() ? kFormAnswerAccept : 0;
    case kIneligibleListObject:
      return -1;
    default:
      return 0;
  }
}

// "ROW NAME": the index of the table's row (-1, told to the user, when there is no such row)
// and the name after it.
int32_t CMultiTxnAddForm::RowOfText(const std::string& text, const char* what,
                                    std::string& name) const {
  size_t blank = text.find(' ');
  int32_t row = std::atoi(text.substr(0, blank).c_str()) - 1;
  name = blank == std::string::npos ? "" : text.substr(blank + 1);
  if (row >= 0 && static_cast<size_t>(row) < m_rows.size()) return row;
  LXWarnMsgO(nullptr, LX_HERE,
             (std::string("Give the number of a row of the table, then the ") + what + ".").c_str(),
             false);
  return -1;
}

// "ROW ACCOUNT": the row's account becomes the account of that name.
bool CMultiTxnAddForm::SetAccountFromText(const std::string& text) {
  std::string name;
  int32_t row = RowOfText(text, "account", name);
  if (row < 0) return false;
  int32_t account = AccountNamed(name);
  if (account == 0) {
    LXWarnMsgO(nullptr, LX_HERE, ("There is no account named " + name + ".").c_str(), false);
    return false;
  }
  m_rows[static_cast<size_t>(row)].account = account;
  OnTableDataChanged(row, 3);
  FormMgrSetObjTitle(m_form, kMultiAddSetAccount, "");
  return true;
}

bool CMultiTxnAddForm::SetClassFromText(const std::string& text) {
  std::string name;
  int32_t row = RowOfText(text, "class", name);
  if (row < 0) return false;
  CClass cls;
  if (name.empty() || cls.StringToItem(name.c_str(), 0, 0) != 1 || !cls.IsValid()) {
    LXWarnMsgO(nullptr, LX_HERE, ("There is no class named " + name + ".").c_str(), false);
    return false;
  }
  m_rows[static_cast<size_t>(row)].cls = cls.GetRecNum();
  FormMgrRefreshObj(m_form, kMultiAddTable);
  FormMgrSetObjTitle(m_form, kMultiAddSetClass, "");
  return true;
}

void CMultiTxnAddForm::OnTableDataChanged(int64_t row, int16_t column) {
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
  MultiAddRow& changed = m_rows[static_cast<size_t>(row)];
  if (column == 0) {
    bool any = false;
    bool all = true;
    for (const MultiAddRow& r : m_rows) {
      any = any || r.selected;
      all = all && r.selected;
    }
    if (any)
      FormMgrEnableObj(m_form, kMultiAddSelectNone);
    else
      FormMgrDisableObj(m_form, kMultiAddSelectNone);
    if (all)
      FormMgrDisableObj(m_form, kMultiAddSelectAll);
    else
      FormMgrEnableObj(m_form, kMultiAddSelectAll);
    return;
  }
  if (column != 3 || changed.propagated != 0) return;
  std::vector<MultiAddRow*> same;
  for (MultiAddRow& r : m_rows)
    if (r.selected && r.payee == changed.payee) same.push_back(&r);
  if (same.size() < 2) return;
  short answer =
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kEntrySameAccountTitle, kEntrySameAccount, 1, false);
  for (MultiAddRow* r : same) {
    ++r->propagated;
    if (answer == 1) r->account = changed.account;
  }
  if (answer != 1) return;
  if (m_form) FormMgrRefreshObj(m_form, kMultiAddTable);
  if (m_table) m_table->Click(static_cast<int32_t>(row), true);  // the row changed, again
}

bool CMultiTxnAddForm::Record() {
  std::vector<const MultiAddRow*> marked;
  for (const MultiAddRow& r : m_rows)
    if (r.selected) marked.push_back(&r);
  if (marked.empty()) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kEntryNothingSelected);
    return false;
  }
  for (const MultiAddRow* r : marked) {
    if (CAccnt(r->account).IsValid()) continue;
    ActMsgText text;
    text.text = "All transactions must have an account selected.";
    LXActionMessageWithHelpO(GetOnlineInstance(), kMissingAccountMessage, text,
                             "HAP_OLBC_ADD_MULTIPLE_TRANSACTIONS");
    return false;
  }
  int32_t sourceUsed = 0;
  for (const MultiAddRow* r : marked) sourceUsed += r->account == m_source.GetRecNum() ? 1 : 0;
  if (sourceUsed > 0) {
    std::string format = Text(StringList::kWarnings, kEntrySourceUsed);
    std::vector<char> out(format.size() + 32);
    std::snprintf(out.data(), out.size(), format.c_str(), sourceUsed);
    if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kWarnings,
                                           kEntrySourceUsedTitle, out.data(), 1, false) != 1)
      return false;
  }
  if (PrefGetPrefHandle()->GetUseClasses() && PrefGetPrefHandle()->GetPromptClasses()) {
    bool classless = false;
    for (const MultiAddRow* r : marked) classless = classless || !CClass(r->cls).IsValid();
    if (classless && MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                                        kEntryAssignClassTitle, kEntryAssignClass,
                                                        1, false) != 1)
      return false;
  }
  ProcessTransactions(m_recorded, m_failed);
  return true;
}

// A date in the closed period, or beyond the past- or future-date warning's days from today,
// is asked about once per batch; the answer holds for the batch's later rows of that kind.
bool CMultiTxnAddForm::DateAccepted(DateType32 date) {
  DateWarningFound found = ClassifyTransactionDate(date);
  int kind;
  switch (found.kind) {
    case DateWarning::kClosedPeriod:
      kind = kDateClosed;
      break;
    case DateWarning::kPast:
      kind = kDatePast;
      break;
    case DateWarning::kFuture:
      kind = kDateFuture;
      break;
    default:
      return true;
  }
  if (!m_asked[kind]) {
    bool yes = kind == kDateClosed ? AskClosedPeriod(PrefGetPrefHandle()->GetCurrentClosingDate())
               : kind == kDatePast
                   ? AskHostDateQuestion(kPastDateText, kPastDateQuestion, found.days)
                   : AskHostDateQuestion(kFutureDateText, kFutureDateQuestion, found.days);
    m_answers[kind] = yes ? 0 : -1;
    m_asked[kind] = 1;
  }
  return m_answers[kind] >= 0;
}

bool CMultiTxnAddForm::ProcessTransactions(int32_t& recorded, int32_t& failed) {
  recorded = 0;
  failed = 0;
  int32_t refused = 0;
  bool missingAccount = false;
  for (const MultiAddRow& r : m_rows)
    missingAccount = missingAccount || (r.selected && !CAccnt(r.account).IsValid());
  std::vector<int32_t> allowed;
  std::vector<int32_t> denied;
  std::string areas;
  int32_t n = static_cast<int32_t>(m_rows.size());
  for (int32_t i = 0; !missingAccount && i < n; ++i) {
    MultiAddRow& r = m_rows[static_cast<size_t>(i)];
    if (!r.selected || !r.row) continue;
    OnlineStmtTxTag& row = *r.row;
    bool positive = row.Amount > BalType();
    int32_t view = 0;
    switch (m_source.GetType()) {
      case kAccntTypeBank:
        view = positive ? 2 : 3;
        break;
      case kAccntTypeCreditCard:
        // Only money spent is a charge: a row of nothing is a refund, as any other row is.
        view = row.Amount < BalType() ? 1 : kViewCardRefund;
        break;
      case kAccntTypeOtherCurrentLiability:
        view = kViewGeneralJournal;
        break;
      default:
        Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                           "Multiple Transaction Add: unknown account type.");
        ++failed;
        continue;
    }
    // A declined date leaves the row as it is, counted neither way.
    if (!DateAccepted(row.TransDate)) continue;
    int32_t feature = TViewToFeature(view);
    bool known = false;
    bool ok = true;
    for (int32_t f : allowed) known = known || f == feature;
    for (int32_t f : denied) {
      if (f != feature) continue;
      known = true;
      ok = false;
    }
    if (!known) {
      ok = FeaturePermissionAvailable(feature, kCreateAction, 0);
      (ok ? allowed : denied).push_back(feature);
      if (!ok) areas += (areas.empty() ? "" : " and under ") + FeaturePermissionAreaName(feature);
    }
    if (!ok) {
      ++refused;
      continue;
    }
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    if (!edit || !edit->SetTotTargets(2)) {
      ++failed;
      continue;
    }
    edit->SetView(view);
    edit->SetDate(row.TransDate);
    TargType* head = edit->GetTarget(0);
    head->SetAccnt(m_source.GetRecNum());
    head->SetAllAmounts(row.Amount);
    head->SetStrMemo(row.Memo);
    head->SetDocument(row.CheckNum);
    head->SetName(r.payee);
    head->SetClearedState(kClearedDownloaded);
    int32_t cls = CClass(r.cls).IsValid() ? r.cls : 0;
    head->SetClass(cls);
    TargType* line = edit->GetTarget(1);
    line->SetClass(cls);
    // A line account the register would not take for a line of its own (the source account
    // itself, or one deleted or hidden since it was chosen) is logged; the row is recorded as
    // the user asked.
    CAccnt lineAccount(r.account);
    if (r.account == m_source.GetRecNum())
      LogTrace(LX_HERE, "Failed to set account. Source account same as target ");
    else if (lineAccount.GetDeleted() || lineAccount.GetIsHidden())
      LogTrace(LX_HERE, "Failed to set account.");
    line->SetAccnt(r.account);
    line->SetAllAmounts(BalNegate(row.Amount));
    {
      // Recorded cleared as downloaded: the mark is kept with it, so that a window closed
      // without Done takes it back.
      CompanyWriteScope recording;
      bool kept = recording.Began() &&
                  TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) == 1 &&
                  KeepLineMarks(m_source.GetRecNum(), {{edit->GetTarget(0)->GetThisTarg()}, {}});
      if (!recording.End(kept) || !kept) {
        ++failed;
        continue;
      }
    }
    ++recorded;
    TargType target;
    LockReturnInfoType info;
    if (target.ReadThis(edit->GetTarget(0)->GetThisTarg()) &&
        DownloadLinkTarget(m_window, m_data, &row, &target, static_cast<int16_t>(i), &info,
                           false)) {
      LogTrace(LX_HERE, "Success adding online transaction (%d of %d).\n", i, n);
    } else {
      // Recorded but not linked: the row is marked Added, so that it cannot be added twice,
      // and its transaction's mark is settled, so that no take-back unclears it later.
      row.MatchedStateType = kMatchStateAdded;
      row.Changed = 1;
      if (m_data) --m_data->unmatchedCount;
      LogError(LX_HERE, "OLB::the new transaction of a downloaded row could not be linked");
      CompanyWriteScope settle;
      bool settled = settle.Began() &&
                     ForgetLineMarks(m_source.GetRecNum(), {edit->GetTarget(0)->GetThisTarg()});
      if (!settle.End(settled) || !settled)
        LogError(LX_HERE, "OLB::the cleared mark of an added transaction could not be settled");
    }
  }
  if (refused != 0) {
    std::string format = Text(StringList::kWarnings, kEntryRightsRefused);
    std::vector<char> out(format.size() + areas.size() + 64);
    std::snprintf(out.data(), out.size(), format.c_str(), recorded, refused, areas.c_str());
    LXWarnMsgWithTitleText(Text(StringList::kMessageTitles, kEntryWarningTitle).c_str(),
                           out.data());
  }
  if (recorded > 0) {
    LogTrace(LX_HERE, "Success adding multiple transactions.\n");
    SortDownloadRows(m_data);
  } else {
    LogTrace(LX_HERE, "Adding multiple transactions resulted in some failures.\n");
  }
  return recorded > 0;
}
