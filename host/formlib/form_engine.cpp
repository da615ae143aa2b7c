// The headless form engine. A form holds its objects' state and calls its procedure with
// events; a modal form is put to the user until its procedure (or the close control) ends it.
// Objects bound to caller data show that data and write each change back. Texts are
// Windows-1252 inside the engine and UTF-8 toward the user.
//
//   windows            MakeWindow, Send, Destroy, the window list
//   bindings           loading and storing bound values, Bind
//   the user's view    ViewOf: texts, fields, choices, lists, tables, buttons, a sub-tab
//                      control's tabs and page (the controls themselves are sub_tabs.cpp)
//   answers            ApplyFields, Press, RunModal
//   the contract       FormWinCreate ... WMFrontChildWindow
#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "formlib/form_lists.h"
#include "formlib/form_resource.h"
#include "formlib/form_window.h"
#include "formlib/form_windows.h"
#include "win32/hosted_windows.h"

namespace {

// Open windows, front last.
std::list<std::unique_ptr<HWND__>>& Windows() {
  static std::list<std::unique_ptr<HWND__>> windows;
  return windows;
}

constexpr int kMaxRounds = 64;        // a form that never closes is ended after this many answers
constexpr int kClickRowsButton = -7;  // not an object: answers that only click rows

// A link is pressed as a button is: the headless user follows it by its text.
bool IsButton(const FormObj& o) {
  return o.def.kind == "button" || o.def.kind == "close" || o.def.kind == "link";
}
void Accept(HWND form);
// A register pane shows its register as a list as well: the user selects a transaction by row.
bool IsList(const FormObj& o) {
  return (o.def.kind == "list" || o.def.kind == "register") && o.list;
}

// A list shows its rows numbered from 1; the user clicks them by number ("2" or "1,3").
void AddList(Host::Prompt& p, const FormObj& o) {
  std::vector<std::string> rows = o.list->DrawRows();
  std::string titles = o.list->TitleRow();
  if (!titles.empty()) p.lines.push_back(Util::Cp1252ToUtf8("     " + titles));
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string number = std::to_string(i + 1) + ". ";
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    p.lines.push_back(number + Util::Cp1252ToUtf8(rows[i]));
  }
  if (rows.empty()) return;
  Host::PromptField f;
  f.id = o.def.id;
  // Named by the list's own text where it has one, and by its id, which an answer may use.
  std::string name = o.def.text.empty() ? "Row to click" : o.def.text + ": row to click";
  f.label = Util::Cp1252ToUtf8(name) + " (1-" + std::to_string(rows.size()) +
            ", several with commas; " + std::to_string(o.def.id) + "=N)";
  p.fields.push_back(f);
}

bool IsTextField(const FormObj& o) {
  return o.def.kind == "edit" || o.def.kind == "password" || o.def.kind == "amount" ||
         o.def.kind == "date";
}

const FormBinding* BindingOf(HWND form, int32_t id) {
  for (const FormBinding& b : form->bindings)
    if (b.object == id) return &b;
  return nullptr;
}

int64_t ReadInt(const void* target, uint32_t size) {
  const auto* p = static_cast<const unsigned char*>(target);
  if (size == 1) return static_cast<int8_t>(p[0]);
  if (size == 2) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void WriteInt(void* target, uint32_t size, int64_t value) {
  auto* p = static_cast<unsigned char*>(target);
  if (size == 1) {
    p[0] = static_cast<unsigned char>(value);
  } else if (size == 2) {
    auto v = static_cast<int16_t>(value);
    std::memcpy(p, &v, 2);
  } else {
    auto v = static_cast<int32_t>(value);
    std::memcpy(p, &v, 4);
  }
}

void ClickRows(FormObj& o, const std::string& value) {
  size_t at = 0;
  while (at < value.size()) {
    size_t end = value.find_first_of(", ", at);
    if (end == std::string::npos) end = value.size();
    std::string word = value.substr(at, end - at);
    at = end + 1;
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != word.npos)
      continue;
    int32_t row = std::stoi(word) - 1;
    if (row >= 0 && row < o.list->GetRowCount()) o.list->FormMsgHandler(kListMsgClick, row, 1);
  }
  const FormBinding* b = BindingOf(o.owner, o.def.id);
  if (b && b->kind == kBindListSelection && b->target) WriteInt(b->target, 4, o.list->GetSelRow());
}

BalType ReadAmount(const void* target) {
  const auto* p = static_cast<const unsigned char*>(target);
  uint64_t magnitude = 0;
  for (int i = 7; i >= 0; --i) magnitude = magnitude << 8 | p[1 + i];
  BalType amount;
  amount.SetRaw(p[0], magnitude);
  return amount;
}

void WriteAmount(void* target, const BalType& amount) {
  auto* p = static_cast<unsigned char*>(target);
  p[0] = amount.GetFlags();
  uint64_t magnitude = amount.GetMagnitude();
  for (int i = 0; i < 8; ++i) p[1 + i] = static_cast<unsigned char>(magnitude >> (8 * i));
}

std::string AmountText(const BalType& amount) {
  if (amount.IsEmpty()) return "";
  char text[kMoneyTextSize];
  return Money2Str(text, amount, 0);
}

// Typed amounts: "1,234.56", "-12", "12.5"; false for anything else.
bool ParseAmount(const std::string& typed, BalType& amount) {
  std::string text;
  for (char c : typed)
    if (c != ',' && c != ' ' && c != '$') text += c;
  if (text.empty()) {
    amount.SetEmpty();
    return true;
  }
  DMBalType parsed(text.c_str());
  if (!parsed.IsValid()) return false;
  amount = parsed.GetBalType();
  return true;
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize];
  return date.IsNull() ? std::string() : std::string(DateToString(text, date, 1));
}

// Typed dates: MM/DD/YYYY (or with dashes); false for anything else.
bool ParseDate(const std::string& text, DateType32& date) {
  int m = 0;
  int d = 0;
  int y = 0;
  char s1 = 0;
  char s2 = 0;
  if (text.empty()) {
    date = NullDate();
    return true;
  }
  if (std::sscanf(text.c_str(), "%d%c%d%c%d", &m, &s1, &d, &s2, &y) != 5 || s1 != s2 ||
      (s1 != '/' && s1 != '-'))
    return false;
  if (y < 100) y += 2000;
  DateType32 typed(m, d, y);
  if (!typed.IsValid()) return false;
  date = typed;
  return true;
}

// The bound value into the object.
void Load(HWND form, FormObj& o) {
  const FormBinding* b = BindingOf(form, o.def.id);
  if (!b || !b->target) return;
  switch (b->kind) {
    case kBindText:
    case kBindField:
      if (b->size)
        o.text.assign(static_cast<const char*>(b->target),
                      strnlen(static_cast<const char*>(b->target), b->size));
      break;
    case kBindCheck:
      o.value = ReadInt(b->target, 1) != 0 ? 1 : 0;
      break;
    case kBindHostString:
      o.text = static_cast<const Util::TString*>(b->target)->c_str();
      break;
    case kBindBinder: {
      const auto* binder = static_cast<const FOBinderBase*>(b->target);
      if (binder->IsValid()) o.value = binder->GetValue() ? 1 : 0;
      break;
    }
    case kBindRadio:
      o.selected = ReadInt(b->target, b->size) == o.def.value;
      break;
    case kBindPickList:
    case kBindAccount:
      o.value = static_cast<intptr_t>(ReadInt(b->target, b->size ? b->size : 4));
      break;
    case kBindAmount:
      o.text = AmountText(ReadAmount(b->target));
      break;
    case kBindListSelection:
      // Shown as the bound row, not clicked: nothing is written back.
      if (o.list) {
        auto row = static_cast<int32_t>(ReadInt(b->target, 4));
        o.list->CTabList::Click(row, row >= 0);
      }
      break;
    case kBindDate: {
      uint32_t value;
      std::memcpy(&value, b->target, 4);
      DateType32 date;
      date.Set(static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF),
               static_cast<int>(value >> 16));
      o.text = DateText(date);
      break;
    }
    default:
      break;
  }
}

// The object's value into its binding; false when a typed value is not one the field holds.
bool Store(HWND form, const FormObj& o) {
  const FormBinding* b = BindingOf(form, o.def.id);
  if (!b || !b->target) return true;
  switch (b->kind) {
    case kBindText:
    case kBindField: {
      if (!b->size) return true;
      size_t n = std::min<size_t>(o.text.size(), b->size - 1);
      std::memcpy(b->target, o.text.data(), n);
      static_cast<char*>(b->target)[n] = '\0';
      return true;
    }
    case kBindCheck:
      WriteInt(b->target, 1, o.value ? 1 : 0);
      return true;
    case kBindHostString: {
      size_t n = b->size ? std::min<size_t>(o.text.size(), b->size) : o.text.size();
      *static_cast<Util::TString*>(b->target) = Util::TString(o.text.data(), n);
      return true;
    }
    case kBindRadio:
      if (o.selected) WriteInt(b->target, b->size, o.def.value);
      return true;
    case kBindPickList:
    case kBindAccount:
      WriteInt(b->target, b->size ? b->size : 4, o.value);
      return true;
    case kBindAmount: {
      BalType amount;
      if (!ParseAmount(o.text, amount)) return false;
      WriteAmount(b->target, amount);
      return true;
    }
    case kBindDate: {
      DateType32 date;
      if (!ParseDate(o.text, date)) return false;
      uint32_t value = date.GetValue();
      std::memcpy(b->target, &value, 4);
      return true;
    }
    default:
      return true;
  }
}

// ---- tables ---------------------------------------------------------------------------------

void SetUpTable(HWND form, FormObj& o, const FormBinding& b) {
  auto table = std::make_unique<TollaTableTag>();
  table->form = form;
  table->object = o.def.id;
  table->proc = b.tableProc;
  table->rowSize = b.size;
  Forms::FormDef columns;
  std::string error;
  if (o.def.table && Forms::LoadForm(form->instance, o.def.table, columns, error)) {
    for (const Forms::ObjectDef& c : columns.objects) {
      table->titles.push_back(c.text);
      table->columnLists.push_back(c.list);
    }
  }
  if (table->proc) {
    table->proc(table.get(), kTableMsgColumns, 0, nullptr);
    table->row = reinterpret_cast<void*>(
        static_cast<intptr_t>(table->proc(table.get(), kTableMsgAllocRow, 0, nullptr)));
  }
  o.table = std::move(table);
}

// Fetches the row into the table's row record; false when there is none to fetch.
bool FetchRow(TollaTableTag& t, short row) {
  if (!t.proc || !t.row) return false;
  t.currentRow = row;
  t.enabled.assign(t.columns.size(), true);
  t.proc(&t, kTableMsgZeroRow, 0, t.row);
  t.proc(&t, kTableMsgFetchRow, row, t.row);
  return true;
}

std::string CellOf(const TollaTableTag& t, size_t column, HINSTANCE instance) {
  const TableColumnDesc& c = t.columns[column];
  if (c.offset < 0 || static_cast<uint32_t>(c.offset) >= t.rowSize) return "";
  const char* at = static_cast<const char*>(t.row) + c.offset;
  switch (c.kind) {
    case kTableColumnText:
      return std::string(at, strnlen(at, t.rowSize - static_cast<uint32_t>(c.offset)));
    case kTableColumnCheck:
      return at[0] ? "yes" : "no";
    case kTableColumnPickList: {
      auto value = static_cast<short>(ReadInt(at, c.width == 4 ? 4 : 2));
      int32_t list = column < t.columnLists.size() ? t.columnLists[column] : 0;
      Util::TString text =
          list ? GetIndString(instance, static_cast<short>(list), value) : Util::TString();
      return text.IsEmpty() ? std::string() : std::string(text.c_str());
    }
    default:
      return "";
  }
}

Host::PromptField TableField(HWND form, FormObj& o) {
  Host::PromptField f;
  f.kind = Host::PromptField::Kind::kTable;
  f.id = o.def.id;
  f.label = Util::Cp1252ToUtf8(o.def.text.empty() ? "Table" : o.def.text);
  f.enabled = o.enabled;
  TollaTableTag* t = o.table.get();
  if (!t) return f;
  for (size_t c = 0; c < t->columns.size(); ++c) {
    f.table.columns.push_back(
        Util::Cp1252ToUtf8(c < t->titles.size() ? t->titles[c] : std::to_string(c + 1)));
    f.table.editable.push_back(true);
  }
  long count = t->proc ? static_cast<long>(t->proc(t, kTableMsgRowCount, 0, nullptr)) : 0;
  for (short r = 0; r < count && r < 1000; ++r) {
    if (!FetchRow(*t, r)) break;
    std::vector<std::string> cells;
    std::vector<bool> enabled;
    for (size_t c = 0; c < t->columns.size(); ++c) {
      cells.push_back(Util::Cp1252ToUtf8(CellOf(*t, c, form->instance)));
      enabled.push_back(c < t->enabled.size() && t->enabled[c]);
    }
    f.table.rows.push_back(cells);
    f.table.enabled.push_back(enabled);
  }
  f.table.selectedRow = t->selectedRow;
  return f;
}

// One changed cell: the procedure checks it, the row record takes it and the row is kept.
bool EditCell(HWND form, TollaTableTag& t, const Host::CellAnswer& cell) {
  if (cell.column < 0 || static_cast<size_t>(cell.column) >= t.columns.size()) return false;
  if (!FetchRow(t, static_cast<short>(cell.row))) return false;
  auto column = static_cast<size_t>(cell.column);
  if (!t.enabled[column]) return false;
  t.selectedRow = static_cast<short>(cell.row);
  const TableColumnDesc& c = t.columns[column];
  if (c.offset < 0 || static_cast<uint32_t>(c.offset) >= t.rowSize) return false;
  char* at = static_cast<char*>(t.row) + c.offset;
  std::string value = Util::Utf8ToCp1252(cell.value);
  switch (c.kind) {
    case kTableColumnText: {
      if (t.proc(&t, kTableMsgCheckCell, cell.column, value.data()) != 0) return false;
      size_t room = t.rowSize - static_cast<uint32_t>(c.offset);
      size_t width = c.width > 0 ? std::min<size_t>(room, static_cast<size_t>(c.width)) : room;
      std::memset(at, 0, width);
      std::memcpy(at, value.data(), std::min(value.size(), width - 1));
      break;
    }
    case kTableColumnPickList: {
      int32_t list = column < t.columnLists.size() ? t.columnLists[column] : 0;
      int32_t chosen = -1;
      for (short id = 0; list && id < 64 && chosen < 0; ++id) {
        Util::TString text = GetIndString(form->instance, static_cast<short>(list), id);
        if (!text.IsEmpty() && Util::CompareStrings(text.c_str(), value.c_str(), 0) == 0)
          chosen = id;
      }
      if (chosen < 0) return false;
      WriteInt(at, c.width == 4 ? 4 : 2, chosen);
      break;
    }
    case kTableColumnCheck: {
      std::string v;
      for (char ch : value) v += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      bool on = v == "yes" || v == "1" || v == "y" || v == "on" || v == "x" || v == "true";
      if ((at[0] != 0) == on) return true;
      at[0] = on ? 1 : 0;
      return t.proc(&t, kTableMsgCheckToggled, cell.column, t.row) == 0;
    }
    default:
      return false;
  }
  if (t.proc(&t, kTableMsgCellChanged, cell.column, t.row) != 0) return false;
  t.proc(&t, kTableMsgStoreRow, cell.row, t.row);
  return true;
}

// ---- the user's view --------------------------------------------------------------------------

// A label as the user reads it: without the '&' that marks a control's access key ("&&" is
// one '&').
std::string Shown(const std::string& cp1252) {
  std::string out;
  for (size_t i = 0; i < cp1252.size(); ++i) {
    if (cp1252[i] == '&' && i + 1 < cp1252.size()) ++i;
    out += cp1252[i];
  }
  return Util::Cp1252ToUtf8(out);
}

// A field of the prompt for the object: its id and label.
Host::PromptField FieldOf(const FormObj& o, Host::PromptField::Kind kind, bool enabled) {
  Host::PromptField f;
  f.kind = kind;
  f.id = o.def.id;
  f.label = Shown(o.def.text);
  f.enabled = enabled;
  return f;
}

Host::PromptOption Option(int32_t id, const std::string& text, bool selected, bool enabled) {
  Host::PromptOption o;
  o.id = id;
  o.text = Shown(text);
  o.selected = selected;
  o.enabled = enabled;
  return o;
}

Host::PromptField ListField(const FormObj& o) {
  Host::PromptField f;
  f.kind = Host::PromptField::Kind::kList;
  f.id = o.def.id;
  f.label = Shown(o.def.text);
  f.enabled = o.enabled;
  if (o.def.kind == "account") {
    f.options.push_back(Option(0, "", o.value == 0, true));
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t rec = accounts.First(); rec > 0; rec = accounts.Next()) {
      CAccnt account(rec);
      if (o.view > 0 && account.GetType() != o.view - 1) continue;
      bool kept = true;
      for (const auto& filter : o.filters) kept = kept && filter->Accept(rec);
      if (!kept) continue;
      f.options.push_back(Option(rec, account.GetName().c_str(), o.value == rec, true));
    }
  } else {
    const FormBinding* b = BindingOf(o.owner, o.def.id);
    const PickList* list = b && b->list ? b->list : o.pickList.get();
    if (list)
      for (const PickList::Item& item : list->items)
        f.options.push_back(Option(item.id, item.text, o.value == item.id, true));
  }
  for (const Host::PromptOption& option : f.options)
    if (option.selected) f.value = option.text;
  return f;
}

}  // namespace

TollaTableTag::~TollaTableTag() {
  if (proc && row) proc(this, kTableMsgFreeRow, 0, row);
}

namespace {

void MakeObjects(HWND form, const Forms::FormDef& def) {
  form->objects.clear();
  int32_t group = 0;
  for (const Forms::ObjectDef& s : def.objects) {
    FormObj o;
    o.def = s;
    o.text = s.text;
    o.visible = !s.hidden;
    o.owner = form;
    if (IsTextField(o)) o.text.clear();
    if (s.kind == "choice") group = s.id;
    if (s.kind == "radio") o.group = group;
    if (s.kind != "radio" && s.kind != "choice") group = 0;
    form->objects.push_back(std::move(o));
  }
}

}  // namespace

namespace Forms {

namespace {

// A closed modeless window is destroyed once no procedure of it runs.
void DestroyIfDone(HWND form) {
  if (form->busy == 0 && !form->open && !form->modal && !form->driven) DestroyWindow(form);
}

}  // namespace

long Send(HWND form, short event, int32_t object, intptr_t param) {
  if (!form->proc) return 0;
  // A page's window, which ends its pages, outlives what the page's procedure does.
  HWND window = form->strip && event != kFormEventDestroy ? form->strip->form : nullptr;
  if (window) ++window->busy;
  ++form->busy;
  long answer = form->proc(form, event, object, param);
  --form->busy;
  if (event != kFormEventDestroy) DestroyIfDone(form);
  if (window) {
    --window->busy;
    DestroyIfDone(window);
  }
  return answer;
}

FormObj* Find(HWND form, int32_t id) {
  for (FormObj& o : form->objects)
    if (o.def.id == id) return &o;
  return nullptr;
}

HWND MakeWindow(HINSTANCE instance, int32_t formId, FormProcPtr proc, void* refCon, void* data,
                HWND parent, bool modal, short* result) {
  Forms::FormDef def;
  std::string error;
  if (!Forms::LoadForm(instance, formId, def, error)) {
    Util::GetOps().Verify(false, LX_HERE, error.c_str());
    return nullptr;
  }
  auto window = std::make_unique<HWND__>();
  HWND form = window.get();
  form->instance = instance;
  form->formId = formId;
  form->title = def.title;
  MakeObjects(form, def);
  form->proc = proc;
  form->refCon = refCon;
  form->data = data;
  form->parent = parent;
  form->modal = modal;
  form->result = result;
  Windows().push_back(std::move(window));
  return form;
}

void Bind(HWND form, const std::vector<FormBinding>& bindings) {
  for (const FormBinding& b : bindings) {
    form->bindings.erase(std::remove_if(form->bindings.begin(), form->bindings.end(),
                                        [&b](const FormBinding& x) {
                                          if (x.object != b.object) return false;
                                          // a binder the form took goes with its binding
                                          if (x.kind == kBindBinder && x.target != b.target)
                                            delete static_cast<FOBinderBase*>(x.target);
                                          return true;
                                        }),
                         form->bindings.end());
    form->bindings.push_back(b);
    FormObj* o = Find(form, b.object);
    if (!o) continue;
    if (b.kind == kBindTable)
      SetUpTable(form, *o, b);
    else if (b.kind == kBindSubTab)
      BindSubTab(form, *o, b);
    else
      Load(form, *o);
  }
}

void DestroyWindow(HWND form) {
  ++form->busy;  // what its last events do cannot end it a second time
  Send(form, kFormEventDestroy, 0);
  DestroyPages(form);  // told after their window
  for (FormObj& o : form->objects) {
    o.table.reset();  // tables free their rows first
    // A typed secret does not outlive its form.
    if (o.def.kind == "password") WipeSensitiveBuffer(o.text.data(), o.text.size());
  }
  HostedWindows::ForgetWindow(form);  // a later window at this address starts afresh
  Windows().remove_if([form](const std::unique_ptr<HWND__>& w) { return w.get() == form; });
}

}  // namespace Forms

namespace {

// A sub-tab control as the user sees it: its tabs left, a choice of which to show.
Host::PromptField TabsField(const FormObj& o) {
  Host::PromptField f = FieldOf(o, Host::PromptField::Kind::kChoice, o.enabled);
  if (f.label.empty()) f.label = "Tab";
  for (const SubTabTag::Tab& t : o.subTab->tabs) {
    if (t.removed) continue;
    f.options.push_back(Option(t.id, t.title, t.id == o.subTab->active, o.enabled));
    if (t.id == o.subTab->active) f.value = f.options.back().text;
  }
  return f;
}

// The form's objects as the user sees them, a sub-tab control with the page it shows.
void AddObjects(HWND form, Host::Prompt& p, bool& haveDefault) {
  Host::PromptField* choice = nullptr;
  for (FormObj& o : form->objects) {
    if (o.def.kind != "radio") choice = nullptr;
    if (!o.visible) continue;
    if (o.subTab) {
      p.fields.push_back(TabsField(o));
      if (o.subTab->shown && o.subTab->shown->open) AddObjects(o.subTab->shown, p, haveDefault);
      continue;
    }
    if (o.def.kind == "text" && !o.text.empty()) {
      p.lines.push_back(Util::Cp1252ToUtf8(o.text));
    } else if (IsList(o)) {
      AddList(p, o);
    } else if (IsTextField(o)) {
      Host::PromptField f = FieldOf(o, Host::PromptField::Kind::kText, o.enabled);
      f.value = Util::Cp1252ToUtf8(o.text);
      f.secret = o.def.kind == "password";
      f.maxLength = o.def.maxLength;
      p.fields.push_back(f);
    } else if (o.def.kind == "check") {
      Host::PromptField f = FieldOf(o, Host::PromptField::Kind::kCheck, o.enabled);
      f.label = Shown(o.text);  // a check box's text may be set after the resource's
      f.value = o.value ? "1" : "0";
      p.fields.push_back(f);
    } else if (o.def.kind == "choice" || (o.def.kind == "radio" && !choice)) {
      // A radio without its choice object stands for the group itself.
      p.fields.push_back(FieldOf(o, Host::PromptField::Kind::kChoice, false));
      choice = &p.fields.back();
    }
    if (o.def.kind == "radio") {
      choice->options.push_back(Option(o.def.id, o.text, o.selected, o.enabled));
      choice->enabled = choice->enabled || o.enabled;
      if (o.selected) choice->value = Shown(o.text);
    } else if ((o.def.kind == "list" && !o.list) || o.def.kind == "account") {
      p.fields.push_back(ListField(o));
    } else if (o.def.kind == "table") {
      p.fields.push_back(TableField(form, o));
    } else if (IsButton(o) && o.enabled) {
      Host::PromptButton b;
      b.id = o.def.id;
      b.text = Shown(o.def.kind == "close" ? (o.text.empty() ? "Close" : o.text) : o.text);
      b.affirmative = o.def.isDefault;
      b.cancel = o.def.isCancel || o.def.kind == "close";
      haveDefault = haveDefault || b.affirmative;
      p.buttons.push_back(b);
    }
  }
}

}  // namespace

namespace Forms {

Host::Prompt ViewOf(HWND form) {
  Host::Prompt p;
  p.kind = Host::Prompt::Kind::kForm;
  p.formId = form->formId;
  p.title = Util::Cp1252ToUtf8(form->title);
  p.focus = form->focus;
  bool haveDefault = false;
  AddObjects(form, p, haveDefault);
  // What the library windows the form carries show.
  for (const std::string& text : HostedWindows::CarriedTexts(form)) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) p.lines.push_back(Util::Cp1252ToUtf8(line));
  }
  // A form that shows a list but has no default button: an answer that only clicks rows
  // presses nothing (the terminal's Enter after the rows, or a line of rows alone).
  bool clickable = false;
  std::vector<HWND> shown = PagesOf(form);
  shown.push_back(form);
  for (HWND w : shown)
    for (const FormObj& o : w->objects)
      clickable = clickable || (o.visible && o.enabled && IsList(o) && o.list->GetRowCount() > 0);
  if (!haveDefault && clickable) {
    p.buttons.push_back({kClickRowsButton, "Click Rows", true, false});
    haveDefault = true;
  }
  // A choice whose radios are all hidden is not shown at all.
  std::erase_if(p.fields, [](const Host::PromptField& f) {
    return f.kind == Host::PromptField::Kind::kChoice && f.options.empty();
  });
  if (!haveDefault) {
    for (Host::PromptButton& b : p.buttons) {
      if (!b.cancel) {
        b.affirmative = true;
        break;
      }
    }
  }
  return p;
}

// The answer's fields and cells, all of them the form's own.
static bool ApplyFieldsOf(HWND form, const Host::Answer& answer) {
  for (const auto& [id, value] : answer.fields) {
    FormObj* o = Find(form, id);
    if (o && o->subTab) {
      // A tab chosen; the one shown already is no change.
      auto tab = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
      if (o->enabled && tab != o->subTab->active) ShowTab(*o->subTab, tab);
      if (!form->open) return false;
      continue;
    }
    if (o && o->def.kind == "choice") {
      // A choice names its radio by id.
      o = Find(form, static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
      if (!o || o->def.kind != "radio") continue;
    }
    if (o && IsList(*o) && o->enabled) {
      ClickRows(*o, value);
      if (!form->open) return false;
      continue;
    }
    if (!o || !o->visible) continue;
    if (!o->enabled) return false;  // still disabled after the values before it: refused
    int32_t object = o->def.id;
    if (IsTextField(*o)) {
      o->text = Util::Utf8ToCp1252(value);
      if (o->def.maxLength > 0 && o->text.size() > static_cast<size_t>(o->def.maxLength))
        o->text.resize(static_cast<size_t>(o->def.maxLength));
      bool refused = !Store(form, *o) || Send(form, kFormEventValidate, object) != 0;
      if (!form->open) return false;
      // A refused text stays in its field, as an edit control keeps it, for the user to mend.
      if (refused) return false;
      // A notifying field's procedure may refuse the value it was told of.
      if (Send(form, kFormEventValueChanged, object) != 0 && o->def.notify) return false;
    } else if (o->def.kind == "check") {
      intptr_t ticked = value == "1" ? 1 : 0;
      if (ticked == o->value) continue;  // unchanged: no click
      o->value = ticked;
      Store(form, *o);
      if (const FormBinding* b = BindingOf(form, object); b && b->kind == kBindBinder)
        static_cast<FOBinderBase*>(b->target)->SetValue(ticked);
      // A changed check box is a click on it, which may end the form.
      if (Send(form, kFormEventButton, object) == kFormAnswerAccept) {
        Accept(form);
        return false;
      }
      if (form->open) Send(form, kFormEventValueChanged, object);
    } else if (o->def.kind == "radio") {
      // Radios of one choice that share a binding leave it to the chosen one; radios bound
      // to fields of their own are kept consistent by the form's procedure.
      const FormBinding* mine = BindingOf(form, object);
      std::vector<std::pair<FormObj*, bool>> before{{o, o->selected}};
      for (FormObj& other : form->objects) {
        if (other.def.kind != "radio" || &other == o) continue;
        const FormBinding* theirs = BindingOf(form, other.def.id);
        bool shared = mine && theirs ? mine->target == theirs->target
                                     : !mine && !theirs && other.group == o->group;
        if (!shared) continue;
        before.emplace_back(&other, other.selected);
        other.selected = false;
      }
      o->selected = true;
      Store(form, *o);
      Send(form, kFormEventButton, object);
      // The procedure may refuse the radio (a method the data cannot take): the choice goes
      // back to what it was.
      if (form->open && Send(form, kFormEventValueChanged, object) != 0 && form->open) {
        for (auto& [radio, selected] : before) radio->selected = selected;
        for (auto& [radio, selected] : before)
          if (selected) Store(form, *radio);
        return false;
      }
    } else if (o->def.kind == "list" || o->def.kind == "account") {
      o->value = static_cast<intptr_t>(std::strtol(value.c_str(), nullptr, 10));
      Store(form, *o);
      Send(form, kFormEventValueChanged, object);
    }
    if (!form->open) return false;
    // The procedure may have changed bound data: every object shows it again.
    for (FormObj& any : form->objects) Load(form, any);
  }
  for (const Host::CellAnswer& cell : answer.cells) {
    FormObj* o = Find(form, cell.table);
    if (!o || !o->table || !o->enabled) continue;
    if (!EditCell(form, *o->table, cell)) return false;
    if (!form->open) return false;
  }
  return true;
}

bool ApplyFields(HWND form, const Host::Answer& answer) {
  bool tabs = false;
  for (const FormObj& o : form->objects) tabs = tabs || o.subTab;
  if (!tabs) return ApplyFieldsOf(form, answer);
  // A window with sub-tabs: each field and cell goes, in order, to the form whose object it
  // names, the window or the page shown then (a tab chosen before shows its page).
  Host::Answer one;
  one.given = answer.given;
  for (const auto& field : answer.fields) {
    one.fields = {field};
    if (!ApplyFieldsOf(OwnerOfObject(form, field.first), one) || !form->open) return false;
  }
  one.fields.clear();
  for (const Host::CellAnswer& cell : answer.cells) {
    one.cells = {cell};
    if (!ApplyFieldsOf(OwnerOfObject(form, cell.table), one) || !form->open) return false;
  }
  return true;
}

}  // namespace Forms

namespace {

void Accept(HWND form) {
  if (!form->open) return;
  Forms::Send(form, kFormEventClosedOK, kFormObjOK);
  FormWinSetResult(form, static_cast<short>(kFormObjOK));
  FormWinClose(form);
}

// A pressed button: OK asks the procedure first; any other button goes to it as a command,
// and the standard Cancel and the close control end a form the procedure leaves open.
void Press(HWND form, const FormObj& button) {
  int32_t id = button.def.id;
  if (id == kFormObjOK && button.def.kind != "close") {
    if (Forms::Send(form, kFormEventOK, id) == 0) Accept(form);
    return;
  }
  long answer = Forms::Send(form, kFormEventButton, id);
  if (!form->open) return;
  if (answer == kFormAnswerAccept) {
    Accept(form);
  } else if (id == kFormObjCancel || button.def.kind == "close" || button.def.isCancel) {
    if (form->askBeforeClose && Forms::Send(form, kFormEventCloseRequest, id) != 0) return;
    if (!form->open) return;
    FormWinSetResult(form, static_cast<short>(id));
    FormWinAbort(form);
  }
}

// A window opened in front of the form (by one of its buttons) that nobody runs yet: the
// user works in it before coming back to the form, as on a desktop.
HWND OpenedInFront(HWND form) {
  bool after = false;
  HWND front = nullptr;
  for (const auto& w : Windows()) {
    if (w.get() == form) {
      after = true;
    } else if (after && w->open && !w->modal && !w->driven && w->busy == 0 &&
               w->instance == form->instance) {
      front = w.get();
    }
  }
  return front;
}

// Puts the form to the user until it closes.
void RunModal(HWND form) {
  Host::User* user = Host::GetUser();
  for (int round = 0; form->open && round < kMaxRounds; ++round) {
    // The modal loop delivers the host's deferred messages, as a message loop does: one that
    // the form's procedure posted runs while the form is open, and may close it.
    Host::PumpMessages();
    if (!form->open) break;
    if (form->timerId != 0) {  // the form waits on its timer
      Sleep(form->timerMs);
      Forms::Send(form, kFormEventTimer, form->timerId);
      continue;
    }
    if (HWND front = OpenedInFront(form)) {
      Host::RunWindow(front);
      continue;
    }
    Host::Prompt prompt = Forms::ViewOf(form);
    Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
    // A notice heard while the user was asked may have closed the form: the answer is void.
    if (!form->open) break;
    if (!answer.given) {
      const Host::PromptButton* cancel = Host::CancelButton(prompt);
      if (!cancel) break;
      answer.button = cancel->id;
    }
    if (!Forms::ApplyFields(form, answer)) {
      if (!form->open) return;
      continue;
    }
    HWND owner = Forms::OwnerOfObject(form, answer.button);
    FormObj* pressed = Forms::Find(owner, answer.button);
    if (pressed && IsButton(*pressed) && pressed->enabled && pressed->visible)
      Press(owner, *pressed);
    if (!answer.given && form->open) break;  // no answer and the cancel button did not close it
  }
  if (form->open) FormWinAbort(form);  // the user left, or the form never closed
}

}  // namespace

void Host::RunWindow(HWND form) {
  if (!FormWinIsOpen(form) || form->modal) return;
  // Held busy so that a button which closes the window does not free it under the loop.
  ++form->busy;
  RunModal(form);
  if (--form->busy == 0 && !form->open) Forms::DestroyWindow(form);
}

HWND FormWinCreate(HINSTANCE instance, int32_t formId, FormProcPtr proc, void* refCon, void* data,
                   HWND parent, bool modal, short* result,
                   const std::vector<FormBinding>& bindings) {
  HWND form = Forms::MakeWindow(instance, formId, proc, refCon, data, parent, modal, result);
  if (!form) return nullptr;
  Forms::Bind(form, bindings);

  ++form->busy;  // the form outlives its first events even if they close it
  Forms::Send(form, kFormEventInit, 0);
  if (form->open) Forms::Send(form, kFormEventGetData, 0);
  if (form->open) {
    long first = Forms::Send(form, kFormEventInitialFocus, 0);
    if (first > 0 && Forms::Find(form, static_cast<int32_t>(first)))
      form->focus = static_cast<int32_t>(first);
  }
  if (form->open) Forms::Send(form, kFormEventFirstIdle, 0);
  if (form->open) Forms::EnterStartTabs(form);
  --form->busy;
  if (!modal) {
    if (!form->open) {
      Forms::DestroyWindow(form);
      return nullptr;
    }
    return form;
  }
  if (form->open) RunModal(form);
  Forms::DestroyWindow(form);
  return nullptr;
}

void* FormWinGetRefCon(HWND form) { return form ? form->refCon : nullptr; }

void FormWinSetTimer(HWND form, int32_t id, uint32_t milliseconds) {
  if (!FormWinIsOpen(form) || id == 0) return;
  form->timerId = id;
  form->timerMs = milliseconds;
}

void FormWinKillTimer(HWND form, int32_t id) {
  if (FormWinIsOpen(form) && form->timerId == id) form->timerId = 0;
}

void FormWinSetRefCon(HWND form, void* refCon) {
  if (form) form->refCon = refCon;
}

void* FormProcGetDataHandle(HWND form) { return form ? form->data : nullptr; }

void* FormWinGetDataHandle(HWND form) { return FormWinIsOpen(form) ? form->data : nullptr; }

int32_t FormWinGetFormId(HWND form) { return form ? form->formId : 0; }

void FormWinSetResult(HWND form, short result) {
  if (form && form->result) *form->result = result;
}

void FormWinAbort(HWND form) {
  if (!form || !form->open) return;
  form->open = false;
  form->accepted = false;
  if (!form->modal && !form->driven && form->busy == 0) Forms::DestroyWindow(form);
}

void FormWinAskBeforeClose(HWND form, bool ask) {
  if (FormWinIsOpen(form)) form->askBeforeClose = ask;
}

void FormWinClose(HWND form) {
  if (!form || !form->open) return;
  for (FormObj& o : form->objects)
    if (IsTextField(o)) Store(form, o);
  form->open = false;
  form->accepted = true;
  if (!form->modal && !form->driven && form->busy == 0) Forms::DestroyWindow(form);
}

bool FormWinIsOpen(HWND form) {
  for (const auto& w : Windows())
    if (w.get() == form) return w->open;
  return false;
}

HWND FindOurWindow(short type, int32_t formId, HINSTANCE instance) {
  if (type != kWindowTypeForm) return nullptr;
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if ((*it)->open && (*it)->formId == formId && (!instance || (*it)->instance == instance))
      return it->get();
  return nullptr;
}

void FormWinAbortAll(HINSTANCE instance) {
  // Found again after each close: a window's last events may close others.
  for (;;) {
    HWND front = nullptr;
    for (auto it = Windows().rbegin(); it != Windows().rend() && !front; ++it)
      if ((*it)->open && !(*it)->strip && (*it)->instance == instance) front = it->get();
    if (!front) return;
    FormWinAbort(front);  // no longer open, whatever its kind
  }
}

FormObjHandle FormWinGetObjHandle(HWND form, int32_t object) {
  return form ? Forms::Find(form, object) : nullptr;
}

intptr_t FormObjSendMessage(FormObjHandle object, short message, intptr_t param) {
  if (!object) return 0;
  switch (message) {
    case kObjMsgSetText:
      object->text = param ? reinterpret_cast<const char*>(param) : "";
      return 1;
    case kObjMsgGetText:
      return reinterpret_cast<intptr_t>(object->text.c_str());
    case kObjMsgSetProgress:
    case kObjMsgSetBitmap:
    case kObjMsgSetFont:
    case kObjMsgSetValue:
      object->value = param;
      return 1;
    case kObjMsgGetValue:
      return object->value;
    default:
      return 0;
  }
}

CFilter::~CFilter() = default;

bool ExcludeOnlineEnabledAccts::Accept(int32_t recordNumber) const {
  CAccnt account(recordNumber);
  return account.IsValid() && !account.GetOnlineEnabled();
}

void FOEditAddFilter(HWND form, int32_t object, CFilter* filter) {
  std::unique_ptr<CFilter> owned(filter);
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  if (o && owned && o->def.kind == "account") o->filters.push_back(std::move(owned));
}

int32_t FOEditCountFilters(HWND form, int32_t object) {
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  return o ? static_cast<int32_t>(o->filters.size()) : 0;
}

void FormMgrSetObjTitle(HWND form, int32_t object, const char* text) {
  if (form && object == 0) form->title = text ? text : "";  // object 0 is the form itself
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->text = text ? text : "";
}

std::string FormMgrGetObjTitle(HWND form, int32_t object) {
  if (form && object == 0) return form->title;
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->text : std::string();
}

void FormMgrEnableObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->enabled = true;
}

void FormMgrDisableObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->enabled = false;
}

void FormMgrHideObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->visible = false;
}

void FormMgrShowObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->visible = true;
}

bool FormMgrIsObjEnabled(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o && o->enabled;
}

void FOEditChangeMaxLen(HWND form, int32_t object, int32_t maxLength) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) {
    o->def.maxLength = maxLength > 0 ? maxLength : 0;
    if (maxLength > 0 && o->text.size() > static_cast<size_t>(maxLength))
      o->text.resize(static_cast<size_t>(maxLength));
  }
}

void FormMgrRefreshObj(HWND form, int32_t object) {
  if (object == 0 && FormWinIsOpen(form)) {  // the form itself: every object
    for (FormObj& o : form->objects) Load(form, o);
    return;
  }
  if (FormObj* o = FormWinGetObjHandle(form, object)) {
    Load(form, *o);
    ++o->refreshes;
  }
}

int32_t FormMgrObjRefreshCount(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->refreshes : 0;
}

bool FormMgrObjIsVisible(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o && o->visible;
}

void FormWinSetObjColor(HWND form, int32_t object, uint32_t color) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->color = color;
}

uint32_t FormWinGetObjColor(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->color : 0;
}

void FormWinSetObjBackColor(HWND form, int32_t object, uint32_t color) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->backColor = color;
}

uint32_t FormWinGetObjBackColor(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->backColor : kFormDefaultBackColor;
}

namespace {

std::string& MainWindowTitle() {
  static std::string title = "Lorvanix";
  return title;
}

}  // namespace

void SetMainWindowTitle(const char* title) {
  // The headless host has no main window; it keeps the title it would show.
  MainWindowTitle() = title && *title ? title : "Lorvanix";
}

void FormMgrSetObjPickListHandle(HWND form, int32_t object, PickListHandle list) {
  FormObj* o = FormWinGetObjHandle(form, object);
  if (!o) {
    PickListDelete(list);  // the object would have taken it
    return;
  }
  if (o->pickList.get() != list) o->pickList.reset(list);
}

PickListHandle FormMgrGetObjPickListHandle(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->pickList.get() : nullptr;
}

void FormMgrSelectObj(HWND form, int32_t object, short /*focusKind*/) {
  if (form) form->focus = object;
}

int32_t FormMgrGetFocusObj(HWND form) { return form ? form->focus : 0; }

void FormMgrInsertStrings(HWND form, int32_t object, const char* s1, const char* s2,
                          const char* s3) {
  FormObj* o = object == 0 ? nullptr : FormWinGetObjHandle(form, object);
  if (!form || (object != 0 && !o)) return;
  const char* texts[] = {s1 ? s1 : "", s2 ? s2 : "", s3 ? s3 : ""};
  std::string out;
  if (object == 0 && form->resourceTitle.empty()) form->resourceTitle = form->title;
  const std::string& in = object == 0 ? form->resourceTitle : o->def.text;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
      int n = in[i + 1] - '1';
      if (n < 3) out += texts[n];
      ++i;
    } else {
      out += in[i];
    }
  }
  if (object == 0)
    form->title = out;
  else
    o->text = out;
}

void FOEditChangeView(HWND form, int32_t object, short view, short /*reserved*/) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->view = view;
}

void FOTabHideObj(HWND form, int32_t /*tabControl*/, int32_t /*tab*/, int32_t object) {
  FormMgrHideObj(form, object);
}

void FormWinHideObj(HWND form, int32_t object) { FormMgrHideObj(form, object); }

HWND WMFrontWindow() {
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if ((*it)->open && !(*it)->strip) return it->get();  // a page is part of its window
  return nullptr;
}

HWND WMFrontChildWindow() {
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if ((*it)->open && !(*it)->modal && !(*it)->driven) return it->get();
  return nullptr;
}

long Forms::SendToForm(HWND form, short event, int32_t object, intptr_t param) {
  if (!FormWinIsOpen(form)) return 0;
  return Send(form, event, object, param);
}

bool FormObjIsKind(FormObjHandle object, const char* kind) {
  return object && kind && object->def.kind == kind;
}

uint32_t FormObjGetFlags(FormObjHandle object) { return object ? object->flags : 0; }

void FormObjSetFlags(FormObjHandle object, uint32_t flags) {
  if (object) object->flags = flags;
}

HFONT FormObjGetFont(FormObjHandle object) {
  return object ? reinterpret_cast<HFONT>(object->value) : nullptr;
}

void FormWinRestart(HWND form) {
  if (!form || !form->open) return;
  Forms::FormDef def;
  std::string error;
  if (!Forms::LoadForm(form->instance, form->formId, def, error)) return;
  // Lists stay bound to their objects: their owners keep them, as objects keep the pick
  // lists they took.
  std::vector<std::pair<int32_t, CTabList*>> lists;
  std::vector<std::pair<int32_t, std::unique_ptr<PickList>>> pickLists;
  for (FormObj& o : form->objects) {
    if (o.list) lists.emplace_back(o.def.id, o.list);
    if (o.pickList) pickLists.emplace_back(o.def.id, std::move(o.pickList));
  }
  form->title = def.title;
  Forms::DestroyPages(form);  // its sub-tab controls start again
  MakeObjects(form, def);
  for (const auto& [id, list] : lists)
    if (FormObj* o = Forms::Find(form, id)) o->list = list;
  for (auto& [id, list] : pickLists)
    if (FormObj* o = Forms::Find(form, id)) o->pickList = std::move(list);
  std::vector<FormBinding> bindings = form->bindings;
  Forms::Bind(form, bindings);
  ++form->busy;
  Forms::Send(form, kFormEventInit, 0);
  if (form->open) Forms::EnterStartTabs(form);
  --form->busy;
}

namespace Forms {

bool AttachList(HWND form, int32_t object, CTabList* list) {
  FormObj* o = form ? Find(form, object) : nullptr;
  if (!o || (o->def.kind != "list" && o->def.kind != "register")) return false;
  o->list = list;
  return true;
}

HWND OwnerOf(FormObjHandle object) { return object ? object->owner : nullptr; }

int32_t IdOf(FormObjHandle object) { return object ? object->def.id : 0; }

void DetachList(CTabList* list) {
  for (const auto& w : Windows())
    for (FormObj& o : w->objects)
      if (o.list == list) o.list = nullptr;
}

}  // namespace Forms

LXWindowRect WMGetWindowRect(HWND window) {
  return FormWinIsOpen(window) ? window->rect : LXWindowRect();
}

void WMSetWindowRect(HWND window, const LXWindowRect& rect) {
  if (FormWinIsOpen(window)) window->rect = rect;
}

LXWindowRect WMGetScreenRect() {
  return {0, 0, HostedWindows::ScreenWidth(), HostedWindows::ScreenHeight()};
}

HWND WMGetParent(HWND window) { return FormWinIsOpen(window) ? window->parent : nullptr; }

void WMSelectWindow(HWND window) {
  if (FormWinIsOpen(window) && window->strip) window = window->strip->form;
  auto& windows = Windows();
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->get() != window || !window->open) continue;
    windows.splice(windows.end(), windows, it);
    return;
  }
}

long FormMgrSaveNClose(HWND form, HINSTANCE /*instance*/, short /*list*/, int32_t /*a*/,
                       int32_t /*b*/, int32_t /*c*/, int32_t /*d*/, int32_t /*e*/, int32_t /*f*/,
                       int32_t /*g*/) {
  if (!FormWinIsOpen(form)) return 0;
  return Forms::Send(form, kFormEventSaveEntry, 0);
}
