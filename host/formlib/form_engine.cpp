// The headless form engine. A form holds its objects' state and calls its procedure with
// events; a modal form is put to the user until its procedure (or the close control) ends it.
// Texts are Windows-1252 inside the engine and UTF-8 toward the user.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <utility>

#include "host/formlib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/win.h"
#include "hostenv/hostenv.h"
#include "hostenv/hostui.h"

#include "formlib/form_lists.h"
#include "formlib/form_resource.h"
#include "formlib/form_windows.h"

struct PickListTag {
  std::vector<std::pair<int32_t, std::string>> items;
};

struct FormObj {
  Forms::ObjectDef def;
  std::string text;
  bool enabled = true;
  bool visible = true;
  intptr_t value = 0;  // progress, check state, bitmap, font
  uint32_t color = 0;
  HWND__* owner = nullptr;
  std::shared_ptr<PickListTag> pickList;
  int32_t refreshes = 0;
  uint32_t flags = 0;
  CTabList* list = nullptr;  // borrowed: the list that draws a list object
};

struct HWND__ {
  HINSTANCE instance = nullptr;
  int32_t formId = 0;
  std::string title;
  std::list<FormObj> objects;
  FormProcPtr proc = nullptr;
  void* refCon = nullptr;
  void* data = nullptr;
  HWND parent = nullptr;
  bool modal = false;
  short* result = nullptr;
  std::vector<FormBinding> bindings;
  bool open = true;
  bool accepted = false;
  LXWindowRect rect{100, 100, 740, 580};
  int busy = 0;  // procedure calls in progress; a closed form is destroyed once it is 0

  HWND__() = default;
  HWND__(const HWND__&) = delete;
  HWND__& operator=(const HWND__&) = delete;
  ~HWND__() {
    for (const FormBinding& b : bindings)
      if (b.kind == kBindBinder) delete static_cast<FOBinderBase*>(b.target);
  }
};

namespace {

// Open windows, front last.
std::list<std::unique_ptr<HWND__>>& Windows() {
  static std::list<std::unique_ptr<HWND__>> windows;
  return windows;
}

constexpr int kMaxRounds = 64;
constexpr int kClickRowsButton = -7;  // not an object: answers that only click rows  // a form that
                                      // never closes is ended after this many answers

void Destroy(HWND form);

// Calls the procedure; a modeless form closed while one of its calls runs is destroyed only
// when the outermost call has returned.
long Send(HWND form, short event, int32_t object, intptr_t param = 0) {
  if (!form->proc) return 0;
  ++form->busy;
  long answer = form->proc(form, event, object, param);
  if (--form->busy == 0 && !form->open && !form->modal && event != kFormEventDestroy) Destroy(form);
  return answer;
}

FormObj* Find(HWND form, int32_t id) {
  for (FormObj& o : form->objects)
    if (o.def.id == id) return &o;
  return nullptr;
}

bool IsButton(const FormObj& o) {
  return o.def.kind == "button" || o.def.kind == "close" || o.def.kind == "choice";
}
bool IsField(const FormObj& o) { return o.def.kind == "edit" || o.def.kind == "password"; }
bool IsCheck(const FormObj& o) { return o.def.kind == "check"; }

// "1", "x", "yes", "true" or "on" tick a check box; anything else clears it.
bool Ticked(const std::string& text) {
  std::string t;
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "1" || t == "x" || t == "yes" || t == "true" || t == "on";
}

bool IsList(const FormObj& o) { return o.def.kind == "list" && o.list; }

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
  f.label = "Row to click (1-" + std::to_string(rows.size()) + ", several with commas)";
  p.fields.push_back(f);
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
}

const FormBinding* BindingOf(HWND form, int32_t id) {
  for (const FormBinding& b : form->bindings)
    if (b.object == id) return &b;
  return nullptr;
}

// Bound text fields start with the caller's text, bound check boxes with the binder's value.
void LoadBindings(HWND form) {
  for (const FormBinding& b : form->bindings) {
    FormObj* o = Find(form, b.object);
    if (o && b.kind == kBindText && b.target && b.size)
      o->text.assign(static_cast<const char*>(b.target),
                     strnlen(static_cast<const char*>(b.target), b.size));
    if (o && b.kind == kBindBinder && b.target) {
      auto* binder = static_cast<FOBinderBase*>(b.target);
      if (binder->IsValid()) o->value = binder->GetValue() ? 1 : 0;
    }
  }
}

void StoreBinding(HWND form, const FormObj& o) {
  const FormBinding* b = BindingOf(form, o.def.id);
  if (!b || b->kind != kBindText || !b->target || !b->size) return;
  size_t n = std::min<size_t>(o.text.size(), b->size - 1);
  std::memcpy(b->target, o.text.data(), n);
  static_cast<char*>(b->target)[n] = '\0';
}

Host::Prompt ViewOf(HWND form) {
  Host::Prompt p;
  p.kind = Host::Prompt::Kind::kForm;
  p.formId = form->formId;
  p.title = Util::Cp1252ToUtf8(form->title);
  bool haveDefault = false;
  for (const FormObj& o : form->objects) {
    if (!o.visible) continue;
    if (o.def.kind == "text" && !o.text.empty()) {
      p.lines.push_back(Util::Cp1252ToUtf8(o.text));
    } else if (IsCheck(o) && o.enabled) {
      Host::PromptField f;
      f.id = o.def.id;
      f.label = Util::Cp1252ToUtf8(o.text);
      f.value = o.value ? "1" : "0";
      f.check = true;
      p.fields.push_back(f);
    } else if (IsList(o)) {
      AddList(p, o);
    } else if (IsField(o) && o.enabled) {
      Host::PromptField f;
      f.id = o.def.id;
      f.label = Util::Cp1252ToUtf8(o.def.text);
      f.value = Util::Cp1252ToUtf8(o.text);
      f.secret = o.def.kind == "password";
      f.maxLength = o.def.maxLength;
      p.fields.push_back(f);
    } else if (IsButton(o) && o.enabled) {
      Host::PromptButton b;
      b.id = o.def.id;
      b.text =
          Util::Cp1252ToUtf8(o.def.kind == "close" ? (o.text.empty() ? "Close" : o.text) : o.text);
      b.affirmative = o.def.isDefault;
      b.cancel = o.def.isCancel || o.def.kind == "close";
      haveDefault = haveDefault || b.affirmative;
      p.buttons.push_back(b);
    }
  }
  // A form that shows a list but has no default button: an answer that only clicks rows
  // presses nothing (the terminal's Enter after the rows, or a line of rows alone).
  bool clickable = false;
  for (const FormObj& o : form->objects)
    clickable = clickable || (o.visible && o.enabled && IsList(o) && o.list->GetRowCount() > 0);
  if (!haveDefault && clickable) {
    p.buttons.push_back({kClickRowsButton, "Click Rows", true, false});
    haveDefault = true;
  }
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

void Destroy(HWND form) {
  Send(form, kFormEventDestroy, 0);
  Windows().remove_if([form](const std::unique_ptr<HWND__>& w) { return w.get() == form; });
}

void DestroyWhenIdle(HWND form) {
  if (form->busy == 0) Destroy(form);
}

void Accept(HWND form) {
  if (!form->open) return;
  Send(form, kFormEventClosedOK, kFormObjOK);
  FormWinSetResult(form, static_cast<short>(kFormObjOK));
  FormWinClose(form);
}

// A pressed button: OK asks the procedure first; any other button goes to it as a command,
// and the standard Cancel and the close control end a form the procedure leaves open.
void Press(HWND form, FormObj& button) {
  int32_t id = button.def.id;
  if (button.def.kind == "choice") {
    // A choice is taken when the procedure lets it; the others of its group are let go.
    if (Send(form, kFormEventValueChanged, id) != 0 || !form->open) return;
    for (FormObj& o : form->objects)
      if (o.def.kind == "choice" && o.def.group == button.def.group) o.value = &o == &button;
    return;
  }
  if (id == kFormObjOK && button.def.kind != "close") {
    if (Send(form, kFormEventOK, id) == 0) Accept(form);
    return;
  }
  long answer = Send(form, kFormEventButton, id);
  if (!form->open) return;
  if (answer == kFormAnswerAccept) {
    Accept(form);
  } else if (id == kFormObjCancel || button.def.kind == "close") {
    FormWinSetResult(form, static_cast<short>(id));
    FormWinAbort(form);
  }
}

// Puts the form to the user until it closes.
void RunModal(HWND form) {
  Host::User* user = Host::GetUser();
  for (int round = 0; form->open && round < kMaxRounds; ++round) {
    // The modal loop delivers the host's deferred messages, as a message loop does: one that
    // the form's procedure posted runs while the form is open, and may close it.
    Host::PumpMessages();
    if (!form->open) break;
    Host::Prompt prompt = ViewOf(form);
    Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
    if (!answer.given) {
      const Host::PromptButton* cancel = Host::CancelButton(prompt);
      if (!cancel) break;
      answer.button = cancel->id;
    }
    bool refused = false;
    for (const auto& [id, value] : answer.fields) {
      FormObj* o = Find(form, id);
      if (o && IsCheck(*o) && o->enabled) {
        intptr_t ticked = Ticked(value) ? 1 : 0;
        if (ticked == o->value) continue;
        o->value = ticked;
        if (const FormBinding* b = BindingOf(form, id); b && b->kind == kBindBinder && b->target)
          static_cast<FOBinderBase*>(b->target)->SetValue(ticked);
        // A changed check box is a click on it.
        if (Send(form, kFormEventButton, id) == kFormAnswerAccept) Accept(form);
        if (!form->open) return;
        continue;
      }
      if (o && IsList(*o) && o->enabled) {
        ClickRows(*o, value);
        if (!form->open) return;
        continue;
      }
      if (!o || !IsField(*o) || !o->enabled) continue;
      o->text = Util::Utf8ToCp1252(value);
      if (o->def.maxLength > 0 && o->text.size() > static_cast<size_t>(o->def.maxLength))
        o->text.resize(static_cast<size_t>(o->def.maxLength));
      StoreBinding(form, *o);
      if (Send(form, kFormEventValidate, id) != 0) refused = true;
      if (!form->open) return;
      if (!refused && o->def.notify && Send(form, kFormEventValueChanged, id) != 0) refused = true;
      if (!form->open) return;
    }
    if (refused) continue;
    FormObj* pressed = Find(form, answer.button);
    if (pressed && IsButton(*pressed) && pressed->enabled) Press(form, *pressed);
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
  if (--form->busy == 0 && !form->open) Destroy(form);
}

namespace {

void MakeObjects(HWND form, const Forms::FormDef& def) {
  form->objects.clear();
  for (const Forms::ObjectDef& s : def.objects) {
    FormObj o;
    o.def = s;
    o.text = s.text;
    o.visible = !s.hidden;
    o.owner = form;
    if (IsField(o)) o.text.clear();
    form->objects.push_back(o);
  }
}

}  // namespace

HWND FormWinCreate(HINSTANCE instance, int32_t formId, FormProcPtr proc, void* refCon, void* data,
                   HWND parent, bool modal, short* result,
                   const std::vector<FormBinding>& bindings) {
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
  form->bindings = bindings;
  LoadBindings(form);
  Windows().push_back(std::move(window));

  ++form->busy;  // the form outlives its first events even if they close it
  Send(form, kFormEventInit, 0);
  if (form->open) Send(form, kFormEventGetData, 0);
  if (form->open) Send(form, kFormEventFirstIdle, 0);
  --form->busy;
  if (!modal) {
    if (!form->open) {
      Destroy(form);
      return nullptr;
    }
    return form;
  }
  if (form->open) RunModal(form);
  Destroy(form);
  return nullptr;
}

void* FormWinGetRefCon(HWND form) { return form ? form->refCon : nullptr; }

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
  if (!form->modal) DestroyWhenIdle(form);
}

void FormWinClose(HWND form) {
  if (!form || !form->open) return;
  for (const FormObj& o : form->objects)
    if (IsField(o)) StoreBinding(form, o);
  form->open = false;
  form->accepted = true;
  if (!form->modal) DestroyWhenIdle(form);
}

long Forms::SendToForm(HWND form, short event, int32_t object, intptr_t param) {
  if (!FormWinIsOpen(form)) return 0;
  return Send(form, event, object, param);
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

FormObjHandle FormWinGetObjHandle(HWND form, int32_t object) {
  return form ? Find(form, object) : nullptr;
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

bool FormMgrIsObjEnabled(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o && o->enabled;
}

void FormMgrHideObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->visible = false;
}

void FormMgrShowObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->visible = true;
}

bool FormMgrObjIsVisible(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o && o->visible;
}

bool FormMgrObjIsEnabled(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o && o->enabled;
}

void FormMgrRefreshObj(HWND form, int32_t object) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) ++o->refreshes;
}

int32_t FormMgrObjRefreshCount(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->refreshes : 0;
}

PickListTag* PickListNew() { return new (std::nothrow) PickListTag(); }

bool PickListAddItem(PickListTag* list, int32_t id, const char* text) {
  if (!list) return false;
  list->items.emplace_back(id, text ? text : "");
  return true;
}

void PickListDelete(PickListTag* list) { delete list; }

int32_t PickListCount(const PickListTag* list) {
  return list ? static_cast<int32_t>(list->items.size()) : 0;
}

bool PickListGetItem(const PickListTag* list, int32_t index, int32_t* id, std::string* text) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->items.size()) return false;
  const auto& item = list->items[static_cast<size_t>(index)];
  if (id) *id = item.first;
  if (text) *text = item.second;
  return true;
}

void FormMgrSetObjPickListHandle(HWND form, int32_t object, PickListTag* list) {
  FormObj* o = FormWinGetObjHandle(form, object);
  if (!o) {
    PickListDelete(list);  // the object would have taken it
    return;
  }
  if (o->pickList.get() != list) o->pickList.reset(list);
}

PickListTag* FormMgrGetObjPickListHandle(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->pickList.get() : nullptr;
}

HWND WMFrontWindow() {
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if ((*it)->open) return it->get();
  return nullptr;
}

HWND WMFrontChildWindow() {
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if ((*it)->open && !(*it)->modal) return it->get();
  return nullptr;
}

void FormWinSetObjColor(HWND form, int32_t object, uint32_t color) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->color = color;
}

uint32_t FormWinGetObjColor(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->color : 0;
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

bool FormObjIsKind(FormObjHandle object, const char* kind) {
  return object && kind && object->def.kind == kind;
}

uint32_t FormObjGetFlags(FormObjHandle object) { return object ? object->flags : 0; }

void FormObjSetFlags(FormObjHandle object, uint32_t flags) {
  if (object) object->flags = flags;
}

HFONT GetTollaFontBold() {
  static char bold;
  return reinterpret_cast<HFONT>(&bold);
}

HFONT FormObjGetFont(FormObjHandle object) {
  return object ? reinterpret_cast<HFONT>(object->value) : nullptr;
}

void FormWinRestart(HWND form) {
  if (!form || !form->open) return;
  Forms::FormDef def;
  std::string error;
  if (!Forms::LoadForm(form->instance, form->formId, def, error)) return;
  // Lists stay bound to their objects: their owners keep them.
  std::vector<std::pair<int32_t, CTabList*>> lists;
  for (const FormObj& o : form->objects)
    if (o.list) lists.emplace_back(o.def.id, o.list);
  form->title = def.title;
  MakeObjects(form, def);
  for (const auto& [id, list] : lists)
    if (FormObj* o = Find(form, id)) o->list = list;
  LoadBindings(form);
  ++form->busy;
  Send(form, kFormEventInit, 0);
  --form->busy;
}

namespace Forms {

bool AttachList(HWND form, int32_t object, CTabList* list) {
  FormObj* o = form ? Find(form, object) : nullptr;
  if (!o || o->def.kind != "list") return false;
  o->list = list;
  return true;
}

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

LXWindowRect WMGetScreenRect() { return {0, 0, 1920, 1080}; }

HWND WMGetParent(HWND window) { return FormWinIsOpen(window) ? window->parent : nullptr; }

void WMSelectWindow(HWND window) {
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
  return Send(form, kFormEventSaveEntry, 0);
}
