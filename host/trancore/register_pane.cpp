// The register pane of a window: a form object of kind "register" whose value is the target it
// has selected, the account's register it shows (kept up to date from a live list of the
// account's transactions) with a new entry the program or the user fills and records; and the
// register window of an account, which the host's command "OpenAccountRegister" opens.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/uicmd.h"
#include "host/utilcore/memory.h"

#include "formlib/form_lists.h"
#include "uicmd/host_commands.h"

namespace {

constexpr int32_t kRegisterWindowForm = 2100;
constexpr int32_t kRegisterWindowText = 2101;
constexpr int32_t kPaneColumns = 2102;

// Lets the unique_ptr holding an edit release it through FreeTEdit instead of delete.
struct FreeEdit {
  void operator()(TEditTag* edit) const { FreeTEdit(edit); }
};

// Keeps one row per transaction in m_rows, sorted by Order, with the unrecorded entry, when there
// is one, as an extra row after them. With 3 rows listed, rows 0 to 2 come from m_rows and row 3
// is the entry.
class Pane : public CTabList {
 public:
  Pane(FormObjHandle object, const CAccnt& account, RegObjCallback callback, void* refCon)
      : m_object(object), m_account(account), m_callback(callback), m_refCon(refCon) {}
  // The list carries this pane as its refCon, so it is closed before the pane goes. m_list is null
  // when Start failed.
  ~Pane() override {
    if (m_list) CloseTxList(m_list);
  }

  bool Start() {
    if (!SetFormObj(Forms::OwnerOf(m_object), Forms::IdOf(m_object), GetLXWinInstance(),
                    kPaneColumns))
      return false;
    TCritType criteria;
    criteria.search.account = m_account.GetRecNum();
    m_list = CreateTxList(&criteria, &Pane::Proc, this, 0);
    // Fill messages append rows unsorted, so they are sorted and counted here once instead of
    // after each one.
    Order();
    return m_list != nullptr;
  }

  // A row outside both the list and the entry gives an empty text: a negative row turns into a
  // huge size_t and matches neither. The result is a zero-terminated copy from the memory manager,
  // null when the allocation fails; it is not freed here.
  char* GetColText(int32_t row, int32_t column) override {
    std::string text;
    if (row >= 0 && static_cast<size_t>(row) < m_rows.size())
      text = Cell(m_rows[static_cast<size_t>(row)], column, false);
    else if (m_entry && static_cast<size_t>(row) == m_rows.size() && m_entry->GetTarget(0))
      text = Cell(*m_entry->GetTarget(0), column, true);
    auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
  }

  long FormMsgHandler(short message, int32_t row, int32_t flags) override {
    if (message != kListMsgClick) return CTabList::FormMsgHandler(message, row, flags);
    CTabList::Click(row, true);
    // A click on the entry's row passes this test by: the row is clicked, but the object's value
    // stays as it was, since the entry has no recorded target to select.
    if (row >= 0 && static_cast<size_t>(row) < m_rows.size())
      FormObjSendMessage(m_object, kObjMsgSetValue,
                         static_cast<intptr_t>(m_rows[static_cast<size_t>(row)].GetThisTarg()));
    return 1;
  }

  bool StartEntry() {
    // An entry marked as changed blocks a new one until Record or Restore ends it; an untouched
    // one is simply replaced.
    if (m_entry && m_changed) return false;
    m_entry.reset(AllocTEdit(1));
    m_changed = false;
    if (!m_entry) return false;
    m_entry->SetTotTargets(1);
    m_entry->GetTarget(0)->SetAccnt(m_account.GetRecNum());
    Order();
    return true;
  }
  TEditTag* Entry() { return m_entry.get(); }
  // Without an entry the flag stays false, so a later StartEntry is not refused.
  void MarkChanged() { m_changed = m_entry != nullptr; }
  bool Editing() const { return m_entry && m_changed; }

  short Record() {
    if (!m_entry) return 0;
    // A failed recording leaves the entry and its changed flag in place, so the user's input is
    // kept and can be recorded again.
    if (TransTag::Record(m_entry->GetTrans(), m_entry.get(), 0, nullptr) != 1) return 0;
    // The number must be read before the reset below, which frees the edit and its target with it.
    uint32_t recorded = m_entry->GetTarget(0)->GetThisTarg();
    m_entry.reset();
    m_changed = false;
    Order();
    FormObjSendMessage(m_object, kObjMsgSetValue, static_cast<intptr_t>(recorded));
    return 1;
  }

  void Restore() {
    m_entry.reset();
    m_changed = false;
    Order();
    // Called after the entry is gone, so a callback that asks for the object's edit gets null.
    if (m_callback) m_callback(m_object, kRegEventRestored, 0, 0, m_refCon);
  }

  // The numbers come in the order shown; the entry is left out.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> ids;
    for (const TargType& t : m_rows) ids.push_back(t.GetThisTarg());
    return ids;
  }

 private:
  // The transaction's line in the account (its first line when none is).
  TargType LineOf(const TargType& head) const {
    // The list hands over a transaction's head, which may belong to another account. If the head
    // is in account 5 and the second line in account 9, the pane of account 9 shows the second
    // line. Of several lines in the account, the first is taken.
    TransTag trans;
    if (trans.ReadTrans(head.GetTransNum(), 0, 0) == 1)
      for (short i = 0; i < trans.GetNumTargets(); ++i)
        if (trans.GetTargetByIndex(i)->GetAccnt() == m_account.GetRecNum())
          return *trans.GetTargetByIndex(i);
    return head;
  }

  static int64_t Proc(TxListTag* list, int32_t code, void* data, int64_t /*extra*/) {
    auto* pane = static_cast<Pane*>(TxListGetRefCon(list));
    auto* head = static_cast<TargType*>(data);
    if (!pane || !head) return 0;
    pane->Heard(code, *head);
    return 0;
  }

  // Rows are matched by transaction number, not target number, because the line shown may differ
  // from the head received. Any push, erase or sort makes the iterator stale, so it is not used
  // after one.
  void Heard(int32_t code, const TargType& head) {
    auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](const TargType& t) {
      return t.GetTransNum() == head.GetTransNum();
    });
    if (code == kTxListFill) {
      m_rows.push_back(LineOf(head));
      return;
    }
    // A change to a transaction that has no row yet is handled, and reported, as a newly recorded
    // one.
    if (code == kTxListAdded || (code == kTxListChanged && at == m_rows.end())) {
      TargType line = LineOf(head);
      m_rows.push_back(line);
      Order();
      if (m_callback)
        m_callback(m_object, kRegEventRecorded, reinterpret_cast<intptr_t>(&line), 0, m_refCon);
    } else if (code == kTxListChanged) {
      // Copied before the row is overwritten, so the callback can compare both states. It gets
      // addresses of local copies, valid only during the call.
      TargType before = *at;
      TargType line = LineOf(head);
      *at = line;
      Order();
      if (m_callback)
        m_callback(m_object, kRegEventChanged, reinterpret_cast<intptr_t>(&line),
                   reinterpret_cast<intptr_t>(&before), m_refCon);
    } else if ((code == kTxListDeleted || code == kTxListLeft) && at != m_rows.end()) {
      // Read before the erase, which invalidates the iterator. The callback gets this number
      // itself, not a pointer as in the other two events.
      uint32_t gone = at->GetThisTarg();
      m_rows.erase(at);
      Order();
      if (m_callback)
        m_callback(m_object, kRegEventDeleted, static_cast<intptr_t>(gone), 0, m_refCon);
    }
  }

  void Order() {
    // Equal dates fall back to target numbers, so the order is definite: targets 12 and 7 of the
    // same day show as 7, then 12.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const TargType& a, const TargType& b) {
      if (!(a.GetDate() == b.GetDate())) return a.GetDate() < b.GetDate();
      return a.GetThisTarg() < b.GetThisTarg();
    });
    // Must follow each change to m_rows or m_entry, or the list would show a row too many or too
    // few.
    SetRowCount(static_cast<int32_t>(m_rows.size()) + (m_entry ? 1 : 0));
  }

  std::string Cell(const TargType& shown, int32_t column, bool entry) const {
    // A listed target is read again: its cleared state changes under links.
    TargType t = shown;
    if (!entry) t.ReadThis(shown.GetThisTarg());
    char buffer[64] = {};
    switch (column) {
      case 0: {
        // A value of 0 means nothing is selected, so it is tested before the comparison.
        uint32_t selected = static_cast<uint32_t>(FormObjSendMessage(m_object, kObjMsgGetValue, 0));
        return entry ? "*" : (selected && selected == t.GetThisTarg() ? ">" : "");
      }
      case 1:
        return entry ? "new" : std::to_string(t.GetTransNum());
      case 2: {
        // The entry's date is taken from its transaction, a listed row's from its own line.
        DateType32 date = entry && m_entry ? m_entry->GetTrans()->GetDate() : t.GetDate();
        return date.IsNull() ? "" : DateToString(buffer, date, 2);
      }
      case 3:
        return t.GetDocument();
      case 4:
        // The name wins over the memo. The temporary CName lives until the returned string has
        // been built from its text.
        return t.GetName() > 0 ? CName(t.GetName()).GetName().c_str() : t.GetStrMemo();
      case 5:
        return Money2Str(buffer, t.GetAmount(), 0);
      case 6: {
        static const char* const kStates[] = {"", "pending", "cleared", "downloaded"};
        // The bound keeps the index inside kStates: state 2 shows "cleared", 4 or more shows
        // nothing.
        return t.GetClearedState() < 4 ? kStates[t.GetClearedState()] : "";
      }
      default:
        return "";
    }
  }

  FormObjHandle m_object;
  CAccnt m_account;
  RegObjCallback m_callback;
  void* m_refCon;
  TxListTag* m_list = nullptr;
  std::vector<TargType> m_rows;
  // Null when no entry is open; Order then counts no extra row.
  std::unique_ptr<TEditTag, FreeEdit> m_entry;
  bool m_changed = false;
};

// Owns the panes by form object: erasing an element destroys its pane and closes its list.
std::map<FormObjHandle, std::unique_ptr<Pane>>& Panes() {
  static std::map<FormObjHandle, std::unique_ptr<Pane>> panes;
  return panes;
}

Pane* PaneOf(FormObjHandle regObj) {
  auto it = Panes().find(regObj);
  return it == Panes().end() ? nullptr : it->second.get();
}

}  // namespace

short RegObjGotoTarget(FormObjHandle regObj, uint32_t target, short a, short /*b*/, short /*c*/) {
  if (!RegObjHasState(regObj)) return 0;
  // UINT32_MAX has two meanings: with a equal to 1 it opens a new entry, otherwise it clears the
  // selection as 0 does. Other numbers must be existing targets, or the selection is left alone.
  if (target == UINT32_MAX && a == 1) {
    Pane* pane = PaneOf(regObj);
    return pane && pane->StartEntry() ? 1 : 0;
  }
  if (target == 0 || target == UINT32_MAX)
    target = 0;  // none: the selection goes
  else if (!TargExists(target))
    return 0;
  FormObjSendMessage(regObj, kObjMsgSetValue, static_cast<intptr_t>(target));
  return 1;
}

uint32_t RegObjGetCurTarget(FormObjHandle regObj) {
  return RegObjHasState(regObj)
             ? static_cast<uint32_t>(FormObjSendMessage(regObj, kObjMsgGetValue, 0))
             : 0;
}

// Tests the object's kind alone, so it is also true before RegObjMakeState; functions that need
// the pane look it up with PaneOf.
bool RegObjHasState(FormObjHandle regObj) { return FormObjIsKind(regObj, "register"); }

short RegObjMakeState(FormObjHandle regObj, const CAccnt& account, RegObjCallback callback,
                      void* refCon) {
  if (!FormObjIsKind(regObj, "register") || !account.IsValid()) return 0;
  auto pane = std::make_unique<Pane>(regObj, account, callback, refCon);
  if (!pane->Start()) return 0;
  // Stored only once started; a pane the object already had is destroyed by this assignment.
  Panes()[regObj] = std::move(pane);
  return 1;
}

// An entry not yet recorded is dropped with the pane; without a pane nothing happens.
void RegObjFreeState(FormObjHandle regObj) { Panes().erase(regObj); }

// The pane keeps ownership: the pointer is good until the entry is recorded, restored or replaced,
// or the pane is freed.
TEditTag* RegObjGetEdit(FormObjHandle regObj) {
  Pane* pane = PaneOf(regObj);
  return pane ? pane->Entry() : nullptr;
}

void RegObjSetEditChanged(FormObjHandle regObj) {
  if (Pane* pane = PaneOf(regObj)) pane->MarkChanged();
}

bool RegObjEditInProgress(FormObjHandle regObj) {
  Pane* pane = PaneOf(regObj);
  return pane && pane->Editing();
}

short RegObjRecord(FormObjHandle regObj) {
  Pane* pane = PaneOf(regObj);
  return pane ? pane->Record() : 0;
}

void RegObjRestore(FormObjHandle regObj) {
  if (Pane* pane = PaneOf(regObj)) pane->Restore();
}

std::vector<uint32_t> RegObjTargets(FormObjHandle regObj) {
  Pane* pane = PaneOf(regObj);
  return pane ? pane->Targets() : std::vector<uint32_t>();
}

HWND RegOpenRegisterWindow(HINSTANCE /*instance*/, const CAccnt& account, const CName& name,
                           const void* /*settings*/, int32_t /*view*/, HWND parent) {
  if (!account.IsValid()) return nullptr;
  HWND window = FormWinCreate(GetLXWinInstance(), kRegisterWindowForm, nullptr, nullptr, nullptr,
                              parent, false, nullptr);
  if (!window) return nullptr;
  std::string title = std::string("Register of ") + account.GetName().c_str();
  // The name is optional: an account "Checking" gives "Register of Checking", and a valid name
  // adds " at " and that name.
  if (name.IsValid()) title += std::string(" at ") + name.GetName().c_str();
  FormMgrSetObjTitle(window, kRegisterWindowText, title.c_str());
  return window;
}

namespace {

// The host's command that opens an account's register: the account is the "Account" element.
long OpenAccountRegister(const CArguments& args) {
  // A missing element or one of another type gives null here, and the command answers -1, as it
  // does when no window opens.
  const auto* account = dynamic_cast<const CAccnt*>(args.GetEdListElem("Account"));
  if (!account) return -1;
  return RegOpenRegisterWindow(GetLXWinInstance(), CAccnt(account->GetRecNum()), CName(), nullptr,
                               0, nullptr)
             ? 0
             : -1;
}
// Built during static initialization, which ties the command's name to the function above.
const HostCommands::Registrar kOpenAccountRegister("OpenAccountRegister", OpenAccountRegister);

}  // namespace
